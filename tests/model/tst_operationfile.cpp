/*
 * Tests how TVrkFile reads operation files. OperationFixture builds each file's bytes from a File
 * of channels and records, and tests patch fields of those bytes in place. writeFile stores the
 * bytes in a temporary directory, and LoadOperationFile or AppendFile reads them back. Each test
 * then checks channels, samples, times, dates, the display name taken from the file name and the
 * progress calls. The rows cover the signature, the scale rule, a randomized check against a plain
 * per-record decode and damaged files, which must raise VrkError naming the file and the fault.
 * They also cover stamp-name parsing, appended pieces that are taken or refused, and missing
 * files.
 */
#include "channelscale.h"
#include "operationfixture.h"
#include "progresslog.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"
#include "vrkerror.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <bit>
#include <cmath>
#include <limits>

using OperationFixture::Channel;
using OperationFixture::Record;

namespace {

// Its underscore-separated fields supply the date and time that ParseStampName turns into
// StampDisplayName. Most tests reuse this name.
const QString StampName = QStringLiteral("2017_08_09_10_20_30_1.vrk");
const QString StampDisplayName = QStringLiteral("09 авг 2017 10:20:30");

// Two channels, an integer one with id 1 and a floating-point one with id 5, and as many records.
OperationFixture::File twoChannels(int records, int32_t firstValue = 0) {
    OperationFixture::File file;
    // Each entry is {id, type, name, unit}. Type 4 is read as integer bits and type 7 as a scaled
    // float.
    file.Channels = {{1, 4, QStringLiteral("Глубина"), QStringLiteral("м")},
                     {5, 7, QStringLiteral("Давление"), QStringLiteral("МПа")}};
    for (int r = 0; r < records; ++r)
        file.Records.push_back({OperationFixture::Time102030 + 1000 * r,
                                OperationFixture::Day9August2017,
                                {double(firstValue + r), 0.5 * r}});
    return file;
}

// A single-precision value of the kinds a floating-point slot may hold, for a channel of the scale:
// everyday readings, the halves of a step of the scale and their neighbours, the edges of the 32-bit
// range, and any bit pattern at all (not-a-number and the infinities among them).
uint32_t floatSlot(QRandomGenerator& random, int32_t scale) {
    // This is the float whose scaled value reaches 2^31. For a scale of 100 it is 21474836.48, so
    // patterns near it test clamping at the int32 limits.
    const float limit = 2147483648.0f / float(scale);
    // bounded(6) yields 0 to 5, so values 4 and 5 both fall to the default and a raw 32-bit
    // pattern comes up in two draws of six.
    switch (random.bounded(6)) {
    case 0:
        return std::bit_cast<uint32_t>(float(random.generateDouble() * 2000 - 1000));
    case 1: {
        const float step = float(int(random.bounded(20001)) - 10000) / float(scale);
        // This takes a multiple of 1/scale within ±10000 steps and then moves its bit pattern by
        // −1, 0 or +1, giving the float just below, at or just above a step. For a step of 0,
        // subtracting one wraps the pattern to all ones.
        return std::bit_cast<uint32_t>(step) + uint32_t(int(random.bounded(3)) - 1);
    }
    case 2:
        // Patterns up to two units either side of ±limit land just inside and just outside the
        // convertible range.
        return std::bit_cast<uint32_t>(random.bounded(2) ? limit : -limit) +
               uint32_t(int(random.bounded(5)) - 2);
    case 3: {
        const float specials[] = {0.0f,
                                  -0.0f,
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::denorm_min(),
                                  3.0e38f,
                                  -3.0e38f};
        return std::bit_cast<uint32_t>(specials[random.bounded(8)]);
    }
    default:
        return random.generate();
    }
}

} // namespace

class TestOperationFile : public QObject {
    Q_OBJECT

private:
    // Every fixture file is written here. QTemporaryDir removes the directory with the test
    // object.
    QTemporaryDir Dir;

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        // qFatal stops the whole run, because no test can proceed without its input file.
        if (!OperationFixture::write(path, bytes)) qFatal("cannot write a fixture file");
        return path;
    }

    // A QCOMPARE failure here only returns from this helper. QTest still marks the calling test as
    // failed.
    void verifyEmpty(const TVrkFile& file) {
        QCOMPARE(file.ChannelCount(), 0);
        QCOMPARE(file.SampleCount(), 0);
        QVERIFY(file.Dates.empty());
    }

