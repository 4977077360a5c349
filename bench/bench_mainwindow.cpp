// Opening an archive of 200 recordings through the main window (the open dialog answered, the tree
// and the repair list filled, the progress window shown) against loading the same file into a
// document with no progress shown at all.

#include "benchrecordings.h"
#include "benchtiming.h"
#include "commondialogs.h"
#include "filetree.h"
#include "tfrmmain.h"
#include "tvrkdoc.h"
#include "vrkapplication.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The same archive shape as the save and open bench, plus 50 repairs.
constexpr int Recordings = 200;
constexpr int Samples = 18000;
constexpr int Channels = 22;
constexpr int Repairs = 50;

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    VrkApplication app(argc, argv);
    app.SetUpLanguageAndFonts();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.avrk"));
    {
        TVrkDoc doc;
        for (int i = 0; i < Recordings; ++i)
            doc.Files.push_back(MakeBenchRecording(&doc, i, Samples, Channels));
        // Days cycle 1 to 28 and each repair spans 20 units from 100 × i, so repair 3 covers 300
        // to 320.
        for (int i = 0; i < Repairs; ++i)
            doc.AddRepair({2017, 9, uint8_t(1 + i % 28)}, 100 * i, 100 * i + 20);
        doc.SaveToFile(path);
    }

    // Settings with the start dialog off, so the window opens without asking.
    QFile ini(dir.filePath(QStringLiteral("vrkarchive.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Config]\r\nbShowStartDialog=0\r\n");
    ini.close();
    auto* window = new TfrmMain(ini.fileName());
    window->show();
    // Blocks in the event loop until the window has made its first document.
    while (!window->Doc)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // The document alone, with no progress window to report to.
    ProgressSink* sink = Progress::Install(nullptr);
    // BestMilliseconds answers in milliseconds; 1e-3 turns them into seconds.
    const double alone = 1e-3 * BestMilliseconds(3, [&] {
                             TVrkDoc doc;
                             doc.LoadFromFile(path);
                         });
    // Reinstalls the sink that was replaced, so the window's progress window gets reports again.
    Progress::Install(sink);

    // Stands in for the open dialog: it accepts and answers the benchmark archive's path.
    CommonDialogs::SetAnswerer([&](const CommonDialogs::Request&) {
        return CommonDialogs::Answer{true, {path}, 0};
    });
    QAction* open = window->findChild<QAction*>(QStringLiteral("aOpenDoc"));
    // The processEvents call lets queued work run before the clock stops.
    const double throughWindow = 1e-3 * BestMilliseconds(3, [&] {
                                     open->trigger();
                                     QCoreApplication::processEvents();
                                 });
    // The tree's top-level count is read before the window is deleted.
    const int nodes = window->tvFiles->topLevelItemCount();
    delete window;

    std::printf("open %d recordings x %d samples x %d channels, %d repairs (%d nodes in the tree)\n",
                Recordings, Samples, Channels, Repairs, nodes);
    std::printf(
        "through the main window: %.3f s; the document alone, no progress: %.3f s; ratio %.3f (bar 1.2)\n",
        throughWindow, alone, throughWindow / alone);
    return 0;
}
