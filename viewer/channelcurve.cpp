#include "channelcurve.h"

#include "channelseries.h"
#include "curvestack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double PointSize = 5.0;

bool Finite(const QPointF& point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

int32_t ClampedIndex(double index, int32_t count) {
    return int32_t(std::clamp(index, 0.0, double(count)));
}

// The runs of samples that share a pixel column, as QCustomPlot's adaptive sampling forms them: a run
// starts at a sample and takes the samples after it whose keys lie less than a pixel past the left edge
// of that sample's column.
class ColumnRuns {
public:
    ColumnRuns(const QCPAxis& keyAxis, int32_t first)
        : Axis(keyAxis), Reversed(keyAxis.pixelOrientation() == -1 ? 1 : 0) {
        Start(first);
        Width = std::abs(StartKey - Axis.pixelToCoord(Axis.coordToPixel(StartKey) + Axis.pixelOrientation()));
    }

    void Start(int32_t first) {
        const double pixel =
            std::clamp(Axis.coordToPixel(double(first)) + Reversed, double(INT_MIN), double(INT_MAX));
        StartKey = Axis.pixelToCoord(int(pixel));
    }
    // The end of the run that starts at first, end at most.
    int32_t End(int32_t first, int32_t end) const {
        const double next = std::ceil(StartKey + Width);
        return std::max(first + 1, ClampedIndex(std::isfinite(next) ? next : double(end), end));
    }

    double StartKey = 0.0;
    double Width = 0.0;

private:
    const QCPAxis& Axis;
    int Reversed;
};

// The pixels that a run of bars covers, column by column. Bars that follow one another along the
// curve share the pixels of their common point and move only rightwards, so in every column the bars
// of a run cover one unbroken span of rows, whichever bars reach it.
class ColumnSpans {
public:
    // A bar over the columns left to right and the rows top to bottom, all included, that follows the
    // previous one; a bar that starts left of it begins a new run.
    void Add(int left, int top, int right, int bottom, QVector<QRect>& rects) {
        if (!Rows.empty() && left < Left) Flush(rects);
        if (Rows.empty()) First = left;
        Left = left;
        for (int x = left; x <= right; ++x) {
            const size_t at = size_t(x - First);
            if (at >= Rows.size()) {
                Rows.push_back({top, bottom});
            } else {
                Rows[at].first = std::min(Rows[at].first, top);
                Rows[at].second = std::max(Rows[at].second, bottom);
            }
        }
    }
    // Ends the run: its columns as rectangles, neighbours of equal span in one.
    void Flush(QVector<QRect>& rects) {
        for (size_t at = 0; at < Rows.size();) {
            size_t next = at + 1;
            while (next < Rows.size() && Rows[next] == Rows[at])
                ++next;
            rects.append(QRect(QPoint(First + int(at), Rows[at].first),
                               QPoint(First + int(next) - 1, Rows[at].second)));
            at = next;
        }
        Rows.clear();
    }

private:
    int First = 0;
    int Left = 0;
    std::vector<std::pair<int, int>> Rows;
};

} // namespace

ChannelCurve::ChannelCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setSelectable(QCP::stNone);
    Touch();
}

// Revisions are never given twice in a run, so that no curve's look is taken for another's.
void ChannelCurve::Touch() {
    static uint64_t last = 0;
    Revision = ++last;
}

void ChannelCurve::SetSeries(std::shared_ptr<const ChannelSeries> series, int32_t divider) {
    Samples = std::move(series);
    Scale = divider < 2 ? 1.0 : double(divider);
    Touch();
}

int32_t ChannelCurve::Count() const {
    return Samples ? Samples->Count() : 0;
}

double ChannelCurve::Value(int32_t index) const {
    return double(Samples->Sample(index)) / Scale;
}

void ChannelCurve::SetSteps(bool steps) {
    StepLine = steps;
    Touch();
}

void ChannelCurve::SetPointsVisible(bool visible) {
    Points = visible ? QCPScatterStyle(QCPScatterStyle::ssDisc, PointSize)
                     : QCPScatterStyle(QCPScatterStyle::ssNone);
    Touch();
}

