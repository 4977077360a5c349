#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

// The PDF checks of the tests, through poppler-utils.

// Runs a program and returns what it printed; nothing when the program is missing.
QString RunTool(const QString& program, const QStringList& arguments);

// pdfinfo's "Key: value" lines, simplified keys: the document's ("Pages", "Creator") and each page's
// ("Page 1 size", "Page 1 rot").
QMap<QString, QString> PdfInfo(const QString& pdf);

// The sizes of the pages, first to last, as pdfinfo writes them.
QStringList PdfPageSizes(const QString& pdf);

// One page of the PDF at the given resolution, rendered to stem.png.
QImage RenderPdfPage(const QString& pdf, int page, int dotsPerInch, const QString& stem);

// The pictures the PDF holds, in their order in the file, as they are stored (written to stem-NNN.png):
// a sheet's picture compared pixel for pixel, without the rounding of a rendered page.
QList<QImage> PdfImages(const QString& pdf, const QString& stem);
