/*
 * Checks ChannelSeries against direct computation on the same samples. Extremes over the half-open
 * run [first, last) must equal std::minmax_element, both for runs placed on and around block and
 * coarse-block edges and for random runs. Minimum, Maximum and Count must hold for the whole
 * series. Share must return the same object for equal contents and a different one after any
 * change of a value or of the length. A series must also keep answering from its own copy once the
 * caller's vector has changed and been freed. Samples come from a fixed-seed generator, so every
 * run repeats exactly.
 */
#include "channelseries.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int32_t Block = ChannelSeries::BlockSamples;
// The number of samples one block of the next level covers, used to place runs across the edges of
// both levels.
constexpr int32_t Coarse = ChannelSeries::BlockSamples * ChannelSeries::LevelBlocks;

// Values that leave each block's extremes somewhere inside it, extremes of the whole far from the
// ends.
std::vector<int32_t> Noise(int32_t count, uint32_t seed) {
    std::vector<int32_t> values(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        // A linear congruential step. The top 24 bits, shifted down by 2^23, give values in
        // [-8388608, 8388607].
        seed = seed * 1103515245u + 12345u;
        values[size_t(k)] = int32_t(seed >> 8) - (1 << 23);
    }
    return values;
}

} // namespace

class TestChannelSeries : public QObject {
    Q_OBJECT
private slots:
    void extremesOfRuns_data();
    void extremesOfRuns();
    void extremesOfRandomRuns();
    void wholeSeriesExtremes();
    void equalSamplesShareOneSeries();
    void aSeriesKeepsWhatItWasHanded();
};

void TestChannelSeries::extremesOfRuns_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Enough samples for three coarse levels plus 123, so the last block is a short one.
    const int many = Coarse * ChannelSeries::LevelBlocks * 3 + 123;
    // last is exclusive, so this run covers only index 77.
    QTest::newRow("one sample") << many << 77 << 78;
    QTest::newRow("within a block") << many << Block + 3 << 2 * Block - 5;
    QTest::newRow("across one block edge") << many << Block - 3 << Block + 4;
    QTest::newRow("whole blocks exactly") << many << Block << 5 * Block;
    QTest::newRow("blocks and parts") << many << Block - 1 << 9 * Block + 1;
    QTest::newRow("across coarse blocks") << many << Coarse - 7 << 5 * Coarse + 9;
    QTest::newRow("whole coarse blocks") << many << Coarse << 3 * Coarse;
    QTest::newRow("the whole series") << many << 0 << many;
    QTest::newRow("into the short last block") << many << many - Block - 60 << many;
    // Series with fewer samples than one block, or one sample more than a block, where the block
    // summary barely applies.
    QTest::newRow("a series shorter than a block") << 10 << 2 << 9;
    QTest::newRow("a series of one block and a part") << Block + 1 << 0 << Block + 1;
}

void TestChannelSeries::extremesOfRuns() {
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    const std::vector<int32_t> values = Noise(count, 7);
    const auto series = ChannelSeries::Share(values.data(), count);
    int32_t lo = 0;
    int32_t hi = 0;
    series->Extremes(first, last, lo, hi);
    const auto [expectedLo, expectedHi] = std::minmax_element(values.begin() + first, values.begin() + last);
    QCOMPARE(lo, *expectedLo);
    QCOMPARE(hi, *expectedHi);
}

