/*
 * Tests how TVrkDoc builds the wear histogram. Each bin counts how often a recording's depth
 * channel passed over it, and repairs cut bins out and mark the joint. referenceBends restates the
 * walk for one recording, and randomDepths and randomRuns feed it, so AddFileBends and BuildWear
 * are checked against it on thousands of random cases. Hand-traced rows then pin down the walk,
 * which recordings and group members take part, which channel each kind reads, how ApplyRepair
 * cuts and marks, and how recordings and repairs are ordered in time. ConfigInstaller installs a
 * temporary configuration for repairs that need a runout unit.
 */
#include "tappconfig.h"
#include "tvrkdoc.h"
#include "vrkdatetime.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>

Q_DECLARE_METATYPE(stcVRKDATE)
Q_DECLARE_METATYPE(stcVRKTIME)

namespace {

using Bins = QList<int>;

// Runs of equal bins: {{10, 1}, {20, 0}} is ten bins of 1, then twenty of 0.
Bins runs(std::initializer_list<std::pair<int, int>> parts) {
    Bins bins;
    for (const auto& [count, value] : parts)
        bins.append(Bins(count, value));
    return bins;
}

// Values from from up to to - 1; for example, ramp(0, 40) gives forty bins holding 0 to 39.
Bins ramp(int from, int to) {
    Bins bins;
    for (int value = from; value < to; ++value)
        bins.append(value);
    return bins;
}

Bins toBins(const std::vector<int32_t>& hist) {
    return Bins(hist.begin(), hist.end());
}

// All dates fall in August 2017, so dates from this helper order by day alone.
constexpr stcVRKDATE Day(int day) {
    return stcVRKDATE{2017, 8, uint8_t(day)};
}

// A recording of the given kind whose channel of the given id holds the depths, with one time a
// second from start; the channel may be shorter or longer than the times when sampleCount says so.
std::unique_ptr<TVrkFile> makeRecording(TVrkDoc& doc, uint8_t kind, int32_t channelId, const Bins& depths,
                                        stcVRKDATE date = Day(9), stcVRKTIME start = {8, 0, 0},
                                        int sampleCount = -1) {
    // Times wrap the hour at 24, and with the default start, sample i is i seconds past 08:00:00.
    // A sampleCount that differs from the depth count gives the file more or fewer times than its
    // channel has samples.
    auto file = std::make_unique<TVrkFile>(&doc);
    file->Kind = kind;
    file->Date = date;
    const int times = sampleCount < 0 ? int(depths.size()) : sampleCount;
    for (int i = 0; i < times; ++i) {
        const int seconds = start.Hour * 3600 + start.Minute * 60 + start.Second + i;
        file->Times.push_back(
            stcVRKTIME{uint8_t(seconds / 3600 % 24), uint8_t(seconds / 60 % 60), uint8_t(seconds % 60)});
    }
    auto channel = std::make_unique<TVrkChannel>(file.get());
    channel->Id = channelId;
    channel->Scale = 10;
    channel->Samples.assign(depths.begin(), depths.end());
    file->Channels.push_back(std::move(channel));
    return file;
}

TVrkFile* addRecording(TVrkDoc& doc, const Bins& depths, stcVRKDATE date = Day(9),
                       stcVRKTIME start = {8, 0, 0}) {
    // Every added recording is KindPack40, so its depths are read from the channel of id 0.
    doc.Files.push_back(makeRecording(doc, KindPack40, 0, depths, date, start));
    return doc.Files.back().get();
}

TVrkRepair* addRepair(TVrkDoc& doc, stcVRKDATE date, int32_t start, int32_t stop) {
    auto repair = std::make_unique<TVrkRepair>(&doc);
    repair->Date = date;
    repair->Start = start;
    repair->Stop = stop;
    doc.Repairs.push_back(std::move(repair));
    return doc.Repairs.back().get();
}

Bins buildWear(const TVrkDoc& doc, stcVRKDATE limit = Day(31)) {
    std::vector<int32_t> hist;
    doc.BuildWear(hist, limit);
    return toBins(hist);
}

// The walk bin by bin, as the bends are defined: every bin passed by a move between two walked
// samples, the lower end in, the upper out, folded onto its magnitude; no bin at or past the length.
void referenceBends(std::vector<int32_t>& hist, const TVrkFile& file) {
    // KindOperationCC and KindOperationCD read the channel of id 4 and all other kinds read id 0;
    // a missing or empty channel adds nothing.
    const TVrkChannel* channel =
        file.ChannelById(file.Kind == KindOperationCC || file.Kind == KindOperationCD ? 4 : 0);
    if (!channel || channel->Samples.empty()) return;
    // The histogram grows to the largest magnitude below 1,000,000, so extreme samples cannot grow
    // it, and it never shrinks.
    int64_t m = 0;
    for (const int32_t sample : channel->Samples) {
        const int64_t size = std::abs(int64_t(sample));
        if (size < 1'000'000) m = std::max(m, size);
    }
    if (m > int64_t(hist.size())) hist.resize(size_t(m), 0);
    const int64_t len = int64_t(hist.size());
    // The walk stops at the shorter of the times and the samples.
    const size_t n = std::min(size_t(file.SampleCount()), channel->Samples.size());
    if (n == 0) return;
    int64_t prev = channel->Samples[0];
    for (size_t j = 1; j < n; ++j) {
        const int64_t cur = channel->Samples[j];
        // A sample at or past the length is skipped and does not become the previous sample, so
        // the next move starts from the last kept one. The first sample is never skipped, only
        // clamped. For depths 0, 20, 10, 30 the length is 30. 0 to 20 adds bins 0..19, 20 to 10
        // adds 10..19, and 30 is skipped, giving ten 1s, ten 2s and ten 0s.
        if (std::abs(cur) >= len) continue;
        const int64_t from = std::max(std::min(prev, cur), -(len - 1));
        // k runs from the lower end up to, but not including, the upper end, and negative k folds
        // onto bin |k|. For example, a move from -4 to 3 adds one to bins 4, 3, 2, 1, 0, 1 and 2.
        for (int64_t k = from; k < std::max(prev, cur) && k < len; ++k)
            ++hist[size_t(std::abs(k))];
        prev = cur;
    }
}

// Depths for a random walk of at most len bins either side of 0: steps, stops, turns, and now and
// then a sample that is skipped (at the length, past it, or the extreme values).
Bins randomDepths(QRandomGenerator& random, int len, int count) {
    Bins depths;
    // The start lies anywhere in -len..len. Of twelve outcomes, one appends ±len, one an extreme
    // int, one repeats the depth as a stop, and nine step by -6..6 clamped to ±len.
    int depth = random.bounded(-len, len + 1);
    for (int i = 0; i < count; ++i) {
        switch (random.bounded(12)) {
        case 0:
            depths.append(random.bounded(2) ? len : -len);
            continue;
        case 1:
            depths.append(random.bounded(2) ? INT_MIN : INT_MAX);
            continue;
        case 2:
            break;
        default:
            depth = std::clamp(depth + random.bounded(-6, 7), -len, len);
        }
        depths.append(depth);
    }
    return depths;
}

// Long runs deeper and shallower, a few bins a sample, with stops, and now and then a sample that is
// skipped: what a trip into the well and out looks like, turning at any place in a run.
Bins randomRuns(QRandomGenerator& random, int len, int count) {
    Bins depths;
    int depth = random.bounded(-len, len + 1);
    // Each run flips the direction and lasts 1 to 29 samples, moving 0 to 3 bins a sample. One
    // sample in 25 is replaced by a value from the skipped list.
    int dir = 1;
    while (depths.size() < count) {
        dir = -dir;
        for (int i = random.bounded(1, 30); i > 0 && depths.size() < count; --i) {
            if (random.bounded(25) == 0) {
                const int skipped[] = {len, -len, INT_MIN, INT_MAX};
                depths.append(skipped[random.bounded(4)]);
                continue;
            }
            depth = std::clamp(depth + dir * random.bounded(4), -len, len);
            depths.append(depth);
        }
    }
    return depths;
}

class ConfigInstaller {
public:
    // dir is declared before config, so it already exists when config takes its file path from it.
    // The destructor hands nullptr to InstallAppConfig, so later tests run without this
    // configuration.
    explicit ConfigInstaller(int32_t runoutUnit) : config(dir.filePath(QStringLiteral("wear.ini"))) {
        config.RunoutUnit = runoutUnit;
        InstallAppConfig(&config);
    }
    ~ConfigInstaller() { InstallAppConfig(nullptr); }

private:
    QTemporaryDir dir;
    TAppConfig config;
};

} // namespace

