#pragma once

#include <qcustomplot.h>

// A live chart channel's curve. It is drawn as far out as its pen reaches past the plot, so that a
// curve at the top or bottom of its range shows its whole width along the plot's border.
class LiveCurve : public QCPGraph {
public:
    LiveCurve(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    QRect clipRect() const override;
};
