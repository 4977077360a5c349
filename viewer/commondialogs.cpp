/*
 * Wraps the program's file, folder, colour and print dialogs behind free functions, each of which
 * packs its arguments into a Request and then either hands it to the installed answerer or shows
 * the real Qt dialog. The file functions share runFileDialog and reduce its Answer to one path or
 * a list. Filter texts become Qt name filters through NameFilters before any dialog or answerer
 * sees them. The only shared state is the file-wide answerer: while it is non-empty, no dialog
 * opens.
 */
#include "commondialogs.h"

#include "tcolor.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace CommonDialogs {

namespace {

// Empty until SetAnswerer installs one; every function checks it before building a widget.
Answerer answerer;

// Drops one leading "*" and then one leading ".", so "*.avrk" and ".avrk" both become "avrk", and
// "avrk" passes unchanged.
QString suffixOf(const QString& defaultSuffix) {
    QString suffix = defaultSuffix;
    if (suffix.startsWith(QLatin1String("*"))) suffix.remove(0, 1);
    if (suffix.startsWith(QLatin1String("."))) suffix.remove(0, 1);
    return suffix;
}

Answer runFileDialog(QWidget* parent, const Request& request) {
    // The answerer sees the same Request the dialog would be built from, with its filters already
    // converted.
    if (answerer) return answerer(request);
    QFileDialog dialog(parent, request.Title);
    // Qt needs the masks inside the filter's text but then shows them after the caption, where a
    // caption such as "Файлы ВРК Архив (*.avrk)" already names them: the list shows the captions alone.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(request.Filters);
    if (!request.Filters.isEmpty()) dialog.selectNameFilter(request.Filters.first());
    dialog.setDefaultSuffix(suffixOf(request.DefaultSuffix));
    if (!request.Directory.isEmpty()) dialog.setDirectory(request.Directory);
    // OpenOne takes AnyFile so that a typed name that does not exist is still returned.
    // ChooseFolder keeps the default accept mode. PickColour and PrintPages fall to default;
    // PickColor and Print handle those kinds themselves and never call here.
    switch (request.Type) {
    case Request::OpenOne:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case Request::OpenMany:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case Request::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case Request::ChooseFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    default:
        break;
    }
    Answer answer;
    answer.Accepted = dialog.exec() == QDialog::Accepted;
    // Paths are filled only on acceptance, so a cancelled answer carries an empty list.
    if (answer.Accepted) answer.Paths = dialog.selectedFiles();
    return answer;
}

// Gives an empty string both on cancel and for an accepted answer with no paths, which an answerer
// may return.
QString firstPath(const Answer& answer) {
    return answer.Accepted && !answer.Paths.isEmpty() ? answer.Paths.first() : QString();
}

} // namespace

// Parts are read in caption/masks pairs, and a trailing caption without masks is dropped.
// "Archives|*.a;;*.b|All|*.*" gives "Archives (*.a *.b)" and "All (*)"; the empty mask between
// ";;" is skipped.
QStringList NameFilters(const QString& filterText) {
    const QStringList parts = filterText.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& mask : masks)
            if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

QString OpenFile(QWidget* parent, const QString& title, const QString& filterText,
                 const QString& defaultSuffix) {
    Request request{Request::OpenOne, title, NameFilters(filterText), defaultSuffix};
    return firstPath(runFileDialog(parent, request));
}

QStringList OpenFiles(QWidget* parent, const QString& title, const QString& filterText) {
    Request request{Request::OpenMany, title, NameFilters(filterText), QString()};
    const Answer answer = runFileDialog(parent, request);
    return answer.Accepted ? answer.Paths : QStringList();
}

QString SaveFile(QWidget* parent, const QString& title, const QString& filterText,
                 const QString& defaultSuffix) {
    Request request{Request::Save, title, NameFilters(filterText), defaultSuffix};
    return firstPath(runFileDialog(parent, request));
}

QString Folder(QWidget* parent, const QString& title, const QString& startFolder) {
    Request request{Request::ChooseFolder, title, {}, QString()};
    // Only a folder that exists is passed on, made absolute so that a relative text resolves
    // against the current directory.
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        request.Directory = QFileInfo(startFolder).absoluteFilePath();
    return firstPath(runFileDialog(parent, request));
}

QString BrowseFolderOf(QWidget* parent, const QString& title, const QString& shown) {
    // The edit holds native separators; Qt is given '/'.
    const QString start = QDir::fromNativeSeparators(shown);
    const QString folder = Folder(parent, title, start);
    if (folder.isEmpty()) return shown;
    // QFileInfo equality compares the files, not the text. If the user confirms the start folder
    // itself, the edit keeps its own spelling.
    if (QFileInfo(start).isDir() && QFileInfo(folder) == QFileInfo(start)) return shown;
    return QDir::toNativeSeparators(folder);
}

bool PickColor(QWidget* parent, int32_t& colour) {
    Request request;
    request.Type = Request::PickColour;
    request.Colour = colour;
    if (answerer) {
        const Answer answer = answerer(request);
        // The colour is written only when the answer is accepted.
        if (answer.Accepted) colour = answer.Colour;
        return answer.Accepted;
    }
    const QColor chosen = QColorDialog::getColor(ColorFromTColor(colour), parent);
    // QColorDialog returns an invalid colour on cancel.
    if (!chosen.isValid()) return false;
    colour = TColorFromColor(chosen);
    return true;
}

bool Print(QWidget* parent, QPrinter& printer) {
    Request request;
    request.Type = Request::PrintPages;
    request.Target = &printer;
    if (answerer) return answerer(request).Accepted;
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

// Returning the previous answerer lets a test restore it afterwards.
Answerer SetAnswerer(Answerer newAnswerer) {
    return std::exchange(answerer, std::move(newAnswerer));
}

} // namespace CommonDialogs
