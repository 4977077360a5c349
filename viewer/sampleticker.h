#pragma once

#include <qcustomplot.h>

#include <QString>

#include <functional>

// The ticks of a chart's X axis of sample indices: on whole indices, as many as their labels leave
// room for, each labelled by the chart's label handler.
class SampleTicker : public QCPAxisTicker {
public:
    // The handler receives the tick's value and the control's own numeric label, which it may replace.
    using LabelHandler = std::function<void(double x, QString& label)>;

    explicit SampleTicker(QCPAxis* axis);

    void SetLabelHandler(LabelHandler handler);

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    int WidestLabel(const QCPRange& range);

    QCPAxis* Axis;
    LabelHandler Handler;
};
