/*
 * Tests the archive file that TVrkDoc writes with SaveToFile and reads with LoadFromFile: a zlib
 * stream whose content begins with a counted magic text, then the document's fields, its
 * recordings and its repairs. Helpers build raw content by hand (DocumentHead, RecordingRecord,
 * NestedRecording), fill documents with every field set (FillDocument, NoisyRecording), compare
 * read and written recordings field by field, and craft zlib streams of chosen parameters, sizes
 * and damage. The tests pin exact record bytes, round trips and progress reports seen through
 * ProgressLog. They check that damaged or foreign streams are refused and leave the document as
 * constructed, that saved bytes do not depend on ArchiveThreads, and the limit on group nesting.
 * Tests that change the thread count set it back to 0 when done.
 */
#include "archivefixture.h"
#include "archivethreads.h"
#include "bytestream.h"
#include "progresslog.h"
#include "tvrkdoc.h"
#include "vrkerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace ArchiveFixture;

namespace {

// 23 bytes long, matching the Int32(23) count that precedes it in the expected content of an empty
// document.
const QByteArray Magic = QByteArrayLiteral("VRKARCHIVE_XVTA_KORVENT");

// Everything of a document record before its recording count.
QByteArray DocumentHead(const QByteArray& magic = Magic) {
    // Counted magic (4 + 23 bytes), version 1, three zero words and an empty reserve: the same
    // bytes as an empty document's content up to its recording count.
    return Counted(magic) + Int32(1) + Int32(0) + Int32(0) + Int32(0) + EmptyReserve();
}

// A recording record with every text and reserve empty and the given counts, with nothing behind
// the counts: a count above 0 promises records that the caller adds or leaves out.
QByteArray RecordingRecord(int32_t samples, int32_t channels, int32_t members) {
    // Eight empty counted texts take the first 32 bytes; with samples and channels at 0 the record
    // needs nothing more than the member records its count promises.
    return QByteArray(8 * 4, '\0') + QByteArray::fromHex("e1070809") + '\1' + '\0' + EmptyReserve() +
           Int32(samples) + Int32(channels) + Int32(0) + Int32(0) + Int32(members);
}

// A recording nested depth levels below a top-level one.
QByteArray NestedRecording(int depth) {
    // Every outer record has a member count of 1, so each following record is read as the only
    // member of the one before it; depth 200 gives 201 records in a chain.
    QByteArray bytes;
    for (int i = 0; i < depth; ++i)
        bytes += RecordingRecord(0, 0, 1);
    return bytes + RecordingRecord(0, 0, 0);
}

// WriteTo is not const, hence the cast; the result is the record's bytes alone, without the
// document or any compression around them.
template <typename T> QByteArray BytesOf(const T& object) {
    ByteWriter stream;
    const_cast<T&>(object).WriteTo(stream);
    return stream.data();
}

// Every field gets a value other than its default, and Reserve.Values differ per channel, so a
// field dropped or swapped in a round trip shows up.
void AddChannel(TVrkFile& file, int32_t id, const QString& name, std::vector<int32_t> samples) {
    auto channel = std::make_unique<TVrkChannel>(&file);
    channel->Id = id;
    channel->Name = name;
    channel->Unit = QStringLiteral("м");
    channel->Scale = 10;
    channel->Type = 7;
    channel->SpareFlag = 3;
    channel->SpareData1 = {1, 2, 3, 4, 5, 6, 7, 8};
    channel->SpareData2 = {8, 7, 6, 5, 4, 3, 2, 1};
    channel->Reserve.Values = {id, -id};
    channel->Samples.assign(samples.begin(), samples.end());
    file.Channels.push_back(std::move(channel));
}

// Times count seconds from midnight: firstSecond 37230 gives 10:20:30 (37230 / 3600 = 10, 620 % 60
// = 20, 37230 % 60 = 30); every date is the same day.
void SetSamples(TVrkFile& file, int count, int firstSecond) {
    file.Times.clear();
    for (int i = 0; i < count; ++i) {
        const int s = firstSecond + i;
        file.Times.push_back({uint8_t(s / 3600), uint8_t(s / 60 % 60), uint8_t(s % 60)});
    }
    file.Dates.assign(size_t(count), stcVRKDATE{2017, 8, 9});
}

// Four samples and two channels, with texts and a CopyPath that hold non-ASCII letters.
std::unique_ptr<TVrkFile> MakeRecording(TVrkDoc* doc, const QString& name, int firstSecond) {
    auto file = std::make_unique<TVrkFile>(doc);
    file->DisplayName = name;
    file->FileName = name + QStringLiteral(".vrk");
    file->CopyPath = QStringLiteral("C:\\Архив\\") + file->FileName;
    file->Master = QStringLiteral("Иванов");
    file->Team = QStringLiteral("Бригада 7");
    file->Well = QStringLiteral("1021");
    file->Pad = QStringLiteral("Куст 3");
    file->Prim = QStringLiteral("Спуск, подъём");
    file->Date = {2017, 8, 9};
    file->Kind = KindOperationCC;
    SetSamples(*file, 4, firstSecond);
    AddChannel(*file, 1, QStringLiteral("Глубина"), {0, 10, 20, 30});
    AddChannel(*file, 5, QStringLiteral("Вес"), {-1, 2, -3, 4});
    return file;
}

// A document with a recording holding a report page and a label, a group of two members, and two
// repairs, every spare field set.
void FillDocument(TVrkDoc& doc) {
    doc.TubeName = QStringLiteral("НКТ-73 №5");
    doc.CopyFolder = QStringLiteral("D:\\Копии");
    doc.SpareText = QStringLiteral("запас");
    doc.Reserve.Text = QStringLiteral("резерв");
    doc.Reserve.Value1 = 7;
    doc.Reserve.Value2 = -7;
    doc.Reserve.Flag = 0x11;
    doc.Reserve.Data = {1, 2, 3, 4, 5, 6, 7, 8};
    doc.Reserve.Values = {1, 2, 3};

    auto first = MakeRecording(&doc, QStringLiteral("09 авг 2017 10:20:30"), 37230);
    // Differs from the default of 1 that zeroSamplesStoreNoTimes reads back.
    first->UsedForWear = 0;
    auto page = std::make_unique<TVrkReportPage>(first.get());
    page->XMin = 1;
    page->XMax = 3;
    page->XZoomed = 1;
    page->SpareText1 = QByteArray("\xC0\x01", 2);
    page->SpareText2 = "two";
    page->AxisViews = {
        {{0, 0, 0, 0}, -1.5, 2.0, 1, 0}, {{9, 8, 7, 6}, 0.25, 1e9, 0, 1}, {{}, -0.0, 3.5, 1, 1}};
    page->Reserve.Flag = 2;
    first->ReportPages.push_back(std::move(page));
    auto label = std::make_unique<TVrkLabel>(first.get());
    label->Value1 = 2;
    label->Text = "\xCC\xE5\xF2\xEA\xE0";
    first->Labels.push_back(std::move(label));
    doc.Files.push_back(std::move(first));

    auto group = std::make_unique<TVrkFile>(&doc);
    group->Kind = KindGroup;
    std::unique_ptr<TVrkFile> a = MakeRecording(&doc, QStringLiteral("a"), 100);
    std::unique_ptr<TVrkFile> b = MakeRecording(&doc, QStringLiteral("b"), 200);
    // MergeIntoGroup takes the member by reference to its unique_ptr; after both merges the group
    // holds 4 + 4 = 8 samples.
    QVERIFY(group->MergeIntoGroup(a));
    QVERIFY(group->MergeIntoGroup(b));
    doc.Files.push_back(std::move(group));

    doc.AddRepair({2018, 1, 2}, 100, 250);
    // A negative start is stored as given.
    TVrkRepair* repair = doc.AddRepair({2019, 12, 31}, -5, 5);
    repair->Time = {23, 59, 58};
    repair->SpareValue = 42;
    repair->SpareText = "x";
    repair->Reserve.Values = {9};
}

void CompareReserve(const stcVRKRESERVE& a, const stcVRKRESERVE& b) {
    QCOMPARE(a.Text, b.Text);
    QCOMPARE(a.Value1, b.Value1);
    QCOMPARE(a.Value2, b.Value2);
    QCOMPARE(a.Flag, b.Flag);
    QCOMPARE(a.Data, b.Data);
    QCOMPARE(a.Values, b.Values);
}

// Members are compared recursively against the same owner: a group's members are owned by the
// document, not by the group.
void CompareRecording(const TVrkFile& read, const TVrkFile& written, const TVrkDoc* owner) {
    QCOMPARE(read.Owner, owner);
    QCOMPARE(read.Modified, uint8_t(0));
    QCOMPARE(read.DisplayName, written.DisplayName);
    QCOMPARE(read.FileName, written.FileName);
    QCOMPARE(read.CopyPath, written.CopyPath);
    QCOMPARE(read.Master, written.Master);
    QCOMPARE(read.Team, written.Team);
    QCOMPARE(read.Well, written.Well);
    QCOMPARE(read.Pad, written.Pad);
    QCOMPARE(read.Prim, written.Prim);
    // Compared byte by byte, since the date struct is not compared with ==.
    QCOMPARE(std::memcmp(&read.Date, &written.Date, sizeof read.Date), 0);
    QCOMPARE(read.UsedForWear, written.UsedForWear);
    QCOMPARE(read.Kind, written.Kind);
    CompareReserve(read.Reserve, written.Reserve);
    QCOMPARE(read.Times.size(), written.Times.size());
    // Three bytes per time, hour, minute and second.
    QCOMPARE(std::memcmp(read.Times.data(), written.Times.data(), read.Times.size() * 3), 0);
    // Per-sample dates are not stored: one zero date per sample.
    QCOMPARE(read.Dates.size(), read.Times.size());
    for (const stcVRKDATE& date : read.Dates)
        QVERIFY(date.Year == 0 && date.Month == 0 && date.Day == 0);

    QCOMPARE(read.Channels.size(), written.Channels.size());
    for (size_t i = 0; i < read.Channels.size(); ++i) {
        const TVrkChannel& r = *read.Channels[i];
        const TVrkChannel& w = *written.Channels[i];
        QCOMPARE(r.Owner, &read);
        QCOMPARE(r.Name, w.Name);
        QCOMPARE(r.Unit, w.Unit);
        QCOMPARE(r.Id, w.Id);
        QCOMPARE(r.Scale, w.Scale);
        QCOMPARE(r.Type, w.Type);
        QCOMPARE(r.SpareFlag, w.SpareFlag);
        QCOMPARE(r.SpareData1, w.SpareData1);
        QCOMPARE(r.SpareData2, w.SpareData2);
        CompareReserve(r.Reserve, w.Reserve);
        QCOMPARE(r.Samples, w.Samples);
    }
    QCOMPARE(read.ReportPages.size(), written.ReportPages.size());
    for (size_t i = 0; i < read.ReportPages.size(); ++i) {
        const TVrkReportPage& r = *read.ReportPages[i];
        const TVrkReportPage& w = *written.ReportPages[i];
        QCOMPARE(r.Owner, &read);
        QCOMPARE(r.XMin, w.XMin);
        QCOMPARE(r.XMax, w.XMax);
        QCOMPARE(r.XZoomed, w.XZoomed);
        QCOMPARE(r.SpareText1, w.SpareText1);
        QCOMPARE(r.SpareText2, w.SpareText2);
        CompareReserve(r.Reserve, w.Reserve);
        QCOMPARE(r.AxisViews.size(), w.AxisViews.size());
        for (size_t j = 0; j < r.AxisViews.size(); ++j) {
            QCOMPARE(r.AxisViews[j].Spare, w.AxisViews[j].Spare);
            QCOMPARE(std::memcmp(&r.AxisViews[j].Min, &w.AxisViews[j].Min, 8), 0);
            QCOMPARE(std::memcmp(&r.AxisViews[j].Max, &w.AxisViews[j].Max, 8), 0);
            QCOMPARE(r.AxisViews[j].Visible, w.AxisViews[j].Visible);
            QCOMPARE(r.AxisViews[j].Zoomed, w.AxisViews[j].Zoomed);
        }
    }
    QCOMPARE(read.Labels.size(), written.Labels.size());
    for (size_t i = 0; i < read.Labels.size(); ++i) {
        QCOMPARE(read.Labels[i]->Owner, &read);
        QCOMPARE(read.Labels[i]->Value1, written.Labels[i]->Value1);
        QCOMPARE(read.Labels[i]->Value2, written.Labels[i]->Value2);
        QCOMPARE(read.Labels[i]->Text, written.Labels[i]->Text);
        CompareReserve(read.Labels[i]->Reserve, written.Labels[i]->Reserve);
    }
    QCOMPARE(read.SubFiles.size(), written.SubFiles.size());
    for (size_t i = 0; i < read.SubFiles.size(); ++i) {
        CompareRecording(*read.SubFiles[i], *written.SubFiles[i], owner);
        // A QCOMPARE that fails inside a helper returns only from the helper, so the caller checks
        // currentTestFailed and stops.
        if (QTest::currentTestFailed()) return;
    }
}

// Checks that a failed load left every field as a newly constructed document has it.
void VerifyUntouched(const TVrkDoc& doc) {
    QCOMPARE(doc.FileName, QStringLiteral("Новый архив"));
    QCOMPARE(doc.Untitled, uint8_t(1));
    QCOMPARE(doc.Modified, uint8_t(0));
    QCOMPARE(doc.Version, 1);
    QVERIFY(doc.TubeName.isEmpty() && doc.CopyFolder.isEmpty() && doc.SpareText.isEmpty());
    QVERIFY(doc.Reserve.Text.isEmpty() && doc.Reserve.Values.empty());
    QVERIFY(doc.Files.empty());
    QVERIFY(doc.Repairs.empty());
}

// A recording whose samples do not compress, so that its archive spans several blocks.
std::unique_ptr<TVrkFile> NoisyRecording(TVrkDoc* doc, int samples) {
    auto file = std::make_unique<TVrkFile>(doc);
    SetSamples(*file, samples, 0);
    QRandomGenerator random(7);
    for (int c = 0; c < 2; ++c) {
        std::vector<int32_t> values(static_cast<size_t>(samples));
        for (int32_t& value : values)
            value = int32_t(random.generate());
        AddChannel(*file, c, QStringLiteral("Шум"), std::move(values));
    }
    return file;
}

// A content made into a zlib stream by zlib itself, with the given parameters; flushEvery above 0
// flushes after every so many bytes of content.
QByteArray Deflated(const QByteArray& content, int level, int windowBits, int memLevel, int strategy,
                    int flushEvery = 0, int flush = Z_NO_FLUSH) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, windowBits, memLevel, strategy);
    // Room beyond deflateBound, since deflateBound does not count the bytes that the flushes
    // between parts add.
    QByteArray stream(qsizetype(deflateBound(&zs, uLong(content.size()))) + content.size() / 100 + 64,
                      Qt::Uninitialized);
    zs.next_out = reinterpret_cast<Bytef*>(stream.data());
    zs.avail_out = uInt(stream.size());
    // With no flush interval the whole content goes in one deflate call with Z_FINISH.
    const qsizetype step = flushEvery > 0 ? flushEvery : content.size();
    for (qsizetype at = 0;; at += step) {
        const qsizetype part = std::min(step, content.size() - at);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData() + at));
        zs.avail_in = uInt(part);
        const bool last = at + part >= content.size();
        deflate(&zs, last ? Z_FINISH : flush);
        if (last) break;
    }
    // Trims the buffer to the bytes deflate actually produced.
    stream.resize(stream.size() - qsizetype(zs.avail_out));
    deflateEnd(&zs);
    return stream;
}

