// Opening the view of a recording at one sample a second on 22 channels, with two report pages, from
// the main window's "Просмотр" as a user opens it, for a day's recording and for a month's group: all
// four frames, the graph frame and the report frame each with a chart of the whole recording, the
// report's last page rendered, and the progress window shown meanwhile. Printed against the bar, with
// the share of each frame, and the peak memory the first opening adds against the recording's own
// sample bytes.

#include "benchmemory.h"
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

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// At one sample a second, 86400 samples make a day and 2592000 = 30 × 86400 make a thirty-day
// month.
constexpr std::array<int, 2> Lengths{86400, 2592000};
constexpr int Channels = 22;
constexpr int Runs = 5;
// Bar is in milliseconds and is set against Open. MemoryBar is set against AddedBytes /
// SampleBytes. Both are only printed, never checked.
constexpr double Bar = 500.0;
constexpr double MemoryBar = 1.25;

void fillRecording(TVrkFile& file, int samples) {
    file.DisplayName = QStringLiteral("09 авг 2017 00:00:00, %1").arg(samples);
    file.Times.resize(size_t(samples));
    for (int i = 0; i < samples; ++i) {
        // The clock wraps every 86400 samples, so a month repeats the same day. Sample 90061 gives
        // s = 3661, which is 01:01:01.
        const int s = i % 86400;
        file.Times[size_t(i)] = stcVRKTIME{uint8_t(s / 3600), uint8_t(s / 60 % 60), uint8_t(s % 60)};
    }
    uint32_t noise = 51;
    for (int c = 0; c < Channels; ++c) {
        auto channel = std::make_unique<TVrkChannel>(&file);
        channel->Name = QStringLiteral("Канал %1").arg(c + 1);
        channel->Unit = QStringLiteral("ед");
        channel->Scale = c % 2 ? 10 : 1;
        channel->Type = 7;
        channel->Samples.resize(size_t(samples));
        for (int k = 0; k < samples; ++k) {
            // A linear congruential step. Only its top 8 bits are added, so the noise is 0..255 on
            // top of a sine of amplitude 1000 that is shifted by 500 × c, which keeps the channels
            // apart.
            noise = noise * 1103515245u + 12345u;
            channel->Samples[size_t(k)] =
                int32_t(std::sin(k * 0.0002 * (c % 5 + 1) + c) * 1000.0 + double(noise >> 24) + 500.0 * c);
        }
        file.Channels.push_back(std::move(channel));
    }
    for (int p = 0; p < 2; ++p) {
        auto page = std::make_unique<TVrkReportPage>(&file);
        // Page 0 spans samples 0..samples/4 and page 1 spans samples/8..samples/8 + samples/4. For
        // a day these are 0..21600 and 10800..32400.
        page->XMin = p * samples / 8;
        page->XMax = p * samples / 8 + samples / 4;
        page->XZoomed = 1;
        page->AxisViews.resize(Channels);
        for (int c = 0; c < Channels; ++c)
            page->AxisViews[size_t(c)] = stcAXISVIEW{{}, 0.0, 12000.0, uint8_t(c % 3 == 0), 0};
        file.ReportPages.push_back(std::move(page));
    }
}

// Each run builds a new frame and hands it the file. The frame is destroyed at the end of the
// lambda, so its teardown falls inside the timing too.
template <typename Frame> double frameTime(TVrkFile* file) {
    return BestMilliseconds(Runs, [file] {
        Frame frame;
        frame.SetFile(file);
    });
}

struct Figures {
    double FirstOpen = 0;
    double Open = 0;
    double Graph = 0;
    double Report = 0;
    double Table = 0;
    double General = 0;
    // -1 means the memory was not measured; print checks for this before it shows the memory line.
    double AddedBytes = -1;
    double SampleBytes = 0;
};

