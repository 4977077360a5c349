/*
 * Tests the recording model: TVrkFile with its times, dates, channels and sub-files, the defaults
 * of new objects, the index and id accessors, sample minimum and maximum, start comparison, and
 * MergeIntoGroup. makeRecording builds files in which every sample value encodes its channel id
 * and position, so merged results can be checked value by value. The merge tests go through three
 * stages. A first merge takes names and channels from the member, later merges append, and
 * refusals must leave both group and member untouched.
 */
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "vrkerror.h"

#include <QtTest>

class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void newObjectsHoldTheirDefaults();
    void accessors();
    void minAndMaxSample();
    void appendSamples();
    void compareStart_data();
    void compareStart();
    void firstMergeRenamesAndCopiesChannels();
    void mergeAppendsInOrder();
    void mergeTakesMissingDatesAsZero();
    void mergeRefusesWithoutChange_data();
    void mergeRefusesWithoutChange();
};

namespace {

// A recording of the given kind with samples numbered from first, one channel per id.
std::unique_ptr<TVrkFile> makeRecording(TVrkDoc* doc, uint8_t kind, int samples, std::vector<int32_t> ids,
                                        int first = 0, bool withDates = true) {
    // Times start at 10:20:00 and step one second, with i / 60 carrying into the minute, so sample
    // 60 is 10:21:00. With withDates each sample also gets a date, alternating between day 9 and
    // day 10.
    auto file = std::make_unique<TVrkFile>(doc);
    file->Kind = kind;
    file->Date = {2017, 8, 9};
    file->DisplayName = QStringLiteral("09 авг 2017 10:20:30");
    for (int i = 0; i < samples; ++i) {
        file->Times.push_back({10, uint8_t((20 + i / 60) % 60), uint8_t(i % 60)});
        if (withDates) file->Dates.push_back({2017, 8, uint8_t(9 + i % 2)});
    }
    for (int32_t id : ids) {
        auto channel = std::make_unique<TVrkChannel>(file.get());
        channel->Id = id;
        channel->Name = QStringLiteral("Канал %1").arg(id);
        channel->Unit = QStringLiteral("bar");
        channel->Scale = 10;
        channel->Type = 7;
        channel->SpareFlag = 3;
        channel->SpareData1 = {1, 2, 3, 4, 5, 6, 7, 8};
        channel->SpareData2 = {8, 7, 6, 5, 4, 3, 2, 1};
        channel->Reserve.Text = QStringLiteral("r");
        channel->Reserve.Values = {id};
        // Sample i of the channel with id k holds first + i + 1000 * k. With first = 100, a second
        // recording continues the values of one that held 100 samples.
        for (int i = 0; i < samples; ++i)
            channel->Samples.push_back(first + i + 1000 * id);
        file->Channels.push_back(std::move(channel));
    }
    return file;
}

} // namespace

void TestRecording::newObjectsHoldTheirDefaults() {
    TVrkDoc doc;
    TVrkFile file(&doc);
    QCOMPARE(file.Owner, &doc);
    QCOMPARE(file.UsedForWear, uint8_t(1));
    QCOMPARE(file.Kind, uint8_t(0));
    QCOMPARE(file.Modified, uint8_t(0));
    QVERIFY(file.Channels.empty() && file.ReportPages.empty() && file.Labels.empty() &&
            file.SubFiles.empty());
    QCOMPARE(file.SampleCount(), 0);
    // With no times, SampleTime(0) gives nullptr rather than throwing; accessors() shows that only
    // a negative index throws.
    QVERIFY(file.SampleTime(0) == nullptr);

    TVrkChannel channel(&file);
    QCOMPARE(channel.Scale, 1);
    QCOMPARE(channel.Id, 0);
    QCOMPARE(channel.Type, 0);

    TVrkReportPage page(&file);
    QCOMPARE(page.XMin, -1);
    QCOMPARE(page.XMax, -1);
    QCOMPARE(page.XZoomed, uint8_t(0));
    QVERIFY(page.AxisViews.empty());

    TVrkLabel label(&file);
    QCOMPARE(label.Value1, -1);
    QCOMPARE(label.Value2, -1);
    QVERIFY(label.Text.isEmpty());
}

void TestRecording::accessors() {
    // Ids 4, 7, 4 give three channels, two of them sharing an id. A null document is enough for
    // these accessors.
    auto file = makeRecording(nullptr, 0xCC, 3, {4, 7, 4});
    QCOMPARE(file->ChannelCount(), 3);
    QVERIFY(file->GetChannel(2) != nullptr);
    // An index equal to the count gives nullptr, while a negative index throws VrkError, as the
    // last checks require.
    QVERIFY(file->GetChannel(file->ChannelCount()) == nullptr);
    QVERIFY(file->GetReportPage(0) == nullptr);
    QVERIFY(file->GetLabel(0) == nullptr);
    QVERIFY(file->GetSubFile(0) == nullptr);
    // Two channels share id 4: the earlier one is found.
    QCOMPARE(file->ChannelById(4), file->GetChannel(0));
    QVERIFY(file->ChannelById(5) == nullptr);
    QCOMPARE(file->SampleTime(2), &file->Times[2]);
    QVERIFY(file->SampleTime(3) == nullptr);
    QVERIFY_THROWS_EXCEPTION(VrkError, file->GetChannel(-1));
    QVERIFY_THROWS_EXCEPTION(VrkError, file->SampleTime(-1));
}

