/*
 * Gives the dialogs their shared look: a Tahoma font that has fallback faces, a fixed-size frame
 * without minimise or maximise buttons, and centring on the right screen. Tahoma installs the
 * substitutes itself, so callers need not call anything first.
 */
#include "dialogstyle.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace DialogStyle {

void InstallFontSubstitutes() {
    // A function-local static is initialised only once, so the lambda runs on the first call only.
    // Later calls insert no duplicate substitutions.
    static const bool installed = [] {
        // Liberation Sans keeps Arial's widths, a little narrower than Tahoma's, so that texts laid
        // out for Tahoma still fit their places.
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    Q_UNUSED(installed);
}

QFont Tahoma(int points, bool bold) {
    InstallFontSubstitutes();
    QFont font(QStringLiteral("Tahoma"), points);
    font.setBold(bold);
    return font;
}

void MakeFixed(QDialog* dialog, int width, int height) {
    // Setting the flags replaces the defaults, so only the hints listed here appear on the frame.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(width, height);
    dialog->setSizeGripEnabled(false);
}

void CentreOnScreen(QWidget* window) {
    // Uses the screen of the parent's top-level window. Without a parent, or when that window has
    // no screen, it falls back to the primary screen; with no screen at all the window stays where
    // it is.
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Centres a rectangle of the window's size on the screen's working area, then moves the window
    // to that rectangle's top left corner.
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace DialogStyle