void TestChannelSeries::extremesOfRandomRuns() {
    const int32_t count = 300001;
    const std::vector<int32_t> values = Noise(count, 11);
    const auto series = ChannelSeries::Share(values.data(), count);
    uint32_t seed = 5;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // first lies in [0, count); length is 1 to 300 for odd i and 1 to count for even i.
        // Clipping last to count keeps every run non-empty and inside the series.
        const int32_t first = int32_t((seed >> 4) % uint32_t(count));
        seed = seed * 1103515245u + 12345u;
        // Short runs as a zoomed chart asks for them as well as long ones.
        const int32_t length = 1 + int32_t((seed >> 4) % uint32_t(i % 2 ? 300 : count));
        const int32_t last = std::min(count, first + length);
        int32_t lo = 0;
        int32_t hi = 0;
        series->Extremes(first, last, lo, hi);
        const auto [expectedLo, expectedHi] =
            std::minmax_element(values.begin() + first, values.begin() + last);
        // A failure message names the run that failed.
        QVERIFY2(lo == *expectedLo && hi == *expectedHi,
                 qPrintable(QStringLiteral("%1..%2").arg(first).arg(last)));
    }
}

void TestChannelSeries::wholeSeriesExtremes() {
    std::vector<int32_t> values(100000, 5);
    // The minimum lies deep inside the series and the maximum at its very last sample, so both the
    // middle and the end of the series are examined.
    values[54321] = -9;
    values[99999] = 12;
    const auto series = ChannelSeries::Share(values.data(), int32_t(values.size()));
    QCOMPARE(series->Count(), 100000);
    QCOMPARE(series->Minimum(), -9);
    QCOMPARE(series->Maximum(), 12);
    const int32_t one = 42;
    // A single sample is both the minimum and the maximum.
    const auto single = ChannelSeries::Share(&one, 1);
    QCOMPARE(single->Minimum(), 42);
    QCOMPARE(single->Maximum(), 42);
}

// The charts of a view are handed the same samples of a recording; they hold them once. Samples that
// differ, however little, are never taken for one another, wherever they lie.
void TestChannelSeries::equalSamplesShareOneSeries() {
    const std::vector<int32_t> samples = Noise(500000, 3);
    const std::vector<int32_t> copy = samples;
    std::vector<int32_t> changed = samples;
    // Only the last value differs, so the comparison must cover the whole contents.
    changed[499999] += 1;
    const auto first = ChannelSeries::Share(samples.data(), int32_t(samples.size()));
    QCOMPARE(ChannelSeries::Share(samples.data(), int32_t(samples.size())), first);
    // A copy at another address gives the same object as the original, so sharing goes by contents
    // and not by address.
    QCOMPARE(ChannelSeries::Share(copy.data(), int32_t(copy.size())), first);
    QVERIFY(ChannelSeries::Share(changed.data(), int32_t(changed.size())) != first);
    // A prefix one sample shorter counts as a different series.
    QVERIFY(ChannelSeries::Share(samples.data(), int32_t(samples.size()) - 1) != first);
}

// A recording's samples may grow, move or be rebuilt while its view is open: a series holds its own
// copy, so what it answers stays what it was handed, and the same memory changed is a new series.
void TestChannelSeries::aSeriesKeepsWhatItWasHanded() {
    auto samples = std::make_unique<std::vector<int32_t>>(Noise(200000, 9));
    const std::vector<int32_t> handed = *samples;
    const auto series = ChannelSeries::Share(samples->data(), int32_t(samples->size()));
    (*samples)[100] = 123456789;
    const auto changed = ChannelSeries::Share(samples->data(), int32_t(samples->size()));
    QVERIFY(changed != series);
    QCOMPARE(changed->Sample(100), 123456789);
    // The vector is doubled, which may move its data, and then freed; the first series must still
    // answer from its own copy.
    samples->insert(samples->end(), samples->begin(), samples->end());
    samples.reset();
    for (int32_t k : {0, 100, 199999})
        QCOMPARE(series->Sample(k), handed[size_t(k)]);
    int32_t lo = 0;
    int32_t hi = 0;
    // The full range 0 to 200000, the values exactly as they were handed over.
    series->Extremes(0, 200000, lo, hi);
    QCOMPARE(lo, *std::min_element(handed.begin(), handed.end()));
    QCOMPARE(hi, *std::max_element(handed.begin(), handed.end()));
}

QTEST_GUILESS_MAIN(TestChannelSeries)
#include "tst_channelseries.moc"
