#include "vrkapplication.h"

#include "appinfo.h"
#include "artwork.h"
#include "dialogstyle.h"
#include "messagebox.h"

#include <QLibraryInfo>
#include <QTranslator>

VrkApplication::VrkApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(AppTitle);
    setApplicationDisplayName(AppTitle);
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
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    DialogStyle::InstallFontSubstitutes();
    setFont(DialogStyle::Tahoma(8));
    setWindowIcon(Artwork::AppIcon());
}
