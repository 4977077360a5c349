/*
 * Tests TScope, the multi-channel chart, through its public calls and the QCustomPlot it exposes
 * via GetControl. Each test builds a scope with AddChannel and adjusts it with the zoom, colour
 * and style setters. It then renders with CopyToImage and checks either the returned state or the
 * pixels of the rendered image. The helpers in the anonymous namespace build sample ramps and a
 * feature recording, read curves back, and compare pixels with one pixel of slack. Tests that
 * inspect axis ticks, labels or the axis rect call CopyToImage first, because they read the layout
 * left by that render.
 */
#include "channelcurve.h"
#include "cp1251.h"
#include "curvepixels.h"
#include "tscope.h"

#include <qcustomplot.h>

#include <QImage>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// Colours are packed with red in the low byte and blue in the high byte: colourVisibilityAndTitles
// expects Blue (0xFF0000) to come out as QColor(0, 0, 255).
constexpr int32_t Red = 0x0000FF;
constexpr int32_t Green = 0x008000;
constexpr int32_t Blue = 0xFF0000;
// absentIndices expects GetChannelColor to return this value for an index that holds no channel.
constexpr int32_t White = 0xFFFFFF;

// Reads back the values the channel's curve stores after the divider is applied, one per sample
// index.
QVector<double> Plotted(const TScope& scope, int index) {
    QVector<double> values;
    const ChannelCurve* curve = scope.GetChannel(index);
    for (int32_t k = 0; k < curve->Count(); ++k)
        values.append(curve->Value(k));
    return values;
}

// The found flag that getKeyRange reports is ignored; the tests only compare the returned range.
QCPRange Keys(const TScope& scope, int index) {
    bool found = false;
    return scope.GetChannel(index)->getKeyRange(found);
}

