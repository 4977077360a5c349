#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QObject;
class TVrkFile;

// The "Общие" tab of a recording's view: the master, team, well, pad and note of the recording,
// its number of channels, and whether the pipe-wear computation takes it into account. Every change
// goes straight into the recording and marks the archive modified.
class TfrmGeneral : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGeneral(QWidget* owner = nullptr);

    // Shows the recording's values; the controls' change events then find nothing to change.
    void SetFile(TVrkFile* file);
    // The change of one of the five header edits, told by its name; any other sender does nothing.
    void edMasterChange(QObject* Sender);
    void chbUsedForHistoCalcClick();

    TVrkFile* File = nullptr;

    QGroupBox* gbGeneral;
    QLineEdit* edMaster;
    QLineEdit* edTeam;
    QLineEdit* edCluster;
    QLineEdit* edHole;
    QLineEdit* edPrim;
    QLineEdit* edChannelsNum;
    QCheckBox* chbUsedForHistoCalc;

private:
    QLineEdit* AddRow(int row, const QString& label, const char* name, int width);
    void MarkModified();
};