void TestRecording::minAndMaxSample() {
    TVrkChannel channel(nullptr);
    // A channel without samples has no minimum or maximum, so both calls throw VrkError instead of
    // returning a value.
    QVERIFY_THROWS_EXCEPTION(VrkError, channel.MinSample());
    QVERIFY_THROWS_EXCEPTION(VrkError, channel.MaxSample());
    channel.Samples = {3, -2, -2, 7};
    QCOMPARE(channel.MinSample(), -2);
    QCOMPARE(channel.MaxSample(), 7);
}

void TestRecording::appendSamples() {
    TVrkChannel channel(nullptr), other(nullptr), empty(nullptr);
    channel.Samples = {1, 2};
    other.Samples = {3, 4, 5};
    // Appending a channel without samples changes nothing; appending another channel adds its
    // samples after the existing ones.
    channel.AppendSamples(empty);
    QCOMPARE(channel.Samples, SampleArray({1, 2}));
    channel.AppendSamples(other);
    QCOMPARE(channel.Samples, SampleArray({1, 2, 3, 4, 5}));
}

void TestRecording::compareStart_data() {
    QTest::addColumn<int>("firstSecond");
    QTest::addColumn<int>("secondSecond");
    QTest::addColumn<bool>("firstEmpty");
    QTest::addColumn<int>("forward");
    QTest::addColumn<int>("backward");
    // CompareStart returns 0 when the file starts earlier, 1 at the same moment and 2 when later.
    // The third row shows that a file without times compares as equal in both directions.
    QTest::newRow("one second earlier") << 0 << 1 << false << 0 << 2;
    QTest::newRow("same second") << 5 << 5 << false << 1 << 1;
    QTest::newRow("without samples") << 0 << 1 << true << 1 << 1;
}

void TestRecording::compareStart() {
    QFETCH(int, firstSecond);
    QFETCH(int, secondSecond);
    QFETCH(bool, firstEmpty);
    QFETCH(int, forward);
    QFETCH(int, backward);
    TVrkFile a(nullptr), b(nullptr);
    a.Date = b.Date = {2017, 8, 9};
    // Only the first time counts. In the first row a starts at 10:00:00 against b's 10:00:01 and
    // gives 0, even though a's second time, 09:00, is earlier than both.
    if (!firstEmpty) a.Times = {{10, 0, uint8_t(firstSecond)}, {9, 0, 0}};
    b.Times = {{10, 0, uint8_t(secondSecond)}};
    QCOMPARE(a.CompareStart(b), forward);
    QCOMPARE(b.CompareStart(a), backward);
}

void TestRecording::firstMergeRenamesAndCopiesChannels() {
    TVrkDoc doc;
    TVrkFile group(&doc);
    group.Kind = 0xFF;
    group.UsedForWear = 0;
    auto member = makeRecording(&doc, 0xCD, 4, {1, 2});
    member->Master = QStringLiteral("Иванов");
    member->Team = QStringLiteral("5");
    member->Well = QStringLiteral("112");
    member->Pad = QStringLiteral("3");
    member->Prim = QStringLiteral("примечание");
    // Keeps access to the member after MergeIntoGroup has taken it out of the unique_ptr.
    TVrkFile* raw = member.get();

    // The first merge into an empty group does several things. It copies the member's text fields
    // and Date and prefixes the member's display name for the group. It keeps the group's own Kind
    // and UsedForWear. It also copies every channel field, with the group as the new owner.
    QVERIFY(group.MergeIntoGroup(member));
    QVERIFY(!member);
    QCOMPARE(group.DisplayName, QStringLiteral("Группа_09 авг 2017 10:20:30"));
    QCOMPARE(group.Master, raw->Master);
    QCOMPARE(group.Team, raw->Team);
    QCOMPARE(group.Well, raw->Well);
    QCOMPARE(group.Pad, raw->Pad);
    QCOMPARE(group.Prim, raw->Prim);
    QCOMPARE(group.Date.Year, uint16_t(2017));
    QCOMPARE(group.Kind, uint8_t(0xFF));
    QCOMPARE(group.UsedForWear, uint8_t(0));
    QCOMPARE(group.ChannelCount(), 2);
    const TVrkChannel* copy = group.GetChannel(1);
    const TVrkChannel* source = raw->GetChannel(1);
    QCOMPARE(copy->Owner, &group);
    QCOMPARE(copy->Id, source->Id);
    QCOMPARE(copy->Name, source->Name);
    QCOMPARE(copy->Unit, source->Unit);
    QCOMPARE(copy->Scale, source->Scale);
    QCOMPARE(copy->Type, source->Type);
    QCOMPARE(copy->SpareFlag, source->SpareFlag);
    QVERIFY(copy->SpareData1 == source->SpareData1);
    QVERIFY(copy->SpareData2 == source->SpareData2);
    QCOMPARE(copy->Reserve.Text, source->Reserve.Text);
    QVERIFY(copy->Reserve.Values == source->Reserve.Values);
    QVERIFY(copy->Samples == source->Samples);
    // The member itself moves into the group's sub-files but keeps its original owner.
    QCOMPARE(group.GetSubFile(0), raw);
    QCOMPARE(raw->Owner, &doc);
}

