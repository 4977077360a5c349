/*
 * Caps file sizes for the test process through RLIMIT_FSIZE on Unix and restores the earlier soft
 * limit on destruction. It also supplies the cut points and data rows that drive write-failure
 * tests.
 */
#include "filesizelimit.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#endif

FileSizeLimit::FileSizeLimit(qint64 bytes) {
#ifdef Q_OS_UNIX
    // Ignoring SIGXFSZ makes a write past the limit fail as a call instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    Previous = qint64(limit.rlim_cur);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
#else
    Q_UNUSED(bytes);
#endif
}

FileSizeLimit::~FileSizeLimit() {
#ifdef Q_OS_UNIX
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(Previous);
    setrlimit(RLIMIT_FSIZE, &limit);
#endif
}

bool FileSizeLimit::Available() {
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

qint64 FileSizeLimit::LimitFor(Cut cut, qint64 size) {
    switch (cut) {
    case AtStart:
        return 0;
    case InMiddle:
        return size / 2;
    case NearEnd:
        break;
    }
    // NearEnd leaves out a quarter of the file plus one byte, at most 3000 bytes: for 10000 bytes
    // that is 10000 - 2501 = 7499, and for 8 bytes 8 - 3 = 5.
    return std::max<qint64>(0, size - std::min<qint64>(size / 4 + 1, 3000));
}

void FileSizeLimit::AddRows(const QStringList& writers) {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("cut");
    const std::pair<Cut, const char*> cuts[] = {
        {AtStart, "no byte written"}, {InMiddle, "cut in the middle"}, {NearEnd, "cut in the last bytes"}};
    for (const QString& writer : writers)
        for (const auto& [cut, name] : cuts)
            QTest::addRow("%s, %s", qPrintable(writer), name) << writer << int(cut);
}

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