double ChannelCurve::selectTest(const QPointF&, bool, QVariant*) const {
    return -1.0;
}

QCPRange ChannelCurve::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
    const int32_t count = Count();
    const double first = inSignDomain == QCP::sdPositive ? 1.0 : 0.0;
    foundRange = inSignDomain != QCP::sdNegative && double(count - 1) >= first;
    return foundRange ? QCPRange(first, double(count - 1)) : QCPRange();
}

QCPRange ChannelCurve::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                     const QCPRange& inKeyRange) const {
    foundRange = false;
    const int32_t count = Count();
    int32_t first = 0;
    int32_t last = count;
    if (inKeyRange != QCPRange()) {
        first = ClampedIndex(std::ceil(inKeyRange.lower), count);
        last = ClampedIndex(std::floor(inKeyRange.upper) + 1.0, count);
    }
    if (first >= last) return QCPRange();
    if (inSignDomain == QCP::sdBoth) {
        int32_t lo = 0;
        int32_t hi = 0;
        Samples->Extremes(first, last, lo, hi);
        foundRange = true;
        return QCPRange(double(lo) / Scale, double(hi) / Scale);
    }
    QCPRange range;
    for (int32_t k = first; k < last; ++k) {
        const double value = Value(k);
        if ((inSignDomain == QCP::sdPositive) != (value > 0.0) || value == 0.0) continue;
        range = foundRange ? QCPRange(std::min(range.lower, value), std::max(range.upper, value))
                           : QCPRange(value, value);
        foundRange = true;
    }
    return range;
}

QRect ChannelCurve::clipRect() const {
    const double line = mPen.style() == Qt::NoPen ? 0.0 : std::max(1.0, mPen.widthF());
    const double marks = Points.isNone() ? 0.0 : Points.size();
    const int reach = int(std::ceil(std::max(line, marks) / 2.0));
    return QCPAbstractPlottable::clipRect().adjusted(-reach, -reach, reach, reach);
}

void ChannelCurve::SetStack(CurveStack* stack) {
    Shared = stack;
}

bool ChannelCurve::Drawable() const {
    return Samples && mKeyAxis && mValueAxis && mKeyAxis->range().size() > 0;
}

// As the chart's layers set the painter: a plottable is antialiased unless the chart says otherwise.
bool ChannelCurve::Antialiased() const {
    if (mParentPlot && mParentPlot->notAntialiasedElements().testFlag(QCP::aePlottables)) return false;
    if (mParentPlot && mParentPlot->antialiasedElements().testFlag(QCP::aePlottables)) return true;
    return antialiased();
}

bool ChannelCurve::Opaque() const {
    return mPen.style() == Qt::SolidLine && mPen.color().alpha() == 255;
}

ChannelCurve::Look ChannelCurve::CurrentLook() const {
    Look look;
    look.Revision = Revision;
    if (mKeyAxis) {
        look.Keys = mKeyAxis->range();
        look.KeysReversed = mKeyAxis->rangeReversed();
        look.Plot = mKeyAxis->axisRect() ? mKeyAxis->axisRect()->rect() : QRect();
    }
    if (mValueAxis) {
        look.Values = mValueAxis->range();
        look.ValuesReversed = mValueAxis->rangeReversed();
    }
    look.Clip = clipRect();
    look.Pen = mPen;
    look.Steps = StepLine;
    look.Points = !Points.isNone();
    look.Antialiased = Antialiased();
    return look;
}

// The chart clips each of its layerables to its clip rectangle moved up a pixel.
ChannelCurve::Trace ChannelCurve::MakeTrace() const {
    Trace trace;
    trace.Painted = clipRect().translated(0, -1);
    if (!Drawable()) return trace;
    const Visible samples = VisibleSamples();
    if (samples.Begin >= samples.End) return trace;
    if (mPen.style() != Qt::NoPen && mPen.color().alpha() != 0)
        TraceLine(LinePixels(LineData(samples)), trace);
    if (!Points.isNone()) {
        for (const QCPGraphData& point : PointData(samples))
            trace.Marks.append(
                QPointF(mKeyAxis->coordToPixel(point.key), mValueAxis->coordToPixel(point.value)));
    }
    return trace;
}

