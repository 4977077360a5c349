/*
 * Puts page pictures on A4 landscape sheets, for a PDF file or a printer, through one painting
 * loop. WritePdf and Print set up the page, begin a painter and let PaintSheets fetch each picture
 * from the PageSource and draw it. Each then turns the outcome into its result: false when a
 * picture was refused, VrkError when the device failed. The list overloads wrap the list in a
 * source that holds it by reference, which is valid only for the length of the call. The text
 * helpers draw into the pictures at 96 pixels per inch.
 */
#include "pagesheets.h"

#include "appinfo.h"
#include "safesavefile.h"
#include "vrkerror.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr double PictureDpi = 96.0;
constexpr int PictureLeft = 30;
constexpr int TextLinePitch = 20;
const QMarginsF SheetMargins(0.0, 1.0, 1.0, 0.0); // millimetres: left, top, right, bottom

void SetUpSheets(QPagedPaintDevice& device) {
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Landscape);
    // The wanted margins are tried first. If the device refuses them, each side takes the larger
    // of the wanted margin and the device's least, so a printer needing 4 mm everywhere gets 4 mm
    // on all four sides.
    if (device.setPageMargins(SheetMargins, QPageLayout::Millimeter)) return;
    QPageLayout layout = device.pageLayout();
    // Converts the layout to millimetres so that its minimum margins compare directly with
    // SheetMargins.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins();
    device.setPageMargins(QMarginsF(std::max(SheetMargins.left(), least.left()),
                                    std::max(SheetMargins.top(), least.top()),
                                    std::max(SheetMargins.right(), least.right()),
                                    std::max(SheetMargins.bottom(), least.bottom())),
                          QPageLayout::Millimeter);
}

enum class Painted { All, PageRefused, DeviceFailed };

// The painter's origin is the top left corner inside the margins, in the device's own resolution.
Painted PaintSheets(QPainter& painter, QPagedPaintDevice& device, int count,
                    const PageSheets::PageSource& pages) {
    // Scales picture pixels to device dots. On a 1200 dpi printer dotsX is 1200 / 96 = 12.5, so a
    // 1060-pixel picture spans 13250 dots, about 11.04 inches.
    const double dotsX = device.logicalDpiX() / PictureDpi;
    const double dotsY = device.logicalDpiY() / PictureDpi;
    // A PDF keeps pictures as JPEG unless told otherwise, which smears a thin coloured curve and small
    // letters into their surroundings.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    for (int i = 0; i < count; ++i) {
        QImage picture;
        // The picture is fetched before newPage, so a refused page leaves no empty trailing sheet.
        // The first sheet needs no newPage because beginning the painter opens it.
        if (!pages(i, picture)) return Painted::PageRefused;
        if (i > 0 && !device.newPage()) return Painted::DeviceFailed;
        // PictureLeft is also in picture pixels, so the picture starts 30 / 96 inch to the right
        // of the left margin.
        painter.drawImage(QRectF(PictureLeft * dotsX, 0.0, picture.width() * dotsX, picture.height() * dotsY),
                          picture);
    }
    return Painted::All;
}

PageSheets::PageSource ListSource(const QList<QImage>& pictures) {
    // The closure keeps a reference to the caller's list and does not check index; PaintSheets
    // keeps index below count, which is the list's size.
    return [&pictures](int index, QImage& picture) {
        picture = pictures[index];
        return true;
    };
}

} // namespace

namespace PageSheets {

QFont PageFont(int points) {
    // A function-local static runs the substitution only once, on the first call.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QStringLiteral("Arial"));
    // Converts points to pixels at 96 per inch, rounded to nearest: 10 pt gives (960 + 36) / 72 =
    // 13 and 8 pt gives (768 + 36) / 72 = 11. Zero or negative sizes still get 1 pixel.
    font.setPixelSize(std::max(1, (points * int(PictureDpi) + 36) / 72));
    return font;
}

int PageTextWidth(int points, const QString& text) {
    return QFontMetrics(PageFont(points)).horizontalAdvance(text);
}

int DrawPageText(QPainter& canvas, int points, const QString& text, int line, int x) {
    const QFont font = PageFont(points);
    canvas.setFont(font);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    const int top = TextLinePitch * line;
    // The white cell is as wide as the text's advance and as tall as the font. It hides whatever
    // the picture had beneath the text.
    canvas.fillRect(QRect(x, top, width, metrics.height()), Qt::white);
    canvas.setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to bring the text's top to the cell's
    // top.
    canvas.drawText(QPoint(x, top + metrics.ascent()), text);
    return width;
}

void WritePdf(const QString& path, const QList<QImage>& pictures) {
    WritePdf(path, int(pictures.size()), ListSource(pictures));
}

bool WritePdf(const QString& path, int count, const PageSource& pages) {
    // An empty job succeeds without opening or touching any file.
    if (count <= 0) return true;
    const QString shown = QDir::toNativeSeparators(path);
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw VrkError(QStringLiteral("Не удаётся создать файл \"%1\".").arg(shown));
    // Starts as DeviceFailed, so a painter that cannot begin counts as a device failure.
    Painted painted = Painted::DeviceFailed;
    {
        // The writer lives in its own block, so it is destroyed before Commit is called.
        QPdfWriter writer(&file);
        writer.setCreator(AppTitle);
        SetUpSheets(writer);
        QPainter painter;
        if (painter.begin(&writer)) {
            painted = PaintSheets(painter, writer, count, pages);
            // A failed end changes the result only for an otherwise complete job; a refused page
            // keeps PageRefused.
            if (!painter.end() && painted == Painted::All) painted = Painted::DeviceFailed;
        }
    }
    // The file is left unwritten when a page could not be drawn.
    if (painted == Painted::PageRefused) return false;
    // Any other failure, or a commit that fails, throws with the path shown in the platform's
    // separators.
    if (painted != Painted::All || !file.Commit())
        throw VrkError(QStringLiteral("Не удаётся записать файл \"%1\".").arg(shown));
    return true;
}

void Print(QPrinter& printer, const QList<QImage>& pictures) {
    Print(printer, int(pictures.size()), ListSource(pictures));
}

bool Print(QPrinter& printer, int count, const PageSource& pages) {
    if (count <= 0) return true;
    SetUpSheets(printer);
    QPainter painter;
    Painted painted = Painted::DeviceFailed;
    if (painter.begin(&printer)) {
        painted = PaintSheets(painter, printer, count, pages);
        // There is no file to hold back here, so a job that fails after begin is aborted and the
        // painter is not ended. Only a complete job is ended normally.
        if (painted != Painted::All)
            printer.abort();
        else if (!painter.end())
            painted = Painted::DeviceFailed;
    }
    if (painted == Painted::PageRefused) return false;
    if (painted != Painted::All) {
        // The error names the output file when printing to a file, and the printer otherwise.
        const QString name = printer.outputFileName().isEmpty()
                                 ? printer.printerName()
                                 : QDir::toNativeSeparators(printer.outputFileName());
        throw VrkError(QStringLiteral("Не удаётся напечатать на принтере \"%1\".").arg(name));
    }
    return true;
}

} // namespace PageSheets
