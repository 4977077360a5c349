/*
 * Builds a dialog's light top panel from three labels. The banner picture is stretched over the
 * whole frame, the program's picture sits at the right, and the wrapped explanation fills the
 * space to its left. They are created in that order, and later siblings paint over earlier ones.
 * Both pictures are requested at the widget's device pixel ratio.
 */
#include "dialogbanner.h"

#include "artwork.h"

#include <QLabel>

DialogBanner::DialogBanner(QWidget* parent, int width, const QString& text) : QFrame(parent) {
    setObjectName(QStringLiteral("pTop"));
    setGeometry(0, 0, width, PanelHeight);
    const qreal ratio = devicePixelRatioF();

    imBk = new QLabel(this);
    imBk->setObjectName(QStringLiteral("imBk"));
    imBk->setGeometry(rect());
    imBk->setScaledContents(true);
    imBk->setPixmap(Artwork::Banner(size(), ratio));

    imIcon = new QLabel(this);
    imIcon->setObjectName(QStringLiteral("imIcon"));
    // The icon's right edge is 6 pixels in from the panel's edge, and it is centred vertically: a
    // 71-high panel with a 64-pixel side puts its top at (71 − 64) / 2 = 3.
    imIcon->setGeometry(width - IconSide - 6, (PanelHeight - IconSide) / 2, IconSide, IconSide);
    imIcon->setPixmap(Artwork::Icon(IconSide, ratio));

    Label2 = new QLabel(text, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text runs from x 12 to 16 pixels short of the icon. On a 500-wide panel the icon starts
    // at 500 − 64 − 6 = 430, so the text is 430 − 12 − 16 = 402 wide.
    Label2->setGeometry(12, 4, imIcon->x() - 12 - 16, PanelHeight - 8);
    // The banner is light whatever the desktop's colours, so its text stays dark.
    QPalette ink = Label2->palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    Label2->setPalette(ink);
}
