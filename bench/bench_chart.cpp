// The chart of 22 channels at one sample a second, all shown, for a day's recording and for a month's
// group: drawing the whole of it into a report page's chart picture of 1060 × 665, and drawing it
// after a zoom to a tenth of the samples, off screen, and on screen after a zoom and an unzoom. Each figure
// is printed against its bar, and the month's against the day's: a chart draws what its pixels show, so a
// month may cost no more than half as much again.

#include "benchtiming.h"
#include "tscope.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QImage>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Channels = 22;
constexpr std::array<int, 2> Lengths{86400, 2592000};
constexpr int Width = 1060;
constexpr int Height = 665;
constexpr int Runs = 7;
constexpr double RenderBar = 100.0;
constexpr double ZoomBar = 16.0;
constexpr double MonthToDayBar = 1.5;

// Slow swings with some noise on them, like pressures and loads over a shift.
std::vector<int32_t> channelSamples(int channel, int samples) {
    std::vector<int32_t> values(static_cast<size_t>(samples));
    uint32_t noise = 12345u + uint32_t(channel);
    for (int k = 0; k < samples; ++k) {
        noise = noise * 1103515245u + 12345u;
        const double swing = std::sin(k * 0.0002 * (channel % 5 + 1) + channel) * 1000.0;
        values[size_t(k)] = int32_t(swing + double(noise >> 24) + 500.0 * channel);
    }
    return values;
}

void fill(TScope& scope, const std::vector<std::vector<int32_t>>& data) {
    const int samples = int(data[0].size());
    for (int c = 0; c < Channels; ++c) {
        scope.AddChannel(0x102030 * (c + 1), data[size_t(c)].data(), c % 2 ? 10 : 1, samples, true, false);
        scope.SetChannelAxisLabel(c, QStringLiteral("Канал %1, ед").arg(c));
    }
    scope.SetXAxisLabel(QStringLiteral("Время, с"));
    scope.SetXAxisLabelHandler([](double x, QString& label) {
        const int i = int(x) % 86400;
        label = x >= 0.0 ? QString::asprintf("%.2d:%.2d:%.2d", i / 3600, i / 60 % 60, i % 60) : QString();
    });
}

struct Figures {
    double Render = 0;
    double Zoomed = 0;
    double ScreenZoom = 0;
};

Figures measure(int samples) {
    std::vector<std::vector<int32_t>> data;
    for (int c = 0; c < Channels; ++c)
        data.push_back(channelSamples(c, samples));
    Figures figures;

    // A chart keeps the picture of its curves while nothing changes, so every run draws after a change
    // of the view, here by a sample at its left end.
    TScope page(nullptr);
    fill(page, data);
    QImage picture(Width, Height, QImage::Format_RGB32);
    int run = 0;
    figures.Render = BestMilliseconds(Runs, [&] {
        page.ZoomX(run++ % 2, samples - 1);
        page.CopyToImage(picture);
    });
    figures.Zoomed = BestMilliseconds(Runs, [&] {
        page.ZoomX(samples / 10 * 4 + run++ % 2, samples / 10 * 5);
        page.CopyToImage(picture);
    });

    QWidget window;
    window.resize(Width, Height);
    TScope screen(&window);
    fill(screen, data);
    screen.SetBounds(0, 0, Width, Height);
    screen.Show();
    window.show();
    QApplication::processEvents();
    QCustomPlot* chart = screen.GetControl();
    figures.ScreenZoom = BestMilliseconds(Runs,
                                          [&] {
                                              screen.ZoomX(samples / 10 * 4, samples / 10 * 5);
                                              chart->replot(QCustomPlot::rpImmediateRefresh);
                                              screen.UnzoomAll();
                                              chart->replot(QCustomPlot::rpImmediateRefresh);
                                          }) /
                         2.0;
    return figures;
}

void print(const char* what, double day, double month, double bar) {
    std::printf("%-38s %7.1f %7.1f ms, bar %5.1f ms, ratio to the bar %.2f %.2f, month to day %.2f\n", what,
                day, month, bar, day / bar, month / bar, month / day);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Figures day = measure(Lengths[0]);
    const Figures month = measure(Lengths[1]);
    std::printf("22 channels, %d x %d, a day (%d samples) and a month (%d samples)\n", Width, Height,
                Lengths[0], Lengths[1]);
    print("render into the page picture", day.Render, month.Render, RenderBar);
    print("redraw after a zoom to a tenth, off", day.Zoomed, month.Zoomed, ZoomBar);
    print("zoom or unzoom redraw on screen", day.ScreenZoom, month.ScreenZoom, ZoomBar);
    std::printf("month to day bar for the redraws %.2f\n", MonthToDayBar);
    return 0;
}
