#pragma once

#include <QString>

class QLineEdit;

// The edits of the dialogs whose digits become a 32-bit whole number of a record (a repair's start
// and stop, the bends for 100 % wear). Digits the record cannot hold are refused by OK, naming the
// field, so that nothing but what the user typed is stored.
namespace WholeNumberField {

constexpr qint64 Largest = 2147483647;

// False for a text of digits above Largest; any other text (empty ones included) is left to the
// rule that reads it.
bool Fits(const QString& text);

// True when the edit's text fits; otherwise tells the user which field holds too large a number,
// puts the focus on the edit with its text selected and returns false. fieldName is the field's
// caption as its label shows it.
bool Check(QLineEdit* edit, const QString& fieldName);

// A label's caption without the colon at its end.
QString FieldName(const QString& labelText);

} // namespace WholeNumberField