class TestWear : public QObject {
    Q_OBJECT

private slots:
    void depthWalk_data();
    void depthWalk();
    void walkMatchesReference();
    void buildMatchesReference();
    void takesPart_data();
    void takesPart();
    void groupMembersByTheirFlags_data();
    void groupMembersByTheirFlags();
    void nestedGroup();
    void depthChannelByKind_data();
    void depthChannelByKind();
    void repair_data();
    void repair();
    void repairOnRecordingDay_data();
    void repairOnRecordingDay();
    void repairAtTheLengthThenCounts();
    void deeperRecordingWithoutMoves();
    void emptyArchive();
};

void TestWear::depthWalk_data() {
    QTest::addColumn<Bins>("depths");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<Bins>("expected");

    // Length 30 comes from the deepest sample, 30 itself is skipped, and 0 to 10 adds bins 0..9.
    QTest::newRow("deepest sample is the length, skipped")
        << Bins{0, 30, 10} << -1 << runs({{10, 1}, {20, 0}});
    QTest::newRow("down, up, down past") << Bins{0, 20, 10, 30} << -1 << runs({{10, 1}, {10, 2}, {10, 0}});
    // Length 9: the move to 9 is skipped, 0 to -4 adds bins 4..1, and -4 to 3 adds bins 4..0 and
    // 1..2, giving 1, 3, 3, 2, 2.
    QTest::newRow("negative folds") << Bins{0, 9, -4, 3} << -1 << Bins{1, 3, 3, 2, 2, 0, 0, 0, 0};
    QTest::newRow("across 0 both ways") << Bins{5, -5, 3, 6} << -1 << Bins{2, 4, 4, 3, 3, 2};
    QTest::newRow("stop on the way") << Bins{0, 5, 5, 10, 0} << -1 << runs({{5, 2}, {5, 0}});
    // Length 10: the first sample -10 is clamped to -9, so the move to 5 adds bins 9..1, then 0,
    // then 1..4.
    QTest::newRow("start at minus the length") << Bins{-10, 5} << -1 << Bins{1, 2, 2, 2, 2, 1, 1, 1, 1, 1};
    QTest::newRow("extremes skipped, not grown")
        << Bins{0, INT_MIN, 20, INT_MAX, 10} << -1 << runs({{10, 1}, {10, 0}});
    // A first sample at INT_MIN is kept as the starting point and clamped to -4, so 0 adds bins
    // 4..1 and 5 is skipped at the length.
    QTest::newRow("start at INT_MIN") << Bins{INT_MIN, 0, 5} << -1 << Bins{0, 1, 1, 1, 1};
    QTest::newRow("start at INT_MAX") << Bins{INT_MAX, 0, 3} << -1 << Bins{1, 1, 1};
    // With five times but three samples the walk uses three. With two times and three samples only
    // 0 to 5 is walked, yet the unwalked 100 still sets the length to 100.
    QTest::newRow("channel shorter than the times") << Bins{0, 10, 5} << 5 << runs({{5, 1}, {5, 0}});
    QTest::newRow("channel longer than the times") << Bins{0, 5, 100} << 2 << runs({{5, 1}, {95, 0}});
    // A channel without samples gives no bins at all, whatever the times.
    QTest::newRow("channel without samples") << Bins{} << 3 << Bins{};
}

