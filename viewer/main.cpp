/*
 * Runs the program; the main window lives in an inner scope so that it is destroyed before the
 * application object.
 */
#include "tfrmmain.h"
#include "vrkapplication.h"

int main(int argc, char* argv[]) {
    VrkApplication app(argc, argv);
    app.SetUpLanguageAndFonts();
    int rc = 0;
    {
        TfrmMain window;
        window.showMaximized();
        rc = VrkApplication::exec();
    }
    return rc;
}
