#pragma once

#include <QTranslator>

class QCoreApplication;

// Qt's own texts in Russian: the standard buttons of message boxes and dialogs, the file, colour and
// print dialogs. Qt's Russian translation leaves "OK" in Latin letters; Russian desktops write it
// "ОК", in Cyrillic, and so does every button here.
class QtRussianTexts : public QTranslator {
    Q_OBJECT
public:
    // Loads Qt's Russian translation from Qt's translations folder.
    explicit QtRussianTexts(QObject* parent = nullptr);

    // Whether Qt's Russian translation was found; without it only "ОК" reads in Russian.
    bool HasQtTranslation() const { return QtTranslationLoaded; }

    // Puts Qt's texts in Russian for the whole application.
    static void Install(QCoreApplication* application);

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }

private:
    bool QtTranslationLoaded = false;
};
