#pragma once

#include <QMainWindow>

// The archive's main window.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
};

extern TfrmMain* frmMain;
