#pragma once

#include <QFont>

class QDialog;
class QWidget;

// The look the program's dialogs share: the Tahoma face of their texts and the fixed frame of a
// dialog whose client area has one size.
namespace DialogStyle {

// Where Tahoma is not installed its texts take a face of about its width. Safe to call again.
void InstallFontSubstitutes();

// Tahoma at a point size, with the substitutes installed.
QFont Tahoma(int points, bool bold = false);

// A dialog frame with a title and a close box, no resizing, and a client area of that size.
void MakeFixed(QDialog* dialog, int width, int height);

// Places a window of its present size in the middle of its screen's working area.
void CentreOnScreen(QWidget* window);

} // namespace DialogStyle