void ChannelCurve::draw(QCPPainter* painter) {
    if (!Drawable()) return;
    if (Shared)
        Paint(painter, Shared->TraceOf(*this));
    else
        Paint(painter, MakeTrace());
}

void ChannelCurve::Paint(QCPPainter* painter, const Trace& trace) const {
    if (trace.Bars) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(mPen.color());
        painter->drawRects(trace.Fills);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(mPen);
        painter->drawLines(trace.Segments);
    } else if (trace.Polyline.size() >= 2) {
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(trace.Polyline.constData(), int(trace.Polyline.size()));
    }
    if (trace.Marks.isEmpty()) return;
    applyScattersAntialiasingHint(painter);
    Points.applyTo(painter, mPen);
    for (const QPointF& mark : trace.Marks)
        Points.drawShape(painter, mark.x(), mark.y());
}

void ChannelCurve::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    const double middle = rect.top() + rect.height() / 2.0;
    painter->drawLine(QLineF(rect.left(), middle, rect.right(), middle));
}

// The samples in view and one beyond either end, through which the line leaves the plot.
ChannelCurve::Visible ChannelCurve::VisibleSamples() const {
    const QCPRange range = mKeyAxis->range();
    const int32_t count = Count();
    int32_t begin = ClampedIndex(std::ceil(range.lower), count);
    int32_t end = ClampedIndex(std::floor(range.upper) + 1.0, count);
    if (begin > 0) --begin;
    if (end < count) ++end;
    return Visible{begin, end};
}

bool ChannelCurve::Dense(Visible samples) const {
    const double span =
        std::abs(mKeyAxis->coordToPixel(samples.Begin) - mKeyAxis->coordToPixel(samples.End - 1));
    return samples.End - samples.Begin >= 2.0 * span + 2.0;
}

// Per run of samples in one pixel column its smallest and largest value, led by its first value when
// the line comes from further than a pixel away and closed by its last when it goes on further.
QVector<QCPGraphData> ChannelCurve::LineData(Visible samples) const {
    QVector<QCPGraphData> data;
    if (!Dense(samples)) {
        data.reserve(samples.End - samples.Begin);
        for (int32_t k = samples.Begin; k < samples.End; ++k)
            data.append(QCPGraphData(double(k), Value(k)));
        return data;
    }
    // The runs are found first, so that the samples of the runs ahead are on their way from memory
    // while a run's extremes are worked out.
    struct Run {
        int32_t First;
        double StartKey;
    };
    std::vector<Run> found;
    ColumnRuns runs(*mKeyAxis, samples.Begin);
    const double width = runs.Width;
    for (int32_t first = samples.Begin; first < samples.End; first = runs.End(first, samples.End)) {
        runs.Start(first);
        found.push_back(Run{first, runs.StartKey});
    }
    constexpr size_t Ahead = 8;
    double lastEnd = found.front().StartKey;
    for (size_t r = 0; r < found.size(); ++r) {
        if (r + Ahead < found.size()) Samples->Prefetch(found[r + Ahead].First);
        const int32_t first = found[r].First;
        const int32_t end = r + 1 < found.size() ? found[r + 1].First : samples.End;
        const double start = found[r].StartKey;
        if (end - first >= 2) {
            int32_t lo = 0;
            int32_t hi = 0;
            Samples->Extremes(first, end, lo, hi);
            if (lastEnd < start - width) data.append(QCPGraphData(start + width * 0.2, Value(first)));
            data.append(QCPGraphData(start + width * 0.25, double(lo) / Scale));
            data.append(QCPGraphData(start + width * 0.75, double(hi) / Scale));
            if (end < samples.End && start + width * 2.0 < double(end))
                data.append(QCPGraphData(start + width * 0.8, Value(end - 1)));
        } else {
            data.append(QCPGraphData(double(first), Value(first)));
        }
        lastEnd = double(end - 1);
    }
    return data;
}

