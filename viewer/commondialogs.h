#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QPrinter;
class QWidget;

// The common dialogs of the windows (open, save, folder, colour, print) go through here, so that the
// windows' tests can answer them. Filters come in the form "caption|mask;mask|caption|mask".
namespace CommonDialogs {

// The Qt name filters of a filter text: "caption (mask mask)"; the mask "*.*" stands for every file.
// The file dialogs list each filter by its caption alone.
QStringList NameFilters(const QString& filterText);

// One file to open; a typed name that does not exist is returned as well. Empty when cancelled.
QString OpenFile(QWidget* parent, const QString& title, const QString& filterText,
                 const QString& defaultSuffix);
// Existing files to open, in the order the dialog lists them. Empty when cancelled.
QStringList OpenFiles(QWidget* parent, const QString& title, const QString& filterText);
// A file to write; an existing one is not asked about. Empty when cancelled.
QString SaveFile(QWidget* parent, const QString& title, const QString& filterText,
                 const QString& defaultSuffix);
// A folder, browsed from startFolder when that folder exists (so that confirming at once keeps it).
// Empty when cancelled.
QString Folder(QWidget* parent, const QString& title, const QString& startFolder = QString());
// The folder browser for an edit that names a folder (in the platform's separators): the edit's
// new text, or the text it holds when the browser is cancelled or confirms that same folder.
QString BrowseFolderOf(QWidget* parent, const QString& title, const QString& shown);
// The colour dialog preset to colour (0x00BBGGRR); false when cancelled, colour then unchanged.
bool PickColor(QWidget* parent, int32_t& colour);
// The print dialog, without printing to a file; false when cancelled.
bool Print(QWidget* parent, QPrinter& printer);

// A dialog as an answerer sees it.
struct Request {
    enum Kind { OpenOne, OpenMany, Save, ChooseFolder, PickColour, PrintPages };
    Kind Type = OpenOne;
    QString Title;
    QStringList Filters; // the Qt name filters, first one selected
    QString DefaultSuffix;
    QString Directory{}; // the folder the dialog opens at; empty for the dialog's own choice
    int32_t Colour = 0;  // the preset colour
    QPrinter* Target = nullptr;
};
struct Answer {
    bool Accepted = false;
    QStringList Paths;
    int32_t Colour = 0;
};

// Installed by tests: answers every dialog in place of the user. An empty answerer shows the dialogs
// again. Returns the previous one.
using Answerer = std::function<Answer(const Request&)>;
Answerer SetAnswerer(Answerer answerer);

} // namespace CommonDialogs
