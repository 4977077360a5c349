#include "tfrmprogress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {
// Repaints in between that a person could not tell apart are skipped: about 30 a second at most.
constexpr qint64 RepaintIntervalMs = 33;
// How long the window may take to appear before the operation goes on without it.
constexpr qint64 MaxExposeWaitMs = 500;
} // namespace

TfrmProgress::TfrmProgress(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProgress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(410, 70);
    auto* pPanel = new QFrame(this);
    pPanel->setObjectName(QStringLiteral("pPanel"));
    pPanel->setFrameShape(QFrame::Panel);
    pPanel->setFrameShadow(QFrame::Raised);
    pPanel->setGeometry(0, 0, 410, 70);
    lblText = new QLabel(pPanel);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setGeometry(18, 14, 373, 16);
    pbProgress = new QProgressBar(pPanel);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(18, 38, 373, 15);
    pbProgress->setTextVisible(false);
    if (owner) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - rect().center());
    }
}

void TfrmProgress::ShowNow() {
    show();
    // A window system that maps windows asynchronously (X11) shows nothing until the window is
    // exposed. Only the window system's own events are let through meanwhile: no input, no timer
    // and no socket can act in the middle of the operation.
    constexpr auto onlyWindowEvents = QEventLoop::ExcludeUserInputEvents |
                                      QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::processEvents(onlyWindowEvents);
        if (!windowHandle() || windowHandle()->isExposed() || waited.elapsed() >= MaxExposeWaitMs) break;
        QThread::msleep(1);
    }
    repaint();
}

void TfrmProgress::Update(const QString& text, int minimum, int maximum, int position) {
    // Operations report every line or block; most reports change nothing a person could see, and
    // they cost no more than these comparisons.
    const bool sameRange = minimum == Minimum && maximum == Maximum;
    const bool atEnd = position >= maximum;
    if (Painted && sameRange && !atEnd && position >= LastPosition && position < NextPosition && text == Text)
        return;
    const bool newText = text != Text;
    if (!sameRange) {
        Minimum = minimum;
        Maximum = maximum;
        // An empty range would turn the bar into a busy indicator; it shows as an empty bar.
        if (maximum > minimum)
            pbProgress->setRange(minimum, maximum);
        else
            pbProgress->setRange(0, 1);
    }
    if (newText) {
        Text = text;
        lblText->setText(text);
    }
    // The bar moves by a pixel every so many positions.
    const int64_t step = std::max<int64_t>(1, (int64_t(maximum) - minimum) / std::max(1, pbProgress->width()));
    LastPosition = position;
    NextPosition = int(std::min<int64_t>(INT_MAX, position + step));
    if (Painted && !newText && !atEnd && SinceRepaint.elapsed() < RepaintIntervalMs) return;
    // Setting the bar's value repaints it at once, so it is set only when the window is repainted.
    pbProgress->setValue(maximum > minimum ? std::clamp(position, minimum, maximum) : 0);
    repaint();
    Painted = true;
    SinceRepaint.start();
}
