#pragma once

#include <QDialog>

#include <cstdint>

class DialogBanner;
class QFrame;
class QPushButton;
class QRadioButton;

// "Добавление файлов в архив": which kind of recorder data the user is about to add.
class TfrmFileSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileSelect(QWidget* owner = nullptr);

    // The chosen kind, written whenever the dialog closes, however it is closed: 1 files of the
    // 51-30, 2 operation files of the 51-40, 3 an archive folder of the 51-40.
    int32_t FileKind = 0;

    DialogBanner* pTop;
    QRadioButton* rbFile5140;
    QRadioButton* rbFile5130;
    QRadioButton* rbArch5140; // never shown
    QFrame* Bevel;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void done(int result) override;

private:
    void FormClose();
};
