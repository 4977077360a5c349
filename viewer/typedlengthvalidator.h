#pragma once

#include <QValidator>

class QLineEdit;

// Holds what the user types into an edit to a number of characters, while a longer text that the
// program puts there shows whole and can still be shortened: an edit that would make the text longer
// than both the limit and the text before it is refused.
class TypedLengthValidator : public QValidator {
    Q_OBJECT
public:
    // Installs itself on the edit, which owns it.
    TypedLengthValidator(int limit, QLineEdit* edit);

    // Puts a text into the edit whole, however long; through its validator when it has one of these.
    static void ShowText(QLineEdit* edit, const QString& text);

    State validate(QString& input, int& position) const override;

private:
    int Limit;
    qsizetype Shown = 0;
};