void TestWear::depthWalk() {
    QFETCH(Bins, depths);
    QFETCH(int, sampleCount);
    QFETCH(Bins, expected);
    TVrkDoc doc;
    doc.Files.push_back(makeRecording(doc, KindPack40, 0, depths, Day(9), {8, 0, 0}, sampleCount));
    QCOMPARE(buildWear(doc), expected);
}

void TestWear::walkMatchesReference() {
    // The fixed seed makes the random cases repeatable. Odd rounds use randomDepths and even
    // rounds randomRuns.
    QRandomGenerator random(20170809);
    TVrkDoc doc;
    for (int round = 0; round < 3000; ++round) {
        const int len = random.bounded(1, 40);
        const int count = random.bounded(2, 200);
        const Bins depths = round % 2 ? randomDepths(random, len, count) : randomRuns(random, len, count);
        // KindPack52 reads channel 0 like KindPack40, and AddFileBends is called directly on each
        // file.
        auto file = makeRecording(doc, KindPack52, 0, depths);
        // A histogram left longer (or shorter) by earlier recordings.
        std::vector<int32_t> hist(size_t(random.bounded(0, 50)));
        for (int32_t& bin : hist)
            bin = random.bounded(5);
        std::vector<int32_t> expected = hist;
        referenceBends(expected, *file);
        // Both start from the same pre-filled bins, so the comparison also covers adding to
        // existing counts and keeping or growing a histogram of another length.
        doc.AddFileBends(hist, *file);
        QCOMPARE(toBins(hist), toBins(expected));
    }
}

