/*
 * Tests the loader of packed record files: fixtures are built as bytes by PackFixture, written
 * into a temporary directory and read with TVrkFile::LoadPackFile, and then the channels, times,
 * name and date it fills are checked. Two record layouts are covered: 40-byte records marked 0xAA
 * with 16 channels, and 52-byte records marked 0xBB with 20 channels plus two summed-flow
 * channels. Large random files are compared against walk, a separate decoder of the same layouts.
 * ProgressLog, created before each load, is read afterwards for the progress shows and hides that
 * loading made. The summed-flow and date-name steps are also driven directly on TVrkFile objects
 * built by hand.
 */
#include "cp1251.h"
#include "packchannels.h"
#include "packfixture.h"
#include "progresslog.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"
#include "vrkerror.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using PackFixture::Layout;
using PackFixture::Record;

namespace {

// Builds one record in which every value is base plus its index, so channel id i reads back as
// base + i; for example, base 100 gives channel 3 the value 103.
Record record(uint8_t marker, uint8_t hour, uint8_t minute, uint8_t second, int32_t base) {
    Record r;
    r.Marker = marker;
    r.Hour = hour;
    r.Minute = minute;
    r.Second = second;
    for (size_t id = 0; id < r.Values.size(); ++id)
        r.Values[id] = base + int32_t(id);
    return r;
}

// What a file decodes to, walked record by record straight from the byte layouts: the channels by
// id, the times, and the positions of the opening's progress reports.
struct Walked {
    std::vector<SampleArray> Channels;
    std::vector<stcVRKTIME> Times;
    std::vector<int> Positions;
};

// Decodes each whole record of the layout; a partial tail is dropped by the integer division. A
// record whose first byte is not the layout's marker is skipped, but it still counts in the index
// used for progress positions. Bytes 1 to 3 are hour, minute and second. After them come
// big-endian values: two 32-bit channels, plus 18 and 19 at bytes 12 and 16 in the wide layout,
// and then signed 16-bit channels.
Walked walk(const QByteArray& bytes, Layout layout) {
    const bool wide = layout == Layout::Records52;
    const qsizetype size = wide ? 52 : 40;
    const uint8_t marker = wide ? 0xBB : 0xAA;
    Walked walked;
    walked.Channels.resize(wide ? 22 : 16);
    for (qsizetype i = 0; i < bytes.size() / size; ++i) {
        const auto* r = reinterpret_cast<const uchar*>(bytes.constData()) + i * size;
        if (r[0] != marker) continue;
        // A position is kept only for a used record whose index is a multiple of 100, so a skipped
        // record 100 gives no report.
        if (i % 100 == 0) walked.Positions.push_back(int(i));
        walked.Times.push_back(stcVRKTIME{r[1], r[2], r[3]});
        auto int32At = [&](int at) {
            return int32_t(uint32_t(r[at]) << 24 | uint32_t(r[at + 1]) << 16 | uint32_t(r[at + 2]) << 8 |
                           r[at + 3]);
        };
        // Sign-extended, so the bytes FF FE read as -2.
        auto int16At = [&](int at) { return int32_t(int16_t(uint16_t(r[at] << 8 | r[at + 1]))); };
        walked.Channels[0].push_back(int32At(4));
        walked.Channels[1].push_back(int32At(8));
        if (wide) {
            walked.Channels[18].push_back(int32At(12));
            walked.Channels[19].push_back(int32At(16));
        }
        for (int k = 0; k < (wide ? 16 : 14); ++k)
            walked.Channels[size_t(2 + k)].push_back(int16At((wide ? 20 : 12) + 2 * k));
    }
    // Summed flows 20 and 21 accumulate channels 18 and 19. Each sample times 1000 wraps as 32
    // bits and is divided by 60 and then by 10, truncating toward zero. The result is added to an
    // unsigned running sum; for example, 123 gives 123000 / 60 = 2050, then / 10 = 205.
    if (wide) {
        for (int flow : {18, 19}) {
            uint32_t sum = 0;
            for (const int32_t a : walked.Channels[size_t(flow)]) {
                // Multiplying as unsigned lets the product wrap like a 32-bit register instead of
                // overflowing a signed int.
                const int32_t product = int32_t(uint32_t(a) * 1000u);
                sum += uint32_t(product / 60 / 10);
                walked.Channels[size_t(flow + 2)].push_back(int32_t(sum));
            }
        }
    }
    return walked;
}

} // namespace