// Appends a new recording to the window's document and fills it. It rebuilds the file tree, makes
// the tree's last top-level item current and opens it through the same action the menu uses. The
// first opening is measured alone, for time and memory. Then come the timed repeated openings and
// the four frames on their own.
Figures measure(TfrmMain& window, int samples) {
    window.Doc->Files.push_back(std::make_unique<TVrkFile>(window.Doc));
    TVrkFile* file = window.Doc->Files.back().get();
    fillRecording(*file, samples);
    window.FillFileTree();
    window.tvFiles->setCurrentItem(window.tvFiles->topLevelItem(window.tvFiles->topLevelItemCount() - 1));
    QAction* showFile = window.findChild<QAction*>(QStringLiteral("aShowFile"));
    const auto open = [&] {
        showFile->trigger();
        // Processing events inside the timing lets any queued work of the opening run before the
        // clock stops.
        QApplication::processEvents();
    };

    Figures figures;
    // For a day this is 86400 × 22 × 4 = 7,603,200 bytes, about 7.25 MB.
    figures.SampleBytes = double(samples) * Channels * sizeof(int32_t);
    const long before = BenchMemory::StartPeak();
    figures.FirstOpen = BestMilliseconds(1, open);
    const long peak = BenchMemory::PeakKiB();
    // The peak is in KiB, hence × 1024. AddedBytes stays -1 if either reading failed.
    if (before >= 0 && peak >= 0) figures.AddedBytes = double(peak - before) * 1024.0;
    // Closing the view here means the timed runs start, like the first one, with no view open.
    window.CloseAllViews();

    // Each run is followed by CloseAllViews outside the timing. That way every run opens from the
    // same state.
    figures.Open = BestMilliseconds(Runs, open, [&] { window.CloseAllViews(); });
    figures.Graph = frameTime<TfrmGraph>(file);
    figures.Report = frameTime<TfrmReport>(file);
    figures.Table = frameTime<TfrmTable>(file);
    figures.General = frameTime<TfrmGeneral>(file);
    return figures;
}

void print(const char* what, int samples, const Figures& f) {
    std::printf("%s, %d channels x %d samples, 2 report pages\n", what, Channels, samples);
    std::printf("  open the view %.1f ms (first %.1f ms), bar %.0f ms, ratio to the bar %.2f\n", f.Open,
                f.FirstOpen, Bar, f.Open / Bar);
    std::printf("  graph frame %.1f ms, report frame %.1f ms, table frame %.1f ms, header frame %.1f ms\n",
                f.Graph, f.Report, f.Table, f.General);
    if (f.AddedBytes >= 0)
        std::printf("  peak memory the view adds %.1f MB, samples %.1f MB, ratio %.2f, bar %.2f\n",
                    f.AddedBytes / 1048576.0, f.SampleBytes / 1048576.0, f.AddedBytes / f.SampleBytes,
                    MemoryBar);
    else
        std::printf("  peak memory: not measured on this system\n");
}

} // namespace

int main(int argc, char* argv[]) {
    // Runs without a display unless a platform was already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vrkarchive.ini"));
    QFile iniFile(ini);
    // A new ini in a temporary directory is written before the window is built. The window then
    // starts from these settings alone.
    if (iniFile.open(QIODevice::WriteOnly)) iniFile.write("[Config]\r\nbShowStartDialog=0\r\n");
    iniFile.close();
    TfrmMain window(ini);
    window.resize(1280, 900);
    window.show();
    // Waits, with events processed, until the window has made its document.
    while (!window.Doc)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    // The day is measured first. Its recording stays in the document while the month's is added
    // and measured.
    const Figures day = measure(window, Lengths[0]);
    const Figures month = measure(window, Lengths[1]);
    print("a day", Lengths[0], day);
    print("a month", Lengths[1], month);
    std::printf("month to day: open %.2f, graph frame %.2f, report frame %.2f\n", month.Open / day.Open,
                month.Graph / day.Graph, month.Report / day.Report);
    // The modified flag is cleared before the window is destroyed at return.
    window.Doc->Modified = 0;
    return 0;
}
