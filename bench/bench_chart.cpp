// The chart of a day's recording at one sample a second, 22 channels all shown: drawing it into a
// report page's chart picture of 1060 × 665, and drawing it again after a zoom to a tenth of the
// day, off screen and on screen. Each figure is printed against its bar.

#include "benchtiming.h"
#include "tscope.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Channels = 22;
constexpr int Samples = 86400;
constexpr int Width = 1060;
constexpr int Height = 665;
constexpr int Runs = 7;
constexpr double RenderBar = 100.0;
constexpr double ZoomBar = 16.0;

// Slow swings with some noise on them, like pressures and loads over a shift.
std::vector<int32_t> channelSamples(int channel) {
    std::vector<int32_t> samples(static_cast<size_t>(Samples));
    uint32_t noise = 12345u + uint32_t(channel);
    for (int k = 0; k < Samples; ++k) {
        noise = noise * 1103515245u + 12345u;
        const double swing = std::sin(k * 0.0002 * (channel % 5 + 1) + channel) * 1000.0;
        samples[size_t(k)] = int32_t(swing + double(noise >> 24) + 500.0 * channel);
    }
    return samples;
}

void fill(TScope& scope, const std::vector<std::vector<int32_t>>& data) {
    for (int c = 0; c < Channels; ++c) {
        scope.AddChannel(0x102030 * (c + 1), data[size_t(c)].data(), c % 2 ? 10 : 1, Samples, true, false);
        scope.SetChannelAxisLabel(c, QStringLiteral("Канал %1, ед").arg(c));
    }
    scope.SetXAxisLabel(QStringLiteral("Время, с"));
    scope.SetXAxisLabelHandler([](double x, QString& label) {
        const int i = int(x);
        label = i >= 0 && i < Samples ? QString::asprintf("%.2d:%.2d:%.2d", i / 3600, i / 60 % 60, i % 60)
                                      : QString();
    });
}

void print(const char* what, double ms, double bar) {
    std::printf("%-40s %7.1f ms, bar %5.1f ms, ratio to the bar %.2f\n", what, ms, bar, ms / bar);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::vector<int32_t>> data;
    for (int c = 0; c < Channels; ++c)
        data.push_back(channelSamples(c));

    TScope page(nullptr);
    fill(page, data);
    QImage picture(Width, Height, QImage::Format_RGB32);
    const double render = BestMilliseconds(Runs, [&] {
        page.UnzoomAll();
        page.CopyToImage(picture);
    });
    const double zoomed = BestMilliseconds(Runs, [&] {
        page.ZoomX(Samples * 4 / 10, Samples * 5 / 10);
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
    const double screenZoom = BestMilliseconds(Runs,
                                               [&] {
                                                   screen.ZoomX(Samples * 4 / 10, Samples * 5 / 10);
                                                   chart->replot(QCustomPlot::rpImmediateRefresh);
                                                   screen.UnzoomAll();
                                                   chart->replot(QCustomPlot::rpImmediateRefresh);
                                               }) /
                              2.0;

    std::printf("22 channels x 86 400 samples, %d x %d\n", Width, Height);
    print("render into the page picture", render, RenderBar);
    print("redraw after a zoom to a tenth, off screen", zoomed, ZoomBar);
    print("zoom or unzoom redraw on screen", screenZoom, ZoomBar);
    return 0;
}
