// Opening and saving a large archive: 200 recordings of 18 000 samples by 22 channels, timed
// against zlib's own one-call uncompress and compress2 of the same file and content, saving on 1, 2,
// 4 and 8 threads, with the peak memory of each operation against the size of the content.

#include "archivethreads.h"
#include "benchrecordings.h"
#include "tvrkdoc.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#ifdef Q_OS_LINUX
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The archive's shape: 200 × 18 000 × 22 makes 79.2 million samples, which the heading line prints
// as counts beside the content and file sizes in MB.
constexpr int Recordings = 200;
constexpr int Samples = 18000;
constexpr int Channels = 22;

// Reads the whole file into memory at once and returns whatever readAll yields.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The content of a zlib file, whose size the file does not hold.
QByteArray InflateFile(const QString& path) {
    const QByteArray file = ReadFile(path);
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.constData()));
    zs.avail_in = uInt(file.size());
    // zlib's stream records no inflated length, so the buffer starts at four times the packed size
    // and doubles each time the output fills it; a 10 MB file starts at 40 MB, then 80 MB.
    QByteArray content(file.size() * 4, Qt::Uninitialized);
    qsizetype size = 0;
    int code = Z_OK;
    // Loops while inflate answers Z_OK; Z_STREAM_END or any error code ends it, keeping the bytes
    // made so far.
    while (code == Z_OK) {
        if (size == content.size()) content.resize(content.size() * 2);
        zs.next_out = reinterpret_cast<Bytef*>(content.data() + size);
        // avail_out is a 32-bit uInt, so one call gets at most 1 GiB of room even when the buffer
        // is larger.
        zs.avail_out = uInt(std::min<qsizetype>(content.size() - size, qsizetype(1) << 30));
        const uInt room = zs.avail_out;
        code = inflate(&zs, Z_NO_FLUSH);
        // This call's output is the room it was given less the room it left.
        size += qsizetype(room - zs.avail_out);
    }
    inflateEnd(&zs);
    content.resize(size);
    return content;
}

// One run's figures; PeakBytes stays -1 wherever no peak could be measured.
struct Figures {
    double Seconds = 0;
    double PeakBytes = -1; // what the work adds at its peak to what the preparation left
    double OutputBytes = 0;
};

#ifdef Q_OS_LINUX
// Finds the status line starting with key, such as "VmRSS:   512000 kB", and returns its first
// number in KiB, or -1 when no line matches.
long StatusKiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// The work answers the size of what it made, if anything.
using Work = std::function<double()>;

// Each run in a child process of its own, so that no run finds memory that an earlier one left
// behind: after the preparation the heap is trimmed and the peak reset, then the work is timed.
Figures Measure(const std::function<void()>& prepare, const Work& work) {
    int pipes[2];
    // The pipe carries one Figures as raw bytes from child to parent; if it cannot be made, the
    // default figures come back with Seconds 0 and PeakBytes -1.
    if (pipe(pipes) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        prepare();
        // Returns freed heap pages to the system, so the RSS read below counts only what the
        // preparation still holds.
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        // Writing 5 to clear_refs resets VmHWM to the current RSS, so the peak read after the work
        // is reached during the work.
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
        clear.close();
        const long before = StatusKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        const double output = work();
        // The peak less the starting RSS, in KiB times 1024; before 500 000 KiB and HWM 800 000
        // KiB give 307 200 000 bytes.
        Figures figures{double(timer.nsecsElapsed()) / 1e9, double(StatusKiB("VmHWM:") - before) * 1024.0,
                        output};
        // _exit ends the forked copy without atexit handlers or static destructors, with code 1
        // after a short write.
        if (write(pipes[1], &figures, sizeof figures) != sizeof figures) _exit(1);
        _exit(0);
    }
    Figures figures;
    // A short read, as when the child died, leaves the default figures.
    if (read(pipes[0], &figures, sizeof figures) != sizeof figures) figures = {};
    // Reaps the child before the next run forks another.
    waitpid(child, nullptr, 0);
    close(pipes[0]);
    close(pipes[1]);
    return figures;
}
#else
// Without fork, preparation and work share this process and no peak is taken.
Figures Measure(const std::function<void()>& prepare, const Work& work) {
    prepare();
    QElapsedTimer timer;
    timer.start();
    const double output = work();
    return {double(timer.nsecsElapsed()) / 1e9, -1, output};
}
#endif

