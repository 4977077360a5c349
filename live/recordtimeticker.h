#pragma once

#include <qcustomplot.h>

#include <functional>

// The live chart's X ticks: numbered as the chart numbers them, then handed to the window, which
// puts the time of day of the sample under each tick that falls on one.
class RecordTimeTicker : public QCPAxisTicker {
public:
    using LabelHandler = std::function<void(double tick, QString& text)>;

    explicit RecordTimeTicker(LabelHandler handler);

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    LabelHandler Handler;
};
