#pragma once

#include <QFile>
#include <QString>

// A recorder file read from front to back in pieces of the caller's size, so that each piece is
// decoded while it is still in the cache and the file is never held whole. A file that cannot be
// opened or read, or that ends before the size it had when it was opened, raises VrkError naming it.
class FileReader {
public:
    explicit FileReader(const QString& path);
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The size when the file was opened; the reader never reads past it.
    qint64 Size() const { return FileSize; }
    qint64 Position() const { return Offset; }
    void Seek(qint64 position);
    // Exactly the next bytes of the file, as many as asked for.
    void Read(void* to, qint64 bytes);

private:
    [[noreturn]] void failRead() const;

    QString Path;
    QFile File;
    qint64 FileSize = 0;
    qint64 Offset = 0;
};
