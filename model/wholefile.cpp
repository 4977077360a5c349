/*
 * Reads a file fully into memory, raising VrkError with the native path when it fails.
 */
#include "wholefile.h"

#include "vrkerror.h"

#include <QDir>
#include <QFile>

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VrkError(QStringLiteral("Не удалось открыть файл \"%1\".").arg(QDir::toNativeSeparators(path)));
    QByteArray bytes = file.readAll();
    // A successful open does not prove the read succeeded, so the error is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw VrkError(
            QStringLiteral("Не удалось прочитать файл \"%1\".").arg(QDir::toNativeSeparators(path)));
    return bytes;
}