private slots:
    // Each *_data slot supplies the rows for the slot of the same name that follows it.
    void readsRecording();
    void signatures_data();
    void signatures();
    void scaleRule_data();
    void scaleRule();
    void decodesLikeAPlainWalk_data();
    void decodesLikeAPlainWalk();
    void slotsBeyondChannels();
    void recordsAfterDescriptors();
    void longestNameAndUnit();
    void noRecords();
    void damagedFiles_data();
    void damagedFiles();
    void stampName_data();
    void stampName();
    void appendPiece();
    void appendToRecordingWithoutDates();
    void refusedPieces_data();
    void refusedPieces();
    void damagedPieceRaises();
    void databaseFile();
    void missingFile();
};

void TestOperationFile::readsRecording() {
    // ProgressLog records progress shows and hides. A successful load must show nothing and hide
    // exactly once.
    ProgressLog progress;
    TVrkFile file(nullptr);
    const QString path = writeFile(StampName, OperationFixture::file(twoChannels(3, -2)));
    QVERIFY(file.LoadOperationFile(path));
    // Kind is taken from the first signature byte.
    QCOMPARE(file.Kind, uint8_t(0xCC));
    QCOMPARE(file.ChannelCount(), 2);
    const TVrkChannel& depth = *file.Channels[0];
    const TVrkChannel& pressure = *file.Channels[1];
    QCOMPARE(depth.Id, 1);
    QCOMPARE(depth.Type, 4);
    QCOMPARE(depth.Name, QStringLiteral("Глубина"));
    QCOMPARE(depth.Unit, QStringLiteral("м"));
    // The integer channel has scale 1, so its samples are the raw values −2, −1, 0 of
    // twoChannels(3, -2).
    QCOMPARE(depth.Scale, 1);
    QCOMPARE(depth.Samples, (SampleArray{-2, -1, 0}));
    QCOMPARE(pressure.Unit, QStringLiteral("МПа"));
    // Type 7 with id 5 gets scale 100, so 0.5 and 1.0 become 50 and 100.
    QCOMPARE(pressure.Scale, 100);
    QCOMPARE(pressure.Samples, (SampleArray{0, 50, 100}));
    // 37 230 500 ms on day 736 550: 10:20:30 on 9 August 2017, the half second dropped.
    QCOMPARE(file.SampleCount(), 3);
    QCOMPARE(file.Dates.size(), size_t(3));
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(int(file.Times[size_t(r)].Hour), 10);
        QCOMPARE(int(file.Times[size_t(r)].Minute), 20);
        // Each record is 1000 ms later, so the seconds run 30, 31, 32 on the same day.
        QCOMPARE(int(file.Times[size_t(r)].Second), 30 + r);
        QCOMPARE(int(file.Dates[size_t(r)].Year), 2017);
        QCOMPARE(int(file.Dates[size_t(r)].Month), 8);
        QCOMPARE(int(file.Dates[size_t(r)].Day), 9);
    }
    QCOMPARE(file.DisplayName, StampDisplayName);
    QCOMPARE(int(file.Date.Day), 9);
    QVERIFY(progress.Shows().isEmpty());
    QCOMPARE(progress.Hides(), 1);
}

void TestOperationFile::signatures_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("read");
    // Accepted signatures end in three 0xCC bytes, and the first byte becomes Kind. In rejected
    // rows Kind stays at the 0x42 the test preloads.
    QTest::newRow("CC") << QByteArray("\xCC\xCC\xCC\xCC", 4) << 0xCC << true;
    QTest::newRow("CD") << QByteArray("\xCD\xCC\xCC\xCC", 4) << 0xCD << true;
    QTest::newRow("C4") << QByteArray("\xC4\xCC\xCC\xCC", 4) << 0xC4 << true;
    QTest::newRow("CB at the end") << QByteArray("\xCC\xCC\xCC\xCB", 4) << 0x42 << false;
    QTest::newRow("big-endian CD") << QByteArray("\xCC\xCC\xCC\xCD", 4) << 0x42 << false;
    // Starts shorter than four bytes replace the whole file, so no signature can be read.
    QTest::newRow("three bytes") << QByteArray("\xCC\xCC\xCC", 3) << 0x42 << false;
    QTest::newRow("empty") << QByteArray() << 0x42 << false;
}

