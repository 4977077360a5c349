/*
 * Test helpers that script the viewer's message boxes, common dialogs and modal windows, and that
 * open a main window on a scratch folder. Each scripted class installs its answerer on
 * construction and puts back the one it replaced on destruction, so instances must be destroyed in
 * the reverse order of their creation.
 */
#include "windowscript.h"

#include "tfrmmain.h"
#include "tvrkdoc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

ScriptedBoxes::ScriptedBoxes() {
    Previous = SetMessageBoxAnswerer([this](const MessageBoxRequest& request) {
        Asked.append(request);
        if (!Answers.isEmpty()) return Answers.takeFirst();
        // Picks the lowest set button bit, so Ok|Cancel is answered with Ok because Ok has the
        // lower flag.
        for (int bit = 1; bit != 0; bit <<= 1)
            if (request.Buttons & bit) return QMessageBox::StandardButton(bit);
        return QMessageBox::NoButton;
    });
}

ScriptedBoxes::~ScriptedBoxes() {
    SetMessageBoxAnswerer(Previous);
}

ScriptedDialogs::ScriptedDialogs() {
    Previous = CommonDialogs::SetAnswerer([this](const CommonDialogs::Request& request) {
        Asked.append(request);
        return Answers.isEmpty() ? CommonDialogs::Answer{} : Answers.takeFirst();
    });
}

ScriptedDialogs::~ScriptedDialogs() {
    CommonDialogs::SetAnswerer(Previous);
}

void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // Polls every 10 ms until a modal window opens, then stops and acts once.
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

std::unique_ptr<TfrmMain> OpenMainWindow(const QString& folder) {
    QFile ini(folder + QStringLiteral("/vrkarchive.ini"));
    if (!ini.exists() && ini.open(QIODevice::WriteOnly)) ini.write("[Config]\r\nbShowStartDialog=0\r\n");
    ini.close();
    auto window = std::make_unique<TfrmMain>(ini.fileName());
    window->show();
    // Returns null when no document appears within 5 seconds.
    if (!QTest::qWaitFor([&] { return window->Doc != nullptr; }, 5000)) return nullptr;
    QDir(folder).mkpath(QStringLiteral("copies"));
    window->Doc->CopyFolder = folder + QStringLiteral("/copies");
    return window;
}
