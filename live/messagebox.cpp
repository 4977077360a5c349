/*
 * Routes every box through ShowMessageBox. It hands the box to the installed answerer if there is
 * one, else shows a modal QMessageBox. The error path builds its text from the exception being
 * handled, so CurrentErrorText must run inside a catch block.
 */
#include "messagebox.h"

#include "appinfo.h"
#include "vrkerror.h"

#include <exception>
#include <new>

#include <utility>

namespace {
MessageBoxAnswerer answerer;
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text, const QString& caption,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
    if (answerer) return answerer(MessageBoxRequest{text, caption, icon, buttons});
    QMessageBox box(icon, caption, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void ShowErrorMessage(const QString& text) {
    ShowMessageBox(nullptr, text, AppTitle, QMessageBox::Critical, QMessageBox::Ok);
}

QString CurrentErrorText() {
    try {
        // Rethrows the exception being handled in order to sort it by type. Called with none
        // active, this ends the program.
        throw;
    } catch (const VrkError& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Недостаточно памяти для выполнения операции.");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        // An exception of no known type gives an empty text. The box is still shown.
        return QString();
    }
}

void RunShowingErrors(const std::function<void()>& command) {
    try {
        command();
    } catch (...) {
        ShowErrorMessage(CurrentErrorText());
    }
}

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer newAnswerer) {
    // Swaps in the new answerer and hands back the old one, so a test can put it back.
    return std::exchange(answerer, std::move(newAnswerer));
}
