#include "benchmemory.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

#ifdef Q_OS_LINUX
#include <malloc.h>
#endif

namespace {

// Takes the first line that starts with the key and reads the first word after it as the number,
// so "VmRSS:   12345 kB" gives 12345. It answers -1 when the file cannot be opened or no line has
// the key.
long StatusKiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

namespace BenchMemory {

long StartPeak() {
#ifdef Q_OS_LINUX
    // The heap is trimmed first, so memory that is freed but still held is not counted in the
    // starting figure.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // A failed open or a short write answers -1. Then no peak is ever measured against a
    // high-water mark left by earlier work.
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return -1;
    clear.close();
#endif
    return StatusKiB("VmRSS:");
}

long PeakKiB() {
    return StatusKiB("VmHWM:");
}

} // namespace BenchMemory