class TestPackFile : public QObject {
    Q_OBJECT

private:
    // Holds every fixture file, and is removed together with the test object.
    QTemporaryDir Dir;

    // Stops the whole run if a fixture cannot be written, since every later check would then fail
    // for an unrelated reason.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        if (!PackFixture::write(path, bytes)) qFatal("cannot write a fixture file");
        return path;
    }

    // Loads as the document does: the file name is set before the copy is decoded.
    bool load(TVrkFile& file, const QString& name, const QByteArray& bytes) {
        const QString path = writeFile(name, bytes);
        file.FileName = name;
        return file.LoadPackFile(path);
    }

private slots:
    void channelTables();
    void records40();
    void records52();
    void bigEndianValues();
    void skippedRecordsAndProgress();
    void progressSteps();
    void decodesLikeAPlainWalk_data();
    void decodesLikeAPlainWalk();
    void summedFlow_data();
    void summedFlow();
    void summedFlowOtherIds();
    void dateName_data();
    void dateName();
    void refusedFiles_data();
    void refusedFiles();
    void missingFile();
};

// Checks both channel tables against the expected names, scales and types, and requires the
// 16-entry table to equal the first 16 rows of the 20-entry one. It then checks that loading
// decodes the table's Windows-1251 names into the same strings.
void TestPackFile::channelTables() {
    const char16_t* const names[20] = {u"Глубина, м",      u"Скорость, м/мин.",      u"Устье, bar",
                                       u"Превентор, bar",  u"Герметизатор_2, bar",   u"Барабан, bar",
                                       u"Циркуляция, bar", u"Герметизатор_1, bar",   u"Инжектор,",
                                       u"Насос, bar",      u"Прижим В, bar",         u"Прижим Н, bar",
                                       u"Нагрузка, кН",    u"Прижим С, bar",         u"Натяжение цепи, bar",
                                       u"Наработка, час",  u"3-x плунж. насос, bar", u"Обр. линия, bar",
                                       u"Расход 1, л/мин", u"Расход 2, л/мин"};
    const int32_t scales[20] = {10, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 10, 1, 1, 1, 10, 10, 10, 10};
    const int32_t types[20] = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    for (int i = 0; i < 20; ++i) {
        const stcVRK_CHANNEL_DESC& row = PackChannels20[size_t(i)];
        QCOMPARE(row.Id, i);
        QCOMPARE(Cp1251::toUnicode(row.Name), QString::fromUtf16(names[i]));
        QCOMPARE(row.Scale, scales[i]);
        QCOMPARE(row.Type, types[i]);
        if (i < 16) {
            QCOMPARE(PackChannels16[size_t(i)].Id, row.Id);
            QCOMPARE(PackChannels16[size_t(i)].Name, row.Name);
            QCOMPARE(PackChannels16[size_t(i)].Scale, row.Scale);
            QCOMPARE(PackChannels16[size_t(i)].Type, row.Type);
        }
    }
    // The names as the channels carry them, and the letters that look alike in both alphabets.
    TVrkFile file(nullptr);
    QVERIFY(load(file, QStringLiteral("010117AA.000"),
                 PackFixture::file(Layout::Records52, {record(0xBB, 0, 0, 0, 0)})));
    for (int i = 0; i < 20; ++i)
        QCOMPARE(file.Channels[size_t(i)]->Name, QString::fromUtf16(names[i]));
    // Character 7 of these names must be the Cyrillic letters U+0412, U+041D and U+0421, not the
    // Latin B, H and C they resemble; channel 16 keeps a Latin x.
    QCOMPARE(file.Channels[10]->Name[7], QChar(0x0412));
    QCOMPARE(file.Channels[11]->Name[7], QChar(0x041D));
    QCOMPARE(file.Channels[13]->Name[7], QChar(0x0421));
    QCOMPARE(file.Channels[16]->Name[2], QChar(u'x'));
    QCOMPARE(file.Channels[2]->Name.right(3), QStringLiteral("bar"));
    // Windows-1251 bytes in the table: "Г" is 0xC3, "x" stays ASCII.
    QCOMPARE(uint8_t(PackChannels20[0].Name[0]), uint8_t(0xC3));
    QCOMPARE(PackChannels20[16].Name[2], 'x');
}

