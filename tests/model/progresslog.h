#pragma once

#include "progress.h"

#include <QList>
#include <QString>
#include <QStringList>

// A progress sink for tests that keeps every report, installed while it lives.
struct ProgressReport {
    QString Text; // empty for a hide
    int Minimum = 0;
    int Maximum = 0;
    int Position = 0;
};

class ProgressLog : public ProgressSink {
public:
    ProgressLog();
    ~ProgressLog() override;
    void ShowProgress(const QString& text, int minimum, int maximum, int position) override;
    void HideProgress() override;

    QList<ProgressReport> Shows() const;
    int Hides() const;
    // The texts shown, each once per run of equal texts.
    QStringList Texts() const;
    QList<ProgressReport> Of(const QString& text) const;
    // The last report hid the progress.
    bool Hidden() const { return !Reports.isEmpty() && Reports.last().Text.isEmpty(); }

    QList<ProgressReport> Reports;

private:
    ProgressSink* Previous;
};