// Builds count values from `from` in equal steps: Ramp(3, 5, 2) gives 5, 7, 9, and Ramp(100, 99,
// -1) counts down from 99 to 0.
std::vector<int32_t> Ramp(int count, int32_t from, int32_t step) {
    std::vector<int32_t> values(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        values[size_t(k)] = from + k * step;
    return values;
}

// Uses a relative tolerance of 1e-9 with a floor of 1 on the magnitude. For b = 0.5 the allowed
// difference is 1e-9; for b = 1000 it is 1e-6. This absorbs rounding from dividing samples, such
// as 5 / 10.
bool Fuzzy(double a, double b) {
    return qAbs(a - b) <= 1e-9 * qMax(1.0, qAbs(b));
}

// Counts pixels that match the colour exactly; an antialiased pixel of a nearby shade is not
// counted.
int CountColour(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// A recording with a plateau, a step and a one-sample spike on the step, at one sample a second.
constexpr int FeatureSamples = 20000;
// The values run 100 for samples 0–4999, 400 for 5000–8999, 100 again for 9000–11999 and 250 from
// 12000 on. Sample 15000 alone is 1000.
constexpr int SpikeAt = 15000;
constexpr int32_t SpikeValue = 1000;

std::vector<int32_t> Features() {
    std::vector<int32_t> values(FeatureSamples, 100);
    std::fill(values.begin() + 5000, values.begin() + 9000, 400);
    std::fill(values.begin() + 12000, values.end(), 250);
    values[SpikeAt] = SpikeValue;
    return values;
}

// Looks in the 3×3 block centred on (x, y) and skips any position outside the picture, so points
// on the image edge can be tested.
bool InkNear(const QImage& picture, QRgb colour, int x, int y) {
    for (int v = y - 1; v <= y + 1; ++v)
        for (int u = x - 1; u <= x + 1; ++u)
            if (picture.rect().contains(u, v) && picture.pixel(u, v) == colour) return true;
    return false;
}

// The first pixel of the area in the colour of one picture with no pixel in the colour of the other
// within a pixel of it, column by column; null when there is none.
QPoint StrayInk(const QImage& picture, QRgb colour, const QImage& other, QRgb otherColour,
                const QRect& area) {
    // Scans columns left to right and, within each column, rows top to bottom. The first point
    // reported is therefore the leftmost one.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (picture.pixel(x, y) == colour && !InkNear(other, otherColour, x, y)) return QPoint(x, y);
    return QPoint();
}

// Formats a point for failure messages.
QString Where(const QPoint& point) {
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data fills the rows that the
// slot of the same name without the suffix fetches with QFETCH.
class TestScope : public QObject {
    Q_OBJECT
private slots:
    void channelData_data();
    void channelData();
    void emptyDataKeepsScaling_data();
    void emptyDataKeepsScaling();
    void channelWithoutData();
    void absentIndices();
    void nullOwnerIsNeverShown();
    void ownedChartShowsAndHides();
    void colourVisibilityAndTitles();
    void curveStyle();
    void bounds();
    void defaultXLabel_data();
    void defaultXLabel();
    void labelHandlerLabelsEveryTick();
    void ticksOnWholeSamplesThatFit();
    void zoomStates();
    void mouseZoomAndDoubleClick();
    void renderShowsVisibleCurves();
    void curveMatchesEverySample_data();
    void curveMatchesEverySample();
    void overlappingCurvesDrawTheSamePicture();
    void newDataIsDrawn();
    void plateausAtTheEdgesShow_data();
    void plateausAtTheEdgesShow();
    void chartsWriteInOneFace_data();
    void chartsWriteInOneFace();
    void manyAxesLeaveMostOfTheWidth_data();
    void manyAxesLeaveMostOfTheWidth();
};

void TestScope::channelData_data() {
    QTest::addColumn<int>("divider");
    QTest::addColumn<bool>("autoscale");
    QTest::addColumn<QVector<double>>("plotted");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    const QVector<double> raw{5, -3, 12};
    // The divider scales the stored values: with 10, sample 5 becomes 0.5 and -3 becomes -0.3. The
    // rows with 0 and a negative divider expect the raw values, as with divider 1.
    QTest::newRow("divider 1") << 1 << false << raw << -3.0 << 12.0;
    QTest::newRow("divider 10") << 10 << false << QVector<double>{0.5, -0.3, 1.2} << -0.3 << 1.2;
    QTest::newRow("divider 0") << 0 << false << raw << -3.0 << 12.0;
    QTest::newRow("negative divider") << -10 << false << raw << -3.0 << 12.0;
    QTest::newRow("autoscale follows the data")
        << 10 << true << QVector<double>{0.5, -0.3, 1.2} << -0.3 << 1.2;
}

void TestScope::channelData() {
    QFETCH(int, divider);
    QFETCH(bool, autoscale);
    QFETCH(QVector<double>, plotted);
    QFETCH(double, min);
    QFETCH(double, max);
    const int32_t data[] = {5, -3, 12};
    TScope scope(nullptr);
    // From the checks below, the arguments are colour, samples, divider, count, visibility and
    // autoscaling. The channel is added hidden here.
    scope.AddChannel(Red, data, divider, 3, false, autoscale);

    QCOMPARE(scope.GetAxisCount(), 1);
    QVERIFY(scope.GetChannel(0));
    QVERIFY(scope.GetChannelAxis(0));
    QVERIFY(!scope.IsChannelVisible(0));
    QVERIFY(!scope.GetChannel(0)->visible());
    QCOMPARE(scope.GetChannelColor(0), Red);
    // Three samples take the keys 0, 1 and 2, one per sample.
    QCOMPARE(Keys(scope, 0), QCPRange(0, 2));
    const QVector<double> values = Plotted(scope, 0);
    QCOMPARE(values.size(), plotted.size());
    for (int k = 0; k < values.size(); ++k)
        QVERIFY2(Fuzzy(values[k], plotted[k]), qPrintable(QString::number(k)));
    QVERIFY(Fuzzy(scope.GetChannelMin(0), min));
    QVERIFY(Fuzzy(scope.GetChannelMax(0), max));
    QVERIFY(!scope.IsChannelZoomed(0));

    // An autoscaling axis shows its data, whatever its base range says.
    scope.SetChannelMin(0, -1000.0);
    scope.SetChannelMax(0, 1000.0);
    // Widening the base range to ±1000 changes the reported range only when autoscaling is off. So
    // the comparison to the data's range holds exactly when autoscale is true.
    QCOMPARE(Fuzzy(scope.GetChannelMin(0), min), autoscale);
    QCOMPARE(Fuzzy(scope.GetChannelMax(0), max), autoscale);
}

void TestScope::emptyDataKeepsScaling_data() {
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<int>("count");
    // Each row hands SetChannelData input that leaves no samples: a null pointer, zero or a
    // negative count.
    QTest::newRow("null data") << true << 3;
    QTest::newRow("count 0") << false << 0;
    QTest::newRow("negative count") << false << -1;
}

void TestScope::emptyDataKeepsScaling() {
    QFETCH(bool, nullData);
    QFETCH(int, count);
    const int32_t data[] = {5, -3, 12};
    for (bool autoscale : {false, true}) {
        TScope scope(nullptr);
        scope.AddChannel(Red, data, 1, 3, true, autoscale);
        // The last argument flips autoscaling, so each row covers switching from manual to
        // automatic scaling and back.
        scope.SetChannelData(0, nullData ? nullptr : data, 1, count, true, !autoscale);
        QCOMPARE(scope.GetChannel(0)->Count(), 0);
        // The curve is emptied, but the axis keeps the -3 to 12 range of the earlier data rather
        // than collapsing.
        QCOMPARE(scope.GetChannelMin(0), -3.0);
        QCOMPARE(scope.GetChannelMax(0), 12.0);
    }
}

void TestScope::channelWithoutData() {
    TScope scope(nullptr);
    scope.AddChannel(Green, nullptr, 0, 0, true, false);
    QCOMPARE(scope.GetAxisCount(), 1);
    QCOMPARE(scope.GetChannel(0)->Count(), 0);
    QVERIFY(scope.IsChannelVisible(0));
    // With no samples the axis still has a range of nonzero width.
    QVERIFY(scope.GetChannelMin(0) < scope.GetChannelMax(0));
    QImage image(400, 300, QImage::Format_RGB32);
    // Only checks that rendering a channel without data completes.
    scope.CopyToImage(image);
}

void TestScope::absentIndices() {
    const int32_t data[] = {1, 2, 3};
    TScope scope(nullptr);
    scope.AddChannel(Red, data, 1, 3, false, false);
    scope.AddChannel(Green, data, 1, 3, false, false);
    // Index 2 is one past the last channel and 5 is further out. Every getter returns a neutral
    // value for them, and every setter has to leave the two real channels untouched.
    for (int index : {2, 5}) {
        QCOMPARE(scope.GetChannelColor(index), White);
        QCOMPARE(scope.GetChannelMin(index), 0.0);
        QCOMPARE(scope.GetChannelMax(index), 0.0);
        QVERIFY(!scope.IsChannelVisible(index));
        QVERIFY(!scope.IsChannelZoomed(index));
        QVERIFY(!scope.GetChannel(index));
        QVERIFY(!scope.GetChannelAxis(index));
        scope.SetChannelVisible(index, true);
        scope.SetChannelColor(index, Blue);
        scope.SetChannelAxisLabel(index, QStringLiteral("x"));
        scope.SetChannelMin(index, -5.0);
        scope.SetChannelMax(index, 5.0);
        scope.ZoomChannel(index, -1.0, 1.0);
        scope.SetChannelData(index, data, 1, 3, true, false);
        scope.SetChannelPointsVisible(index, true);
        scope.SetChannelStepMode(index, true);
    }
    // No setter call on a missing index created an axis or a plottable.
    QCOMPARE(scope.GetAxisCount(), 2);
    QCOMPARE(scope.GetControl()->plottableCount(), 2);
    for (int index : {0, 1}) {
        QVERIFY(!scope.IsChannelVisible(index));
        QVERIFY(!scope.IsChannelZoomed(index));
        QCOMPARE(scope.GetChannelMin(index), 1.0);
        QCOMPARE(scope.GetChannelMax(index), 3.0);
    }
    QCOMPARE(scope.GetChannelColor(1), Green);
}

void TestScope::nullOwnerIsNeverShown() {
    TScope scope(nullptr);
    // Without an owner the chart has no parent widget. Show leaves it hidden.
    QVERIFY(!scope.GetControl()->parentWidget());
    QVERIFY(scope.GetControl()->isHidden());
    scope.Show();
    QVERIFY(scope.GetControl()->isHidden());
}

void TestScope::ownedChartShowsAndHides() {
    QWidget owner;
    owner.resize(640, 480);
    owner.show();
    // The scope lives in a unique_ptr so that it can be destroyed midway, before owner, to check
    // that the chart goes with it.
    auto scope = std::make_unique<TScope>(&owner);
    QCOMPARE(scope->GetControl()->parentWidget(), &owner);
    QVERIFY(!scope->GetControl()->isVisible());
    scope->Show();
    QVERIFY(scope->GetControl()->isVisible());
    scope->Hide();
    QVERIFY(!scope->GetControl()->isVisible());
    // QPointer clears itself when the QCustomPlot is deleted, so the null check proves that
    // destroying the scope deleted the chart.
    QPointer<QCustomPlot> chart = scope->GetControl();
    scope.reset();
    QVERIFY(chart.isNull());
}

void TestScope::colourVisibilityAndTitles() {
    const int32_t data[] = {1, 2, 3};
    TScope scope(nullptr);
    scope.AddChannel(Red, data, 1, 3, false, false);
    scope.SetChannelColor(0, Blue);
    QCOMPARE(scope.GetChannelColor(0), Blue);
    // The colour reaches the curve's pen and both the axis title and its tick labels.
    QCOMPARE(scope.GetChannel(0)->pen().color(), QColor(0, 0, 255));
    QCOMPARE(scope.GetChannelAxis(0)->labelColor(), QColor(0, 0, 255));
    QCOMPARE(scope.GetChannelAxis(0)->tickLabelColor(), QColor(0, 0, 255));

    scope.SetChannelVisible(0, true);
    QVERIFY(scope.IsChannelVisible(0));
    QVERIFY(scope.GetChannel(0)->visible());

    const QString title = QStringLiteral("Глубина, м");
    // Titles are passed encoded as CP1251 and read back from the axes as Unicode text.
    scope.SetChannelAxisLabel(0, Cp1251::fromUnicode(title));
    scope.SetXAxisLabel(Cp1251::fromUnicode(QStringLiteral("Время, с")));
    QImage image(800, 500, QImage::Format_RGB32);
    scope.CopyToImage(image);
    QCOMPARE(scope.GetChannelAxis(0)->label(), title);
    QCOMPARE(scope.GetControl()->xAxis->label(), QStringLiteral("Время, с"));
}

void TestScope::curveStyle() {
    const int32_t data[] = {1, 2, 3};
    TScope scope(nullptr);
    scope.AddChannel(Red, data, 1, 3, true, false);
    QVERIFY(!scope.GetChannel(0)->Steps());
    QVERIFY(!scope.GetChannel(0)->PointsVisible());
    scope.SetChannelStepMode(0, true);
    scope.SetChannelPointsVisible(0, true);
    QVERIFY(scope.GetChannel(0)->Steps());
    QVERIFY(scope.GetChannel(0)->PointsVisible());
    scope.SetChannelStepMode(0, false);
    scope.SetChannelPointsVisible(0, false);
    QVERIFY(!scope.GetChannel(0)->Steps());
    QVERIFY(!scope.GetChannel(0)->PointsVisible());
}

void TestScope::bounds() {
    QWidget owner;
    TScope scope(&owner);
    // SetBounds takes left, top, right and bottom: (10, 20, 110, 220) becomes a 100 × 200
    // rectangle at (10, 20).
    scope.SetBounds(10, 20, 110, 220);
    QCOMPARE(scope.GetControl()->geometry(), QRect(10, 20, 100, 200));
    scope.SetWidth(300);
    scope.SetHeight(150);
    // SetWidth and SetHeight resize from the same top-left corner.
    QCOMPARE(scope.GetControl()->geometry(), QRect(10, 20, 300, 150));
}

void TestScope::defaultXLabel_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("label");
    // The default label is "Cu" followed by the value truncated toward zero: 12.7 gives 12, -3.5
    // gives -3 and -0.5 gives 0, with no minus sign.
    QTest::newRow("12.7") << 12.7 << QStringLiteral("Cu12");
    QTest::newRow("-3.5") << -3.5 << QStringLiteral("Cu-3");
    QTest::newRow("-0.5") << -0.5 << QStringLiteral("Cu0");
    QTest::newRow("0") << 0.0 << QStringLiteral("Cu0");
    QTest::newRow("86399") << 86399.0 << QStringLiteral("Cu86399");
}

void TestScope::defaultXLabel() {
    QFETCH(double, x);
    QFETCH(QString, label);
    // The label starts as "12" so that each row proves the text is replaced, not appended to.
    QString text = QStringLiteral("12");
    TScope::DefaultXAxisLabel(x, text);
    QCOMPARE(text, label);
}

void TestScope::labelHandlerLabelsEveryTick() {
    const std::vector<int32_t> data = Ramp(1000, 0, 1);
    TScope scope(nullptr);
    scope.AddChannel(Red, data.data(), 1, 1000, true, false);
    QImage image(1060, 665, QImage::Format_RGB32);
    scope.CopyToImage(image);
    const QCPAxis* x = scope.GetControl()->xAxis;
    QVERIFY(x->tickVector().size() > 2);
    for (int i = 0; i < x->tickVector().size(); ++i)
        QCOMPARE(x->tickVectorLabels()[i], QStringLiteral("Cu%1").arg(qint64(x->tickVector()[i])));

    QList<double> asked;
    bool numeric = true;
    // The handler records every value it is asked about. It checks that the label it receives
    // already holds the value with no decimals, then replaces it.
    scope.SetXAxisLabelHandler([&](double value, QString& label) {
        asked.append(value);
        numeric = numeric && label == QString::number(value, 'f', 0);
        label = QStringLiteral("t%1").arg(value);
    });
    scope.CopyToImage(image);
    QVERIFY(numeric);
    // Every tick on the rendered axis was passed through the handler.
    for (double tick : x->tickVector())
        QVERIFY(asked.contains(tick));
    for (int i = 0; i < x->tickVector().size(); ++i)
        QCOMPARE(x->tickVectorLabels()[i], QStringLiteral("t%1").arg(x->tickVector()[i]));
}

void TestScope::ticksOnWholeSamplesThatFit() {
    // 86400 samples at one per key span a day of seconds.
    const std::vector<int32_t> data = Ramp(86400, 0, 1);
    for (int width : {1060, 400}) {
        TScope scope(nullptr);
        scope.AddChannel(Red, data.data(), 1, 86400, true, false);
        scope.SetXAxisLabelHandler([](double value, QString& label) {
            const int i = int(value);
            // Formats seconds as hours, minutes and seconds: 3725 gives 01:02:05.
            label = QString::asprintf("%.2d:%.2d:%.2d", i / 3600, i / 60 % 60, i % 60);
        });
        QImage image(width, 400, QImage::Format_RGB32);
        for (bool zoomed : {false, true}) {
            // The second pass zooms to 100 samples, so ticks must stay on whole samples even when
            // each sample is several pixels wide.
            if (zoomed) scope.ZoomX(1000, 1100);
            scope.CopyToImage(image);
            const QCPAxis* x = scope.GetControl()->xAxis;
            const QVector<double> ticks = x->tickVector();
            const QFontMetrics metrics(x->tickLabelFont());
            const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
            // Steps of 1, 2 and 5 leave at most two and a half times the room that the labels need.
            QVERIFY2(ticks.size() >= x->axisRect()->width() / (3 * labelWidth),
                     qPrintable(QString::number(ticks.size())));
            for (int i = 0; i < ticks.size(); ++i) {
                // Each tick sits on a whole sample key.
                QCOMPARE(ticks[i], std::floor(ticks[i]));
                if (i == 0) continue;
                const double apart = x->coordToPixel(ticks[i]) - x->coordToPixel(ticks[i - 1]);
                // Neighbouring ticks are further apart than one "00:00:00" label is wide, so
                // labels cannot overlap.
                QVERIFY2(apart > labelWidth, qPrintable(QString::number(apart)));
            }
        }
    }
}

void TestScope::zoomStates() {
    const std::vector<int32_t> longer = Ramp(500, -100, 1);
    const std::vector<int32_t> shorter = Ramp(100, 0, 10);
    TScope scope(nullptr);
    scope.AddChannel(Red, longer.data(), 1, 500, true, false);
    // The second channel has 100 samples, 0 to 990 in steps of 10, so with divider 10 its values
    // run 0 to 99.
    scope.AddChannel(Green, shorter.data(), 10, 100, false, false);

    QCOMPARE(scope.GetXMin(), 0.0);
    // The X range spans the longer channel's 500 keys, 0 to 499.
    QCOMPARE(scope.GetXMax(), 499.0);
    QVERIFY(!scope.IsXZoomed());

    scope.ZoomX(100, 250);
    QVERIFY(scope.IsXZoomed());
    QCOMPARE(scope.GetXMin(), 100.0);
    QCOMPARE(scope.GetXMax(), 250.0);
    QCOMPARE(scope.GetControl()->xAxis->range().lower, 100.0);
    // ZoomX zooms the time axis only; channel axes stay unzoomed.
    QVERIFY(!scope.IsChannelZoomed(0));

    scope.ZoomChannel(1, 2.5, 7.5);
    QVERIFY(scope.IsChannelZoomed(1));
    QCOMPARE(scope.GetChannelMin(1), 2.5);
    QCOMPARE(scope.GetChannelMax(1), 7.5);
    QCOMPARE(scope.GetChannelAxis(1)->range(), QCPRange(2.5, 7.5));

    // The base range changes underneath a zoom without showing until the zoom is undone.
    scope.SetChannelMin(1, -20.0);
    scope.SetChannelMax(1, 20.0);
    // The base range set during the zoom is stored but not shown; the channel still reports the
    // zoomed 2.5.
    QCOMPARE(scope.GetChannelMin(1), 2.5);

    scope.UnzoomAll();
    QVERIFY(!scope.IsXZoomed());
    QVERIFY(!scope.IsChannelZoomed(1));
    QCOMPARE(scope.GetXMax(), 499.0);
    // UnzoomAll brings back the base range set during the zoom, not the range before it.
    QCOMPARE(scope.GetChannelMin(1), -20.0);
    QCOMPARE(scope.GetChannelMax(1), 20.0);
    QCOMPARE(scope.GetChannelMin(0), -100.0);
    // Channel 0 runs from -100 to 399 (500 samples from -100 in steps of 1), so it falls back to
    // its data range.
    QCOMPARE(scope.GetChannelMax(0), 399.0);
}

void TestScope::mouseZoomAndDoubleClick() {
    const std::vector<int32_t> data = Ramp(1000, 0, 1);
    QWidget owner;
    owner.resize(800, 600);
    TScope scope(&owner);
    scope.AddChannel(Red, data.data(), 1, 1000, true, false);
    scope.AddChannel(Green, data.data(), 1, 1000, false, false);
    scope.SetBounds(0, 0, 800, 600);
    scope.Show();
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QCustomPlot* chart = scope.GetControl();
    chart->replot();

    const QRect plot = chart->axisRect()->rect();
    // The drag runs from a quarter to half of the plot in each direction. On X this covers keys of
    // about 250 to 500. Pixel y grows downward, so on channel 0's axis it covers values of about
    // 750 down to 500.
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
    const QPoint to = plot.topLeft() + QPoint(plot.width() / 2, plot.height() / 2);
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
    // The first short move starts the drag before the mouse moves to the end point.
    QTest::mouseMove(chart, from + QPoint(10, 10));
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, to);

    QVERIFY(scope.IsXZoomed());
    QVERIFY(scope.IsChannelZoomed(0));
    // Only the visible channel 0 is zoomed by the drag; hidden channel 1 keeps its 0 to 999 range.
    QVERIFY(!scope.IsChannelZoomed(1));
    QVERIFY(qAbs(scope.GetXMin() - 999.0 / 4) < 5.0);
    QVERIFY(qAbs(scope.GetXMax() - 999.0 / 2) < 5.0);
    QVERIFY(qAbs(scope.GetChannelMax(0) - 999.0 * 3 / 4) < 5.0);
    QVERIFY(qAbs(scope.GetChannelMin(0) - 999.0 / 2) < 5.0);
    QCOMPARE(scope.GetChannelMin(1), 0.0);

    // A double click undoes every zoom.
    QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(!scope.IsXZoomed());
    QVERIFY(!scope.IsChannelZoomed(0));
    QCOMPARE(scope.GetXMax(), 999.0);
    QCOMPARE(scope.GetChannelMax(0), 999.0);

    // Dragged past the plot's bottom right corner, the rectangle ends at the plot's edges.
    chart->replot();
    // The end point lies 40 pixels past the bottom-right corner, so X is clamped at 999 and
    // channel 0's minimum at 0.
    const QPoint beyond = chart->axisRect()->rect().bottomRight() + QPoint(40, 40);
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, to);
    QTest::mouseMove(chart, to + QPoint(10, 10));
    QTest::mouseMove(chart, beyond);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, beyond);
    QVERIFY(scope.IsXZoomed());
    QVERIFY(qAbs(scope.GetXMax() - 999.0) < 3.0);
    QVERIFY(qAbs(scope.GetChannelMin(0)) < 3.0);
}

