#pragma once

class QAction;
class QToolBar;
class QToolButton;

// A tool bar button of the frames and windows showing its action's caption only, flat until the
// mouse is over it. It is at least width wide and grows when the caption needs more in the font at
// hand, so the caption always shows whole.
QToolButton* AddCaptionButton(QToolBar* bar, const char* name, QAction* action, int width, int height);
