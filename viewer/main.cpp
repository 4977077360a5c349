#include "appinfo.h"
#include "tfrmmain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    auto* window = new TfrmMain;
    window->showMaximized();
    const int rc = QApplication::exec();
    delete window;
    return rc;
}