void TestOperationFile::signatures() {
    QFETCH(QByteArray, start);
    QFETCH(bool, read);
    QByteArray bytes = OperationFixture::file(twoChannels(1));
    // Only the first bytes are overwritten, up to four. The rest of a valid file stays as it is.
    bytes.replace(0, std::min<qsizetype>(4, start.size()), start);
    if (start.size() < 4) bytes = start;
    TVrkFile file(nullptr);
    file.Kind = 0x42;
    // A wrong or short signature makes the load return false rather than throw.
    QCOMPARE(file.LoadOperationFile(writeFile(StampName, bytes)), read);
    QTEST(int(file.Kind), "kind");
    QCOMPARE(file.ChannelCount(), read ? 2 : 0);
    QCOMPARE(file.SampleCount(), read ? 1 : 0);
    // The display name is set even when the signature is refused. In damagedFiles a raised error
    // leaves it empty.
    QCOMPARE(file.DisplayName, StampDisplayName);
}

void TestOperationFile::scaleRule_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("sample");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The float 0.29f times 100 is a little under 29, and the result truncates to 28. In the same
    // way, 0.7f times 10 gives 6.
    QTest::newRow("0.29, id 5") << 7 << 5 << 0.29 << 100 << 28;
    QTest::newRow("0.7, id 3") << 7 << 3 << 0.7 << 10 << 6;
    // −12.5 truncates toward zero to −12, not down to −13.
    QTest::newRow("-1.25 truncates toward zero") << 7 << 3 << -1.25 << 10 << -12;
    // Not-a-number gives 0. Values past either int32 limit, infinity among them, clamp to that
    // limit.
    QTest::newRow("not a number") << 7 << 3 << nan << 10 << 0;
    QTest::newRow("above the range") << 7 << 3 << 3.0e9 << 10 << std::numeric_limits<int32_t>::max();
    QTest::newRow("below the range") << 7 << 5 << -1.0e30 << 100 << std::numeric_limits<int32_t>::min();
    QTest::newRow("infinity") << 7 << 3 << inf << 10 << std::numeric_limits<int32_t>::max();
    // Types other than 7 keep scale 1 and read the slot as plain integer bits, so −2 stays −2.
    QTest::newRow("type 4, FE FF FF FF") << 4 << 5 << -2.0 << 1 << -2;
    QTest::newRow("type 0") << 0 << 5 << 2147483647.0 << 1 << 2147483647;
    QTest::newRow("type 1") << 1 << 5 << -2147483648.0 << 1 << std::numeric_limits<int32_t>::min();
    QTest::newRow("type 6") << 6 << 5 << 123456.0 << 1 << 123456;
}

void TestOperationFile::scaleRule() {
    QFETCH(int, type);
    QFETCH(int, id);
    QFETCH(double, value);
    QFETCH(int, scale);
    OperationFixture::File source;
    source.Channels = {{id, type, QStringLiteral("Канал"), QString()}};
    source.Records = {{OperationFixture::Time102030, OperationFixture::Day9August2017, {value}}};
    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, OperationFixture::file(source))));
    QCOMPARE(file.Channels[0]->Scale, scale);
    QTEST(file.Channels[0]->Samples[0], "sample");
    // The standalone ChannelScale must agree with the scale the loader assigned.
    QCOMPARE(ChannelScale(type, id), scale);
}

void TestOperationFile::decodesLikeAPlainWalk_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("records");
    QTest::addColumn<quint32>("seed");
    // Files of several pieces, with channel counts below four, of four, and of no multiple of four,
    // and record counts of no round size, so that every way through the decoder meets its edges.
    QTest::newRow("one channel") << 1 << 1 << 40001 << 1u;
    // Five slots for three channels leave two slots per record that are not channel values.
    QTest::newRow("three channels, five slotCount") << 3 << 5 << 9001 << 2u;
    QTest::newRow("four channels") << 4 << 4 << 12003 << 3u;
    QTest::newRow("five channels") << 5 << 5 << 9999 << 4u;
    QTest::newRow("22 channels") << 22 << 22 << 5001 << 5u;
    QTest::newRow("33 channels, 40 slotCount") << 33 << 40 << 2503 << 6u;
    // Three records is fewer than the four stamps the decoder can take at a time.
    QTest::newRow("three records") << 22 << 22 << 3 << 7u;
}

