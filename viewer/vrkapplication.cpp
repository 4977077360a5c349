#include "vrkapplication.h"

#include "appinfo.h"
#include "artwork.h"
#include "dialogstyle.h"
#include "messagebox.h"
#include "qtrussiantexts.h"

VrkApplication::VrkApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The name only: a display name set as well would be appended by Qt to every window's title.
    setApplicationName(AppTitle);
}

bool VrkApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowErrorMessage(CurrentErrorText());
        return false;
    }
}

void VrkApplication::SetUpLanguageAndFonts() {
    QtRussianTexts::Install(this);
    DialogStyle::InstallFontSubstitutes();
    setFont(DialogStyle::Tahoma(8));
    setWindowIcon(Artwork::AppIcon());
}
