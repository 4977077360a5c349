#include "safesavefile.h"

bool SafeSaveFile::Commit() {
    // The position counts every byte handed over, buffered ones included, so a flush that reached the
    // file only in part leaves the file shorter than the position.
    const bool complete = !WriteFailed && error() == QFileDevice::NoError && flush() &&
                          error() == QFileDevice::NoError && size() == pos();
    if (!complete) cancelWriting();
    // A cancelled write makes commit() remove the temporary file and keep the target.
    return QSaveFile::commit() && complete;
}

qint64 SafeSaveFile::writeData(const char* data, qint64 length) {
    const qint64 written = QSaveFile::writeData(data, length);
    if (written != length) WriteFailed = true;
    return written;
}
