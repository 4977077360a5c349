#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TButtonColor;

// "Установки": the archive's tube name and copy folder, the start dialog flag and the wear chart's
// settings, with the day the wear report is made for. OK stores them; Cancel stores nothing. The
// caller picks the tab (0 "Архив", 1 "Износ") on pcSetup before showing it.
class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetup(QWidget* owner = nullptr);

    QTabWidget* pcSetup;
    QWidget* tsDoc;
    QWidget* tsRunout; // object name "Износ"
    QFrame* Bevel1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    QLineEdit* edTubeName;
    QLineEdit* edTempFolderPath;
    QPushButton* btnPath;
    QCheckBox* cbShowStartDialog; // object name "сbShowStartDialog", with a Cyrillic с

    QGroupBox* gbYAxisType;
    QComboBox* cboRunoutunit;
    QLabel* lblMul;
    QLineEdit* edMul;
    QGroupBox* gbView;
    QComboBox* cboType;
    TButtonColor* btnRunoutColor;
    QCheckBox* chPointShow;
    QGroupBox* gbReport;
    QLineEdit* edRunoutReportTitle;
    QDateTimeEdit* DateTime; // the day of the wear report, read by the wear window after OK
    QCheckBox* cbShowTubeNameInRunoutReport;

    void btnOkClick();
    void btnPathClick();

private:
    void BuildDocTab();
    void BuildRunoutTab();
    void FormCreate();
};
