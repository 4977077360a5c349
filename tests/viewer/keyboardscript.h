#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// Keys and menu picks as a user gives them: keys go to the control that has the focus in the window
// in front, menu commands are found where the menu bar shows them.

// One of the menu bar's groups, told by its caption, or null.
QMenu* MenuOfBar(QMenuBar* bar, const QString& title);
// The item of one of the menu bar's groups, or null.
QAction* MenuItem(QMainWindow& window, const QString& menu, const QString& item);

// The control that the keyboard's keys go to, told by its name (a date picker's or a combo box's own
// editor counts as the control).
QString Focused();

// Where the keyboard's keys go: the focused control of the dialog in front.
QWidget* KeyTarget();

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Each character as its key gives it; one beyond ASCII (a Cyrillic letter) comes as the text of a key
// that Qt has no code for, as a Russian keyboard layout gives it.
void Type(const QString& text);

// Presses Tab until the named control has the focus; false when it never gets it.
bool TabTo(const QString& name);

// Keys as a script: "Tab", "Backtab", "Enter", "Esc" and the arrows are keys; any other word is
// typed as it stands.
void RunKeys(const QString& script);

// Runs act on the next modal window of the kind T, once it is the active window, as a window manager
// makes a new dialog.
template <class T> void OnNextModalOf(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        modal->activateWindow();
        if (!QTest::qWaitForWindowActive(modal)) qWarning("the dialog never became the active window");
        // The dialog's first control takes the focus once the window is active.
        if (!QTest::qWaitFor([modal] { return modal->isAncestorOf(QApplication::focusWidget()); }, 2000))
            qWarning("the dialog's controls never took the focus");
        act(modal);
    });
    timer->start();
}
