#pragma once

#include "commondialogs.h"
#include "messagebox.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TfrmMain;

// Answers the message boxes of the windows under test in order, keeping what each box said. With no
// answer left a box is answered with its first button.
class ScriptedBoxes {
public:
    ScriptedBoxes();
    ~ScriptedBoxes();
    QList<QMessageBox::StandardButton> Answers;
    QList<MessageBoxRequest> Asked;

private:
    MessageBoxAnswerer Previous;
};

// Answers the common dialogs in order, keeping what each asked. With no answer left a dialog is
// cancelled.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    void AcceptPaths(const QStringList& paths) { Answers.append(CommonDialogs::Answer{true, paths, 0}); }
    void Cancel() { Answers.append(CommonDialogs::Answer{}); }
    QList<CommonDialogs::Answer> Answers;
    QList<CommonDialogs::Request> Asked;

private:
    CommonDialogs::Answerer Previous;
};

// Runs act on the next modal window that opens (a dialog's exec() waits for it); act accepts or
// rejects the dialog.
void OnNextModal(std::function<void(QWidget*)> act);

// A main window reading its settings from an ini file in folder, with or without the start dialog,
// once its first archive exists; its copy folder is folder/copies.
std::unique_ptr<TfrmMain> OpenMainWindow(const QString& folder);
