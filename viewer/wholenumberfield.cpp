/*
 * Guards the dialog edits whose digits must become a 32-bit whole number: Check tests the text
 * with Fits and, when it is too large, warns with the field's caption from FieldName and returns
 * the user to the edit.
 */
#include "wholenumberfield.h"

#include "messagebox.h"

#include <QLineEdit>

namespace WholeNumberField {

bool Fits(const QString& text) {
    // A single non-digit, such as a sign or a space, leaves the text to the rule that reads it.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return true;
    // Digits, leading zeros included, that a 32-bit number cannot hold do not read as one.
    bool ok = false;
    text.toInt(&ok, 10);
    // "2147483648" fails toInt and gives false; empty text passes.
    return ok || text.isEmpty();
}

bool Check(QLineEdit* edit, const QString& fieldName) {
    if (Fits(edit->text())) return true;
    ShowMessageBox(edit->window(),
                   QStringLiteral("Число в поле \"%1\" слишком велико. Наибольшее допустимое значение: %2.")
                       .arg(fieldName)
                       .arg(Largest),
                   QStringLiteral("ВРК Архив"), QMessageBox::Warning, QMessageBox::Ok);
    // With the edit focused and its text selected, the next keystroke replaces the too-large
    // number.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

QString FieldName(const QString& labelText) {
    QString name = labelText.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    // Trimming again drops a space before the colon: "Start :" gives "Start".
    return name.trimmed();
}

} // namespace WholeNumberField
