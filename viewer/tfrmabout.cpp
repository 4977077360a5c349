/*
 * Builds the frameless About box by hand: a black window, the about picture across its top, two
 * bold yellow captions below it and an OK button. The button ends the dialog with mrClose.
 * FormCreate runs last in the constructor, once the labels exist, and puts the program's title in
 * the version caption.
 */
#include "tfrmabout.h"

#include "appinfo.h"
#include "artwork.h"
#include "dialogstyle.h"
#include "tfrmmain.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel* newCaption(QWidget* parent, const char* name, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(DialogStyle::Tahoma(8, true));
    QPalette yellow = label->palette();
    yellow.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(yellow);
    // Captions run from x 4 to 266, clear of the button that starts at x 270.
    label->setGeometry(4, top, 262, 16);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* owner)
    : QDialog(owner ? owner : frmMain, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setFont(DialogStyle::Tahoma(8));
    setFixedSize(356, 278);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    // The black fills the parts of the 356 × 278 window that the picture does not cover: a
    // one-pixel strip at the right and everything below y 229.
    setPalette(black);
    setAutoFillBackground(true);

    imBk = new QLabel(this);
    imBk->setObjectName(QStringLiteral("imBk"));
    // At y −2 the window clips the picture's top two rows.
    imBk->setGeometry(0, -2, 355, 231);
    imBk->setScaledContents(true);
    imBk->setPixmap(Artwork::AboutPicture(imBk->size(), devicePixelRatioF()));

    lblVer = newCaption(this, "lblVer", 235);
    Label1 = newCaption(this, "Label1", 254);
    Label1->setText(QStringLiteral("Записи регистраторов ВРК51-30 и ВРК51-40"));

    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(270, 241, 75, 26);
    btnOk->setDefault(true);
    // done with mrClose makes exec return mrClose.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrClose); });

    FormCreate();
}

void TfrmAbout::FormCreate() {
    lblVer->setText(AppTitle);
}
