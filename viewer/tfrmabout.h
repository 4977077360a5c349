#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The borderless about box: the program's picture, its name and version, and what it is for.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* owner = nullptr);

    // The modal result of the "ОК" button: the box was closed.
    static constexpr int mrClose = 8;

    QLabel* imBk;
    QLabel* lblVer;
    QLabel* Label1;
    QPushButton* btnOk;

private:
    void FormCreate();
};