// A document of a few blocks of content, for the streams that any zlib could have written of it.
void FillLargeDocument(TVrkDoc& doc) {
    // 20000 samples in each of two channels of four-byte random values add about 160000 bytes that
    // do not compress, so the stream spans several 64 KiB blocks.
    FillDocument(doc);
    doc.Files.push_back(NoisyRecording(&doc, 20000));
}

// Bytes that do not compress, the same for every call: a longer run begins with a shorter one.
QByteArray NoiseBytes(qsizetype count) {
    QRandomGenerator random(11);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.generate());
    return bytes;
}

// Saves an archive whose file is exactly size bytes long: one recording whose label holds
// incompressible bytes, as many as the saved size says it needs.
// Flips a bit among the first bytes of the stream such that zlib still inflates it to its end, into a
// content that no longer begins with the magic: only the check at the end tells the damage.
bool DamageFirstContentBytes(QByteArray& bytes) {
    // Starts after the two-byte zlib header and tries each bit of the next bytes up to offset 400.
    for (qsizetype at = 2; at < 400 && at < bytes.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = bytes;
            flipped[at] = char(flipped[at] ^ (1 << bit));
            z_stream zs{};
            inflateInit(&zs);
            zs.next_in = reinterpret_cast<Bytef*>(flipped.data());
            zs.avail_in = uInt(flipped.size());
            // Large enough that inflate can reach the stream's end instead of stopping on a full
            // buffer.
            QByteArray content(4 * flipped.size() + 65536, Qt::Uninitialized);
            zs.next_out = reinterpret_cast<Bytef*>(content.data());
            zs.avail_out = uInt(content.size());
            const int code = inflate(&zs, Z_FINISH);
            // Accepted only when inflate reached the trailer and the sole fault is the Adler-32
            // mismatch.
            const bool checkOnly = code == Z_DATA_ERROR && qstrcmp(zs.msg, "incorrect data check") == 0;
            inflateEnd(&zs);
            if (checkOnly && !content.startsWith(Counted(Magic))) {
                bytes = flipped;
                return true;
            }
        }
    return false;
}

