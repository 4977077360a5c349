#pragma once

#include <QString>

// Where long operations of the model report how far they are. The main window installs its progress
// window here at start-up; with nothing installed the reports go nowhere.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void ShowProgress(const QString& text, int minimum, int maximum, int position) = 0;
    virtual void HideProgress() = 0;
};

namespace Progress {

// Installs the sink that receives the reports (null removes it); returns the previous one.
ProgressSink* Install(ProgressSink* sink);
ProgressSink* Installed();

void Show(const QString& text, int minimum, int maximum, int position);
void Hide();

} // namespace Progress
