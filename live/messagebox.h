#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// Every message box of the program goes through here, so that the windows' tests can answer them.
// The live window and the viewer's windows share it.

// Shows a modal box and returns the button that closed it.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text, const QString& caption,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons);

// The application's display of an error that ended a command: the message in a box captioned with
// the program's name.
void ShowErrorMessage(const QString& text);

// Runs a command; an error that ends it is shown by the application's error display, and the
// program goes on. Every command handler of the windows runs through here.
void RunShowingErrors(const std::function<void()>& command);

// The text the error display shows for the exception being handled.
QString CurrentErrorText();

// A box as an answerer sees it.
struct MessageBoxRequest {
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
};

// Installed by tests: answers every box in place of the user, and no box is shown. An empty answerer
// shows the boxes again. Returns the previous one.
using MessageBoxAnswerer = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
