#include "scopeenvelope.h"

#include <qcustomplot.h>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <map>

// The live chart's bounded curve: after any number of samples it holds, per bucket, exactly the
// lowest and highest sample at their own positions, and no more than two points per bucket.
class TestScopeEnvelope : public QObject {
    Q_OBJECT
private slots:
    void holdsEachBucketsExtremes_data();
    void holdsEachBucketsExtremes();
};

namespace {

constexpr int MaxBuckets = 8;

// The points the curve must hold for these samples in buckets of the given length: each bucket's
// first lowest and first highest sample.
std::map<int, double> expectedPoints(const std::vector<double>& values, int span) {
    std::map<int, double> points;
    for (size_t begin = 0; begin < values.size(); begin += size_t(span)) {
        const auto first = values.begin() + qsizetype(begin);
        const auto last = values.begin() + qsizetype(std::min(values.size(), begin + size_t(span)));
        const auto low = std::min_element(first, last);
        const auto high = std::max_element(first, last);
        points[int(low - values.begin())] = *low;
        points[int(high - values.begin())] = *high;
    }
    return points;
}

} // namespace

void TestScopeEnvelope::holdsEachBucketsExtremes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("flat");
    QTest::newRow("one sample") << 1 << false;
    QTest::newRow("buckets full") << MaxBuckets << false;
    QTest::newRow("first doubling") << MaxBuckets + 1 << false;
    QTest::newRow("many doublings") << 1000 << false;
    QTest::newRow("flat line") << 100 << true;
}

void TestScopeEnvelope::holdsEachBucketsExtremes() {
    QFETCH(int, count);
    QFETCH(bool, flat);
    QCustomPlot plot;
    QCPGraph* graph = plot.addGraph();
    ScopeEnvelope curve(graph, MaxBuckets);
    QRandomGenerator random(count);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(flat ? 3.5 : double(random.bounded(-50, 50)));
        curve.Append(values.back());
    }
    QCOMPARE(curve.Count(), count);
    QVERIFY(count <= MaxBuckets * curve.BucketLength());
    QVERIFY(graph->dataCount() <= 2 * MaxBuckets);
    std::map<int, double> got;
    for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd(); ++point)
        got[int(point->key)] = point->value;
    QCOMPARE(int(got.size()), graph->dataCount());
    QCOMPARE(got, expectedPoints(values, curve.BucketLength()));
}

QTEST_MAIN(TestScopeEnvelope)
#include "tst_scopeenvelope.moc"