void TestOperationFile::decodesLikeAPlainWalk() {
    QFETCH(int, channels);
    QFETCH(int, slotCount);
    QFETCH(int, records);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    OperationFixture::File source;
    // Slots sets the per-record slot count independently of the channel count.
    source.Slots = uint32_t(slotCount);
    // Three of the eight entries are 7, so about three channels in eight are float channels. The
    // negative type checks that an unknown type is still read as integer bits.
    const int32_t types[] = {7, 7, 7, 4, 0, 1, 6, -3};
    for (int j = 0; j < channels; ++j)
        source.Channels.push_back(
            {int32_t(random.bounded(8)), types[random.bounded(8)], QStringLiteral("Канал"), {}});
    // The records are left default-filled. Their stamps and values are overwritten in the bytes
    // below.
    source.Records.resize(size_t(records));
    QByteArray bytes = OperationFixture::file(source);
    // A record is 12 bytes plus four per slot. The milliseconds sit at offset 2, the day at offset
    // 6 and the slots from offset 10.
    const qsizetype recordSize = 12 + 4 * qsizetype(slotCount);
    const qsizetype first = OperationFixture::recordsOffset(uint32_t(slotCount));
    // The day changes now and then, and the milliseconds go anywhere within the day.
    int32_t day = 1 + int32_t(random.bounded(3000000));
    for (int r = 0; r < records; ++r) {
        const qsizetype at = first + recordSize * r;
        // About one record in 500 moves the day forward by 1 to 400. Runs of records then share a
        // day, and some records cross into another day.
        if (random.bounded(500) == 0) day += 1 + int32_t(random.bounded(400));
        OperationFixture::patchUInt32(bytes, at + 2, random.bounded(uint32_t(MSecsPerDay)));
        OperationFixture::patchUInt32(bytes, at + 6, uint32_t(day));
        for (int j = 0; j < slotCount; ++j) {
            // Only the slots of type-7 channels get float-shaped patterns. Slots beyond the
            // channels and integer channels get any 32 bits.
            const bool isFloat = j < channels && source.Channels[size_t(j)].Type == 7;
            // The scale is looked up as for type 7 so that floatSlot hits the edges of this
            // channel's own scale.
            const int32_t scale = j < channels ? ChannelScale(7, source.Channels[size_t(j)].Id) : 1;
            OperationFixture::patchUInt32(bytes, at + 10 + 4 * j,
                                          isFloat ? floatSlot(random, scale) : random.generate());
        }
    }

    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, bytes)));
    QCOMPARE(file.ChannelCount(), channels);
    QCOMPARE(file.SampleCount(), records);
    QCOMPARE(file.Dates.size(), size_t(records));
    for (int r = 0; r < records; ++r) {
        // The expected values are decoded straight from the patched bytes, record by record, with
        // the library's stamp and scaling helpers. Any faster path in the loader must match this
        // plain walk.
        const auto* record = reinterpret_cast<const uchar*>(bytes.constData()) + first + recordSize * r;
        stcVRKDATE date;
        stcVRKTIME time;
        TimeStampToDateAndTime(
            date, time, {qFromLittleEndian<int32_t>(record + 2), qFromLittleEndian<int32_t>(record + 6)});
        // The test takes a result of 1 from CompareTime and CompareDate as agreement.
        QVERIFY(CompareTime(file.Times[size_t(r)], time) == 1);
        QVERIFY(CompareDate(file.Dates[size_t(r)], date) == 1);
        for (int j = 0; j < channels; ++j) {
            const TVrkChannel& channel = *file.Channels[size_t(j)];
            const uint32_t raw = qFromLittleEndian<uint32_t>(record + 10 + 4 * j);
            const int32_t expected =
                channel.Type == 7 ? ScaledSample(std::bit_cast<float>(raw), channel.Scale) : int32_t(raw);
            // QFAIL with a message is used instead of QCOMPARE, so the failure shows the record,
            // the channel and the slot's raw bits as eight hex digits.
            if (channel.Samples[size_t(r)] != expected)
                QFAIL(qPrintable(QStringLiteral("record %1, channel %2: %3, not %4 (slot %5)")
                                     .arg(r)
                                     .arg(j)
                                     .arg(channel.Samples[size_t(r)])
                                     .arg(expected)
                                     .arg(raw, 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestOperationFile::slotsBeyondChannels() {
    // C = 1 with R = 20: two slots and two descriptors; the second of each is read past.
    OperationFixture::File source;
    source.Channels = {{3, 7, QStringLiteral("Расход"), QStringLiteral("л/с")}};
    source.Slots = 2;
    source.Records = {{OperationFixture::Time102030, OperationFixture::Day9August2017, {1.5, 77}},
                      {OperationFixture::Time102030, OperationFixture::Day9August2017, {-0.25, 78}}};
    QByteArray bytes = OperationFixture::file(source);
    // There is a 16-byte header, one 256-byte descriptor per slot and two records of 12 + 4 * 2
    // bytes.
    QCOMPARE(bytes.size(), 16 + 512 + 2 * 20);
    // The ignored descriptor holds a name without its ending 0 unit, which must not matter.
    bytes.replace(16 + 256, 256, QByteArray(256, '\x41'));
    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, bytes)));
    QCOMPARE(file.ChannelCount(), 1);
    // Id 3 gives scale 10: 1.5 becomes 15, and −0.25 becomes −2.5, which truncates to −2.
    QCOMPARE(file.Channels[0]->Samples, (SampleArray{15, -2}));
}

void TestOperationFile::recordsAfterDescriptors() {
    // C = 2 and R = 20: the records start at offset 528. Every byte in front of the value slots
    // and after them is set, so that any slip of an offset shows in the values.
    QByteArray bytes = OperationFixture::file(twoChannels(2, 1000));
    // 528 is the 16-byte header plus two 256-byte descriptors.
    QCOMPARE(OperationFixture::recordsOffset(2), qsizetype(528));
    QCOMPARE(bytes.size(), 528 + 2 * 20);
    for (int r = 0; r < 2; ++r) {
        // Bytes 0, 1, 18 and 19 of each 20-byte record lie outside the stamp and the two value
        // slots at offsets 10 to 17.
        bytes[528 + 20 * r] = char(0x5A);
        bytes[528 + 20 * r + 1] = char(0x5A);
        bytes[528 + 20 * r + 18] = char(0x5A);
        bytes[528 + 20 * r + 19] = char(0x5A);
    }
    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, bytes)));
    QCOMPARE(file.Channels[0]->Samples, (SampleArray{1000, 1001}));
    QCOMPARE(file.Channels[1]->Samples, (SampleArray{0, 50}));
    // The second record still reads 31 seconds, so the stamp fields were not shifted onto the
    // marker bytes.
    QCOMPARE(int(file.Times[1].Second), 31);
}