// The fastest of a few runs, with the largest peak among them.
Figures Best(const std::function<void()>& prepare, const Work& work, int runs) {
    // The 1e30 start makes the first run's time replace it, and the -1 peak survives only if every
    // run reports -1.
    Figures best{1e30, -1, 0};
    for (int run = 0; run < runs; ++run) {
        const Figures figures = Measure(prepare, work);
        best.Seconds = std::min(best.Seconds, figures.Seconds);
        best.PeakBytes = std::max(best.PeakBytes, figures.PeakBytes);
        // The output size is taken from the last run.
        best.OutputBytes = figures.OutputBytes;
    }
    return best;
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.avrk"));
    const QString again = dir.filePath(QStringLiteral("again.avrk"));
    {
        TVrkDoc doc;
        for (int i = 0; i < Recordings; ++i)
            doc.Files.push_back(MakeBenchRecording(&doc, i, Samples, Channels));
        doc.SaveToFile(path);
    }
    const double fileBytes = double(QFileInfo(path).size());
    // The inflated size divides the peaks below and sizes uncompress's output buffer exactly.
    const double contentBytes = double(InflateFile(path).size());

    // Baseline for opening: read the file, then one uncompress call into a buffer already of the
    // content's size.
    const Figures uncompressed =
        Best([] {},
             [&] {
                 const QByteArray bytes = ReadFile(path);
                 QByteArray into(qsizetype(contentBytes), Qt::Uninitialized);
                 uLongf size = uLongf(into.size());
                 uncompress(reinterpret_cast<Bytef*>(into.data()), &size,
                            reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()));
                 return double(size);
             },
             3);
    const Figures opened = Best([] {},
                                [&] {
                                    TVrkDoc doc;
                                    doc.LoadFromFile(path);
                                    return 0.0;
                                },
                                3);

    // On Linux the child's preparation fills content and the same child's work reads it; the
    // parent's copy stays empty.
    QByteArray content;
    const Figures compressed =
        Best([&] { content = InflateFile(path); },
             [&] {
                 // compressBound gives the worst case, so compress2 cannot run out of room; it
                 // then sets size to the packed length.
                 uLongf size = compressBound(uLong(content.size()));
                 QByteArray packed(qsizetype(size), Qt::Uninitialized);
                 compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                           reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()), 6);
                 return double(size);
             },
             2);

    std::printf("archive: %d recordings x %d samples x %d channels; content %.1f MB, file %.1f MB\n",
                Recordings, Samples, Channels, contentBytes / 1e6, fileBytes / 1e6);
    // A ratio of 0.35 would mean opening takes 35 % of uncompress's time.
    std::printf("open: %.3f s, uncompress %.3f s: ratio %.2f (bar 0.35)\n", opened.Seconds,
                uncompressed.Seconds, opened.Seconds / uncompressed.Seconds);
    std::printf("compress2 level 6: %.3f s, %.1f MB\n", compressed.Seconds, compressed.OutputBytes / 1e6);

    // The largest save peak over every thread count is kept for the closing line.
    double savePeak = 0;
    for (const int threads : {1, 2, 4, 8}) {
        // Set in the preparation and read by the work; on Linux both run in the same child.
        TVrkDoc* loaded = nullptr;
        const Figures saved = Best(
            [&] {
                ArchiveThreads::Set(threads);
                loaded = new TVrkDoc;
                loaded->LoadFromFile(path);
            },
            [&] {
                loaded->SaveToFile(again);
                // The saved file's size is compared against compress2's output; 1.01 would mean 1
                // % larger.
                return double(QFileInfo(again).size());
            },
            2);
        savePeak = std::max(savePeak, saved.PeakBytes);
        std::printf("save on %d thread%s: %.3f s: ratio %.2f%s; file %.4f x compress2's (bar 1.01)\n",
                    threads, threads == 1 ? "" : "s", saved.Seconds, saved.Seconds / compressed.Seconds,
                    threads == 8 ? " (bar 0.25)" : "", saved.OutputBytes / compressed.OutputBytes);
    }
    // Only printed where peaks were measured, since non-Linux runs leave -1.
    if (opened.PeakBytes >= 0)
        std::printf("peak memory: open %.2f x content (the loaded document included), save %.2f x content "
                    "(bar 1.1)\n",
                    opened.PeakBytes / contentBytes, savePeak / contentBytes);
    return 0;
}
