#pragma once

#include <qcustomplot.h>

#include <cstdint>
#include <memory>

class ChannelSeries;

// The curve of one chart channel: sample k of its series at X = k, divided by the divider when that is
// 2 or more. Where the samples in view lie at least two to a pixel column on average, each column draws
// the first, smallest, largest and last sample it covers, found through the series' block extremes, so
// a frame costs what its pixels cost, not what the samples do; that is the picture QCustomPlot's graph
// draws with adaptive sampling, so a one-sample spike shows at any zoom. Sparser samples are drawn
// one by one, joined by lines or steps, with or without point marks.
//
// A pen wider than a pixel draws the line as separate segments: the raster engine fills wide
// segments many times faster than it strokes a wide joined line, and the square ends of the segments
// close the joints. A curve along an edge of the plot (a channel at the end of its range) is drawn
// whole, not cut in half there: its clip reaches past the plot by half its line or point marks.
class ChannelCurve : public QCPAbstractPlottable {
public:
    ChannelCurve(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // Null empties the curve.
    void SetSeries(std::shared_ptr<const ChannelSeries> series, int32_t divider);
    const ChannelSeries* Series() const { return Samples.get(); }
    int32_t Count() const;
    // The value drawn for sample index, which must be below Count.
    double Value(int32_t index) const;

    // Steps hold each value up to the next sample; otherwise samples are joined by straight lines.
    void SetSteps(bool steps);
    bool Steps() const { return StepLine; }
    void SetPointsVisible(bool visible);
    bool PointsVisible() const { return !Points.isNone(); }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    struct Visible {
        int32_t Begin;
        int32_t End;
    };

    Visible VisibleSamples() const;
    bool Dense(Visible samples) const;
    QVector<QCPGraphData> LineData(Visible samples) const;
    QVector<QCPGraphData> PointData(Visible samples) const;
    QVector<QPointF> LinePixels(const QVector<QCPGraphData>& data) const;
    void DrawLine(QCPPainter* painter, const QVector<QPointF>& lines) const;
    void DrawPoints(QCPPainter* painter, const QVector<QCPGraphData>& points) const;

    std::shared_ptr<const ChannelSeries> Samples;
    double Scale = 1.0;
    bool StepLine = false;
    QCPScatterStyle Points;
};