void TestOperationFile::longestNameAndUnit() {
    OperationFixture::File source = twoChannels(1);
    // The name and unit come near the 232-byte name field and 16-byte unit field that damagedFiles
    // patches. Channel 2's descriptor must come through unchanged.
    source.Channels[0].Name = QString(115, QChar(0x0416));
    source.Channels[0].Unit = QStringLiteral("кг/см²x");
    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, OperationFixture::file(source))));
    QCOMPARE(file.Channels[0]->Name, QString(115, QChar(0x0416)));
    QCOMPARE(file.Channels[0]->Unit, QStringLiteral("кг/см²x"));
    QCOMPARE(file.Channels[1]->Name, QStringLiteral("Давление"));
}

void TestOperationFile::noRecords() {
    ProgressLog progress;
    OperationFixture::File source = twoChannels(0);
    // Signature CD with zero records makes the load return false, not throw. Kind, the display
    // name and the progress hide are still set.
    source.Signature = 0xCCCCCCCDu;
    TVrkFile file(nullptr);
    QVERIFY(!file.LoadOperationFile(writeFile(StampName, OperationFixture::file(source))));
    QCOMPARE(file.Kind, uint8_t(0xCD));
    verifyEmpty(file);
    QCOMPARE(file.DisplayName, StampDisplayName);
    QCOMPARE(progress.Hides(), 1);
}

