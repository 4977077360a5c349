#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A full disk as the test process sees it: while the limit lives, no file the process writes may grow
// past it, and a write beyond it fails (EFBIG) instead of the process being stopped (SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False where the platform cannot limit file sizes; the tests then skip.
    static bool Available();

    // Where a write of a file of the given size is cut: before its first byte, in its middle, or in its
    // last bytes, which reach the file only when the last buffered block is flushed.
    enum Cut { AtStart, InMiddle, NearEnd };
    static qint64 LimitFor(Cut cut, qint64 size);
    // Adds the columns "writer" (QString) and "cut" (int), and a row for each writer at each cut.
    static void AddRows(const QStringList& writers);

private:
    qint64 Previous = -1;
};

// The names in a folder, sorted, so that a test sees a temporary file left beside its target.
QStringList FolderEntries(const QString& folder);