// Adjusts the label's byte count until the saved file has the exact size; gives up after 64 tries
// and returns false.
bool SaveArchiveOfSize(const QString& path, qint64 size) {
    qint64 labelBytes = size;
    for (int attempt = 0; attempt < 64; ++attempt) {
        TVrkDoc doc;
        auto file = std::make_unique<TVrkFile>(&doc);
        auto label = std::make_unique<TVrkLabel>(file.get());
        label->Text = NoiseBytes(labelBytes);
        file->Labels.push_back(std::move(label));
        doc.Files.push_back(std::move(file));
        doc.SaveToFile(path);
        const qint64 saved = QFileInfo(path).size();
        if (saved == size) return true;
        // Far off, the difference is taken whole; close by, one byte at a time, so that a step that
        // adds a byte of block framing cannot make the search swing about the size.
        const qint64 difference = size - saved;
        labelBytes += std::abs(difference) > 8 ? difference : (difference > 0 ? 1 : -1);
    }
    return false;
}

} // namespace

class TestArchiveFile : public QObject {
    Q_OBJECT

private slots:
    void emptyDocumentIsSeventySixBytes();
    void smallestRecordSizes();
    void recordBytes_data();
    void recordBytes();
    void documentRoundTrip();
    void resavedContentIsIdentical();
    void zeroSamplesStoreNoTimes();
    void progressReports();
    void magicRefused_data();
    void magicRefused();
    void plainTextFileRaisesBeforeProgress();
    void damagedContentRefused_data();
    void damagedContentRefused();
    void damagedStreamRefused_data();
    void damagedStreamRefused();
    void contentAfterLastRecordIgnored();
    void everyZlibStreamLoads_data();
    void everyZlibStreamLoads();
    void otherStreamsRefused_data();
    void otherStreamsRefused();
    void savedBytesDependOnContentOnly();
    void loadsAlikeOnAnyThreads();
    void nestingWithinLimitLoads();
    void failedSaveKeepsPreviousFile();
    void saveRefusesNestingTooDeep();

private:
    QTemporaryDir Dir;
};

// 76 = 4 + 23 for the counted magic, 4 × 4 for version and three zero words, 25 reserve bytes,
// then zero recording and zero repair counts.
void TestArchiveFile::emptyDocumentIsSeventySixBytes() {
    TVrkDoc doc;
    // Collects progress reports for as long as it lives.
    ProgressLog progress;
    const QString path = Dir.filePath(QStringLiteral("empty.avrk"));
    QVERIFY(doc.SaveToFile(path));

    const QByteArray file = ReadBytes(path);
    // A zlib header for the default level and window bits 15.
    QCOMPARE(file.left(2), QByteArray::fromHex("789c"));
    const QByteArray expected = Int32(23) + Magic + Int32(1) + Int32(0) + Int32(0) + Int32(0) +
                                QByteArray(25, '\0') + Int32(0) + Int32(0);
    QCOMPARE(expected.size(), 76);
    QCOMPARE(Inflate(file), expected);

    // A successful save takes the path as FileName and clears Untitled and Modified.
    QCOMPARE(doc.FileName, path);
    QCOMPARE(doc.Untitled, uint8_t(0));
    QCOMPARE(doc.Modified, uint8_t(0));
    // Empty lists and a content shorter than one block show no progress of their own.
    QVERIFY(progress.Texts().isEmpty());
    QVERIFY(progress.Hidden());
}