void TestPackFile::records40() {
    // 81 bytes: two whole records and one byte of a third, which is ignored.
    QByteArray bytes =
        PackFixture::file(Layout::Records40, {record(0xAA, 10, 20, 30, 100), record(0xAA, 10, 20, 31, 200)});
    // The extra byte equals the marker, so only its shortness keeps it from being read as a
    // record.
    bytes.append(char(0xAA));
    QCOMPARE(bytes.size(), 81);
    TVrkFile file(nullptr);
    QVERIFY(load(file, QStringLiteral("090817AB.015"), bytes));
    QCOMPARE(file.Kind, uint8_t(0xAA));
    QCOMPARE(file.ChannelCount(), 16);
    QCOMPARE(file.SampleCount(), 2);
    // No date list is built for a pack file; the date is taken from the file name into Date.
    QVERIFY(file.Dates.empty());
    for (int i = 0; i < 16; ++i) {
        const TVrkChannel& channel = *file.Channels[size_t(i)];
        QCOMPARE(channel.Id, i);
        QCOMPARE(channel.Name, Cp1251::toUnicode(PackChannels16[size_t(i)].Name));
        QVERIFY(channel.Unit.isEmpty());
        QCOMPARE(channel.Scale, PackChannels16[size_t(i)].Scale);
        QCOMPARE(channel.Type, PackChannels16[size_t(i)].Type);
        QCOMPARE(channel.Samples, (SampleArray{100 + i, 200 + i}));
    }
    QCOMPARE(file.Times[1].Second, uint8_t(31));
    // Day 09, month 08 and year 17 come from the file name, and the time comes from the first
    // record.
    QCOMPARE(file.DisplayName, QStringLiteral("09 авг 2017 10:20:30"));
    QCOMPARE(file.Date.Year, uint16_t(2017));
}

void TestPackFile::records52() {
    TVrkFile file(nullptr);
    QVERIFY(load(
        file, QStringLiteral("090817AB.115"),
        PackFixture::file(Layout::Records52, {record(0xBB, 1, 2, 3, 1000), record(0xBB, 1, 2, 4, -1000)})));
    QCOMPARE(file.Kind, uint8_t(0xBB));
    QCOMPARE(file.ChannelCount(), 22);
    for (int i = 0; i < 22; ++i)
        QCOMPARE(file.Channels[size_t(i)]->Id, i);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(file.Channels[size_t(i)]->Samples, (SampleArray{1000 + i, -1000 + i}));
    // The summed channels follow the 20 read ones as ids 20 and 21, counted in thousandths of a
    // litre with scale 1000.
    const TVrkChannel& summed1 = *file.Channels[20];
    const TVrkChannel& summed2 = *file.Channels[21];
    QCOMPARE(summed1.Name, QStringLiteral("Суммарный расход 1, л"));
    QCOMPARE(summed2.Name, QStringLiteral("Суммарный расход 2, л"));
    QCOMPARE(summed1.Scale, 1000);
    QCOMPARE(summed1.Type, 3);
    QCOMPARE(summed2.Type, 3);
    // 1018 l/min for a second is 16 966 thousandths of a litre; -982 takes 16 366 away.
    QCOMPARE(summed1.Samples, (SampleArray{1696, 1696 - 1636}));
    QCOMPARE(summed2.Samples.size(), size_t(2));
    QCOMPARE(file.DisplayName, QStringLiteral("09 авг 2017 01:02:03"));
}

