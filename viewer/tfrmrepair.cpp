/*
 * Builds a fixed-size dialog that asks for the day a repair ended and for the start and end of the
 * pipe section in metres. Each metre value goes in a digit-only edit with an up-down button. OK
 * closes the dialog with accept only once both edits pass WholeNumberField::Check, and Cancel
 * rejects it. RepairDate, StartText and StopText read the widgets directly, so they give whatever
 * the fields hold when they are called.
 */
#include "tfrmrepair.h"

#include "datepicker.h"
#include "dialogstyle.h"
#include "messagebox.h"
#include "tfrmmain.h"
#include "tupdown.h"
#include "wholenumberfield.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

QLabel* newLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A right-aligned edit that takes typed digits only, with its up-down button at its right.
QLineEdit* newMetresEdit(QWidget* parent, const char* name, const char* upDownName, int top,
                         TUpDown*& upDown) {
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pattern lets through digits only, with no sign, and it also lets through the empty text,
    // so an edit can still reach the OK check blank.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The edit runs from x 278 to 413 and its 17-pixel up-down from 413 to 430, the same right
    // edge as the date picker (278 + 152) and the bevel (14 + 416).
    edit->setGeometry(278, top, 135, 21);
    upDown = new TUpDown(parent);
    upDown->setObjectName(QLatin1String(upDownName));
    upDown->setGeometry(413, top, 17, 21);
    upDown->SetAssociate(edit);
    return edit;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 122, 75, 25);
    return button;
}

} // namespace

// Without an owner the dialog is parented to the main window.
TfrmRepair::TfrmRepair(QWidget* owner) : QDialog(owner ? owner : frmMain) {
    setObjectName(QStringLiteral("frmRepair"));
    setWindowTitle(QStringLiteral("Новый ремонт"));
    setFont(DialogStyle::Tahoma(8));
    DialogStyle::MakeFixed(this, 438, 157);

    Label1 = newLabel(this, "Label1", QStringLiteral("Дата окончания ремонта:"), 14, 16);
    DateTime = new DatePicker(this);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    DateTime->setGeometry(278, 12, 152, 21);

    Label2 =
        newLabel(this, "Label2", QStringLiteral("Начало отрезка трубы со стороны скважины , м:"), 14, 48);
    edStart = newMetresEdit(this, "edStart", "UpDown1", 45, UpDown1);
    Label3 = newLabel(this, "Label3", QStringLiteral("Конец отрезка трубы со стороны скважины , м:"), 14, 80);
    edStop = newMetresEdit(this, "edStop", "UpDown2", 77, UpDown2);
    Label2->setBuddy(edStart);
    Label3->setBuddy(edStop);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(14, 104, 416, 2);

    btnOk = newButton(this, "btnOk", QStringLiteral("ОК"), 271);
    btnCancel = newButton(this, "btnCancel", QStringLiteral("Отмена"), 355);
    // Enter in any field is OK; a focused "Отмена" takes Enter itself.
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            // The && stops at the first failing field, so edStop is checked only when edStart
            // passes, and while either fails the dialog stays open. Each check takes its field's
            // name from the label beside the edit.
            if (WholeNumberField::Check(edStart, WholeNumberField::FieldName(Label2->text())) &&
                WholeNumberField::Check(edStop, WholeNumberField::FieldName(Label3->text())))
                accept();
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The picker starts at the current date and time, and RepairDate keeps only the date.
    DateTime->setDateTime(QDateTime::currentDateTime());
    DialogStyle::CentreOnScreen(this);
}

QDate TfrmRepair::RepairDate() const {
    return DateTime->date();
}

QString TfrmRepair::StartText() const {
    return edStart->text();
}

QString TfrmRepair::StopText() const {
    return edStop->text();
}
