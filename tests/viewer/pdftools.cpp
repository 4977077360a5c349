/*
 * Wraps the poppler command-line tools for the tests. RunTool finds a program on the PATH, runs it
 * and returns its standard output as UTF-8, and the other functions build its arguments and then
 * parse the printed text or read back the PNG files the tool wrote. PdfPageSizes builds on
 * PdfInfo's key/value map. RenderPdfPage and PdfImages read their results from files named after
 * the caller's stem, so the caller chooses where they land.
 */
#include "pdftools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString RunTool(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    // A missing tool gives an empty string, which callers read as no output: PdfInfo then returns
    // an empty map and PdfPageSizes an empty list.
    if (path.isEmpty()) return QString();
    QProcess process;
    process.start(path, arguments);
    // Waits at most 30 seconds and returns whatever output has arrived by then.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QMap<QString, QString> PdfInfo(const QString& pdf) {
    QMap<QString, QString> info;
    // The page range 1 to 99 makes pdfinfo add per-page lines such as "Page 1 size" to the
    // document's own keys.
    const QString text = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("99"), pdf});
    for (const QString& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Splits at the first colon only, so a value containing colons stays whole; colon > 0
        // skips lines with no colon or one at the start, and simplified() collapses the padding
        // inside keys to single spaces.
        if (colon > 0) info.insert(line.left(colon).simplified(), line.mid(colon + 1).trimmed());
    }
    return info;
}

QStringList PdfPageSizes(const QString& pdf) {
    const QMap<QString, QString> info = PdfInfo(pdf);
    QStringList sizes;
    // A missing "Pages" key converts to 0 and gives an empty list.
    const int pages = info.value(QStringLiteral("Pages")).toInt();
    for (int page = 1; page <= pages; ++page)
        sizes << info.value(QStringLiteral("Page %1 size").arg(page));
    return sizes;
}

QImage RenderPdfPage(const QString& pdf, int page, int dotsPerInch, const QString& stem) {
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), pdf, stem});
    // With -singlefile pdftoppm writes stem.png with no page suffix, the path read back here; a
    // render that failed yields a null image.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QList<QImage> PdfImages(const QString& pdf, const QString& stem) {
    // The images are found again by the stem-*.png pattern and sorted by name, which keeps the
    // numbered files in order.
    RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, stem});
    const QFileInfo base(stem);
    QList<QImage> images;
    const QStringList names =
        QDir(base.path()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        images << QImage(base.dir().filePath(name)).convertToFormat(QImage::Format_RGB32);
    return images;
}
