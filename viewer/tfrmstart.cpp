/*
 * Builds the new-archive dialog at fixed positions: a banner with advice, the copy folder edit
 * with its browse button, and the check box for showing the dialog again. The controls start from
 * frmMain's configuration and open archive when frmMain exists. OK and Cancel only close the
 * dialog, so storing the folder and the flag is left to whoever reads the controls afterwards.
 */
#include "tfrmstart.h"

#include "commondialogs.h"
#include "dialogbanner.h"
#include "dialogstyle.h"
#include "messagebox.h"
#include "tfrmmain.h"
#include "tvrkdoc.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Built once at namespace scope and handed to the banner together with the dialog's 569-pixel
// width.
const QString BannerText = QStringLiteral(
    "Рекомендуется создать папку для хранения копий файлов входящих в состав архива. Это "
    "позволит восстановить данные о проделанных работах в случае повреждения или утери файла "
    "архива. При добавлении в архив файла ВРК, копия этого файла будет автоматически  создана в "
    "этой папке.");
}

// Without an owner the dialog belongs to frmMain.
TfrmStart::TfrmStart(QWidget* owner) : QDialog(owner ? owner : frmMain) {
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("Новый архив"));
    setFont(DialogStyle::Tahoma(8));
    DialogStyle::MakeFixed(this, 569, 171);

    pTop = new DialogBanner(this, 569, BannerText);

    lblTempFolderPath = new QLabel(QStringLiteral("Папка:"), this);
    lblTempFolderPath->setObjectName(QStringLiteral("lblTempFolderPath"));
    // The label sits 4 pixels lower than the edit so that its text lines up with the edit's.
    lblTempFolderPath->setGeometry(12, 87, 44, 14);
    edTempFolderPath = new QLineEdit(this);
    edTempFolderPath->setObjectName(QStringLiteral("edTempFolderPath"));
    edTempFolderPath->setGeometry(56, 83, 414, 21);
    lblTempFolderPath->setBuddy(edTempFolderPath);
    btnPath = new QPushButton(QStringLiteral("Путь..."), this);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    btnPath->setGeometry(482, 81, 75, 25);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(12, 120, 545, 2);

    cbShowStartDialog = new QCheckBox(
        QStringLiteral("Выводить это окно при создании нового документа (рекомендуется)"), this);
    cbShowStartDialog->setObjectName(QStringLiteral("сbShowStartDialog"));
    cbShowStartDialog->setGeometry(12, 138, 380, 17);
    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(400, 134, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(482, 134, 75, 25);

    // Enter in the folder edit or on the check box is OK; "Путь..." takes Enter only while it has the
    // focus itself.
    btnOk->setDefault(true);
    // The browse result goes through btnPathClick, which puts it into the folder edit.
    connect(btnPath, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { btnPathClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Without frmMain the box stays unchecked and the folder empty; with frmMain but no open
    // archive only the folder stays empty.
    if (frmMain) {
        cbShowStartDialog->setChecked(frmMain->AppConfig.bShowStartDialog);
        if (frmMain->Doc) edTempFolderPath->setText(frmMain->Doc->CopyFolder);
    }
}

void TfrmStart::btnPathClick() {
    // The folder browser opens at the folder typed so far.
    edTempFolderPath->setText(CommonDialogs::BrowseFolderOf(
        this, QStringLiteral("Укажите папку для копий файлов архива."), edTempFolderPath->text()));
}
