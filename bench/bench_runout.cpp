// Opening the wear window on an archive of 500 recordings, each of 18 000 samples running down to
// 3 000 m and back, with ten repairs, against the wear histogram of the same archive alone: the
// window built (the histogram and the curve of both charts), held to the bar; then, for what they
// add, its chart drawn once at the window's size and the window shown until its chart is on screen.
// Those two cost the same on any archive: what they take is the window system's and the chart
// control's making of their pictures' memory.

#include "benchrecordings.h"
#include "benchtiming.h"
#include "channelcurve.h"
#include "tfrmmain.h"
#include "tfrmrunout.h"
#include "tscope.h"
#include "tvrkdoc.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Runs = 15;
constexpr double Bar = 1.5;

// The main window with its settings in a folder of its own and no start dialog, once its first
// archive exists.
std::unique_ptr<TfrmMain> openMainWindow(const QString& folder) {
    QFile ini(folder + QStringLiteral("/vrkarchive.ini"));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Config]\r\nbShowStartDialog=0\r\n");
    ini.close();
    auto window = std::make_unique<TfrmMain>(ini.fileName());
    QElapsedTimer waited;
    waited.start();
    while (!window->Doc && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return window->Doc ? std::move(window) : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const std::unique_ptr<TfrmMain> main = openMainWindow(folder.path());
    if (!main) {
        std::fprintf(stderr, "the main window made no archive\n");
        return 1;
    }
    FillWearArchive(*main->Doc);
    const stcVRKDATE today{9999, 12, 31};

    std::vector<int32_t> hist;
    const double wear = BestMilliseconds(Runs, [&] { main->Doc->BuildWear(hist, today); });

    size_t metres = 0;
    const double built = BestMilliseconds(Runs, [&] {
        TfrmRunout window;
        metres = size_t(window.Scope->GetChannel(0)->Count());
    });
    const double drawn = BestMilliseconds(Runs, [&] {
        TfrmRunout window;
        window.Scope->GetControl()->resize(window.size());
        window.Scope->GetControl()->replot(QCustomPlot::rpImmediateRefresh);
    });
    const double shown = BestMilliseconds(Runs, [&] {
        TfrmRunout window;
        bool painted = false;
        QObject::connect(window.Scope->GetControl(), &QCustomPlot::afterReplot,
                         [&painted] { painted = true; });
        window.show();
        while (!painted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    });

    std::printf("%d recordings x %d samples, %zu bins, %zu metres\n", WearArchive::Recordings,
                WearArchive::Samples, hist.size(), metres);
    std::printf("wear histogram alone                 %7.1f ms\n", wear);
    std::printf("window built (histogram, both charts) %7.1f ms, ratio %.2f (bar %.1f)\n", built,
                built / wear, Bar);
    std::printf("built and its chart drawn once       %7.1f ms, ratio %.2f\n", drawn, drawn / wear);
    std::printf("built and shown until painted        %7.1f ms, ratio %.2f\n", shown, shown / wear);
    return 0;
}