void TestWear::buildMatchesReference() {
    QRandomGenerator random(51408);
    for (int round = 0; round < 300; ++round) {
        TVrkDoc doc;
        for (int i = random.bounded(1, 8); i > 0; --i) {
            const int len = random.bounded(1, 60);
            const int count = random.bounded(2, 120);
            const Bins depths = i % 2 ? randomDepths(random, len, count) : randomRuns(random, len, count);
            // Days 1 to 9 and starts from 00:00 to 02:00 make equal and close starts likely, so
            // ties in the ordering are exercised.
            addRecording(doc, depths, Day(random.bounded(1, 10)), {uint8_t(random.bounded(3)), 0, 0});
        }
        for (int i = random.bounded(0, 4); i > 0; --i) {
            const int start = random.bounded(0, 7);
            // Stop may lie below, at or above start, which also covers repairs that cut nothing.
            addRepair(doc, Day(random.bounded(1, 10)), start, start + random.bounded(-1, 4));
        }

        // Recordings and repairs in time order, a repair before the recordings that start after it.
        std::vector<TVrkFile*> files;
        for (const auto& file : doc.Files)
            files.push_back(file.get());
        // CompareStart == 0 means that a starts strictly earlier, a strict ordering. stable_sort
        // keeps the archive order for equal starts.
        std::stable_sort(files.begin(), files.end(),
                         [](const TVrkFile* a, const TVrkFile* b) { return a->CompareStart(*b) == 0; });
        std::vector<TVrkRepair*> repairs;
        for (const auto& repair : doc.Repairs)
            repairs.push_back(repair.get());
        std::stable_sort(repairs.begin(), repairs.end(),
                         [](const TVrkRepair* a, const TVrkRepair* b) { return a->CompareTo(*b) == 0; });
        std::vector<int32_t> expected;
        size_t nextRepair = 0;
        for (const TVrkFile* file : files) {
            for (; nextRepair < repairs.size(); ++nextRepair) {
                const TVrkRepair& repair = *repairs[nextRepair];
                // A repair is applied before a recording only when it is strictly earlier than the
                // recording's first time; one at the same moment waits until after the recording.
                // Repairs later than every recording are applied at the end.
                if (CompareDateTime(repair.Date, repair.Time, file->Date, file->Times.front()) != 0) break;
                doc.ApplyRepair(expected, repair);
            }
            referenceBends(expected, *file);
        }
        for (; nextRepair < repairs.size(); ++nextRepair)
            doc.ApplyRepair(expected, *repairs[nextRepair]);

        // The default limit of 31 August admits every recording here, since their days run from 1
        // to 9.
        QCOMPARE(buildWear(doc), toBins(expected));
    }
}