void TestScope::renderShowsVisibleCurves() {
    const std::vector<int32_t> level(200, 50);
    const std::vector<int32_t> rising = Ramp(200, 0, 1);
    TScope scope(nullptr);
    // The three components are equal, so the colour reads the same in either byte order.
    scope.SetBackgroundColor(0x202020);
    scope.AddChannel(Red, level.data(), 1, 200, true, false);
    scope.AddChannel(Blue, rising.data(), 1, 200, false, false);
    QImage image(1060, 665, QImage::Format_RGB32);
    image.fill(Qt::white);
    scope.CopyToImage(image);

    // A pixel at the image's top-right edge shows the chart background, not the white fill.
    QCOMPARE(image.pixelColor(image.width() - 2, 2), QColor(0x20, 0x20, 0x20));
    // A channel whose samples are all equal runs through the middle of its axis.
    const QRect plot = scope.GetControl()->axisRect()->rect();
    const int middle = plot.center().y();
    int redInMiddle = 0;
    for (int y = middle - 2; y <= middle + 2; ++y)
        for (int x = plot.left() + 10; x < plot.right() - 10; ++x)
            redInMiddle += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    // Nearly every column of the plot, apart from 10-pixel margins, has a red pixel within two
    // rows of the middle.
    QVERIFY2(redInMiddle > plot.width() - 40, qPrintable(QString::number(redInMiddle)));
    // A hidden channel leaves no pixel in its colour, its axis included.
    QCOMPARE(CountColour(image, QColor(0, 0, 255)), 0);

    scope.SetChannelVisible(1, true);
    scope.CopyToImage(image);
    // The rising curve crosses the plot from its bottom left to its top right corner.
    const QRect wider = scope.GetControl()->axisRect()->rect();
    // Point a quarter in from the plot's left edge and a quarter up from its bottom, where the
    // 0–199 ramp passes when its axis spans the data. A 7 × 7 window around it allows for
    // rounding.
    const QPoint quarter(wider.left() + wider.width() / 4, wider.bottom() - wider.height() / 4);
    QVERIFY(CountColour(image.copy(QRect(quarter - QPoint(3, 3), QSize(7, 7))), QColor(0, 0, 255)) > 0);
    QVERIFY(CountColour(image, QColor(0, 0, 255)) > wider.width());
}

