#pragma once

#include "progress.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// Helpers of the archive tests: the zlib container, the bytes of counted fields, a progress sink
// that records every report.
namespace ArchiveFixture {

// Little-endian int32, and a counted byte text.
QByteArray Int32(int32_t value);
QByteArray Counted(const QByteArray& bytes);
// The 25 bytes of an empty reserve block.
QByteArray EmptyReserve();

// The content of a zlib file (inflated whole, however long), and a file made of a content.
QByteArray ReadContent(const QString& path);
QByteArray Inflate(const QByteArray& zlibBytes);
void WriteArchive(const QString& path, const QByteArray& content);
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

struct ProgressReport {
    QString Text; // empty for a hide
    int Minimum = 0;
    int Maximum = 0;
    int Position = 0;
};

// Installed while it lives.
class ProgressLog : public ProgressSink {
public:
    ProgressLog();
    ~ProgressLog() override;
    void ShowProgress(const QString& text, int minimum, int maximum, int position) override;
    void HideProgress() override;

    // The texts shown, each once per run of equal texts.
    QStringList Texts() const;
    QList<ProgressReport> Of(const QString& text) const;
    bool Hidden() const { return !Reports.isEmpty() && Reports.last().Text.isEmpty(); }

    QList<ProgressReport> Reports;

private:
    ProgressSink* Previous;
};

} // namespace ArchiveFixture