void TestWear::takesPart_data() {
    QTest::addColumn<stcVRKDATE>("date");
    QTest::addColumn<bool>("usedForWear");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("counted");

    // The rows vary the date against the report date of the 9th, the wear flag and the sample
    // count.
    QTest::newRow("on the report date") << Day(9) << true << 3 << true;
    QTest::newRow("the day after") << Day(10) << true << 3 << false;
    QTest::newRow("a month before") << stcVRKDATE{2017, 7, 31} << true << 3 << true;
    QTest::newRow("a year after") << stcVRKDATE{2018, 1, 1} << true << 3 << false;
    QTest::newRow("wear flag off") << Day(1) << false << 3 << false;
    QTest::newRow("one sample") << Day(1) << true << 1 << false;
    QTest::newRow("two samples") << Day(1) << true << 2 << true;
}

void TestWear::takesPart() {
    QFETCH(stcVRKDATE, date);
    QFETCH(bool, usedForWear);
    QFETCH(int, samples);
    QFETCH(bool, counted);
    TVrkDoc doc;
    // first(samples) keeps that many of the depths 0, 10, 5; three counted samples give ten 1s.
    // The repair's start equals its stop, which repair() shows changes nothing, so only the
    // recording decides whether bins appear.
    addRecording(doc, Bins{0, 10, 5}.first(samples), date)->UsedForWear = usedForWear;
    addRepair(doc, Day(1), 0, 0);
    QCOMPARE(buildWear(doc, Day(9)).isEmpty(), !counted);
}

void TestWear::groupMembersByTheirFlags_data() {
    QTest::addColumn<bool>("groupFlag");
    QTest::addColumn<bool>("firstFlag");
    QTest::addColumn<bool>("secondFlag");
    QTest::addColumn<Bins>("expected");

    // Members count by their own flags, whatever the group's flag is. {0, 40, 10} has length 40
    // and adds bins 0..9, and {0, 50, 20} has length 50 and adds bins 0..19. Both together give
    // ten 2s, ten 1s and thirty 0s.
    QTest::newRow("group off, first on") << false << true << false << runs({{10, 1}, {30, 0}});
    QTest::newRow("group on, second on") << true << false << true << runs({{20, 1}, {30, 0}});
    QTest::newRow("both on") << false << true << true << runs({{10, 2}, {10, 1}, {30, 0}});
    QTest::newRow("both off") << true << false << false << Bins{};
}

void TestWear::groupMembersByTheirFlags() {
    QFETCH(bool, groupFlag);
    QFETCH(bool, firstFlag);
    QFETCH(bool, secondFlag);
    QFETCH(Bins, expected);
    TVrkDoc doc;
    auto group = std::make_unique<TVrkFile>(&doc);
    group->Kind = KindGroup;
    group->UsedForWear = groupFlag;
    group->SubFiles.push_back(makeRecording(doc, KindPack40, 0, {0, 40, 10}, Day(1)));
    group->SubFiles.push_back(makeRecording(doc, KindPack40, 0, {0, 50, 20}, Day(2)));
    group->SubFiles[0]->UsedForWear = firstFlag;
    group->SubFiles[1]->UsedForWear = secondFlag;
    // The group's own samples are never walked.
    auto own = std::make_unique<TVrkChannel>(group.get());
    own->Samples = {0, 900, 1};
    group->Channels.push_back(std::move(own));
    // Three times would make the group's own channel walkable, so its 900 would stretch the
    // histogram if the group were walked itself.
    group->Times.resize(3);
    doc.Files.push_back(std::move(group));
    QCOMPARE(buildWear(doc), expected);
}

