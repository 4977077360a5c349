#pragma once

#include <QApplication>

// The application object: an error that leaves an event handler ends that handler's work, shows its
// message in a box captioned with the program's name, and the run goes on.
class VrkApplication : public QApplication {
    Q_OBJECT
public:
    VrkApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own texts in Russian, the program's fonts.
    void SetUpLanguageAndFonts();
};
