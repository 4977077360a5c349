/*
 * Finds menu commands by their shown captions and sends keys wherever KeyTarget says they would
 * go. That lets Focused, Press, Type, TabTo and RunKeys follow a modal dialog without being
 * pointed at it.
 */
#include "keyboardscript.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

QMenu* MenuOfBar(QMenuBar* bar, const QString& title) {
    for (QAction* action : bar->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

QAction* MenuItem(QMainWindow& window, const QString& menu, const QString& item) {
    if (QMenu* group = MenuOfBar(window.menuBar(), menu))
        for (QAction* entry : group->actions())
            if (entry->text() == item) return entry;
    return nullptr;
}

QWidget* KeyTarget() {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    // If a modal dialog is up and nothing has focus, or the focus lies in another window, keys go
    // to the dialog's focused control, or to the dialog itself.
    if (modal && (!focus || focus->window() != modal))
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return focus;
}

QString Focused() {
    QWidget* focus = KeyTarget();
    // Unnamed inner widgets, such as a combo box's editor, report the name of their nearest named
    // ancestor.
    while (focus && focus->objectName().isEmpty())
        focus = focus->parentWidget();
    return focus ? focus->objectName() : QString();
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(KeyTarget(), key, modifiers);
}

void Type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = KeyTarget();
        if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool TabTo(const QString& name) {
    // Makes at most 40 presses, then one last check.
    for (int presses = 0; presses < 40; ++presses) {
        if (Focused() == name) return true;
        Press(Qt::Key_Tab);
    }
    return Focused() == name;
}

void RunKeys(const QString& script) {
    static const QHash<QString, Qt::Key> keys{
        {QStringLiteral("Tab"), Qt::Key_Tab},     {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Esc"), Qt::Key_Escape},  {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Down"), Qt::Key_Down},   {QStringLiteral("Left"), Qt::Key_Left},
        {QStringLiteral("Right"), Qt::Key_Right},
    };
    // Words are split on single spaces with empty parts dropped, so a typed word can never contain
    // a space.
    for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("Backtab"))
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
        else if (keys.contains(word))
            Press(keys.value(word));
        else
            Type(word);
    }
}
