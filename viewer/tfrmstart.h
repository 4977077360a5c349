#pragma once

#include <QDialog>

class DialogBanner;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Новый архив": asks for the folder that keeps the copies of the archive's recorder files, and
// whether to ask again next time. The caller reads the folder edit and the check box after it closes.
class TfrmStart : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStart(QWidget* owner = nullptr);

    DialogBanner* pTop;
    QLabel* lblTempFolderPath;
    QLineEdit* edTempFolderPath;
    QPushButton* btnPath;
    QFrame* Bevel1;
    QCheckBox* cbShowStartDialog; // object name "сbShowStartDialog", with a Cyrillic с
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnPathClick();
};