void TestRecording::mergeAppendsInOrder() {
    TVrkFile group(nullptr);
    group.Kind = 0xFF;
    auto first = makeRecording(nullptr, 0xCC, 100, {4, 5}, 0);
    auto second = makeRecording(nullptr, 0xCC, 50, {4, 5}, 100);
    second->DisplayName = QStringLiteral("другая");
    TVrkFile* firstRaw = first.get();
    TVrkFile* secondRaw = second.get();
    // The first member holds 100 samples from 0 and the second 50 from 100. After both merges,
    // sample i of each channel must be i + 1000 * id for all 150.
    QVERIFY(group.MergeIntoGroup(first));
    QVERIFY(group.MergeIntoGroup(second));
    // Later merges do not rename the group: the second member's own name is ignored.
    QCOMPARE(group.DisplayName, QStringLiteral("Группа_09 авг 2017 10:20:30"));
    QCOMPARE(group.SampleCount(), 150);
    QCOMPARE(group.Dates.size(), size_t(150));
    for (const auto& channel : group.Channels) {
        QCOMPARE(channel->Samples.size(), size_t(150));
        for (int i = 0; i < 150; ++i)
            QCOMPARE(channel->Samples[i], i + 1000 * channel->Id);
    }
    // Group sample 100 is the second member's first time, so the times are appended after the
    // first member's.
    QCOMPARE(group.Times[100].Second, secondRaw->Times[0].Second);
    QCOMPARE(group.GetSubFile(0), firstRaw);
    QCOMPARE(group.GetSubFile(1), secondRaw);
}

void TestRecording::mergeTakesMissingDatesAsZero() {
    // Older-recorder recordings carry no per-sample dates; they can still be grouped.
    TVrkFile group(nullptr);
    auto first = makeRecording(nullptr, 0xBB, 3, {0}, 0, false);
    auto second = makeRecording(nullptr, 0xBB, 2, {0}, 3, true);
    // The second member has two times but only one date. Group index 3 takes that date, while
    // index 4 gets a zero date, like the three samples of the first member.
    second->Dates.resize(1);
    QVERIFY(group.MergeIntoGroup(first));
    QVERIFY(group.MergeIntoGroup(second));
    QCOMPARE(group.SampleCount(), 5);
    QCOMPARE(group.Dates.size(), size_t(5));
    for (int i : {0, 1, 2, 4})
        QCOMPARE(group.Dates[i].Year, uint16_t(0));
    QCOMPARE(group.Dates[3].Year, uint16_t(2017));
}

void TestRecording::mergeRefusesWithoutChange_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("channels");
    // Each row differs from the first member (kind 0xCD, five samples, two channels) in one
    // respect: kind, sample count or channel count.
    QTest::newRow("other kind") << 0xCC << 10 << 2;
    QTest::newRow("no samples") << 0xCD << 0 << 2;
    QTest::newRow("fewer channels") << 0xCD << 10 << 1;
    QTest::newRow("more channels") << 0xCD << 10 << 3;
}

void TestRecording::mergeRefusesWithoutChange() {
    QFETCH(int, kind);
    QFETCH(int, samples);
    QFETCH(int, channels);
    TVrkFile group(nullptr);
    auto first = makeRecording(nullptr, 0xCD, 5, {1, 2});
    QVERIFY(group.MergeIntoGroup(first));
    std::vector<int32_t> ids;
    for (int i = 0; i < channels; ++i)
        ids.push_back(i + 1);
    auto other = makeRecording(nullptr, uint8_t(kind), samples, ids);
    other->DisplayName = QStringLiteral("x");
    // A refused merge returns false and leaves the member in its unique_ptr. It also leaves the
    // group's samples, dates, channels, sub-files and name as they were.
    QVERIFY(!group.MergeIntoGroup(other));
    QVERIFY(other);
    QCOMPARE(group.SampleCount(), 5);
    QCOMPARE(group.Dates.size(), size_t(5));
    QCOMPARE(group.ChannelCount(), 2);
    for (const auto& channel : group.Channels)
        QCOMPARE(channel->Samples.size(), size_t(5));
    QCOMPARE(group.SubFiles.size(), size_t(1));
    QCOMPARE(group.DisplayName, QStringLiteral("Группа_09 авг 2017 10:20:30"));

    // An empty group refuses a file without samples before taking over anything.
    TVrkFile empty(nullptr);
    auto noSamples = makeRecording(nullptr, 0xCD, 0, {1});
    QVERIFY(!empty.MergeIntoGroup(noSamples));
    QVERIFY(empty.DisplayName.isEmpty());
    QCOMPARE(empty.ChannelCount(), 0);
}

QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
