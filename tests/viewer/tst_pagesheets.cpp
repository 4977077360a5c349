/*
 * Checks the sheets that PageSheets produces, either written straight to a PDF file or printed
 * through a QPrinter into one, from three framed single-colour pictures. Write is the one path
 * both targets share, so sheets() can read each result back with PdfInfo, PdfImages and
 * RenderPdfPage and check page count, page size, stored images and where each picture is drawn.
 * The remaining tests cover the Creator field, overwriting an existing file, an unwritable path
 * that must raise VrkError naming the file, and an empty list of pictures.
 */
#include "appinfo.h"
#include "pagesheets.h"
#include "pdftools.h"
#include "vrkerror.h"

#include <QImage>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One colour per picture, in page order; sheets() expects page n to show PageColours[n - 1].
const QList<QColor> PageColours{QColor(200, 0, 0), QColor(0, 160, 0), QColor(0, 0, 200)};

// Each picture is one colour with a black frame on its outermost pixels, so that a rendered sheet
// shows where the picture begins and ends.
QList<QImage> Pictures() {
    QList<QImage> pictures;
    for (const QColor& colour : PageColours) {
        QImage picture(PageSheets::PictureWidth, PageSheets::PictureHeight, QImage::Format_RGB32);
        picture.fill(Qt::black);
        // Row and column 0 and the last row and column stay black, and only the inside is filled,
        // so the frame is exactly one pixel wide.
        for (int y = 1; y < picture.height() - 1; ++y)
            for (int x = 1; x < picture.width() - 1; ++x)
                picture.setPixelColor(x, y, colour);
        pictures.append(picture);
    }
    return pictures;
}

// The first column and row of the sheet, scanning from the given point, whose pixel is not white.
int FirstInk(const QImage& sheet, QPoint from, QPoint step) {
    // Returns the x coordinate when stepping sideways and the y coordinate when stepping up or
    // down, or -1 if the scan leaves the sheet without meeting a non-white pixel; from (0, 400)
    // with step (1, 0) it finds the frame's left edge.
    for (QPoint p = from; sheet.rect().contains(p); p += step)
        if (sheet.pixelColor(p) != QColor(Qt::white)) return step.x() ? p.x() : p.y();
    return -1;
}

} // namespace

class TestPageSheets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sheets_data();
    void sheets();
    void pdfNamesTheProgram();
    void pdfReplacesAnExistingFile();
    void unwritablePdfNamesTheFile();
    void noPicturesNoFile();

private:
    QString Write(const QString& target, const QString& folder);
};

void TestPageSheets::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "pdfinfo (poppler-utils) is missing");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
             "pdftoppm (poppler-utils) is missing");
}

QString TestPageSheets::Write(const QString& target, const QString& folder) {
    const QString pdf = folder + QStringLiteral("/report.pdf");
    if (target == QLatin1String("pdf")) {
        PageSheets::WritePdf(pdf, Pictures());
    } else {
        // The printer is given Letter in portrait, yet sheets() expects the same landscape sheets
        // as WritePdf, so the test holds Print to its own sheet size and orientation whatever the
        // printer was set to.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        PageSheets::Print(printer, Pictures());
    }
    return pdf;
}

void TestPageSheets::sheets_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("PDF file") << QStringLiteral("pdf");
    QTest::newRow("printer") << QStringLiteral("printer");
}