void TestScope::curveMatchesEverySample_data() {
    QTest::addColumn<bool>("steps");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    for (bool steps : {false, true}) {
        const char* line = steps ? "steps" : "line";
        // Rows with -1 keep the whole range. The others zoom to the step and spike at 11000–16000,
        // or to 81 samples around the spike so that samples are pixels apart.
        QTest::addRow("%s, the whole range", line) << steps << -1 << -1;
        QTest::addRow("%s, a few samples a pixel", line) << steps << 11000 << 16000;
        QTest::addRow("%s, samples pixels apart", line) << steps << SpikeAt - 40 << SpikeAt + 40;
    }
}

// A curve drawn from its columns' extremes puts its pixels where drawing every sample puts them, the
// spike included, at every zoom.
void TestScope::curveMatchesEverySample() {
    QFETCH(bool, steps);
    QFETCH(int, from);
    QFETCH(int, to);
    const std::vector<int32_t> samples = Features();
    TScope scope(nullptr);
    scope.SetBackgroundColor(White);
    scope.AddChannel(Red, samples.data(), 1, FeatureSamples, true, false);
    scope.SetChannelStepMode(0, steps);
    // Clear of the plot's borders, where a plain graph is clipped and a channel's curve is not.
    scope.ZoomChannel(0, 0.0, 1100.0);
    if (from >= 0) scope.ZoomX(from, to);

    QCustomPlot* chart = scope.GetControl();
    // The reference graph shares the chart's X axis and the channel's axis. Adaptive sampling is
    // off, so it draws every sample with QCustomPlot's own graph, in blue and 2 pixels wide.
    QCPGraph* everySample = chart->addGraph(chart->xAxis, scope.GetChannelAxis(0));
    everySample->setAdaptiveSampling(false);
    everySample->setPen(QPen(QColor(Qt::blue), 2));
    everySample->setLineStyle(steps ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    QVector<double> keys;
    QVector<double> values;
    for (int k = 0; k < FeatureSamples; ++k) {
        keys << k;
        values << samples[size_t(k)];
    }
    everySample->setData(keys, values, true);

    // Two renders of one chart: the first shows only the channel's red curve, the second only the
    // blue reference.
    everySample->setVisible(false);
    QImage drawn(1060, 665, QImage::Format_RGB32);
    scope.CopyToImage(drawn);
    scope.GetChannel(0)->setVisible(false);
    everySample->setVisible(true);
    QImage reference(1060, 665, QImage::Format_RGB32);
    scope.CopyToImage(reference);

    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    // The channel's axis, beside the plot, is in the curve's colour too.
    const QRect plot = chart->axisRect()->rect().adjusted(2, 0, -2, 0);
    // The comparison runs in both directions: red with no blue within a pixel, then blue with no
    // red within a pixel.
    const QPoint stray = StrayInk(drawn, red, reference, blue, plot);
    QVERIFY2(stray.isNull(), qPrintable(QStringLiteral("drawn without a sample near ") + Where(stray)));
    const QPoint missing = StrayInk(reference, blue, drawn, red, plot);
    QVERIFY2(missing.isNull(), qPrintable(QStringLiteral("a sample not drawn near ") + Where(missing)));
    const int spikeX = qRound(chart->xAxis->coordToPixel(SpikeAt));
    const int spikeY = qRound(scope.GetChannelAxis(0)->coordToPixel(SpikeValue));
    // The one-sample spike is drawn even when several samples share a column.
    QVERIFY(InkNear(drawn, red, spikeX, spikeY));
}

// A chart leaves out of a curve what the curves drawn over it fill: the picture is the one that every
// curve drawn whole makes.
void TestScope::overlappingCurvesDrawTheSamePicture() {
    std::vector<std::vector<int32_t>> channels;
    for (int c = 0; c < 6; ++c) {
        std::vector<int32_t> values(static_cast<size_t>(FeatureSamples));
        // A linear congruential step gives each channel its own noise; noise >> 25 keeps the top 7
        // bits, 0 to 127, added to a sine of amplitude 1000.
        uint32_t noise = 17u + uint32_t(c);
        for (int k = 0; k < FeatureSamples; ++k) {
            noise = noise * 1103515245u + 12345u;
            values[size_t(k)] = int32_t(std::sin(k * 0.001 * (c + 1)) * 1000.0) + int32_t(noise >> 25);
        }
        channels.push_back(std::move(values));
    }
    TScope scope(nullptr);
    scope.SetBackgroundColor(White);
    for (int c = 0; c < 6; ++c) {
        // Colours step by 0x202020 per channel, and odd channels divide by 10. Channel 3 alone
        // draws in steps.
        scope.AddChannel(Red + 0x202020 * c, channels[size_t(c)].data(), c % 2 ? 10 : 1, FeatureSamples, true,
                         false);
        scope.SetChannelStepMode(c, c == 3);
    }
    scope.ZoomX(100, 15000);
    QImage together(1060, 665, QImage::Format_RGB32);
    scope.CopyToImage(together);
    for (int c = 0; c < 6; ++c)
        scope.GetChannel(c)->SetStack(nullptr);
    QImage whole(1060, 665, QImage::Format_RGB32);
    scope.CopyToImage(whole);
    QCOMPARE(together, whole);
    const int plot =
        scope.GetControl()->axisRect()->rect().width() * scope.GetControl()->axisRect()->rect().height();
    // More than a quarter of the plot's area is not white, so the comparison is not between two
    // blank images.
    QVERIFY(CountColour(together, QColor(Qt::white)) < together.width() * together.height() - plot / 4);
}

// The wear window hands its chart new values of the same length and range; the chart draws them, not
// the picture it kept of the old ones.
void TestScope::newDataIsDrawn() {
    const std::vector<int32_t> rising = Ramp(100, 0, 1);
    const std::vector<int32_t> falling = Ramp(100, 99, -1);
    TScope scope(nullptr);
    scope.AddChannel(Red, rising.data(), 1, 100, true, false);
    QImage image(600, 400, QImage::Format_RGB32);
    // Three rounds alternate a rising and a falling ramp of the same length and range. A picture
    // kept from the previous data would fail MissingSamples.
    for (int round = 0; round < 3; ++round) {
        scope.SetChannelData(0, rising.data(), 1, 100, true, false);
        scope.CopyToImage(image);
        QVERIFY(CurvePixels::MissingSamples(image, scope, 0).isEmpty());
        scope.SetChannelData(0, falling.data(), 1, 100, true, false);
        scope.CopyToImage(image);
        // Value(0) reads 99, the falling ramp's first sample, so the new data was stored.
        QCOMPARE(scope.GetChannel(0)->Value(0), 99.0);
        QVERIFY(CurvePixels::MissingSamples(image, scope, 0).isEmpty());
    }
}

void TestScope::plateausAtTheEdgesShow_data() {
    QTest::addColumn<bool>("steps");
    QTest::addColumn<bool>("points");
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("line") << false << false << false;
    QTest::newRow("steps") << true << false << false;
    QTest::newRow("line with points") << false << true << false;
    QTest::newRow("steps with points, as the wear window draws") << true << true << false;
    QTest::newRow("zoomed to the data's range") << false << false << true;
}

// The axis of a channel spans its smallest to its largest value, so its plateaus lie on the plot's
// top and bottom border: the curve is drawn over the border, neither hidden under it nor cut in half.
void TestScope::plateausAtTheEdgesShow() {
    QFETCH(bool, steps);
    QFETCH(bool, points);
    QFETCH(bool, zoomed);
    std::vector<int32_t> samples(300, 50);
    std::fill(samples.begin(), samples.begin() + 100, 1000);
    // Samples are 1000 for 0–99, 50 for 100–199 and -1000 for 200–299. With divider 10 these
    // become 100, 5 and -100, so the axis spans -100 to 100.
    std::fill(samples.begin() + 200, samples.end(), -1000);
    TScope scope(nullptr);
    scope.SetBackgroundColor(White);
    scope.SetGridColor(0x000000);
    scope.AddChannel(Red, samples.data(), 10, 300, true, false);
    scope.SetChannelStepMode(0, steps);
    scope.SetChannelPointsVisible(0, points);
    if (zoomed) {
        scope.ZoomX(0, 299);
        // The zoomed row zooms exactly to the data's range, which must look the same as the
        // unzoomed view.
        scope.ZoomChannel(0, -100.0, 100.0);
    }
    QImage image(1060, 665, QImage::Format_RGB32);
    scope.CopyToImage(image);
    QCOMPARE(scope.GetChannelMax(0), 100.0);
    QCOMPARE(scope.GetChannelMin(0), -100.0);

    // The top plateau covers keys 0–99 at value 100, and the bottom one keys 200–299 at -100. Each
    // list holds the columns where the curve is absent along that stretch.
    const QList<int> top = CurvePixels::MissingAlong(image, scope, 0, 0.0, 99.0, 100.0);
    const QList<int> bottom = CurvePixels::MissingAlong(image, scope, 0, 200.0, 299.0, -100.0);
    QVERIFY2(top.isEmpty(),
             qPrintable(QStringLiteral("%1 columns, from %2").arg(top.size()).arg(top.value(0))));
    QVERIFY2(bottom.isEmpty(),
             qPrintable(QStringLiteral("%1 columns, from %2").arg(bottom.size()).arg(bottom.value(0))));
    QVERIFY(CurvePixels::MissingSamples(image, scope, 0).isEmpty());
    // Above the top border and below the bottom one the curve reaches no further than its own width.
    const QRect plot = scope.GetControl()->axisRect()->rect();
    // Rows 5 pixels outside the top and bottom borders stay free of red across the whole image
    // width.
    for (int x = 0; x < image.width(); ++x) {
        QVERIFY(image.pixelColor(x, plot.top() - 5) != QColor(Qt::red));
        QVERIFY(image.pixelColor(x, plot.bottom() + 5) != QColor(Qt::red));
    }
}

// Charts write in Tahoma, the windows' face, which the program maps to a metric twin where it is
// missing; an off-screen chart draws page pictures, whose letters are sized in pixels.
void TestScope::chartsWriteInOneFace_data() {
    QTest::addColumn<bool>("owned");
    QTest::newRow("on screen") << true;
    QTest::newRow("off screen") << false;
}

void TestScope::chartsWriteInOneFace() {
    QFETCH(bool, owned);
    QWidget owner;
    // With an owner the chart is on screen; without one it only renders to images.
    TScope scope(owned ? &owner : nullptr);
    const int32_t data[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i)
        scope.AddChannel(Red, data, 1, 3, true, false);
    QImage image(1060, 665, QImage::Format_RGB32);
    scope.CopyToImage(image);
    // The chart's own font plus the tick-label, title and selected fonts of every axis in the axis
    // rect.
    QList<QFont> fonts{scope.GetControl()->font()};
    for (QCPAxis* axis : scope.GetControl()->axisRect()->axes())
        fonts << axis->tickLabelFont() << axis->labelFont() << axis->selectedTickLabelFont()
              << axis->selectedLabelFont();
    for (const QFont& font : fonts) {
        QCOMPARE(font.family(), QStringLiteral("Tahoma"));
        // On screen, sizes are in points (8); off screen, in pixels (11).
        if (owned)
            QCOMPARE(font.pointSize(), 8);
        else
            QCOMPARE(font.pixelSize(), 11);
    }
}

void TestScope::manyAxesLeaveMostOfTheWidth_data() {
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("width");
    QTest::newRow("3 at 1060") << 3 << 1060;
    QTest::newRow("8 at 1060") << 8 << 1060;
    QTest::newRow("22 at 1060") << 22 << 1060;
    QTest::newRow("22 at 1920") << 22 << 1920;
}

void TestScope::manyAxesLeaveMostOfTheWidth() {
    QFETCH(int, visible);
    QFETCH(int, width);
    // The ramp runs from -12345 to 12630 in steps of 25. Odd channels divide by 100, so axes
    // alternate between long numbers and short decimals.
    const std::vector<int32_t> data = Ramp(1000, -12345, 25);
    TScope scope(nullptr);
    for (int i = 0; i < 22; ++i) {
        // Colours differ by one per channel. Only the first `visible` channels are shown, and
        // every one gets the same long title.
        scope.AddChannel(Red + i, data.data(), i % 2 ? 100 : 1, 1000, i < visible, false);
        scope.SetChannelAxisLabel(i, QStringLiteral("Давление в затрубье, атм"));
    }
    QImage image(width, 665, QImage::Format_RGB32);
    scope.CopyToImage(image);
    const QRect plot = scope.GetControl()->axisRect()->rect();
    // The plot keeps more than half the image width even with all 22 axes at 1060 pixels.
    QVERIFY2(plot.width() > width / 2, qPrintable(QString::number(plot.width())));
    // Every visible axis keeps its numbers and its title.
    for (int i = 0; i < visible; ++i) {
        const QCPAxis* axis = scope.GetChannelAxis(i);
        // Each visible axis, with its outward ticks, lies wholly to the left of the plot.
        QVERIFY(axis->offset() + axis->tickLengthOut() < plot.left());
        const QVector<QString> labels = axis->tickVectorLabels();
        // The title counts as kept if the axis has a label, or if the joined tick labels contain
        // its first word.
        const bool titled = !axis->label().isEmpty() ||
                            QStringList(labels).join(QString()).contains(QStringLiteral("Давление"));
        QVERIFY2(titled, qPrintable(QString::number(i)));
        // At least two tick labels start with a digit or a minus sign, so the axis still shows
        // numbers.
        QVERIFY(std::count_if(labels.begin(), labels.end(), [](const QString& l) {
                    return !l.isEmpty() && (l.at(0).isDigit() || l.at(0) == '-');
                }) >= 2);
    }
}

QTEST_MAIN(TestScope)
#include "tst_scope.moc"
