#include "filereader.h"

#include "vrkerror.h"

#include <QDir>

FileReader::FileReader(const QString& path) : Path(path), File(path) {
    // Unbuffered: the pieces asked for are large, and go straight from the system into the caller's
    // buffer without a second copy through the device's own.
    if (!File.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw VrkError(QStringLiteral("Не удалось открыть файл \"%1\".").arg(QDir::toNativeSeparators(path)));
    FileSize = File.size();
}

void FileReader::Seek(qint64 position) {
    if (position < 0 || position > FileSize || !File.seek(position)) failRead();
    Offset = position;
}

void FileReader::Read(void* to, qint64 bytes) {
    if (bytes < 0 || bytes > FileSize - Offset) failRead();
    char* at = static_cast<char*>(to);
    while (bytes > 0) {
        const qint64 got = File.read(at, bytes);
        if (got <= 0) failRead();
        at += got;
        bytes -= got;
        Offset += got;
    }
}

void FileReader::failRead() const {
    throw VrkError(QStringLiteral("Не удалось прочитать файл \"%1\".").arg(QDir::toNativeSeparators(Path)));
}