void TestOperationFile::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = OperationFixture::file(twoChannels(3));
    // This is the offset of the first record for two slots, where the stamp rows below patch.
    const qsizetype records = OperationFixture::recordsOffset(2);
    // Each row gets its own copy of the good file with one 32-bit field changed.
    auto patched = [&](qsizetype offset, uint32_t value) {
        QByteArray bytes = good;
        OperationFixture::patchUInt32(bytes, offset, value);
        return bytes;
    };
    const QString noSlot = QStringLiteral("больше, чем значений в записи");
    const QString recordSize = QStringLiteral("недопустимый размер записи");
    const QString tooManyRecords = QStringLiteral("записей (%1) больше, чем помещается в файле");
    const QString descriptors = QStringLiteral("таблица каналов обрывается");
    const QString stamp = QStringLiteral("недопустимая отметка времени в записи %1 (%2 мс, день %3)");
    // Offset 4 holds the channel count: three channels cannot fit in two slots.
    QTest::newRow("more channels than slots") << patched(4, 3) << noSlot;
    // Offset 8 holds the record size. Below 12 bytes the message gives the size, and 22 fails
    // because 22 − 12 is not a multiple of 4.
    QTest::newRow("record shorter than 12 bytes")
        << patched(8, 8) << recordSize + QStringLiteral(" (8 байт)");
    QTest::newRow("record size not 12 + 4V") << patched(8, 22) << recordSize;
    // Losing one byte leaves room for only two full records, so the stated count of 3 is too many.
    QTest::newRow("last record cut short") << good.left(good.size() - 1) << tooManyRecords.arg(3);
    QTest::newRow("descriptors cut short") << good.left(200) << descriptors;
    QTest::newRow("header cut short") << good.left(10) << QStringLiteral("файл короче своего заголовка");
    // Offset 12 holds the record count. The maximum value is printed unsigned, as 4294967295.
    QTest::newRow("record count past the end") << patched(12, 4) << tooManyRecords.arg(4);
    QTest::newRow("huge record count") << patched(12, 0xFFFFFFFFu) << tooManyRecords.arg(4294967295u);
    // A huge record size implies so many slots, and so many descriptors, that the descriptor table
    // runs past the end of the file.
    QTest::newRow("huge record size") << patched(8, 0xFFFFFFF0u) << descriptors;
    QTest::newRow("huge channel and slot counts") << patched(8, 0x7FFFFFF0u) << descriptors;
    QByteArray name = good;
    // The name field is 232 bytes from offset 8 of the first descriptor. Filling it with 'A'
    // leaves no ending 0.
    name.replace(16 + 8, 232, QByteArray(232, '\x41'));
    QTest::newRow("name without its 0 unit") << name << QStringLiteral("имя канала 1 не завершено нулём");
    QByteArray unit = good;
    // The unit field is the last 16 bytes of the second descriptor.
    unit.replace(16 + 256 + 240, 16, QByteArray(16, '\x41'));
    QTest::newRow("unit without its 0 unit") << unit << QStringLiteral("единица канала 2 не завершена нулём");
    // Record numbers in messages count from 1, so the record at records + 40 is record 3. Its time
    // is −1 ms.
    QTest::newRow("time below 0 in the last record")
        << patched(records + 40 + 2, uint32_t(-1)) << stamp.arg(3).arg(-1).arg(736550);
    // 86 400 000 ms is a full day, which falls outside the day's range.
    QTest::newRow("time of 86 400 000 ms")
        << patched(records + 20 + 2, 86400000u) << stamp.arg(2).arg(86400000).arg(736550);
    QTest::newRow("day number 0") << patched(records + 6, 0) << stamp.arg(1).arg(37230500).arg(0);
    QTest::newRow("negative day number")
        << patched(records + 40 + 6, 0x80000000u) << stamp.arg(3).arg(37232500).arg(-2147483647 - 1);
    // Deep in a long file, where the stamps are taken four at a time.
    QByteArray deep = OperationFixture::file(twoChannels(5000));
    // Zero-based record 4097 is reported as record 4098.
    OperationFixture::patchUInt32(deep, records + 20 * 4097 + 2, 86400000u);
    QTest::newRow("time of 86 400 000 ms in record 4098")
        << deep << stamp.arg(4098).arg(86400000).arg(736550);
    // Four records of day 0 at the start, before any day has been read.
    QByteArray dayZero = OperationFixture::file(twoChannels(8));
    for (int r = 0; r < 4; ++r)
        OperationFixture::patchUInt32(dayZero, records + 20 * r + 6, 0);
    QTest::newRow("day number 0 in the first four records")
        << dayZero << stamp.arg(1).arg(37230500).arg(0);
}

void TestOperationFile::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    ProgressLog progress;
    TVrkFile file(nullptr);
    const QString path = writeFile(StampName, bytes);
    try {
        // Every row must throw. Returning at all, true or false, fails the test.
        file.LoadOperationFile(path);
        QFAIL("a damaged operation file was read");
    } catch (const VrkError& error) {
        // The user learns which file it is and what is wrong with it.
        const QString expected =
            QStringLiteral("Файл \"%1\" не является файлом операций ВРК51-40 или повреждён: ")
                .arg(QDir::toNativeSeparators(path));
        QVERIFY2(error.message().startsWith(expected), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    // After a raised error the file holds no channels, samples or dates, and no display name. The
    // progress is still hidden once.
    verifyEmpty(file);
    QVERIFY(file.DisplayName.isEmpty());
    QCOMPARE(progress.Hides(), 1);
}

void TestOperationFile::stampName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("displayName");
    QTest::newRow("usual") << "/archive/dir_1_2/2017_08_09_10_20_30_1.vrk" << 2017 << 8 << 9
                           << "09 авг 2017 10:20:30";
    // A field is taken only when an underscore follows it. Here "30" ends at ".vrk", so the
    // seconds stay 0.
    QTest::newRow("no sixth underscore")
        << "2017_08_09_10_20_30.vrk" << 2017 << 8 << 9 << "09 авг 2017 10:20:00";
    QTest::newRow("date only") << "2017_08_09_x.vrk" << 2017 << 8 << 9 << "09 авг 2017 00:00:00";
    // The day has no underscore after it, so it keeps the 7 preset in Date. The year and month are
    // still read.
    QTest::newRow("day not supplied") << "2017_08_09.vrk" << 2017 << 8 << 7 << "07 авг 2017 00:00:00";
    // A field that is not a number gives 0, so "8x" becomes month 0, which shows as "---".
    QTest::newRow("not numbers") << "abc_8x_09_1_2_3_.vrk" << 0 << 0 << 9 << "09 ---    0 01:02:03";
    QTest::newRow("wider than the fields")
        << "70000_264_09_300_20_30_.vrk" << 4464 << 8 << 9 << "09 авг 4464 44:20:30";
    QTest::newRow("last character not examined")
        << "2017_08_09_10_20_" << 2017 << 8 << 9 << "09 авг 2017 10:00:00";
    // Without any underscore, the date stays as preset and the time is zero.
    QTest::newRow("no underscore") << "operation.vrk" << 2001 << 2 << 7 << "07 фев 2001 00:00:00";
}

