/*
 * Keeps one program-wide progress sink in a file-local pointer and forwards each report to it,
 * dropping reports while none is installed.
 */
#include "progress.h"

namespace {
ProgressSink* sink = nullptr;
}

namespace Progress {

ProgressSink* Install(ProgressSink* newSink) {
    ProgressSink* previous = sink;
    sink = newSink;
    return previous;
}

ProgressSink* Installed() {
    return sink;
}

// The pointer is read anew on each call, so a sink swapped by Install receives the very next
// report.
void Show(const QString& text, int minimum, int maximum, int position) {
    if (sink) sink->ShowProgress(text, minimum, maximum, position);
}

void Hide() {
    if (sink) sink->HideProgress();
}

} // namespace Progress
