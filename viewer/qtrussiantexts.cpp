#include "qtrussiantexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

QtRussianTexts::QtRussianTexts(QObject* parent) : QTranslator(parent) {
    QtTranslationLoaded =
        load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void QtRussianTexts::Install(QCoreApplication* application) {
    QCoreApplication::installTranslator(new QtRussianTexts(application));
}

QString QtRussianTexts::translate(const char* context, const char* sourceText, const char* disambiguation,
                                  int n) const {
    // The button's text is "OK" in every Qt context that has one (the platform theme, the button
    // box, the print dialog); some themes give it a mnemonic.
    if (sourceText && std::strcmp(sourceText, "OK") == 0) return QStringLiteral("ОК");
    if (sourceText && std::strcmp(sourceText, "&OK") == 0) return QStringLiteral("&ОК");
    return QTranslator::translate(context, sourceText, disambiguation, n);
}
