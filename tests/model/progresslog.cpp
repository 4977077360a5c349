/*
 * Keeps every progress report while a log exists, installing itself as the sink on construction
 * and reinstating the sink it replaced on destruction, so logs nest in reverse order.
 */
#include "progresslog.h"

ProgressLog::ProgressLog() : Previous(Progress::Install(this)) {}

ProgressLog::~ProgressLog() {
    Progress::Install(Previous);
}

void ProgressLog::ShowProgress(const QString& text, int minimum, int maximum, int position) {
    Reports.append({text, minimum, maximum, position});
}

void ProgressLog::HideProgress() {
    // A hide is stored as a report with empty text, which is how Shows, Hides and Texts tell hides
    // from shows.
    Reports.append(ProgressReport{});
}

QList<ProgressReport> ProgressLog::Shows() const {
    QList<ProgressReport> shows;
    for (const ProgressReport& report : Reports)
        if (!report.Text.isEmpty()) shows.append(report);
    return shows;
}

int ProgressLog::Hides() const {
    return int(Reports.size() - Shows().size());
}

QStringList ProgressLog::Texts() const {
    QStringList texts;
    for (const ProgressReport& report : Reports)
        if (!report.Text.isEmpty() && (texts.isEmpty() || texts.last() != report.Text))
            texts.append(report.Text);
    return texts;
}

QList<ProgressReport> ProgressLog::Of(const QString& text) const {
    QList<ProgressReport> found;
    for (const ProgressReport& report : Reports)
        if (report.Text == text) found.append(report);
    return found;
}
