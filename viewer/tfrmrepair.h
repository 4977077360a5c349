#pragma once

#include <QDate>
#include <QDialog>

class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TUpDown;

// "Новый ремонт": the day a repair of the pipe ended and the section cut out, in metres from the
// well side.
class TfrmRepair : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepair(QWidget* owner = nullptr);

    // The picked day; the picker's time of day is not part of a repair.
    QDate RepairDate() const;
    // The texts as entered; what is no decimal integer counts as 0 where they are used.
    QString StartText() const;
    QString StopText() const;

    QLabel* Label1;
    QDateTimeEdit* DateTime;
    QLabel* Label2;
    QLineEdit* edStart;
    TUpDown* UpDown1;
    QLabel* Label3;
    QLineEdit* edStop;
    TUpDown* UpDown2;
    QFrame* Bevel1;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
