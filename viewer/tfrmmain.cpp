#include "tfrmmain.h"

#include "appinfo.h"

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle(AppTitle);
    resize(1024, 700);
}