void TestArchiveFile::smallestRecordSizes() {
    // UsedForWear is set to 0 so that every byte of the smallest recording is zero: 83 bytes.
    TVrkFile file(nullptr);
    file.UsedForWear = 0;
    TVrkDoc doc;
    QCOMPARE(BytesOf(file), QByteArray(83, '\0'));
    // Only the Scale word is non-zero, holding its default of 1, at the place the channel row of
    // recordBytes puts it after the name, unit and id.
    QCOMPARE(BytesOf(TVrkChannel(&file)), QByteArray(12, '\0') + Int32(1) + QByteArray(50, '\0'));
    // A report page and a label with no data still write -1 for their first two values.
    QCOMPARE(BytesOf(TVrkReportPage(&file)), Int32(-1) + Int32(-1) + QByteArray(38, '\0'));
    QCOMPARE(BytesOf(TVrkLabel(&file)), Int32(-1) + Int32(-1) + QByteArray(29, '\0'));
    QCOMPARE(BytesOf(TVrkRepair(&doc)), QByteArray(48, '\0'));
}

void TestArchiveFile::recordBytes_data() {
    QTest::addColumn<QByteArray>("written");
    // Each row pairs a record's actual bytes with the bytes spelled out by hand.
    QTest::addColumn<QByteArray>("expected");

    TVrkFile file(nullptr);
    file.DisplayName = QStringLiteral("Аб");
    file.Prim = QStringLiteral("п");
    file.Date = {2017, 8, 9};
    file.UsedForWear = 1;
    file.Kind = 0xCD;
    file.Reserve.Flag = 0x11;
    file.Reserve.Data = {1, 2, 3, 4, 5, 6, 7, 8};
    file.Times = {{10, 20, 30}, {10, 20, 31}};
    file.Dates = {{2017, 8, 9}, {2017, 8, 9}};
    // Only the times are written, after their count of 2; the per-sample dates are not.
    QTest::newRow("recording") << BytesOf(file)
                               << Counted("\xC0\xE1") + QByteArray(24, '\0') + Counted("\xEF") +
                                      QByteArray::fromHex("e1070809"
                                                          "01"
                                                          "cd") +
                                      QByteArray::fromHex("00000000"
                                                          "00000000"
                                                          "00000000"
                                                          "0102030405060708"
                                                          "11"
                                                          "00000000") +
                                      Int32(2) + QByteArray::fromHex("0a141e0a141f") + QByteArray(16, '\0');

    TVrkChannel channel(&file);
    channel.Name = QStringLiteral("Глубина");
    channel.Unit = QStringLiteral("м");
    channel.Id = 5;
    channel.Scale = 100;
    channel.Type = 7;
    channel.SpareFlag = 0x22;
    channel.SpareData1 = {1, 2, 3, 4, 5, 6, 7, 8};
    channel.SpareData2 = {9, 10, 11, 12, 13, 14, 15, 16};
    channel.Reserve.Values = {-2};
    // Each sample is written as four little-endian bytes: 0x01020304 becomes 04 03 02 01.
    channel.Samples = {1, -2, 0x01020304};
    QTest::newRow("channel") << BytesOf(channel)
                             << Counted("\xC3\xEB\xF3\xE1\xE8\xED\xE0") + Counted("\xEC") + Int32(5) +
                                    Int32(100) + Int32(7) +
                                    QByteArray::fromHex("22"
                                                        "0102030405060708"
                                                        "090a0b0c0d0e0f10") +
                                    QByteArray(21, '\0') + Int32(1) + Int32(-2) + Int32(3) +
                                    QByteArray::fromHex("01000000"
                                                        "feffffff"
                                                        "04030201");

    // Three axis views made by the system: 66 bytes, each beginning with four zero bytes, then the
    // reserve last.
    TVrkReportPage page(&file);
    page.XMin = 10;
    page.XMax = 20;
    page.XZoomed = 1;
    page.SpareText2 = "s";
    // Axis views left with an empty Spare are written with four zero bytes before Min.
    page.AxisViews = {{{}, -1.5, 2.0, 1, 0}, {{}, 0.25, 0.0, 0, 1}, {{}, 0.0, -1.5, 1, 1}};
    page.Reserve.Flag = 0x33;
    QTest::newRow("report page") << BytesOf(page)
                                 << Int32(10) + Int32(20) + '\1' + Int32(0) + Counted("s") + Int32(3) +
                                        QByteArray::fromHex("00000000"
                                                            "000000000000f8bf"
                                                            "0000000000000040"
                                                            "01"
                                                            "00"
                                                            "00000000"
                                                            "000000000000d03f"
                                                            "0000000000000000"
                                                            "00"
                                                            "01"
                                                            "00000000"
                                                            "0000000000000000"
                                                            "000000000000f8bf"
                                                            "01"
                                                            "01") +
                                        QByteArray(20, '\0') + '\x33' + QByteArray(4, '\0');

    TVrkLabel label(&file);
    label.Value1 = 3;
    label.Text = "x";
    label.Reserve.Text = QStringLiteral("ё");
    QTest::newRow("label") << BytesOf(label)
                           << Int32(3) + Int32(-1) + Counted("x") + Counted("\xB8") + QByteArray(21, '\0');

    // The spare number stands before the date and the time.
    TVrkDoc doc;
    TVrkRepair repair(&doc);
    repair.Start = 1000;
    repair.Stop = 1200;
    repair.SpareValue = 7;
    repair.Date = {2017, 8, 9};
    repair.Time = {10, 20, 30};
    repair.SpareText = "ab";
    QTest::newRow("repair") << BytesOf(repair)
                            << QByteArray::fromHex("e8030000"
                                                   "b0040000"
                                                   "07000000"
                                                   "e1070809"
                                                   "0a141e") +
                                   Counted("ab") + EmptyReserve();
}

void TestArchiveFile::recordBytes() {
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    // Compared as spaced hex so that a failure shows where the bytes part.
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
}

