#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QIODevice;
class QTableView;
class QToolBar;
class QToolButton;
class TableChannelsModel;
class TVrkFile;

// The "Таблица" tab of a recording's view: one row per sample with its time and every channel's
// value, fault codes as words, and the export of that table to a CSV file for spreadsheets.
class TfrmTable : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTable(QWidget* owner = nullptr);

    // Shows the recording: one column per channel after the time column, one row per sample.
    void SetFile(TVrkFile* file);
    // The text of sample r of channel c: "???" for a channel that does not exist, empty past the
    // channel's last sample, a fault word, or the value divided by the scale with a decimal comma.
    QString FormatCell(int c, int r) const;
    // Asks for a file name and writes the table there; raises VrkError when the file cannot be written.
    void aCSVExportExecute();

    TVrkFile* File = nullptr;

    QToolBar* ToolBar;
    QToolButton* tbtnPDFExport;
    QAction* aCSVExport;
    QTableView* lvTableChannels;

private:
    // The whole file in the system's ANSI code page, reporting each line to the progress window;
    // false when the device refused the text.
    bool WriteCsv(QIODevice& device) const;

    TableChannelsModel* Model;
};
