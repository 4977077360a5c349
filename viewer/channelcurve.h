#pragma once

#include <qcustomplot.h>

// The curve of one channel. With a pen wider than a pixel it draws its line as separate segments:
// the raster engine fills wide segments many times faster than it strokes a wide joined line, and the
// square ends of the segments close the joints.
class ChannelCurve : public QCPGraph {
public:
    ChannelCurve(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};