void TestPackFile::bigEndianValues() {
    QByteArray bytes = PackFixture::file(Layout::Records40, {record(0xAA, 0, 0, 0, 0)});
    // The offsets follow the 40-byte layout. Bytes 4 to 7 hold channel 0 as 00 00 01 00 = 256,
    // bytes 12 and 13 hold the first 16-bit channel (2) as FF FE = -2, and bytes 38 and 39 hold
    // the last one (15) as 7F FF = 32767.
    const char wide[4] = {0x00, 0x00, 0x01, 0x00};
    bytes.replace(4, 4, wide, 4);
    bytes[12] = char(0xFF);
    bytes[13] = char(0xFE);
    bytes[38] = char(0x7F);
    bytes[39] = char(0xFF);
    TVrkFile file(nullptr);
    QVERIFY(load(file, QStringLiteral("010117AA.000"), bytes));
    QCOMPARE(file.Channels[0]->Samples[0], 256);
    QCOMPARE(file.Channels[2]->Samples[0], -2);
    QCOMPARE(file.Channels[15]->Samples[0], 32767);
}

void TestPackFile::skippedRecordsAndProgress() {
    ProgressLog progress;
    TVrkFile file(nullptr);
    // The middle record carries the 52-byte marker inside a 40-byte file, so it is skipped.
    const QByteArray bytes = PackFixture::file(
        Layout::Records40, {record(0xAA, 8, 0, 0, 10), record(0xBB, 8, 0, 1, 20), record(0xAA, 8, 0, 2, 30)});
    QVERIFY(load(file, QStringLiteral("010117AA.000"), bytes));
    QCOMPARE(file.SampleCount(), 2);
    QCOMPARE(file.Channels[1]->Samples, (SampleArray{11, 31}));
    QCOMPARE(file.Times[1].Second, uint8_t(2));
    // Only record 0 lies at a multiple of 100, so the opening reports once; its maximum is the
    // number of records in the file, used or not.
    QCOMPARE(progress.Shows().size(), 1);
    QCOMPARE(progress.Shows()[0].Text, QStringLiteral("Открытие файла: 010117AA.000"));
    QCOMPARE(progress.Shows()[0].Minimum, 0);
    QCOMPARE(progress.Shows()[0].Maximum, 3);
    QCOMPARE(progress.Shows()[0].Position, 0);
    QCOMPARE(progress.Hides(), 1);
}

void TestPackFile::progressSteps() {
    // Record 100 is skipped, so no report is made at it; 200 is used.
    std::vector<Record> records(250, record(0xBB, 0, 0, 0, 0));
    records[100].Marker = 0xAA;
    ProgressLog progress;
    TVrkFile file(nullptr);
    QVERIFY(load(file, QStringLiteral("010117AA.100"), PackFixture::file(Layout::Records52, records)));
    QCOMPARE(file.SampleCount(), 249);
    std::vector<QString> texts;
    std::vector<int> positions;
    for (const ProgressReport& call : progress.Shows()) {
        texts.push_back(call.Text);
        positions.push_back(call.Position);
        // The opening counts all 250 records, while each flow pass counts only the 249 samples
        // that were kept.
        QCOMPARE(call.Maximum, call.Text.startsWith(QStringLiteral("Открытие")) ? 250 : 249);
    }
    const QString opening = QStringLiteral("Открытие файла: 010117AA.100");
    const QString flow1 = QStringLiteral("Обработка данных расхода: Расход 1, л/мин");
    const QString flow2 = QStringLiteral("Обработка данных расхода: Расход 2, л/мин");
    QCOMPARE(texts, (std::vector<QString>{opening, opening, flow1, flow1, flow1, flow2, flow2, flow2}));
    // The opening reports at records 0 and 200 because 100 is skipped; each flow pass reports at
    // samples 0, 100 and 200.
    QCOMPARE(positions, (std::vector<int>{0, 200, 0, 100, 200, 0, 100, 200}));
    QCOMPARE(progress.Hides(), 1);
}

