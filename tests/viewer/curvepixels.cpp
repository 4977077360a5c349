/*
 * Checks a rendered chart picture against the positions its axes give. PixelOf maps a key through
 * the X axis and a value through the channel's own axis, rounds the result and shifts it by
 * origin. Inked then looks for the curve's exact pen colour in a box around that pixel.
 * MissingSamples applies this to every sample shown, and MissingAlong applies it to each column of
 * one row.
 */
#include "curvepixels.h"

#include "channelcurve.h"
#include "tscope.h"

#include <qcustomplot.h>

#include <QImage>

#include <cmath>

namespace CurvePixels {

namespace {

bool Inked(const QImage& picture, const QColor& colour, QPoint at, int across, int down) {
    // The box is (2*across+1) by (2*down+1) pixels, so a reach of 2 tests 25 of them. Points
    // outside the picture are skipped rather than read.
    for (int y = at.y() - down; y <= at.y() + down; ++y)
        for (int x = at.x() - across; x <= at.x() + across; ++x)
            if (picture.rect().contains(x, y) && picture.pixelColor(x, y) == colour) return true;
    return false;
}

QPoint PixelOf(const TScope& scope, int index, double key, double value, QPoint origin) {
    const double x = scope.GetControl()->xAxis->coordToPixel(key);
    const double y = scope.GetChannelAxis(index)->coordToPixel(value);
    // lround rounds halves away from zero, so 10.5 becomes pixel 11.
    return origin + QPoint(int(std::lround(x)), int(std::lround(y)));
}

} // namespace

QList<double> MissingSamples(const QImage& picture, const TScope& scope, int index, QPoint origin,
                             int reach) {
    const ChannelCurve* curve = scope.GetChannel(index);
    const QColor colour = curve->pen().color();
    const QCPRange keys = scope.GetControl()->xAxis->range();
    const QCPRange values = scope.GetChannelAxis(index)->range();
    QList<double> missing;
    // The key of each sample is its index k.
    for (int32_t k = 0; k < curve->Count(); ++k) {
        const double value = curve->Value(k);
        // A sample outside the shown key or value range is left out, because the axes place it off
        // the plot.
        if (!keys.contains(double(k)) || !values.contains(value)) continue;
        if (!Inked(picture, colour, PixelOf(scope, index, double(k), value, origin), reach, reach))
            missing << double(k);
    }
    return missing;
}

QList<int> MissingAlong(const QImage& picture, const TScope& scope, int index, double first, double last,
                        double value, QPoint origin, int reach) {
    const QColor colour = scope.GetChannel(index)->pen().color();
    const QPoint from = PixelOf(scope, index, first, value, origin);
    const QPoint to = PixelOf(scope, index, last, value, origin);
    QList<int> missing;
    // When to.x() is less than from.x(), no column is tested and the list stays empty.
    for (int x = from.x(); x <= to.x(); ++x)
        if (!Inked(picture, colour, QPoint(x, from.y()), 0, reach)) missing << x;
    return missing;
}

} // namespace CurvePixels
