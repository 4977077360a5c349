#pragma once

#include <qcustomplot.h>

#include <cstdint>
#include <memory>

class ChannelSeries;
class CurveStack;

// The curve of one chart channel: sample k of its series at X = k, divided by the divider when that is
// 2 or more. Where the samples in view lie at least two to a pixel column on average, each column draws
// the first, smallest, largest and last sample it covers, found through the series' block extremes, so
// a frame costs what its pixels cost, not what the samples do; that is the picture QCustomPlot's graph
// draws with adaptive sampling, so a one-sample spike shows at any zoom. Sparser samples are drawn
// one by one, joined by lines or steps, with or without point marks.
//
// A pen wider than a pixel draws the line as separate segments: the raster engine fills wide
// segments many times faster than it strokes a wide joined line, and the square ends of the segments
// close the joints; the many short ones of dense samples are filled as bars, column by column. A curve along
// an edge of the plot (a channel at the end of its range) is drawn whole, not cut in half there: its clip
// reaches past the plot by half its line or point marks.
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

    // What the curve draws in a frame, in the chart's pixels: the line either as filled bars and wide
    // segments or as one polyline, and the point marks; Painted is the clip the chart draws it in.
    struct Trace {
        bool Bars = false;
        QVector<QRect> Fills;
        QVector<QLineF> Segments;
        QVector<QPointF> Polyline;
        QVector<QPointF> Marks;
        QRect Painted;
    };
    // Whatever a trace is made of: equal looks make equal traces.
    struct Look {
        // Changes with the series, the divider and the line style, never to a value it had, so that a
        // series made anew where an old one lay is not taken for it.
        uint64_t Revision = 0;
        QCPRange Keys;
        QCPRange Values;
        bool KeysReversed = false;
        bool ValuesReversed = false;
        QRect Plot;
        QRect Clip;
        QPen Pen;
        bool Steps = false;
        bool Points = false;
        bool Antialiased = false;
        bool operator==(const Look& other) const = default;
    };
    // The trace for the axes as they are laid out now.
    Trace MakeTrace() const;
    Look CurrentLook() const;
    // Whether the bars of the trace hide what lies under them.
    bool Opaque() const;
    // The curves of the chart share their traces through the stack, which leaves out of each the
    // pixels that the curves above it fill; null draws the curve on its own.
    void SetStack(CurveStack* stack);
    CurveStack* Stack() const { return Shared; }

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

    void Touch();
    bool Antialiased() const;
    bool Drawable() const;
    Visible VisibleSamples() const;
    bool Dense(Visible samples) const;
    QVector<QCPGraphData> LineData(Visible samples) const;
    QVector<QCPGraphData> PointData(Visible samples) const;
    QVector<QPointF> LinePixels(const QVector<QCPGraphData>& data) const;
    void TraceLine(const QVector<QPointF>& lines, Trace& trace) const;
    void Paint(QCPPainter* painter, const Trace& trace) const;

    std::shared_ptr<const ChannelSeries> Samples;
    double Scale = 1.0;
    bool StepLine = false;
    QCPScatterStyle Points;
    CurveStack* Shared = nullptr;
    uint64_t Revision = 0;
};