void TestPageSheets::sheets() {
    QFETCH(QString, target);
    QTemporaryDir folder;
    const QString pdf = Write(target, folder.path());

    const QMap<QString, QString> info = PdfInfo(pdf);
    QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("3"));
    for (int page = 1; page <= 3; ++page) {
        const QString size = info.value(QStringLiteral("Page %1 size").arg(page));
        // A4 landscape, reported either in exact points or rounded to whole ones.
        QVERIFY2(size.startsWith(QStringLiteral("841.89 x 595.27")) ||
                     size.startsWith(QStringLiteral("842 x 595")),
                 qPrintable(size));
        // A rotation of 0 means the landscape shape comes from the page size itself, not from a
        // turned portrait page.
        QCOMPARE(info.value(QStringLiteral("Page %1 rot").arg(page)), QStringLiteral("0"));
    }

    // The sheets hold the pictures unchanged, without a lossy compression's smears.
    QCOMPARE(PdfImages(pdf, folder.filePath(QStringLiteral("stored"))), Pictures());

    // At 96 dots per inch a sheet is 1123 × 794 pixels and the picture is drawn pixel for pixel:
    // 30 pixels from the left edge (no left margin) and 1 mm (3.8 pixels) from the top, the frame's
    // row shared with the white above it.
    for (int page = 1; page <= 3; ++page) {
        const QImage sheet =
            RenderPdfPage(pdf, page, 96, folder.filePath(QStringLiteral("sheet%1").arg(page)));
        // 841.89 / 72 × 96 ≈ 1122.5 and 595.27 / 72 × 96 ≈ 793.7, which give the 1123 × 794 pixels
        // checked here.
        QCOMPARE(sheet.size(), QSize(1123, 794));
        const int left = FirstInk(sheet, QPoint(0, 400), QPoint(1, 0));
        const int top = FirstInk(sheet, QPoint(500, 0), QPoint(0, 1));
        const int right = FirstInk(sheet, QPoint(sheet.width() - 1, 400), QPoint(-1, 0));
        const int bottom = FirstInk(sheet, QPoint(500, sheet.height() - 1), QPoint(0, -1));
        QVERIFY2(qAbs(left - 30) <= 1, qPrintable(QString::number(left)));
        QVERIFY2(qAbs(top - 4) <= 1, qPrintable(QString::number(top)));
        // right − left + 1 counts the inked columns, so the drawn picture must be as wide as the
        // stored one to within a pixel of rounding.
        QVERIFY2(qAbs(right - left + 1 - PageSheets::PictureWidth) <= 1, qPrintable(QString::number(right)));
        QVERIFY2(qAbs(bottom - top + 1 - PageSheets::PictureHeight) <= 1,
                 qPrintable(QString::number(bottom)));
        // A point well inside the frame carries the page's own colour, which shows the sheets keep
        // the pictures' order.
        QCOMPARE(sheet.pixelColor(left + 530, top + 380), PageColours[page - 1]);
    }
}

void TestPageSheets::pdfNamesTheProgram() {
    QTemporaryDir folder;
    const QMap<QString, QString> info = PdfInfo(Write(QStringLiteral("pdf"), folder.path()));
    // The Creator field carries the program's title, and no metadata value names another producer.
    QCOMPARE(info.value(QStringLiteral("Creator")), AppTitle);
    for (const QString& value : info)
        QVERIFY2(!value.contains(QStringLiteral("FastReport")), qPrintable(value));
}

void TestPageSheets::pdfReplacesAnExistingFile() {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Non-empty bytes that are not a PDF, so a page count of 1 afterwards shows that the old
    // content was replaced.
    old.write("not a pdf, and longer than nothing");
    old.close();
    PageSheets::WritePdf(pdf, Pictures().mid(0, 1));
    QCOMPARE(PdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("1"));
}

void TestPageSheets::unwritablePdfNamesTheFile() {
    QTemporaryDir folder;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString pdf = folder.filePath(QStringLiteral("missing/report.pdf"));
    try {
        PageSheets::WritePdf(pdf, Pictures());
        QFAIL("no error for a file that cannot be written");
    } catch (const VrkError& error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(pdf)), qPrintable(error.message()));
    }
    // The failed write leaves no file behind.
    QVERIFY(!QFile::exists(pdf));
}

void TestPageSheets::noPicturesNoFile() {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    // An empty list returns without throwing and without creating the file.
    PageSheets::WritePdf(pdf, {});
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(TestPageSheets)
#include "tst_pagesheets.moc"
