#pragma once

#include <QColor>
#include <QList>
#include <QPoint>

class QImage;
class TScope;

// Whether a chart's curve stands where its axes put it, read in the curve's own colour: curves are
// drawn without antialiasing, so their pixels have that colour exactly, whatever the fonts of the
// machine moved the plot to. Positions come from the chart's last layout, the one that drew the
// picture; origin is where the chart's top left corner lies in the picture.
namespace CurvePixels {

// The samples of the channel within the ranges shown whose pixel, or one within reach of it, is not
// in the curve's colour.
QList<double> MissingSamples(const QImage& picture, const TScope& scope, int index, QPoint origin = {},
                             int reach = 2);

// The columns from..to of a level run of the channel at value, between the X values first and last,
// that hold no pixel of the curve's colour within reach above or below its row.
QList<int> MissingAlong(const QImage& picture, const TScope& scope, int index, double first, double last,
                        double value, QPoint origin = {}, int reach = 2);

} // namespace CurvePixels