void TestPackFile::decodesLikeAPlainWalk_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("skippedPercent");
    QTest::addColumn<quint32>("seed");
    // Files of several pieces and blocks, with record counts of no round size, so that every way
    // through the decoder meets its edges: whole groups of records, the records left over, and
    // skipped ones anywhere, in long runs and at progress positions.
    QTest::newRow("40-byte records, all used") << false << 13001 << 0 << 1u;
    QTest::newRow("40-byte records, some skipped") << false << 12995 << 3 << 2u;
    QTest::newRow("52-byte records, all used") << true << 11003 << 0 << 3u;
    QTest::newRow("52-byte records, some skipped") << true << 10997 << 3 << 4u;
    QTest::newRow("52-byte records, most skipped") << true << 3001 << 90 << 5u;
    QTest::newRow("seven 52-byte records") << true << 7 << 0 << 6u;
}

void TestPackFile::decodesLikeAPlainWalk() {
    QFETCH(bool, wide);
    QFETCH(int, records);
    QFETCH(int, skippedPercent);
    QFETCH(quint32, seed);
    const Layout layout = wide ? Layout::Records52 : Layout::Records40;
    const qsizetype size = wide ? 52 : 40;
    const char marker = char(wide ? 0xBB : 0xAA);
    QRandomGenerator random(seed);
    // The 17 extra bytes leave a partial record at the end that must be ignored. The whole buffer
    // is filled at random, and then the first byte of each record is set.
    QByteArray bytes(size * records + 17, '\0');
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    for (qsizetype i = 0; i < records; ++i) {
        char& first = bytes[i * size];
        // Record 0 is always used, so the kind is the layout's. Any other record is used with
        // chance 100 - skippedPercent in 100. A skipped record gets a random first byte, which may
        // still equal the marker and then be read.
        first = i == 0 || int(random.bounded(100)) >= skippedPercent ? marker : char(random.bounded(256));
        // When skipping is on, about one in a hundred used records is then zeroed as well.
        if (i > 0 && first == marker && skippedPercent > 0 && random.bounded(100) == 0) first = 0;
    }
    // The extremes of both widths, and a run of skipped records longer than any block.
    const char* const extremes[3] = {"\x80\x00", "\x7F\xFF", "\xFF\xFF"};
    // Records 1 to 3 get every byte pair from offset 4 on set to 80 00, 7F FF and FF FF: the
    // minimum, the maximum and -1 of a 16-bit value. The 32-bit channels then read as 0x80008000,
    // 0x7FFF7FFF and -1.
    for (int k = 0; k < 3 && k + 1 < records; ++k)
        for (qsizetype at = 4; at < size; at += 2)
            bytes.replace(size * (k + 1) + at, 2, extremes[k], 2);
    // Records 2500 to 5599 lose their marker, 3100 in a row.
    if (skippedPercent > 0 && records > 6000)
        for (qsizetype i = 2500; i < 5600; ++i)
            bytes[i * size] = '\0';

    ProgressLog progress;
    TVrkFile file(nullptr);
    QVERIFY(load(file, QStringLiteral("010117AA.000"), bytes));
    const Walked walked = walk(bytes, layout);
    QCOMPARE(file.ChannelCount(), int(walked.Channels.size()));
    for (size_t c = 0; c < walked.Channels.size(); ++c) {
        QCOMPARE(file.Channels[c]->Id, int(c));
        QVERIFY2(file.Channels[c]->Samples == walked.Channels[c],
                 qPrintable(QStringLiteral("channel %1").arg(c)));
    }
    QCOMPARE(file.Times.size(), walked.Times.size());
    for (size_t k = 0; k < walked.Times.size(); ++k)
        QVERIFY(CompareTime(file.Times[k], walked.Times[k]) == 1);
    std::vector<int> positions;
    // Only the opening's reports are compared, because the flow passes report at sample indices,
    // not record indices.
    for (const ProgressReport& report : progress.Of(QStringLiteral("Открытие файла: 010117AA.000")))
        positions.push_back(report.Position);
    QCOMPARE(positions, walked.Positions);
}