void TestOperationFile::stampName() {
    QFETCH(QString, path);
    TVrkFile file(nullptr);
    // A field that the name does not supply keeps what the recording holds.
    file.Date = stcVRKDATE{2001, 2, 7};
    // This calls the parser directly, without loading a file.
    file.ParseStampName(path);
    QTEST(int(file.Date.Year), "year");
    QTEST(int(file.Date.Month), "month");
    QTEST(int(file.Date.Day), "day");
    QTEST(file.DisplayName, "displayName");
}

void TestOperationFile::appendPiece() {
    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, OperationFixture::file(twoChannels(3)))));
    OperationFixture::File piece = twoChannels(2, 100);
    // Moving each record to the next day lets the test tell the appended dates from the first
    // file's.
    for (Record& record : piece.Records)
        record.Day += 1;
    // Kind and Master are changed before appending to check that AppendFile leaves them as they
    // are.
    file.Kind = 0x11;
    file.Master = QStringLiteral("Иванов");
    QVERIFY(file.AppendFile(
        writeFile(QStringLiteral("2017_08_10_00_00_00_2.vrk"), OperationFixture::file(piece))));
    QCOMPARE(file.SampleCount(), 5);
    QCOMPARE(file.Channels[0]->Samples, (SampleArray{0, 1, 2, 100, 101}));
    QCOMPARE(file.Channels[1]->Samples, (SampleArray{0, 50, 100, 0, 50}));
    QCOMPARE(file.Dates.size(), size_t(5));
    QCOMPARE(int(file.Dates[2].Day), 9);
    QCOMPARE(int(file.Dates[3].Day), 10);
    QCOMPARE(int(file.Dates[4].Day), 10);
    QCOMPARE(int(file.Times[3].Second), 30);
    QCOMPARE(int(file.Times[4].Second), 31);
    // The display name stays the first file's, not the piece's 10 August name.
    QCOMPARE(file.DisplayName, StampDisplayName);
    QCOMPARE(file.Kind, uint8_t(0x11));
    QCOMPARE(file.Master, QStringLiteral("Иванов"));
    // After the append, Modified reads 0.
    QCOMPARE(file.Modified, uint8_t(0));
}

void TestOperationFile::appendToRecordingWithoutDates() {
    // A live recording keeps no dates: the missing ones become zero dates in front of the piece's.
    TVrkFile file(nullptr);
    for (int32_t id : {1, 5}) {
        // The channels are built by hand with ids 1 and 5 so they match the piece's channels.
        // Three samples go with three times but only one date.
        auto channel = std::make_unique<TVrkChannel>(&file);
        channel->Id = id;
        channel->Samples = {7, 8, 9};
        file.Channels.push_back(std::move(channel));
    }
    file.Times = {{10, 0, 0}, {10, 0, 1}, {10, 0, 2}};
    file.Dates = {stcVRKDATE{2017, 8, 8}};
    QVERIFY(file.AppendFile(writeFile(QStringLiteral("piece.vrk"), OperationFixture::file(twoChannels(2)))));
    QCOMPARE(file.SampleCount(), 5);
    QCOMPARE(file.Dates.size(), size_t(5));
    QCOMPARE(int(file.Dates[0].Day), 8);
    // Dates 1 and 2 are the zero dates filled in to bring the dates up to the three times already
    // held.
    QCOMPARE(int(file.Dates[1].Year), 0);
    QCOMPARE(int(file.Dates[2].Year), 0);
    QCOMPARE(int(file.Dates[3].Day), 9);
    QCOMPARE(file.Channels[0]->Samples, (SampleArray{7, 8, 9, 0, 1}));
}

