#pragma once

#include <qcustomplot.h>

// The curve of one channel. With a pen wider than a pixel it draws its line as separate segments:
// the raster engine fills wide segments many times faster than it strokes a wide joined line, and the
// square ends of the segments close the joints. A curve along an edge of the plot (a channel at the
// end of its range) is drawn whole, not cut in half there: its clip reaches past the plot by half its
// line or point marks.
class ChannelCurve : public QCPGraph {
public:
    ChannelCurve(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    QRect clipRect() const override;
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};