void TestPackFile::summedFlow_data() {
    QTest::addColumn<std::vector<int32_t>>("flow");
    QTest::addColumn<std::vector<int32_t>>("summed");
    // -7 gives -7000 / 60 = -116, then / 10 = -11, since division truncates toward zero; so the
    // sum drops from 216 to 205.
    QTest::newRow("rises and falls") << std::vector<int32_t>{123, 7, 0, -7}
                                     << std::vector<int32_t>{205, 216, 216, 205};
    // 2147484 × 1000 exceeds 2^31 - 1 and wraps to -2147483296; dividing by 60 and then 10 gives
    // -3579138.
    QTest::newRow("product wraps") << std::vector<int32_t>{2147484} << std::vector<int32_t>{-3579138};
    QTest::newRow("largest without wrap") << std::vector<int32_t>{2147483} << std::vector<int32_t>{3579138};
    // 3 579 138 thousandths a second pass 2^31 after 600 seconds; the sum wraps as the product does.
    std::vector<int32_t> steady(700, 2147483);
    std::vector<int32_t> wrapped;
    uint32_t sum = 0;
    for (size_t i = 0; i < steady.size(); ++i)
        wrapped.push_back(int32_t(sum += 3579138u));
    QVERIFY(wrapped.back() < 0);
    QTest::newRow("sum wraps") << steady << wrapped;
    // An empty source still adds a summed channel, one with no samples.
    QTest::newRow("no samples") << std::vector<int32_t>{} << std::vector<int32_t>{};
}

void TestPackFile::summedFlow() {
    QFETCH(std::vector<int32_t>, flow);
    QFETCH(std::vector<int32_t>, summed);
    TVrkFile file(nullptr);
    // A single channel with id 18 and scale 10 is built by hand, so AddSummedFlow runs without any
    // file being loaded.
    auto source = std::make_unique<TVrkChannel>(&file);
    source->Id = 18;
    source->Scale = 10;
    source->Name = QStringLiteral("Расход 1, л/мин");
    source->Samples.assign(flow.begin(), flow.end());
    file.Channels.push_back(std::move(source));
    file.AddSummedFlow(18);
    QCOMPARE(file.ChannelCount(), 2);
    const TVrkChannel& channel = *file.Channels[1];
    // The summed channel takes the source id plus 2.
    QCOMPARE(channel.Id, 20);
    QCOMPARE(channel.Scale, 1000);
    QCOMPARE(channel.Samples, SampleArray(summed.begin(), summed.end()));
}

void TestPackFile::summedFlowOtherIds() {
    TVrkFile file(nullptr);
    auto source = std::make_unique<TVrkChannel>(&file);
    source->Id = 19;
    source->Scale = 10;
    source->Samples = {600};
    file.Channels.push_back(std::move(source));
    // No channel has id 17 or 20 here, and neither call adds a channel.
    file.AddSummedFlow(17);
    file.AddSummedFlow(20);
    QCOMPARE(file.ChannelCount(), 1);
    file.AddSummedFlow(19);
    QCOMPARE(file.ChannelCount(), 2);
    QCOMPARE(file.Channels[1]->Id, 21);
    QCOMPARE(file.Channels[1]->Name, QStringLiteral("Суммарный расход 2, л"));
    // 600 × 1000 / 60 / 10 = 1000.
    QCOMPARE(file.Channels[1]->Samples, SampleArray{1000});
}

