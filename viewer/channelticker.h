#pragma once

#include <qcustomplot.h>

#include <QString>

// The ticks of a channel's Y axis, on the chart's horizontal grid divisions so that every channel axis
// labels the same grid lines. A crowded chart labels every second line, leaving out the two outer
// ones whose numbers would run past the plot, and may carry the axis title among the numbers, at the
// middle line, so that the title takes no width of its own.
class ChannelTicker : public QCPAxisTicker {
public:
    static constexpr int Divisions = 8;

    explicit ChannelTicker(QCPAxis* axis);

    // 1 labels every line; 2 the odd ones.
    void SetLabelStep(int step);
    // An empty title leaves the middle line to its number; the axis then shows its own label, if any.
    void SetTitleInside(const QString& title);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    void PlaceTitle(const QVector<double>& ticks, QVector<QString>& labels) const;

    QCPAxis* Axis;
    int LabelStep = 1;
    QString Title;
};
