#include "channelcurve.h"

#include <algorithm>
#include <cmath>

namespace {

bool Finite(const QPointF& point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

ChannelCurve::ChannelCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

QRect ChannelCurve::clipRect() const {
    const double line = mPen.style() == Qt::NoPen ? 0.0 : std::max(1.0, mPen.widthF());
    const double marks = mScatterStyle.isNone() ? 0.0 : mScatterStyle.size();
    const int reach = int(std::ceil(std::max(line, marks) / 2.0));
    return QCPGraph::clipRect().adjusted(-reach, -reach, reach, reach);
}

// A dense curve is mostly steps within a pixel column or to the next one, which are filled as bars as
// wide as the pen; longer steps are drawn as wide segments.
void ChannelCurve::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    const QPen pen = painter->pen();
    if (pen.widthF() <= 1.0 || pen.style() != Qt::SolidLine || painter->antialiasing()) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    if (pen.color().alpha() == 0 || lines.size() < 2) return;
    const double half = pen.widthF() / 2.0;
    QVector<QRect> bars;
    QVector<QLineF> segments;
    bars.reserve(lines.size() - 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QPointF& from = lines[i - 1];
        const QPointF& to = lines[i];
        // A gap in the data (not a number) breaks the line.
        if (!Finite(from) || !Finite(to)) continue;
        if (std::abs(to.x() - from.x()) > 1.0) {
            segments.append(QLineF(from, to));
            continue;
        }
        const int left = qRound(std::min(from.x(), to.x()) - half);
        const int top = qRound(std::min(from.y(), to.y()) - half);
        const int right = qRound(std::max(from.x(), to.x()) + half);
        const int bottom = qRound(std::max(from.y(), to.y()) + half);
        bars.append(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(pen.color());
    painter->drawRects(bars);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    painter->drawLines(segments);
}
