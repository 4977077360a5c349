// Opening the view of a day's recording at one sample a second on 22 channels, with two report pages,
// from the main window's "Просмотр" as a user opens it: all four frames, the graph frame and the
// report frame each building a chart of the whole recording, the report's last page rendered, and the
// progress window shown meanwhile. Printed against the bar, with the share of each frame.

#include "benchtiming.h"
#include "filetree.h"
#include "tfrmgeneral.h"
#include "tfrmgraph.h"
#include "tfrmmain.h"
#include "tfrmreport.h"
#include "tfrmtable.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int Samples = 86400;
constexpr int Channels = 22;
constexpr int Runs = 5;
constexpr double Bar = 500.0;

void fillRecording(TVrkFile& file) {
    file.DisplayName = QStringLiteral("09 авг 2017 00:00:00");
    file.Times.resize(Samples);
    for (int i = 0; i < Samples; ++i)
        file.Times[size_t(i)] = stcVRKTIME{uint8_t(i / 3600), uint8_t(i / 60 % 60), uint8_t(i % 60)};
    uint32_t noise = 51;
    for (int c = 0; c < Channels; ++c) {
        auto channel = std::make_unique<TVrkChannel>(&file);
        channel->Name = QStringLiteral("Канал %1").arg(c + 1);
        channel->Unit = QStringLiteral("ед");
        channel->Scale = c % 2 ? 10 : 1;
        channel->Type = 7;
        channel->Samples.resize(Samples);
        for (int k = 0; k < Samples; ++k) {
            noise = noise * 1103515245u + 12345u;
            channel->Samples[size_t(k)] =
                int32_t(std::sin(k * 0.0002 * (c % 5 + 1) + c) * 1000.0 + double(noise >> 24) + 500.0 * c);
        }
        file.Channels.push_back(std::move(channel));
    }
    for (int p = 0; p < 2; ++p) {
        auto page = std::make_unique<TVrkReportPage>(&file);
        page->XMin = p * 10000;
        page->XMax = p * 10000 + 20000;
        page->XZoomed = 1;
        page->AxisViews.resize(Channels);
        for (int c = 0; c < Channels; ++c)
            page->AxisViews[size_t(c)] = stcAXISVIEW{{}, 0.0, 12000.0, uint8_t(c % 3 == 0), 0};
        file.ReportPages.push_back(std::move(page));
    }
}

template <typename Frame> double frameTime(TVrkFile* file) {
    return BestMilliseconds(Runs, [file] {
        Frame frame;
        frame.SetFile(file);
    });
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vrkarchive.ini"));
    QFile iniFile(ini);
    if (iniFile.open(QIODevice::WriteOnly)) iniFile.write("[Config]\r\nbShowStartDialog=0\r\n");
    iniFile.close();
    TfrmMain window(ini);
    window.resize(1280, 900);
    window.show();
    while (!window.Doc)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    window.Doc->Files.push_back(std::make_unique<TVrkFile>(window.Doc));
    TVrkFile* file = window.Doc->Files.back().get();
    fillRecording(*file);
    window.FillFileTree();
    window.tvFiles->setCurrentItem(window.tvFiles->topLevelItem(0));
    QAction* showFile = window.findChild<QAction*>(QStringLiteral("aShowFile"));

    const double open = BestMilliseconds(
        Runs,
        [&] {
            showFile->trigger();
            QApplication::processEvents();
        },
        [&] { window.CloseAllViews(); });
    std::printf(
        "open the view of %d channels x %d samples, %d report pages: %.1f ms, bar %.0f ms, ratio to the "
        "bar %.2f\n",
        Channels, Samples, file->ReportPageCount(), open, Bar, open / Bar);
    std::printf("  graph frame %.1f ms, report frame %.1f ms, table frame %.1f ms, header frame %.1f ms\n",
                frameTime<TfrmGraph>(file), frameTime<TfrmReport>(file), frameTime<TfrmTable>(file),
                frameTime<TfrmGeneral>(file));
    window.Doc->Modified = 0;
    return 0;
}