void TestWear::nestedGroup() {
    for (const bool innerFlag : {true, false}) {
        TVrkDoc doc;
        auto inner = std::make_unique<TVrkFile>(&doc);
        inner->Kind = KindGroup;
        inner->UsedForWear = innerFlag;
        inner->Date = Day(2);
        // The inner group has times but no channel, and its first member has neither times nor
        // channel.
        inner->Times.resize(4);
        auto empty = std::make_unique<TVrkFile>(&doc);
        empty->Kind = KindPack40;
        inner->SubFiles.push_back(std::move(empty));
        inner->SubFiles.push_back(makeRecording(doc, KindPack40, 0, {0, 40, 10}, Day(2)));
        auto outer = std::make_unique<TVrkFile>(&doc);
        outer->Kind = KindGroup;
        outer->SubFiles.push_back(std::move(inner));
        doc.Files.push_back(std::move(outer));

        std::vector<TVrkFile*> files;
        // The inner group's flag decides whether its member yields an event; the outer group keeps
        // its default flag.
        doc.CollectFiles(files, true, Day(31));
        std::vector<stcWEAREVENT> events;
        doc.MergeEvents(events, files, {});
        // There is one event when the inner flag is on and none when it is off, so the empty
        // member never yields one.
        QCOMPARE(events.size(), size_t(innerFlag ? 1 : 0));
        QCOMPARE(buildWear(doc), innerFlag ? runs({{10, 1}, {30, 0}}) : Bins{});
    }
}

void TestWear::depthChannelByKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("length");

    // Channel 0 reaches 30 and channel 4 reaches 50, so the histogram length shows which channel
    // was read; length 0 means neither.
    QTest::newRow("0xAA: id 0") << int(KindPack40) << 30;
    QTest::newRow("0xBB: id 0") << int(KindPack52) << 30;
    QTest::newRow("0xCC: id 4") << int(KindOperationCC) << 50;
    QTest::newRow("0xCD: id 4") << int(KindOperationCD) << 50;
    QTest::newRow("0xC4: none") << int(KindOperationC4) << 0;
    QTest::newRow("live: none") << 0 << 0;
}

void TestWear::depthChannelByKind() {
    QFETCH(int, kind);
    QFETCH(int, length);
    TVrkDoc doc;
    auto file = makeRecording(doc, uint8_t(kind), 0, {0, 30, 10});
    auto id4 = std::make_unique<TVrkChannel>(file.get());
    id4->Id = 4;
    id4->Samples = {0, 50, 10};
    file->Channels.push_back(std::move(id4));
    doc.Files.push_back(std::move(file));
    const Bins hist = buildWear(doc);
    QCOMPARE(hist.size(), length);
    if (length > 0) QCOMPARE(hist.mid(0, 10), runs({{10, 1}}));

    // Without a channel of the chosen id nothing is counted.
    doc.Files.back()->Channels.clear();
    QCOMPARE(buildWear(doc), Bins{});
}

