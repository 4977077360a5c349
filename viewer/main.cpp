#include <QApplication>

#include "appinfo.h"
#include "tfrmmain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    TfrmMain window;
    frmMain = &window;
    window.show();
    const int rc = QApplication::exec();
    frmMain = nullptr;
    return rc;
}
