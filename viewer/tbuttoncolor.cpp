/*
 * Paints a colour swatch over an ordinary push button and lets a click replace the colour through
 * the common colour dialog. The click runs PickColour inside RunShowingErrors. SetSymbolColor
 * stores the value and schedules a repaint, so a picked colour shows at once.
 */
#include "tbuttoncolor.h"

#include "commondialogs.h"
#include "messagebox.h"
#include "tcolor.h"

#include <QPainter>

#include <algorithm>

TButtonColor::TButtonColor(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { PickColour(); }); });
}

void TButtonColor::SetSymbolColor(int32_t colour) {
    symbolColor = colour;
    update();
}

void TButtonColor::PickColour() {
    int32_t colour = symbolColor;
    // The dialog edits a copy; the button's colour changes only when PickColor returns true.
    if (CommonDialogs::PickColor(this, colour)) SetSymbolColor(colour);
}

void TButtonColor::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter p(this);
    // The swatch is at most 48 pixels wide and leaves 4 on each side of a narrower button; its
    // height is the button's minus 10. On a 40 × 25 button it is 32 × 15, centred.
    const int width = std::min(SymbolWidth, this->width() - 8);
    QRect swatch(0, 0, width, height() - 10);
    swatch.moveCenter(rect().center());
    // While pressed, the swatch moves one pixel down and right.
    if (isDown()) swatch.translate(1, 1);
    // A disabled button shows its face colour in place of the stored colour, outlined in the
    // disabled text colour.
    p.fillRect(swatch, isEnabled() ? ColorFromTColor(symbolColor) : palette().color(QPalette::Button));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The outline is shrunk by one so that its right and bottom edges fall on the filled
    // rectangle.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}