void TestOperationFile::refusedPieces_data() {
    QTest::addColumn<QByteArray>("bytes");
    OperationFixture::File otherId = twoChannels(2);
    // The piece is refused when a channel id differs at the same position, when it has no records,
    // when it has fewer channels or when its signature ends in 0xCB.
    otherId.Channels[1].Id = 6;
    OperationFixture::File oneChannel = twoChannels(2);
    oneChannel.Channels.pop_back();
    QByteArray otherSignature = OperationFixture::file(twoChannels(2));
    otherSignature[3] = char(0xCB);
    QTest::newRow("channel 1 of another id") << OperationFixture::file(otherId);
    QTest::newRow("no records") << OperationFixture::file(twoChannels(0));
    QTest::newRow("fewer channels") << OperationFixture::file(oneChannel);
    QTest::newRow("other signature") << otherSignature;
}

void TestOperationFile::refusedPieces() {
    QFETCH(QByteArray, bytes);
    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, OperationFixture::file(twoChannels(3)))));
    // AppendFile returns false without raising, and the recording keeps its samples, dates,
    // channels and Kind.
    QVERIFY(!file.AppendFile(writeFile(QStringLiteral("piece.vrk"), bytes)));
    QCOMPARE(file.SampleCount(), 3);
    QCOMPARE(file.Dates.size(), size_t(3));
    QCOMPARE(file.ChannelCount(), 2);
    QCOMPARE(file.Channels[0]->Samples, (SampleArray{0, 1, 2}));
    QCOMPARE(file.Channels[1]->Samples.size(), size_t(3));
    QCOMPARE(file.Kind, uint8_t(0xCC));
}

void TestOperationFile::damagedPieceRaises() {
    TVrkFile file(nullptr);
    QVERIFY(file.LoadOperationFile(writeFile(StampName, OperationFixture::file(twoChannels(3)))));
    QByteArray damaged = OperationFixture::file(twoChannels(2));
    // Day 0 in the piece's second record is a damaged stamp, which raises an error rather than a
    // refusal.
    OperationFixture::patchUInt32(damaged, OperationFixture::recordsOffset(2) + 20 + 6, 0);
    const QString path = writeFile(QStringLiteral("piece.vrk"), damaged);
    try {
        file.AppendFile(path);
        QFAIL("a piece with an invalid time stamp was passed over");
    } catch (const VrkError& error) {
        // The error names the piece's path.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
    }
    // The first record of the piece was valid, yet none of the piece was added.
    QCOMPARE(file.SampleCount(), 3);
    QCOMPARE(file.Dates.size(), size_t(3));
    QCOMPARE(file.Channels[0]->Samples, (SampleArray{0, 1, 2}));
}

void TestOperationFile::databaseFile() {
    TVrkFile file(nullptr);
    const QString path =
        writeFile(QStringLiteral("2017_08_09_10_20_30_1.vrk2"), OperationFixture::file(twoChannels(2)));
    // Operation-file bytes under a .vrk2 name, and an absent .vrk2 file, both return false rather
    // than raise.
    QVERIFY(!file.LoadDatabaseFile(path));
    QVERIFY(!file.LoadDatabaseFile(Dir.filePath(QStringLiteral("absent.vrk2"))));
    verifyEmpty(file);
    QVERIFY(file.DisplayName.isEmpty());
    // Kind stays 0 after both failed database loads.
    QCOMPARE(file.Kind, uint8_t(0));
}

void TestOperationFile::missingFile() {
    const QString path = Dir.filePath(QStringLiteral("absent.vrk"));
    // A missing file must raise the same error whether it is loaded or appended.
    for (bool append : {false, true}) {
        TVrkFile file(nullptr);
        try {
            append ? file.AppendFile(path) : file.LoadOperationFile(path);
            QFAIL("a file that cannot be opened must raise the file error");
        } catch (const VrkError& error) {
            // The whole message must match exactly: the fixed text with the path in native
            // separators.
            QCOMPARE(error.message(),
                     QStringLiteral("Не удалось открыть файл \"%1\".").arg(QDir::toNativeSeparators(path)));
        }
        verifyEmpty(file);
        QVERIFY(file.DisplayName.isEmpty());
    }
}

// The test runs with a core application only. Including the moc file is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestOperationFile)
#include "tst_operationfile.moc"