void TestArchiveFile::documentRoundTrip() {
    TVrkDoc written;
    FillDocument(written);
    const QString path = Dir.filePath(QStringLiteral("round.avrk"));
    QVERIFY(written.SaveToFile(path));

    TVrkDoc read;
    QVERIFY(read.LoadFromFile(path));
    QCOMPARE(read.FileName, path);
    QCOMPARE(read.Untitled, uint8_t(0));
    QCOMPARE(read.Modified, uint8_t(0));
    QCOMPARE(read.Version, 1);
    QCOMPARE(read.TubeName, written.TubeName);
    QCOMPARE(read.CopyFolder, written.CopyFolder);
    QCOMPARE(read.SpareText, written.SpareText);
    CompareReserve(read.Reserve, written.Reserve);

    QCOMPARE(read.Files.size(), size_t(2));
    for (size_t i = 0; i < read.Files.size(); ++i) {
        // Every read recording must be owned by the document that loaded it.
        CompareRecording(*read.Files[i], *written.Files[i], &read);
        if (QTest::currentTestFailed()) return;
    }
    // The group carries its merged samples and then both members in full.
    const TVrkFile& group = *read.Files[1];
    QCOMPARE(group.SampleCount(), 8);
    QCOMPARE(group.SubFiles.size(), size_t(2));
    QCOMPARE(group.SubFiles[0]->DisplayName, QStringLiteral("a"));
    QCOMPARE(group.SubFiles[1]->DisplayName, QStringLiteral("b"));

    QCOMPARE(read.Repairs.size(), size_t(2));
    for (size_t i = 0; i < read.Repairs.size(); ++i) {
        const TVrkRepair& r = *read.Repairs[i];
        const TVrkRepair& w = *written.Repairs[i];
        QCOMPARE(r.Owner, &read);
        QCOMPARE(r.Start, w.Start);
        QCOMPARE(r.Stop, w.Stop);
        QCOMPARE(std::memcmp(&r.Date, &w.Date, sizeof r.Date), 0);
        QCOMPARE(std::memcmp(&r.Time, &w.Time, sizeof r.Time), 0);
        QCOMPARE(r.SpareValue, w.SpareValue);
        QCOMPARE(r.SpareText, w.SpareText);
        CompareReserve(r.Reserve, w.Reserve);
    }
}

void TestArchiveFile::resavedContentIsIdentical() {
    TVrkDoc written;
    FillDocument(written);
    const QString first = Dir.filePath(QStringLiteral("first.avrk"));
    const QString second = Dir.filePath(QStringLiteral("second.avrk"));
    QVERIFY(written.SaveToFile(first));
    TVrkDoc read;
    QVERIFY(read.LoadFromFile(first));
    QVERIFY(read.SaveToFile(second));
    // The inflated contents are compared, not the compressed files: loading and saving again must
    // give back every byte of content.
    QCOMPARE(ReadContent(second), ReadContent(first));
}

void TestArchiveFile::zeroSamplesStoreNoTimes() {
    TVrkDoc doc;
    doc.Files.push_back(std::make_unique<TVrkFile>(&doc));
    const QString path = Dir.filePath(QStringLiteral("zero.avrk"));
    QVERIFY(doc.SaveToFile(path));
    const QByteArray content = ReadContent(path);
    // The empty document's 76 bytes plus one 83-byte recording; the default UsedForWear of 1
    // changes one byte but not the size.
    QCOMPARE(content.size(), 76 + 83);
    TVrkDoc read;
    QVERIFY(read.LoadFromFile(path));
    QCOMPARE(read.Files.size(), size_t(1));
    QVERIFY(read.Files[0]->Times.empty());
    QVERIFY(read.Files[0]->Dates.empty());
    QCOMPARE(read.Files[0]->UsedForWear, uint8_t(1));
}

void TestArchiveFile::progressReports() {
    // Several recordings that each span blocks, so that a loader alternating between the texts
    // would show it.
    TVrkDoc doc;
    for (int i = 0; i < 4; ++i)
        doc.Files.push_back(NoisyRecording(&doc, 30000));
    // An empty fifth recording makes five file reports.
    doc.Files.push_back(std::make_unique<TVrkFile>(&doc));
    doc.AddRepair({2018, 1, 2}, 1, 2);
    const QString path = Dir.filePath(QStringLiteral("noisy.avrk"));
    qsizetype contentSize = 0;
    qsizetype fileSize = 0;
    {
        ProgressLog progress;
        QVERIFY(doc.SaveToFile(path));
        contentSize = ReadContent(path).size();
        fileSize = QFileInfo(path).size();
        QCOMPARE(progress.Texts(),
                 QStringList({QStringLiteral("Сохранение списка файлов"),
                              QStringLiteral("Сохранение списка ремонтов"), QStringLiteral("Сохранение")}));
        // One report per recording, with Maximum 5 and positions counted from 0, so the last is 4.
        QCOMPARE(progress.Of(QStringLiteral("Сохранение списка файлов")).size(), 5);
        QCOMPARE(progress.Of(QStringLiteral("Сохранение списка файлов")).last().Maximum, 5);
        QCOMPARE(progress.Of(QStringLiteral("Сохранение списка файлов")).last().Position, 4);
        // One report per whole compressed block written, counting content bytes consumed.
        const QList<ProgressReport> saving = progress.Of(QStringLiteral("Сохранение"));
        // Saving reports once for each whole compressed 64 KiB block, so a file of 200000 bytes
        // would give 3 reports.
        QCOMPARE(saving.size(), int(fileSize / 65536));
        int previous = 0;
        for (const ProgressReport& report : saving) {
            QCOMPARE(report.Minimum, 0);
            QCOMPARE(report.Maximum, int(contentSize));
            // Positions rise strictly and never pass the content's size.
            QVERIFY(report.Position > previous && report.Position <= contentSize);
            previous = report.Position;
        }
        QVERIFY(progress.Hidden());
    }

    ProgressLog progress;
    TVrkDoc read;
    QVERIFY(read.LoadFromFile(path));
    QCOMPARE(progress.Texts(),
             QStringList({QStringLiteral("Открытие"), QStringLiteral("Загрузка списка файлов"),
                          QStringLiteral("Загрузка списка ремонтов")}));
    // The file is inflated once: one report per 64 KiB block read, up to the file's size.
    const QList<ProgressReport> opening = progress.Of(QStringLiteral("Открытие"));
    // Loading reports per 64 KiB block read, rounding up: 200000 bytes would give 4 reports at
    // 65536, 131072, 196608 and 200000.
    QCOMPARE(opening.size(), int((fileSize + 65535) / 65536));
    for (int i = 0; i < opening.size(); ++i) {
        QCOMPARE(opening[i].Maximum, int(fileSize));
        QCOMPARE(opening[i].Position, int(std::min<qsizetype>(fileSize, qsizetype(i + 1) * 65536)));
    }
    // One repair gives one report with Maximum 1 and Position 0.
    QCOMPARE(progress.Of(QStringLiteral("Загрузка списка ремонтов")).size(), 1);
    QCOMPARE(progress.Of(QStringLiteral("Загрузка списка ремонтов")).first().Maximum, 1);
    QCOMPARE(progress.Of(QStringLiteral("Загрузка списка ремонтов")).first().Position, 0);
    QVERIFY(progress.Hidden());
    QCOMPARE(read.Files.size(), size_t(5));
    // A noisy recording read back holds the same samples.
    QCOMPARE(read.Files[3]->Channels[1]->Samples, doc.Files[3]->Channels[1]->Samples);
}

