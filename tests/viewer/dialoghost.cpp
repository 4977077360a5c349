/*
 * Builds the main window on a temporary settings file with the start dialog off, then waits for
 * its document. On teardown it closes the window without stopping at a save question.
 */
#include "dialoghost.h"

#include "messagebox.h"
#include "tfrmmain.h"
#include "tvrkdoc.h"

#include <QFile>
#include <QTest>

DialogHost::DialogHost() {
    QFile ini(Dir.filePath(QStringLiteral("vrkarchive.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Config]\nbShowStartDialog=0\n");
    ini.close();
    Window = std::make_unique<TfrmMain>(ini.fileName());
    // Waits at most 5 seconds. On timeout the host stays, and Ready reports false.
    if (!QTest::qWaitFor([this] { return Window->Doc != nullptr; }, 5000)) return;
}

DialogHost::~DialogHost() {
    // The archive the tests changed is thrown away without a question.
    const MessageBoxAnswerer previous =
        SetMessageBoxAnswerer([](const MessageBoxRequest&) { return QMessageBox::No; });
    // Clearing Modified and answering No to any box lets the close finish unattended. The previous
    // answerer is restored afterwards.
    if (Window->Doc) Window->Doc->Modified = 0;
    Window.reset();
    SetMessageBoxAnswerer(previous);
}

bool DialogHost::Ready() const {
    return Window && Window->Doc;
}