void TestWear::repair_data() {
    QTest::addColumn<Bins>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("runoutUnit");
    QTest::addColumn<Bins>("after");

    // Ten bins make a metre in these rows. Cutting start..stop removes bins 10*start..10*stop, and
    // the bins a metre either side of the joint are set to the joint value. For 1 m to 2 m on
    // forty 1s, bins 10..19 go, and bins 0..19 of the thirty left become 20.
    const Bins ones = runs({{40, 1}});
    const Bins ramp40 = ramp(0, 40);
    QTest::newRow("1 m to 2 m") << ones << 1 << 2 << 100 << runs({{20, 20}, {10, 1}});
    // A cut from 0 has nothing before it, so no joint is marked.
    QTest::newRow("from 0: no joint") << ramp40 << 0 << 1 << 100 << ramp(10, 40);
    QTest::newRow("2 m to 3 m") << ramp40 << 2 << 3 << 100 << ramp(0, 10) + runs({{20, 20}});
    // In these rows the joint value is the runout unit divided by five, truncated toward zero: 250
    // gives 50, 7 gives 1, -7 gives -1 and INT_MAX gives 429496729. With no configuration
    // installed it is 20.
    QTest::newRow("joint value 250 → 50") << ones << 1 << 2 << 250 << runs({{20, 50}, {10, 1}});
    QTest::newRow("joint value 7 → 1") << ones << 1 << 2 << 7 << runs({{20, 1}, {10, 1}});
    QTest::newRow("joint value -7 → -1") << ones << 1 << 2 << -7 << runs({{20, -1}, {10, 1}});
    QTest::newRow("no settings: 20") << ones << 1 << 2 << 0 << runs({{20, 20}, {10, 1}});
    QTest::newRow("joint value without overflow")
        << ones << 1 << 2 << INT_MAX << runs({{20, 429496729}, {10, 1}});
    // The cut stops at the end, so 3 m to 10 m removes bins 30..39 and marks only the metre before
    // the joint, bins 20..29.
    QTest::newRow("stop past the length") << ramp40 << 3 << 10 << 100 << ramp(0, 20) + runs({{10, 20}});
    // The histogram ends where the deepest run ended, not where the pipe does: a cut beyond it
    // leaves every bin, and marks the joint only where it lies within the histogram.
    QTest::newRow("start at the length: its last metre marked")
        << ones << 4 << 5 << 100 << runs({{30, 1}, {10, 20}});
    // With 45 bins and the joint at bin 50, the metre before it is bins 40..49, of which only
    // 40..44 exist.
    QTest::newRow("start half a metre past the length")
        << runs({{45, 1}}) << 5 << 6 << 100 << runs({{40, 1}, {5, 20}});
    QTest::newRow("start a metre past the length") << ones << 5 << 6 << 100 << ones;
    QTest::newRow("start beyond the length") << ones << 10 << 20 << 100 << ones;
    // Bins 50000..50100 lie far past 640 bins, so nothing changes, and a start and stop of INT_MAX
    // leave the histogram unchanged as well.
    QTest::newRow("5000 m to 5010 m of 64 m worn")
        << runs({{640, 3}}) << 5000 << 5010 << 100 << runs({{640, 3}});
    QTest::newRow("start beyond, huge") << ones << INT_MAX << INT_MAX << 100 << ones;
    // 0 to INT_MAX removes every bin. A start at or above stop, or a range wholly below 0, changes
    // nothing. A negative start is cut at 0, so -1 to 2 removes bins 0..19 and marks no joint.
    QTest::newRow("the whole pipe") << ones << 0 << INT_MAX << 100 << Bins{};
    QTest::newRow("stop equals start") << ones << 2 << 2 << 100 << ones;
    QTest::newRow("stop below start") << ones << 3 << 1 << 100 << ones;
    QTest::newRow("negative start cut at 0") << ramp40 << -1 << 2 << 100 << ramp(20, 40);
    QTest::newRow("both negative") << ones << -3 << -1 << 100 << ones;
    QTest::newRow("empty histogram") << Bins{} << 1 << 2 << 100 << Bins{};
}

void TestWear::repair() {
    QFETCH(Bins, before);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(int, runoutUnit);
    QFETCH(Bins, after);
    std::unique_ptr<ConfigInstaller> config;
    // A runout unit of 0 in the rows stands for no configuration, so ApplyRepair runs with none
    // installed.
    if (runoutUnit != 0) config = std::make_unique<ConfigInstaller>(runoutUnit);
    TVrkDoc doc;
    TVrkRepair repair(&doc);
    repair.Start = start;
    repair.Stop = stop;
    std::vector<int32_t> hist(before.begin(), before.end());
    doc.ApplyRepair(hist, repair);
    QCOMPARE(toBins(hist), after);
}