void TestPackFile::dateName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withSample");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("displayName");
    // Only the file name is parsed, not the directories before it, and the two-digit year is
    // placed in the 2000s.
    QTest::newRow("usual") << "/data/copies/090817AB.015" << true << 9 << 8 << 2017 << "09 авг 2017 10:20:30";
    // Month 13 has no name and shows as ---, and day 31 is kept as it is.
    QTest::newRow("no range test") << "311399ZZ.000" << true << 31 << 13 << 2099 << "31 --- 2099 10:20:30";
    // Non-digit characters count as 0: 0a gives day 0, and b7 gives year 7, that is 2007.
    QTest::newRow("non-digits count 0") << "0a08b7.000" << true << 0 << 8 << 2007 << "00 авг 2007 10:20:30";
    // Missing year digits read as 0, giving 2000.
    QTest::newRow("short name") << "0908" << true << 9 << 8 << 2000 << "09 авг 2000 10:20:30";
    // With no time to show, the time part is dashes.
    QTest::newRow("no samples") << "090817AB.015" << false << 9 << 8 << 2017 << "09 авг 2017 --:--:--";
}

void TestPackFile::dateName() {
    QFETCH(QString, path);
    QFETCH(bool, withSample);
    TVrkFile file(nullptr);
    // The display name takes its time from the first entry of Times.
    if (withSample) file.Times.push_back(stcVRKTIME{10, 20, 30});
    file.ParseDateName(path);
    QTEST(int(file.Date.Day), "day");
    QTEST(int(file.Date.Month), "month");
    QTEST(int(file.Date.Year), "year");
    QTEST(file.DisplayName, "displayName");
}

void TestPackFile::refusedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The kind column is Kind after the refusal. The first byte is stored as Kind even when the
    // file is then refused, and only an empty file leaves the preset 0x42.
    QTest::addColumn<int>("kind");
    const QByteArray oneRecord = PackFixture::file(Layout::Records40, {record(0xAA, 0, 0, 0, 0)});
    QByteArray otherMarker = oneRecord;
    otherMarker[0] = '\0';
    QByteArray otherMarker2 = PackFixture::file(Layout::Records52, {record(0xBB, 0, 0, 0, 0)});
    otherMarker2[0] = char(0xCC);
    QTest::newRow("marker 0x00") << otherMarker << 0x00;
    QTest::newRow("marker 0xCC") << otherMarker2 << 0xCC;
    QTest::newRow("empty file keeps the kind") << QByteArray() << 0x42;
    // A 39-byte file starting with 0xAA, or 51 bytes of 0xBB, is shorter than one record of its
    // layout.
    QTest::newRow("shorter than a 40-byte record") << oneRecord.left(39) << 0xAA;
    QTest::newRow("shorter than a 52-byte record") << QByteArray(51, char(0xBB)) << 0xBB;
}

void TestPackFile::refusedFiles() {
    QFETCH(QByteArray, bytes);
    ProgressLog progress;
    TVrkFile file(nullptr);
    // Preset so that the empty-file case can show Kind left untouched.
    file.Kind = 0x42;
    QVERIFY(!load(file, QStringLiteral("090817AB.015"), bytes));
    QTEST(int(file.Kind), "kind");
    QCOMPARE(file.ChannelCount(), 0);
    QCOMPARE(file.SampleCount(), 0);
    // A refused file gets no name or date; its progress shows nothing, yet is still hidden once.
    QVERIFY(file.DisplayName.isEmpty());
    QCOMPARE(file.Date.Year, uint16_t(0));
    QCOMPARE(progress.Hides(), 1);
    QVERIFY(progress.Shows().isEmpty());
}

void TestPackFile::missingFile() {
    const QString path = Dir.filePath(QStringLiteral("absent.000"));
    TVrkFile file(nullptr);
    // A file that cannot be opened throws VrkError instead of returning false, with a message that
    // names the path in its native form.
    try {
        file.LoadPackFile(path);
        QFAIL("a file that cannot be opened must raise the file error");
    } catch (const VrkError& error) {
        QVERIFY(error.message().contains(QDir::toNativeSeparators(path)));
        QVERIFY(error.message().startsWith(QStringLiteral("Не удалось открыть файл")));
    }
    // The throw leaves the file without channels.
    QCOMPARE(file.ChannelCount(), 0);
}

QTEST_GUILESS_MAIN(TestPackFile)
#include "tst_packfile.moc"
