/*
 * Adds to the bar a flat, text-only tool button bound to the action, with a fixed height and a
 * minimum width, and returns it.
 */
#include "captionbutton.h"

#include <QToolBar>
#include <QToolButton>

QToolButton* AddCaptionButton(QToolBar* bar, const char* name, QAction* action, int width, int height) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setMinimumWidth(width);
    button->setFixedHeight(height);
    bar->addWidget(button);
    return button;
}
