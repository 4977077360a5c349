/*
 * Widens the graph's clip rectangle on every side by half the pen width, rounded up: a 2-pixel pen
 * gives 1 pixel each way.
 */
#include "livecurve.h"

#include <cmath>

LiveCurve::LiveCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

QRect LiveCurve::clipRect() const {
    const int reach = int(std::ceil(pen().widthF() / 2));
    return QCPGraph::clipRect().adjusted(-reach, -reach, reach, reach);
}
