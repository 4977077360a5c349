#pragma once

#include <QSaveFile>

// The file every writer of the program writes through: a temporary file beside the target that
// replaces it only once every byte written has reached it. Qt's own commit() renames the temporary
// file over the target even when the flush of its last buffered bytes fails (a full disk), and a
// write that the system takes only in part (a file size limit) sets no error at all; both are caught
// here, so that a failed write leaves the target as it was and no temporary file behind.
class SafeSaveFile : public QSaveFile {
public:
    explicit SafeSaveFile(const QString& name) : QSaveFile(name) {}

    // In place of commit(): true when the target was replaced; otherwise the temporary file is gone
    // and the target untouched.
    bool Commit();
    bool commit() = delete;

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool WriteFailed = false;
};
