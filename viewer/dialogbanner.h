#pragma once

#include <QFrame>

class QLabel;

// The light top panel of the start and file-kind dialogs: the banner over the whole panel, the
// program's picture at its right and the dialog's explanation beside it.
class DialogBanner : public QFrame {
    Q_OBJECT
public:
    static constexpr int PanelHeight = 71;
    static constexpr int IconSide = 64;

    DialogBanner(QWidget* parent, int width, const QString& text);

    QLabel* imBk;
    QLabel* imIcon;
    QLabel* Label2;
};
