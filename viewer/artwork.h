#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's pictures, drawn in code: a coiled-tubing unit running its pipe into a well, and the
// trace of a recording over it.
namespace Artwork {

// The light banner behind the text at the top of the dialogs, drawn at the size it is shown.
QPixmap Banner(QSize size, qreal pixelRatio = 1.0);
// The square picture beside the banner text, and the program's icon at that side.
QPixmap Icon(int side, qreal pixelRatio = 1.0);
// The scene of the about box.
QPixmap AboutPicture(QSize size, qreal pixelRatio = 1.0);
// The program's icon at the sizes window frames, task bars and file managers ask for.
QIcon AppIcon();

} // namespace Artwork