void TestWear::repairOnRecordingDay_data() {
    QTest::addColumn<stcVRKTIME>("start");
    QTest::addColumn<Bins>("expected");

    QTest::newRow("recording at 08:00: repair first")
        << stcVRKTIME{8, 0, 0} << runs({{10, 21}, {10, 20}, {10, 0}});
    QTest::newRow("recording at 00:00: repair after") << stcVRKTIME{0, 0, 0} << runs({{20, 20}, {10, 0}});
}

void TestWear::repairOnRecordingDay() {
    QFETCH(stcVRKTIME, start);
    QFETCH(Bins, expected);
    TVrkDoc doc;
    // Listed out of order: the archive's order is not the order of events.
    addRecording(doc, {0, 30, 10}, Day(2), start);
    // At 08:00 the recording starts after the repair. Day 1 gives twenty 1s in forty bins, and the
    // repair cuts bins 10..19 and marks bins 0..19 as 20. Day 2 then adds bins 0..9, giving ten
    // 21s, ten 20s and ten 0s.
    addRepair(doc, Day(2), 1, 2);
    addRecording(doc, {0, 40, 20}, Day(1));
    QCOMPARE(buildWear(doc), expected);
}

void TestWear::repairAtTheLengthThenCounts() {
    TVrkDoc doc;
    addRecording(doc, {0, 40, 20}, Day(1));
    addRepair(doc, Day(2), 4, 6);
    addRecording(doc, {0, 30, 5}, Day(3));
    // Day 1 gives twenty 1s in forty bins. The repair starts at bin 40, the length, so it cuts
    // nothing and marks bins 30..39. Day 3's moves 0 to 30 and 30 to 5 add bins 0..29 and 5..29,
    // giving five 2s, fifteen 3s, ten 2s and the ten marked 20s.
    QCOMPARE(buildWear(doc), runs({{5, 2}, {15, 3}, {10, 2}, {10, 20}}));
    // Before the second recording takes part, the repair has marked the last metre of the first.
    QCOMPARE(buildWear(doc, Day(2)), runs({{20, 1}, {10, 0}, {10, 20}}));
    // A limit of day 1 also leaves out the day 2 repair.
    QCOMPARE(buildWear(doc, Day(1)), runs({{20, 1}, {20, 0}}));
}

void TestWear::deeperRecordingWithoutMoves() {
    // The second recording grows the histogram without a move of its own: its channel has one sample.
    TVrkDoc doc;
    addRecording(doc, {0, 40, 20}, Day(1));
    // Channel {-50} with three times gives a length of 50 but no move, since the walk stops at its
    // single sample.
    doc.Files.push_back(makeRecording(doc, KindPack40, 0, {-50}, Day(2), {8, 0, 0}, 3));
    QCOMPARE(buildWear(doc), runs({{20, 1}, {30, 0}}));
    addRecording(doc, {0, 10, 5}, Day(3));
    // The third recording adds 0 to 10 and 10 to 5, that is bins 0..9 and then 5..9.
    QCOMPARE(buildWear(doc), runs({{5, 2}, {5, 3}, {10, 1}, {30, 0}}));
}

void TestWear::emptyArchive() {
    TVrkDoc doc;
    addRepair(doc, Day(1), 1, 2);
    std::vector<int32_t> hist{1, 2, 3};
    // BuildWear clears the histogram it is given, so the 1, 2, 3 disappear, and a repair without a
    // recording makes no bins.
    doc.BuildWear(hist, Day(31));
    QVERIFY(hist.empty());

    // Only recordings after the report date: the repairs do not make bins either.
    addRecording(doc, {0, 40, 20}, Day(20));
    QCOMPARE(buildWear(doc, Day(10)), Bins{});
}

QTEST_GUILESS_MAIN(TestWear)
#include "tst_wear.moc"
