/*
 * A fixed-size dialog that asks which kind of recorder data is about to be added, offered as radio
 * buttons. The overridden done() turns the checked button into FileKind before the dialog closes,
 * so a caller can read FileKind after exec() whichever way the dialog was closed.
 */
#include "tfrmfileselect.h"

#include "dialogbanner.h"
#include "dialogstyle.h"
#include "tfrmmain.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Every choice sits at x 32, is 300 by 17 pixels, and is placed by absolute geometry.
QRadioButton* newChoice(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(32, top, 300, 17);
    return button;
}

} // namespace

// A null owner falls back to the main window; that too is null before the main window exists.
TfrmFileSelect::TfrmFileSelect(QWidget* owner) : QDialog(owner ? owner : frmMain) {
    setObjectName(QStringLiteral("frmFileSelect"));
    setWindowTitle(QStringLiteral("Добавление файлов в архив"));
    setFont(DialogStyle::Tahoma(8));
    DialogStyle::MakeFixed(this, 570, 285);

    pTop = new DialogBanner(
        this, 570, QStringLiteral("Пожалуйста, выберите тип данных, которые следует добавить в архив."));

    // The tops 100, 132 and 164 are 32 pixels apart. The third button is hidden, so its slot stays
    // empty.
    rbFile5140 = newChoice(this, "rbFile5140", QStringLiteral("Файлы операций  ВРК51-40"), 100);
    rbFile5130 = newChoice(this, "rbFile5130", QStringLiteral("Файлы ВРК51-30 ( 14, 16 каналов )"), 132);
    rbArch5140 = newChoice(this, "rbArch5140", QStringLiteral("Файлы архива  ВРК51-40"), 164);
    rbArch5140->hide();
    // Exactly one button is checked from the start, so FormClose always finds a choice.
    rbFile5140->setChecked(true);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setGeometry(12, 236, 546, 2);

    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(402, 248, 75, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(483, 248, 75, 25);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every way of closing (the buttons, Esc, Enter, the close box) ends here.
void TfrmFileSelect::done(int result) {
    FormClose();
    QDialog::done(result);
}

// The hidden archive button can be checked only from code. The 51-30 button, and any other state,
// falls through to kind 1.
void TfrmFileSelect::FormClose() {
    if (rbFile5140->isChecked())
        FileKind = 2;
    else if (rbArch5140->isChecked())
        FileKind = 3;
    else
        FileKind = 1;
}
