// CSV export of a day of one sample a second on 22 channels, against writing a file of the same size
// from memory the way the export writes its file (a new file beside the target, synced to disk and
// renamed over it), and against a plain write; then the main window's progress report of every line,
// as a share of that export.

#include "benchtiming.h"
#include "commondialogs.h"
#include "tfrmmain.h"
#include "tfrmtable.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Samples = 86400;
constexpr int Channels = 22;
constexpr int Runs = 5;

// Depth at scale 100 (id 5), two fault-carrying channels of type 1 with now and then a fault code, the
// rest at scale 10, all wandering as measured values do.
void fillRecording(TVrkFile& file) {
    file.Times.resize(Samples);
    for (int i = 0; i < Samples; ++i)
        file.Times[size_t(i)] = stcVRKTIME{uint8_t(i / 3600), uint8_t(i / 60 % 60), uint8_t(i % 60)};
    QRandomGenerator random(51);
    for (int c = 0; c < Channels; ++c) {
        auto channel = std::make_unique<TVrkChannel>(&file);
        channel->Id = c == 0 ? 5 : (c == 1 ? 12 : c);
        channel->Name = QStringLiteral("Канал %1").arg(c + 1);
        channel->Type = c < 3 ? 1 : 7;
        channel->Scale = channel->Type == 1 ? 1 : (channel->Id == 5 ? 100 : 10);
        channel->Samples.resize(Samples);
        int32_t value = int32_t(random.bounded(20000));
        for (int i = 0; i < Samples; ++i) {
            value += int32_t(random.bounded(21)) - 10;
            const bool fault = channel->Type == 1 && random.bounded(1000) == 0;
            channel->Samples[size_t(i)] = fault ? (channel->Id == 12 ? -32701 : -1) : value;
        }
        file.Channels.push_back(std::move(channel));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("export.csv"));
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    CommonDialogs::SetAnswerer([&](const CommonDialogs::Request&) {
        CommonDialogs::Answer answer;
        answer.Accepted = true;
        answer.Paths = QStringList{csvPath};
        return answer;
    });

    TVrkDoc doc;
    doc.Files.push_back(std::make_unique<TVrkFile>(&doc));
    TVrkFile* file = doc.Files.back().get();
    fillRecording(*file);
    TfrmTable frame;
    frame.SetFile(file);

    const double csv = BestMilliseconds(Runs, [&] { frame.aCSVExportExecute(); });
    const qint64 bytes = QFile(csvPath).size();
    const QByteArray same(bytes, 'x');
    const double safe = BestMilliseconds(Runs, [&] {
        QSaveFile out(plainPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(same) != bytes || !out.commit())
            std::printf("cannot write %s\n", qPrintable(plainPath));
    });
    const double plain = BestMilliseconds(Runs, [&] {
        QFile out(plainPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(same) != bytes)
            std::printf("cannot write %s\n", qPrintable(plainPath));
    });
    std::printf("csv export of %d x %d: %.1f ms, %lld bytes\n", Channels, Samples, csv,
                static_cast<long long>(bytes));
    std::printf("  writing as many bytes from memory, replacing safely: %.1f ms, ratio %.2f (bar 5)\n", safe,
                csv / safe);
    std::printf("  writing as many bytes from memory, plain write: %.1f ms, ratio %.2f\n", plain,
                csv / plain);

    // The main window's progress window, as the export reports to it: one text, every position.
    const QString ini = dir.filePath(QStringLiteral("vrkarchive.ini"));
    QFile iniFile(ini);
    if (iniFile.open(QIODevice::WriteOnly)) iniFile.write("[Config]\r\nbShowStartDialog=0\r\n");
    iniFile.close();
    TfrmMain window(ini);
    const QString text = QStringLiteral("Сохранение...");
    const double progress = BestMilliseconds(Runs, [&] {
        for (int k = 0; k < Samples; ++k)
            window.ShowProgress(text, 0, Samples, k);
        window.HideProgress();
    });
    // The same with the window already up: what the reports cost beyond showing and hiding it once.
    window.ShowProgress(text, 0, Samples, 0);
    const double reports = BestMilliseconds(Runs, [&] {
        for (int k = 0; k < Samples; ++k)
            window.ShowProgress(text, 0, Samples, k);
    });
    window.HideProgress();
    std::printf("%d progress reports: %.1f ms with showing and hiding the window, %.1f %% of the csv export "
                "(bar 5 %%); the reports alone %.2f ms, %.1f %%\n",
                Samples, progress, 100.0 * progress / csv, reports, 100.0 * reports / csv);
    return 0;
}