void TestArchiveFile::magicRefused_data() {
    QTest::addColumn<QByteArray>("content");
    // Everything after the magic is valid, so each row fails on the magic and its count alone.
    const QByteArray tail = Int32(1) + Int32(0) + Int32(0) + Int32(0) + EmptyReserve() + Int32(0) + Int32(0);
    QTest::newRow("last letter") << Counted("VRKARCHIVE_XVTA_KORVENS") + tail;
    QTest::newRow("case") << Counted("vrkarchive_xvta_korvent") + tail;
    QTest::newRow("count not 23") << Int32(22) + Magic + tail;
    // The count comes before the magic and is checked without reading that many bytes.
    QTest::newRow("huge first count") << Int32(0x7fffffff) + Magic + tail;
    QTest::newRow("empty content") << QByteArray();
    // Compressed and inflated correctly, but its content is no archive.
    QTest::newRow("other zlib data") << QByteArray("just some text compressed");
}

void TestArchiveFile::magicRefused() {
    QFETCH(QByteArray, content);
    const QString path = Dir.filePath(QStringLiteral("magic.avrk"));
    WriteArchive(path, content);
    TVrkDoc doc;
    ProgressLog progress;
    QVERIFY(!doc.LoadFromFile(path));
    VerifyUntouched(doc);
    // A refused file leaves no progress shown.
    QVERIFY(progress.Hidden());
}

void TestArchiveFile::plainTextFileRaisesBeforeProgress() {
    const QString path = Dir.filePath(QStringLiteral("plain.avrk"));
    WriteBytes(path, "This is a plain text file, not an archive.\r\n");
    TVrkDoc doc;
    ProgressLog progress;
    try {
        doc.LoadFromFile(path);
        QFAIL("a plain text file was accepted");
    } catch (const VrkError& error) {
        QVERIFY(error.message().contains(path));
        // The message is exactly NotAnArchiveText for the path, and no progress text was shown
        // before it was raised.
        QCOMPARE(error.message(), TVrkDoc::NotAnArchiveText(path));
    }
    QVERIFY(progress.Texts().isEmpty());
    VerifyUntouched(doc);

    // A path that does not exist also throws and also leaves the document untouched.
    QVERIFY_THROWS_EXCEPTION(VrkError, doc.LoadFromFile(Dir.filePath(QStringLiteral("missing.avrk"))));
    VerifyUntouched(doc);
}

void TestArchiveFile::damagedContentRefused_data() {
    QTest::addColumn<QByteArray>("content");
    // True: the bytes are written as they are, a cut compressed file; false: the content is
    // compressed whole, so the stream is valid and only the content is damaged.
    QTest::addColumn<bool>("compressedCut");

    TVrkDoc doc;
    FillDocument(doc);
    const QString path = Dir.filePath(QStringLiteral("whole.avrk"));
    doc.SaveToFile(path);
    const QByteArray whole = ReadContent(path);
    const QByteArray noRepairs = Int32(0);

    QTest::newRow("file cut in half") << ReadBytes(path).left(ReadBytes(path).size() / 2) << true;
    // Two bytes off the end cut inside the four-byte Adler-32 trailer.
    QTest::newRow("file cut inside its check") << ReadBytes(path).chopped(2) << true;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("content cut inside a sample block") << whole.left(whole.size() / 2) << false;
    QTest::newRow("content cut inside the last field") << whole.chopped(1) << false;
    // A recording whose first arrays are large enough to be filled on other threads, cut inside its
    // last channel.
    TVrkDoc large;
    FillLargeDocument(large);
    const QString largePath = Dir.filePath(QStringLiteral("large.avrk"));
    large.SaveToFile(largePath);
    // 40000 bytes off the end cut inside the noisy recording's second channel.
    QTest::newRow("content cut after large arrays") << ReadContent(largePath).chopped(40000) << false;
    // 27 = 4 + 23 bytes: the counted magic and nothing after it.
    QTest::newRow("content ends after the magic") << whole.left(27) << false;
    // A count that the rest of the content cannot hold must be refused, not trusted.
    QTest::newRow("huge recording count") << DocumentHead() + Int32(0x7fffffff) + noRepairs << false;
    QTest::newRow("negative recording count") << DocumentHead() + Int32(-1) + noRepairs << false;
    QTest::newRow("huge repair count") << DocumentHead() + Int32(0) + Int32(100000000) << false;
    QTest::newRow("huge sample count")
        << DocumentHead() + Int32(1) + RecordingRecord(0x7fffffff, 0, 0) + noRepairs << false;
    QTest::newRow("huge channel count")
        << DocumentHead() + Int32(1) + RecordingRecord(0, 50000000, 0) + noRepairs << false;
    QTest::newRow("huge member count")
        << DocumentHead() + Int32(1) + RecordingRecord(0, 0, 0x7ffffff0) + noRepairs << false;
    // 31 = 4 + 23 + 4 bytes keep the magic and the version; the next four bytes become a text
    // count of 0x7ffffff0 with no text behind it.
    QTest::newRow("huge text count") << DocumentHead().left(31) + Int32(0x7ffffff0) << false;
    // The last four bytes of the empty reserve become 0x40000000.
    QTest::newRow("huge reserve array") << DocumentHead().chopped(4) + Int32(0x40000000) << false;
    // 300 levels are refused while nestingWithinLimitLoads accepts 200.
    QTest::newRow("groups nested too deep")
        << DocumentHead() + Int32(1) + NestedRecording(300) + noRepairs << false;
}

void TestArchiveFile::damagedContentRefused() {
    QFETCH(QByteArray, content);
    QFETCH(bool, compressedCut);
    const QString path = Dir.filePath(QStringLiteral("damaged.avrk"));
    if (compressedCut)
        WriteBytes(path, content);
    else
        WriteArchive(path, content);
    TVrkDoc doc;
    ProgressLog progress;
    try {
        doc.LoadFromFile(path);
        QFAIL("a damaged archive was accepted");
    } catch (const VrkError& error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
    // Loading into a fresh document checks that a failed load leaves nothing behind.
    VerifyUntouched(doc);
    QVERIFY(progress.Hidden());
}

void TestArchiveFile::damagedStreamRefused_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("damage");
    // The stream's end and its check lie in the last block of the file; for the first four sizes the
    // content ends in the block before it.
    for (const qint64 size : {65537, 65538, 65539, 65540, 3 * 65536 + 1, 100000}) {
        for (const char* damage : {"none", "deflate data", "check", "first bytes of the content"})
            QTest::addRow("%lld bytes, %s", static_cast<long long>(size), damage)
                << size << QString::fromLatin1(damage);
    }
}

