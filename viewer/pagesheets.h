#pragma once

#include <QList>
#include <QString>

#include <functional>

class QFont;
class QPainter;

class QImage;
class QPrinter;

// Report pages on paper: each page picture (1060 × 765 pixels for the report frame and the wear window)
// on an A4 landscape sheet of its own, at its natural size at 96 pixels per inch, 30 pixels right of
// the left margin and at the top margin, with margins of left 0, top 1, right 1 and bottom 0 mm. The
// report frame and the wear window export and print their pages through here, so that both give the
// same sheets. Nothing is written or printed for an empty list.
namespace PageSheets {

inline constexpr int PictureWidth = 1060;
inline constexpr int PictureHeight = 765;

// The face of the pages' texts: Arial, or Liberation Sans, which has Arial's widths letter for
// letter, where Arial is missing; points become whole pixels as on a 96 dots per inch screen (10
// points are 13 pixels), regular.
QFont PageFont(int points);
// Draws text on the page picture in PageFont(points), black on a white cell, with its top left corner
// at (x, 20 × line); returns its width in that face.
int DrawPageText(QPainter& canvas, int points, const QString& text, int line, int x);
// The width of text in PageFont(points).
int PageTextWidth(int points, const QString& text);

// Draws page picture index (0 to count - 1) into picture; false when it cannot, which ends the
// command with nothing written or printed. Each picture exists only while its sheet is drawn.
using PageSource = std::function<bool(int index, QImage& picture)>;

// Writes one PDF file whose creator is the program. The file is replaced only once the new one is
// complete; VrkError, naming the file, when it cannot be written.
void WritePdf(const QString& path, const QList<QImage>& pictures);
bool WritePdf(const QString& path, int count, const PageSource& pages);

// Prints on the printer that the print dialog has chosen, with the copies chosen there; the sheets are
// set to A4 landscape here. Margins the printer cannot print give way to its smallest ones. VrkError,
// naming the printer, when it cannot print.
void Print(QPrinter& printer, const QList<QImage>& pictures);
bool Print(QPrinter& printer, int count, const PageSource& pages);

} // namespace PageSheets
