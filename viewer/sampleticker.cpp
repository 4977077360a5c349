#include "sampleticker.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// Between two labels at least this many average characters stay free.
constexpr int LabelGap = 3;
constexpr int LabelProbes = 5;

// The smallest whole step of the series 1, 2, 5, 10, 20, 50, ... that is not below raw.
double WholeStep(double raw) {
    if (!(raw > 1.0)) return 1.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double mantissa = raw / magnitude;
    const double nice = mantissa <= 1.0 ? 1.0 : mantissa <= 2.0 ? 2.0 : mantissa <= 5.0 ? 5.0 : 10.0;
    return std::max(1.0, std::round(nice * magnitude));
}

} // namespace

SampleTicker::SampleTicker(QCPAxis* axis) : Axis(axis) {}

void SampleTicker::SetLabelHandler(LabelHandler handler) {
    Handler = std::move(handler);
}

double SampleTicker::getTickStep(const QCPRange& range) {
    const QFontMetrics metrics(Axis->tickLabelFont());
    const int room = WidestLabel(range) + LabelGap * metrics.averageCharWidth();
    const int length = Axis->axisRect() ? Axis->axisRect()->width() : 0;
    const int fit = std::max(1, length / std::max(1, room));
    return WholeStep(range.size() / fit);
}

int SampleTicker::getSubTickCount(double) {
    return 0;
}

QString SampleTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) {
    QString label = QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    if (Handler) Handler(tick, label);
    return label;
}

// Labels differ in width with their value (times of day hardly do, numbers do), so a few are measured
// across the range.
int SampleTicker::WidestLabel(const QCPRange& range) {
    const QFontMetrics metrics(Axis->tickLabelFont());
    const QLocale locale = Axis->parentPlot()->locale();
    const QChar format = Axis->numberFormat().isEmpty() ? QChar('g') : Axis->numberFormat().at(0);
    int widest = 0;
    for (int i = 0; i < LabelProbes; ++i) {
        const double x = std::floor(range.lower + range.size() * i / (LabelProbes - 1));
        widest = std::max(
            widest, metrics.horizontalAdvance(getTickLabel(x, locale, format, Axis->numberPrecision())));
    }
    return widest;
}