void TestArchiveFile::damagedStreamRefused() {
    QFETCH(qint64, size);
    QFETCH(QString, damage);
    const QString path = Dir.filePath(QStringLiteral("sized.avrk"));
    QVERIFY(SaveArchiveOfSize(path, size));
    QByteArray bytes = ReadBytes(path);
    if (damage == QStringLiteral("none")) {
        TVrkDoc doc;
        QVERIFY(doc.LoadFromFile(path));
        // The label holds over 60000 bytes, so the content runs past the first block.
        QVERIFY(doc.Files.front()->Labels.front()->Text.size() > 60000);
        return;
    }
    if (damage == QStringLiteral("first bytes of the content")) {
        QVERIFY(DamageFirstContentBytes(bytes));
    } else {
        // bytes.size() - 2 lies inside the Adler-32 trailer; the middle of the file lies inside
        // the deflate data.
        const qsizetype at = damage == QStringLiteral("check") ? bytes.size() - 2 : bytes.size() / 2;
        bytes[at] = char(bytes[at] ^ 0x10);
    }
    WriteBytes(path, bytes);
    TVrkDoc doc;
    ProgressLog progress;
    try {
        doc.LoadFromFile(path);
        QFAIL("a damaged stream was accepted");
    } catch (const VrkError& error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
    VerifyUntouched(doc);
    QVERIFY(progress.Hidden());
}

void TestArchiveFile::contentAfterLastRecordIgnored() {
    // Blocks of content after the last repair put the stream's end far from the records.
    const QString path = Dir.filePath(QStringLiteral("trailing.avrk"));
    // No recordings, one repair of 48 zero bytes (the smallest repair, as smallestRecordSizes
    // shows), then 200000 noise bytes that the loader must leave unread.
    WriteArchive(path, DocumentHead() + Int32(0) + Int32(1) + QByteArray(48, '\0') + NoiseBytes(200000));
    TVrkDoc doc;
    QVERIFY(doc.LoadFromFile(path));
    QCOMPARE(doc.Repairs.size(), size_t(1));
}

void TestArchiveFile::everyZlibStreamLoads_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("windowBits");
    QTest::addColumn<int>("memLevel");
    QTest::addColumn<int>("strategy");
    QTest::addColumn<int>("flushEvery");
    QTest::addColumn<int>("flush");
    QTest::newRow("default") << -1 << 15 << 8 << Z_DEFAULT_STRATEGY << 0 << Z_NO_FLUSH;
    QTest::newRow("stored") << 0 << 15 << 8 << Z_DEFAULT_STRATEGY << 0 << Z_NO_FLUSH;
    QTest::newRow("fastest") << 1 << 15 << 8 << Z_DEFAULT_STRATEGY << 0 << Z_NO_FLUSH;
    QTest::newRow("best") << 9 << 15 << 9 << Z_DEFAULT_STRATEGY << 0 << Z_NO_FLUSH;
    QTest::newRow("filtered") << 6 << 15 << 8 << Z_FILTERED << 0 << Z_NO_FLUSH;
    QTest::newRow("Huffman only") << 6 << 15 << 8 << Z_HUFFMAN_ONLY << 0 << Z_NO_FLUSH;
    QTest::newRow("run lengths") << 6 << 15 << 8 << Z_RLE << 0 << Z_NO_FLUSH;
    QTest::newRow("fixed codes") << 6 << 15 << 8 << Z_FIXED << 0 << Z_NO_FLUSH;
    // A 512-byte window with the least memory level.
    QTest::newRow("512-byte window") << 6 << 9 << 1 << Z_DEFAULT_STRATEGY << 0 << Z_NO_FLUSH;
    QTest::newRow("sync flushes") << 6 << 15 << 8 << Z_DEFAULT_STRATEGY << 1000 << Z_SYNC_FLUSH;
    QTest::newRow("full flushes") << 6 << 15 << 8 << Z_DEFAULT_STRATEGY << 777 << Z_FULL_FLUSH;
    QTest::newRow("partial flushes") << 6 << 15 << 8 << Z_DEFAULT_STRATEGY << 333 << Z_PARTIAL_FLUSH;
    QTest::newRow("blocks ended") << 6 << 15 << 8 << Z_DEFAULT_STRATEGY << 4096 << Z_BLOCK;
}

void TestArchiveFile::everyZlibStreamLoads() {
    QFETCH(int, level);
    QFETCH(int, windowBits);
    QFETCH(int, memLevel);
    QFETCH(int, strategy);
    QFETCH(int, flushEvery);
    QFETCH(int, flush);
    TVrkDoc written;
    FillLargeDocument(written);
    const QString path = Dir.filePath(QStringLiteral("zlib.avrk"));
    QVERIFY(written.SaveToFile(path));
    const QByteArray content = ReadContent(path);
    const QByteArray stream = Deflated(content, level, windowBits, memLevel, strategy, flushEvery, flush);
    // Checks the crafted stream itself before testing the loader on it.
    QCOMPARE(Inflate(stream), content);
    WriteBytes(path, stream);

    TVrkDoc read;
    QVERIFY(read.LoadFromFile(path));
    QCOMPARE(read.Files.size(), written.Files.size());
    for (size_t i = 0; i < read.Files.size(); ++i) {
        CompareRecording(*read.Files[i], *written.Files[i], &read);
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(read.Repairs.size(), written.Repairs.size());
}

void TestArchiveFile::otherStreamsRefused_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("reason");
    TVrkDoc doc;
    FillDocument(doc);
    const QString path = Dir.filePath(QStringLiteral("other.avrk"));
    doc.SaveToFile(path);
    const QByteArray content = ReadContent(path);
    const QString NotAnArchive = QStringLiteral("не является архивом программы ВРК Архив");
    // windowBits 31 makes a gzip stream of the same content.
    QTest::newRow("gzip") << Deflated(content, -1, 31, 8, Z_DEFAULT_STRATEGY) << NotAnArchive;
    // 0x88 0x1c: a 64 KiB window, beyond what zlib reads.
    QTest::newRow("window above 32 KiB")
        << QByteArray::fromHex("881c") + Deflated(content, -1, -15, 8, 0) << NotAnArchive;
    QTest::newRow("method other than deflate")
        << QByteArray::fromHex("7918") + Deflated(content, -1, -15, 8, 0) << NotAnArchive;
    z_stream zs{};
    deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    // The dictionary is set before any input, so the stream's header calls for a preset
    // dictionary.
    deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>("VRKARCHIVE"), 10);
    QByteArray primed(4096, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    zs.avail_in = uInt(content.size());
    zs.next_out = reinterpret_cast<Bytef*>(primed.data());
    zs.avail_out = uInt(primed.size());
    deflate(&zs, Z_FINISH);
    primed.resize(primed.size() - qsizetype(zs.avail_out));
    deflateEnd(&zs);
    QTest::newRow("preset dictionary") << primed << NotAnArchive;
    QByteArray flipped = Deflated(content, -1, 15, 8, Z_DEFAULT_STRATEGY);
    // The last byte lies in the Adler-32 trailer, so only the check fails.
    flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 1);
    QTest::newRow("check") << flipped << "повреждён: ошибка распаковки (неверная контрольная сумма)";
    // A lone header byte with no data after it must be reported as cut.
    QTest::newRow("one byte") << QByteArray("\x78") << "повреждён: ошибка распаковки (файл обрезан)";
}

