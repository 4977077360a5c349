#include "channelticker.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// Free pixels between the title and the numbers beside it.
constexpr double TitleGap = 6.0;

} // namespace

ChannelTicker::ChannelTicker(QCPAxis* axis) : Axis(axis) {}

void ChannelTicker::SetLabelStep(int step) {
    LabelStep = std::max(1, step);
}

void ChannelTicker::SetTitleInside(const QString& title) {
    Title = title;
}

void ChannelTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                             QVector<double>& ticks, QVector<double>* subTicks,
                             QVector<QString>* tickLabels) {
    ticks.resize(Divisions + 1);
    for (int i = 0; i <= Divisions; ++i) {
        const double value = range.lower + range.size() * i / Divisions;
        // A line that should lie on zero must not be labelled "-0.00" for a rounding residue.
        ticks[i] = std::abs(value) < range.size() * 1e-9 ? 0.0 : value;
    }
    if (subTicks) subTicks->clear();
    if (!tickLabels) return;
    tickLabels->resize(Divisions + 1);
    for (int i = 0; i <= Divisions; ++i)
        (*tickLabels)[i] = i % LabelStep == LabelStep / 2
                               ? getTickLabel(ticks[i], locale, formatChar, precision)
                               : QString();
    if (!Title.isEmpty()) PlaceTitle(ticks, *tickLabels);
}

// The title stands at the middle line, cut to half the axis' length; the numbers it would run into give
// way to it.
void ChannelTicker::PlaceTitle(const QVector<double>& ticks, QVector<QString>& labels) const {
    const QFontMetrics metrics(Axis->tickLabelFont());
    const int length = Axis->axisRect() ? Axis->axisRect()->height() : 0;
    const int middle = Divisions / 2;
    labels[middle] = metrics.elidedText(Title, Qt::ElideRight, std::max(0, int(length / 2 - 2 * TitleGap)));
    const double centre = Axis->coordToPixel(ticks[middle]);
    const double reach = metrics.horizontalAdvance(labels[middle]) / 2.0 + TitleGap;
    for (int i = 0; i <= Divisions; ++i) {
        if (i == middle || labels[i].isEmpty()) continue;
        const double half = metrics.horizontalAdvance(labels[i]) / 2.0;
        if (std::abs(Axis->coordToPixel(ticks[i]) - centre) < reach + half) labels[i].clear();
    }
}