// Per run of samples in one pixel column, those inside the value range at its extremes and about one
// for every four pixels between them. Only the wear window shows marks, on one sample a metre, so
// reading every sample in view costs little.
QVector<QCPGraphData> ChannelCurve::PointData(Visible samples) const {
    QVector<QCPGraphData> data;
    if (!Dense(samples)) {
        for (int32_t k = samples.Begin; k < samples.End; ++k)
            data.append(QCPGraphData(double(k), Value(k)));
        return data;
    }
    const QCPRange values = mValueAxis->range();
    const auto inside = [&values](double v) { return v > values.lower && v < values.upper; };
    ColumnRuns runs(*mKeyAxis, samples.Begin);
    for (int32_t first = samples.Begin;;) {
        const int32_t end = runs.End(first, samples.End);
        if (end - first >= 2) {
            double lo = Value(first);
            double hi = lo;
            int32_t loAt = first;
            int32_t hiAt = first;
            for (int32_t k = first + 1; k < end; ++k) {
                const double v = Value(k);
                if (v < lo && inside(v)) {
                    lo = v;
                    loAt = k;
                } else if (v > hi && inside(v)) {
                    hi = v;
                    hiAt = k;
                }
            }
            const double pixels = std::abs(mValueAxis->coordToPixel(lo) - mValueAxis->coordToPixel(hi));
            const double every = double(end - first) / (pixels / 4.0);
            const int step = std::isfinite(every) && every < INT_MAX ? std::max(1, qRound(every)) : 1;
            for (int32_t k = first; k < end; ++k) {
                const double v = Value(k);
                if (((k - first) % step == 0 || k == loAt || k == hiAt) && inside(v))
                    data.append(QCPGraphData(double(k), v));
            }
        } else if (inside(Value(first))) {
            data.append(QCPGraphData(double(first), Value(first)));
        }
        if (end >= samples.End) break;
        first = end;
        runs.Start(first);
    }
    return data;
}

QVector<QPointF> ChannelCurve::LinePixels(const QVector<QCPGraphData>& data) const {
    QVector<QPointF> lines;
    if (data.isEmpty()) return lines;
    const bool reversed = mKeyAxis->rangeReversed();
    const auto at = [&data, reversed](qsizetype i) { return data[reversed ? data.size() - 1 - i : i]; };
    if (!StepLine) {
        lines.resize(data.size());
        for (qsizetype i = 0; i < data.size(); ++i)
            lines[i] = QPointF(mKeyAxis->coordToPixel(at(i).key), mValueAxis->coordToPixel(at(i).value));
        return lines;
    }
    lines.resize(data.size() * 2);
    double last = mValueAxis->coordToPixel(at(0).value);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const double x = mKeyAxis->coordToPixel(at(i).key);
        lines[i * 2] = QPointF(x, last);
        last = mValueAxis->coordToPixel(at(i).value);
        lines[i * 2 + 1] = QPointF(x, last);
    }
    return lines;
}

// A dense curve is mostly steps within a pixel column or to the next one, which are filled as bars as
// wide as the pen; longer steps are drawn as wide segments. The bars overlap each other many times
// over, so each column of a run of them is filled once, over the rows they cover in it.
void ChannelCurve::TraceLine(const QVector<QPointF>& lines, Trace& trace) const {
    if (lines.size() < 2) return;
    trace.Bars = mPen.widthF() > 1.0 && mPen.style() == Qt::SolidLine && !Antialiased();
    if (!trace.Bars) {
        trace.Polyline = lines;
        return;
    }
    const double half = mPen.widthF() / 2.0;
    ColumnSpans spans;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QPointF& from = lines[i - 1];
        const QPointF& to = lines[i];
        if (!Finite(from) || !Finite(to) || std::abs(to.x() - from.x()) > 1.0) {
            spans.Flush(trace.Fills);
            if (Finite(from) && Finite(to)) trace.Segments.append(QLineF(from, to));
            continue;
        }
        spans.Add(qRound(std::min(from.x(), to.x()) - half), qRound(std::min(from.y(), to.y()) - half),
                  qRound(std::max(from.x(), to.x()) + half) - 1,
                  qRound(std::max(from.y(), to.y()) + half) - 1, trace.Fills);
    }
    spans.Flush(trace.Fills);
}
