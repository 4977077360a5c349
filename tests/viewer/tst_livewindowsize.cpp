#include "filetree.h"
#include "tfrmmain.h"
#include "tvrkdoc.h"
#include "windowscript.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The live window as the main window's commands open it, in the main window maximised on a screen
// of 1280 × 1024, as the program starts.
class TestLiveWindowSize : public QObject {
    Q_OBJECT
private slots:
    void opensAtItsClientArea();
};

void TestLiveWindowSize::opensAtItsClientArea() {
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    std::unique_ptr<TfrmMain> window = OpenMainWindow(dir.path());
    QVERIFY(window);
    window->showMaximized();
    QTRY_VERIFY(window->width() > 1200);
    const auto openedClientArea = [&](const char* command) {
        window->findChild<QAction*>(QLatin1String(command))->trigger();
        QMdiSubWindow* live = window->FindRecordingWindow(window->Doc->Files[0].get());
        return live ? live->widget()->size() : QSize();
    };

    QCOMPARE(openedClientArea("aNewFile"), QSize(969, 555));
    window->CloseAllViews();
    window->tvFiles->setCurrentItem(window->tvFiles->topLevelItem(0));
    QCOMPARE(openedClientArea("aAddInFile"), QSize(969, 555));
    window->Doc->Modified = 0;
}

// The offscreen platform's own screen is smaller than the screens the program is used on.
int main(int argc, char* argv[]) {
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly)) return 1;
    config.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 1024,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestLiveWindowSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livewindowsize.moc"