void TestArchiveFile::otherStreamsRefused() {
    QFETCH(QByteArray, stream);
    QFETCH(QString, reason);
    const QString path = Dir.filePath(QStringLiteral("refused.avrk"));
    WriteBytes(path, stream);
    TVrkDoc doc;
    ProgressLog progress;
    try {
        doc.LoadFromFile(path);
        QFAIL("a stream that zlib does not read as an archive was accepted");
    } catch (const VrkError& error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        // Each row's reason must appear in the message along with the path.
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    VerifyUntouched(doc);
    QVERIFY(progress.Hidden());
}

void TestArchiveFile::savedBytesDependOnContentOnly() {
    TVrkDoc doc;
    FillLargeDocument(doc);
    QByteArray first;
    for (const int threads : {1, 2, 8}) {
        // Saved with 1, 2 and 8 threads; the first file is the reference for the others.
        ArchiveThreads::Set(threads);
        const QString path = Dir.filePath(QStringLiteral("threads%1.avrk").arg(threads));
        QVERIFY(doc.SaveToFile(path));
        const QByteArray bytes = ReadBytes(path);
        if (first.isEmpty()) first = bytes;
        QVERIFY2(bytes == first, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
    // 0 is the value the tests set back after choosing a thread count.
    ArchiveThreads::Set(0);
    // More than three 64 KiB blocks, so several threads really have blocks to share.
    QVERIFY(first.size() > 3 * 65536);

    // Plain zlib reads the file back into the content, which the document read from it writes again.
    QByteArray back(4 * first.size(), Qt::Uninitialized);
    uLongf length = uLongf(back.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(back.data()), &length,
                        reinterpret_cast<const Bytef*>(first.constData()), uLong(first.size())),
             Z_OK);
    back.resize(qsizetype(length));
    QVERIFY(back.startsWith(Counted(Magic)));
    TVrkDoc read;
    QVERIFY(read.LoadFromFile(Dir.filePath(QStringLiteral("threads8.avrk"))));
    QVERIFY(read.SaveToFile(Dir.filePath(QStringLiteral("again.avrk"))));
    // The content written again from the loaded document equals what plain zlib inflates from the
    // file.
    QCOMPARE(ReadContent(Dir.filePath(QStringLiteral("again.avrk"))), back);
}

void TestArchiveFile::loadsAlikeOnAnyThreads() {
    // Arrays large enough to be filled on other threads, in a group and its members as well.
    TVrkDoc written;
    FillLargeDocument(written);
    auto group = std::make_unique<TVrkFile>(&written);
    group->Kind = KindGroup;
    // Two noisy members of 30000 samples each, so a group and its members also hold large arrays.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TVrkFile> member = NoisyRecording(&written, 30000);
        QVERIFY(group->MergeIntoGroup(member));
    }
    written.Files.push_back(std::move(group));
    const QString path = Dir.filePath(QStringLiteral("anythreads.avrk"));
    QVERIFY(written.SaveToFile(path));
    for (const int threads : {1, 2, 8}) {
        ArchiveThreads::Set(threads);
        TVrkDoc read;
        QVERIFY(read.LoadFromFile(path));
        QCOMPARE(read.Files.size(), written.Files.size());
        for (size_t i = 0; i < read.Files.size(); ++i) {
            CompareRecording(*read.Files[i], *written.Files[i], &read);
            // Leaves only the recording loop; the next thread count still runs.
            if (QTest::currentTestFailed()) break;
        }
    }
    ArchiveThreads::Set(0);
}

void TestArchiveFile::nestingWithinLimitLoads() {
    const QString path = Dir.filePath(QStringLiteral("nested.avrk"));
    WriteArchive(path, DocumentHead() + Int32(1) + NestedRecording(200) + Int32(0));
    TVrkDoc doc;
    QVERIFY(doc.LoadFromFile(path));
    const TVrkFile* file = doc.Files.front().get();
    for (int level = 0; level < 200; ++level) {
        QCOMPARE(file->SubFiles.size(), size_t(1));
        file = file->SubFiles.front().get();
        // Members at every depth are owned by the document.
        QCOMPARE(file->Owner, &doc);
    }
    QVERIFY(file->SubFiles.empty());
}

void TestArchiveFile::failedSaveKeepsPreviousFile() {
#ifdef Q_OS_UNIX
    const QString path = Dir.filePath(QStringLiteral("previous.avrk"));
    TVrkDoc previous;
    FillDocument(previous);
    QVERIFY(previous.SaveToFile(path));
    const QByteArray before = ReadBytes(path);

    TVrkDoc doc;
    // 200000 samples in each of two channels give about 1.6 MB that do not compress, well past the
    // 256 KiB limit set below.
    doc.Files.push_back(NoisyRecording(&doc, 200000));
    doc.Modified = 1;
    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    bool failed = false;
    try {
        doc.SaveToFile(path);
    } catch (const VrkError& error) {
        failed = error.message().contains(path);
    }
    // The limit and the handler are restored before any check, so a failed check cannot leave them
    // set.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(failed);
    QCOMPARE(ReadBytes(path), before);
    // No other file with "previous" in its name is left in the folder.
    QCOMPARE(QDir(Dir.path()).entryList(QDir::Files).filter(QStringLiteral("previous")),
             QStringList{QStringLiteral("previous.avrk")});
    // A failed save changes neither the document's name nor its Untitled and Modified flags.
    QCOMPARE(doc.FileName, QStringLiteral("Новый архив"));
    QCOMPARE(doc.Untitled, uint8_t(1));
    QCOMPARE(doc.Modified, uint8_t(1));
#else
    QSKIP("needs a file size limit");
#endif
}

void TestArchiveFile::saveRefusesNestingTooDeep() {
    const QString path = Dir.filePath(QStringLiteral("deep.avrk"));
    TVrkDoc previous;
    QVERIFY(previous.SaveToFile(path));
    const QByteArray before = ReadBytes(path);

    TVrkDoc doc;
    doc.Files.push_back(std::make_unique<TVrkFile>(&doc));
    TVrkFile* file = doc.Files.front().get();
    // A top-level recording with 300 levels of single members under it.
    for (int level = 0; level < 300; ++level) {
        file->SubFiles.push_back(std::make_unique<TVrkFile>(&doc));
        file = file->SubFiles.front().get();
    }
    QVERIFY_THROWS_EXCEPTION(VrkError, doc.SaveToFile(path));
    // The refused save leaves the earlier file's bytes as they were.
    QCOMPARE(ReadBytes(path), before);
    QCOMPARE(doc.Untitled, uint8_t(1));
}

QTEST_GUILESS_MAIN(TestArchiveFile)
#include "tst_archivefile.moc"
