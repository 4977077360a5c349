#include "pagesheets.h"

#include "appinfo.h"
#include "vrkerror.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr double PictureDpi = 96.0;
constexpr int PictureLeft = 30;
const QMarginsF SheetMargins(0.0, 1.0, 1.0, 0.0); // millimetres: left, top, right, bottom

void SetUpSheets(QPagedPaintDevice& device) {
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Landscape);
    if (device.setPageMargins(SheetMargins, QPageLayout::Millimeter)) return;
    QPageLayout layout = device.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins();
    device.setPageMargins(QMarginsF(std::max(SheetMargins.left(), least.left()),
                                    std::max(SheetMargins.top(), least.top()),
                                    std::max(SheetMargins.right(), least.right()),
                                    std::max(SheetMargins.bottom(), least.bottom())),
                          QPageLayout::Millimeter);
}

// The painter's origin is the top left corner inside the margins, in the device's own resolution.
bool PaintSheets(QPainter& painter, QPagedPaintDevice& device, const QList<QImage>& pictures) {
    const double dotsX = device.logicalDpiX() / PictureDpi;
    const double dotsY = device.logicalDpiY() / PictureDpi;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        if (i > 0 && !device.newPage()) return false;
        const QImage& picture = pictures[i];
        painter.drawImage(QRectF(PictureLeft * dotsX, 0.0, picture.width() * dotsX, picture.height() * dotsY),
                          picture);
    }
    return true;
}

} // namespace

namespace PageSheets {

void WritePdf(const QString& path, const QList<QImage>& pictures) {
    if (pictures.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw VrkError(QStringLiteral("Не удаётся создать файл \"%1\".").arg(shown));
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setCreator(AppTitle);
        SetUpSheets(writer);
        QPainter painter;
        if (painter.begin(&writer)) painted = PaintSheets(painter, writer, pictures) && painter.end();
    }
    if (!painted || !file.commit())
        throw VrkError(QStringLiteral("Не удаётся записать файл \"%1\".").arg(shown));
}

void Print(QPrinter& printer, const QList<QImage>& pictures) {
    if (pictures.isEmpty()) return;
    SetUpSheets(printer);
    QPainter painter;
    const bool printed = painter.begin(&printer) && PaintSheets(painter, printer, pictures) && painter.end();
    if (!printed) {
        if (painter.isActive()) printer.abort();
        const QString name = printer.outputFileName().isEmpty()
                                 ? printer.printerName()
                                 : QDir::toNativeSeparators(printer.outputFileName());
        throw VrkError(QStringLiteral("Не удаётся напечатать на принтере \"%1\".").arg(name));
    }
}

} // namespace PageSheets
