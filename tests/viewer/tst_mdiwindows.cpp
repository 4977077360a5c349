#include "appinfo.h"
#include "filetree.h"
#include "keyboardscript.h"
#include "recordingfixture.h"
#include "tfrmmain.h"
#include "tfrmview.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "windowscript.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace RecordingFixture;

namespace {

constexpr QSize LiveClientArea(969, 555);

QAction* Action(TfrmMain& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

// What is wrong with an MDI child as the user would see it, or nothing when it is whole: a maximised
// child fills the area's viewport, a minimised one is its title bar, and any other one has its frame,
// with the title bar above its client area.
QString Broken(const QMdiSubWindow* sub, const QMdiArea* area) {
    const QRect viewport = area->viewport()->rect();
    const QString at = QStringLiteral(" %1 at %2,%3 %4 x %5")
                           .arg(sub->windowTitle())
                           .arg(sub->x())
                           .arg(sub->y())
                           .arg(sub->width())
                           .arg(sub->height());
    if (!sub->isVisible()) return QStringLiteral("hidden") + at;
    if (sub->isMaximized())
        return sub->geometry() == viewport && sub->widget()->geometry() == sub->rect()
                   ? QString()
                   : QStringLiteral("maximised without filling the area") + at;
    if (sub->isMinimized())
        return sub->height() < 60 && sub->width() > 0 ? QString()
                                                      : QStringLiteral("minimised, too large") + at;
    if (sub->widget()->y() < 15) return QStringLiteral("no title bar") + at;
    if (sub->widget()->width() < 100 || sub->widget()->height() < 100)
        return QStringLiteral("too small") + at;
    return QString();
}

QStringList BrokenChildren(const QMdiArea* area) {
    QStringList broken;
    for (const QMdiSubWindow* sub : area->subWindowList())
        if (const QString what = Broken(sub, area); !what.isEmpty()) broken << what;
    return broken;
}

// The client area a child opens with: a view its 603 × 410 (wider only where its tool bars need
// it), the live window its 969 × 555.
bool OpensAtItsOwnSize(const QMdiSubWindow* sub) {
    const QSize client = sub->widget()->size();
    if (qobject_cast<const TfrmView*>(sub->widget()))
        return client.height() == 410 && client.width() >= 603 && client.width() < 640;
    return client == LiveClientArea;
}

// A group of two recordings of 22 channels.
TVrkFile* AddGroup(TVrkDoc& doc) {
    auto group = std::make_unique<TVrkFile>(&doc);
    group->Kind = KindGroup;
    doc.Files.push_back(std::move(group));
    TVrkFile* result = doc.Files.back().get();
    for (int member = 0; member < 2; ++member) {
        AddRamps(doc, 40, 22);
        if (!result->MergeIntoGroup(doc.Files.back())) return nullptr;
        doc.Files.pop_back();
    }
    return result;
}

} // namespace

// The MDI children as the main window's commands open and arrange them, in the main window maximised
// on a screen of 1280 × 1024, as the program starts.
class TestMdiWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensAtItsClientArea();
    void closeFromTheWindowMenu_data();
    void closeFromTheWindowMenu();
    void openOverAnotherChild_data();
    void openOverAnotherChild();
    void closeKeyClosesTheActiveChild_data();
    void closeKeyClosesTheActiveChild();

private:
    // Selects the node of a top-level recording and runs the command on it.
    QMdiSubWindow* Open(int node, const char* command);

    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<ScriptedBoxes> Boxes;
    std::unique_ptr<TfrmMain> Window;
};

void TestMdiWindows::init() {
    Dir = std::make_unique<QTemporaryDir>();
    Boxes = std::make_unique<ScriptedBoxes>();
    Window = OpenMainWindow(Dir->path());
    QVERIFY(Window);
    Window->showMaximized();
    QTRY_VERIFY(Window->width() > 1200);
}

void TestMdiWindows::cleanup() {
    if (Window && Window->Doc) Window->Doc->Modified = 0;
    Window.reset();
    Boxes.reset();
    Dir.reset();
}

QMdiSubWindow* TestMdiWindows::Open(int node, const char* command) {
    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(node));
    const QList<QMdiSubWindow*> before = Window->MdiArea()->subWindowList();
    Action(*Window, command)->trigger();
    for (QMdiSubWindow* sub : Window->MdiArea()->subWindowList())
        if (!before.contains(sub)) return sub;
    return nullptr;
}

void TestMdiWindows::opensAtItsClientArea() {
    const auto openedClientArea = [&](const char* command) {
        Action(*Window, command)->trigger();
        QMdiSubWindow* live = Window->FindRecordingWindow(Window->Doc->Files[0].get());
        return live ? live->widget()->size() : QSize();
    };

    QCOMPARE(openedClientArea("aNewFile"), LiveClientArea);
    Window->CloseAllViews();
    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(0));
    QCOMPARE(openedClientArea("aAddInFile"), LiveClientArea);
}

void TestMdiWindows::closeFromTheWindowMenu_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("chosen by key") << true << false;
    QTest::newRow("clicked") << false << false;
    QTest::newRow("chosen by key in a maximised view") << true << true;
    QTest::newRow("clicked in a maximised view") << false << true;
}

// "Закрыть" picked in the active view's own "Окно" menu, while that menu's key or mouse event is
// still being handled, closes every child, time after time.
void TestMdiWindows::closeFromTheWindowMenu() {
    QFETCH(bool, byKey);
    QFETCH(bool, maximised);
    AddRamps(*Window->Doc, 30, 3);
    AddRamps(*Window->Doc, 30, 2)->DisplayName = QStringLiteral("10 авг 2017 09:00:00");
    Window->FillFileTree();
    QMdiArea* area = Window->MdiArea();
    for (int round = 0; round < 3; ++round) {
        QVERIFY(Open(0, "aShowFile"));
        Action(*Window, "aNewFile")->trigger();
        QMdiSubWindow* view = Open(1, "aShowFile");
        QVERIFY(view);
        if (maximised) view->showMaximized();
        QTRY_COMPARE(area->activeSubWindow(), view);
        QPointer<QMenu> windowMenu = MenuOfBar(Window->menuBar(), QStringLiteral("Окно"));
        QVERIFY(windowMenu);
        QCOMPARE(windowMenu->parent(), view->widget());
        QMenuBar* bar = Window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(windowMenu->menuAction()).center());
        QTRY_VERIFY(windowMenu->isVisible());
        QAction* close = Action(*Window, "WindowClose1");
        QVERIFY(windowMenu->actions().contains(close));
        if (byKey) {
            while (windowMenu->activeAction() != close)
                QTest::keyClick(windowMenu, Qt::Key_Down);
            QTest::keyClick(windowMenu, Qt::Key_Return);
        } else {
            QTest::mouseClick(windowMenu, Qt::LeftButton, {}, windowMenu->actionGeometry(close).center());
        }
        QTRY_VERIFY(area->subWindowList().isEmpty());
        QTRY_VERIFY(windowMenu.isNull());
        QTRY_VERIFY(!close->isEnabled());
        QCOMPARE(Window->menuBar()->actions().size(), 4);
        QCOMPARE(int(Window->Doc->Files.size()), 3 + round);
    }
}

void TestMdiWindows::openOverAnotherChild_data() {
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("command");
    for (const bool maximised : {true, false}) {
        const char* over = maximised ? " over a maximised view" : " over a view of its own size";
        QTest::addRow("a recording's view%s", over) << maximised << 1 << QStringLiteral("aShowFile");
        QTest::addRow("a group's view%s", over) << maximised << 2 << QStringLiteral("aShowFile");
        QTest::addRow("a new live recording%s", over) << maximised << 0 << QStringLiteral("aNewFile");
        QTest::addRow("a continued live recording%s", over) << maximised << 1 << QStringLiteral("aAddInFile");
    }
}

// A child opened while the active child is maximised opens maximised and fills the area; one opened
// beside children of their own size opens at its own size, with its frame. Bringing either back, and
// the window commands after it, leave every child whole.
void TestMdiWindows::openOverAnotherChild() {
    QFETCH(bool, maximised);
    QFETCH(int, node);
    QFETCH(QString, command);
    AddRamps(*Window->Doc, 30, 3);
    AddRamps(*Window->Doc, 30, 22)->DisplayName = QStringLiteral("10 авг 2017 09:00:00");
    QVERIFY(AddGroup(*Window->Doc));
    Window->FillFileTree();
    QMdiArea* area = Window->MdiArea();
    const QRect viewport = area->viewport()->rect();

    QMdiSubWindow* first = Open(0, "aShowFile");
    QVERIFY(first);
    QTRY_COMPARE(area->activeSubWindow(), first);
    QVERIFY(OpensAtItsOwnSize(first));
    if (maximised) {
        first->showMaximized();
        QTRY_VERIFY(first->isMaximized());
        QCOMPARE(first->geometry(), viewport);
    }

    QMdiSubWindow* next = Open(node, command.toLatin1().constData());
    QVERIFY(next);
    QTRY_COMPARE(area->activeSubWindow(), next);
    QCOMPARE(next->isMaximized(), maximised);
    if (maximised) {
        QCOMPARE(next->geometry(), viewport);
        QCOMPARE(Window->windowTitle(), AppTitle + QStringLiteral(" - [%1]").arg(next->windowTitle()));
    } else {
        QVERIFY2(OpensAtItsOwnSize(next), qPrintable(Broken(next, area)));
    }
    QCOMPARE(BrokenChildren(area), QStringList());
    if (auto* view = qobject_cast<TfrmView*>(next->widget())) {
        QCOMPARE(view->pcView->geometry(), view->rect());
        QCOMPARE(view->pcView->width(), maximised ? viewport.width() : view->width());
    }

    // The earlier one brought back from the tree: over a maximised child it fills the area as the
    // newer one did; brought back again while it is the maximised one in front, it is restored.
    const auto showFirst = [&] {
        Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(0));
        Action(*Window, "aShowFile")->trigger();
    };
    showFirst();
    QTRY_COMPARE(area->activeSubWindow(), first);
    QCOMPARE(area->subWindowList().size(), 2);
    QCOMPARE(first->isMaximized(), maximised);
    QCOMPARE(BrokenChildren(area), QStringList());
    area->setActiveSubWindow(next);
    QCOMPARE(next->isMaximized(), maximised);
    QCOMPARE(BrokenChildren(area), QStringList());
    area->setActiveSubWindow(first);
    showFirst();
    QCOMPARE(area->activeSubWindow(), first);
    QVERIFY(!first->isMaximized());
    QVERIFY2(OpensAtItsOwnSize(first), qPrintable(Broken(first, area)));
    QCOMPARE(BrokenChildren(area), QStringList());

    // Restored from minimised, every child has the size it opened with.
    Action(*Window, "WindowMinimizeAll1")->trigger();
    QCOMPARE(BrokenChildren(area), QStringList());
    Action(*Window, "WindowArrange1")->trigger();
    for (QMdiSubWindow* sub : area->subWindowList()) {
        QVERIFY(!sub->isMinimized() && !sub->isMaximized());
        QVERIFY2(OpensAtItsOwnSize(sub), qPrintable(Broken(sub, area)));
    }
    next->showMaximized();
    for (const char* arrange : {"WindowCascade1", "WindowMinimizeAll1", "WindowArrange1",
                                "WindowTileVertical1", "WindowTileHorizontal1"}) {
        Action(*Window, arrange)->trigger();
        QVERIFY2(BrokenChildren(area).isEmpty(), qPrintable(arrange + BrokenChildren(area).join(", ")));
    }
}

void TestMdiWindows::closeKeyClosesTheActiveChild_data() {
    QTest::addColumn<QString>("child");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("key");
    for (const bool maximised : {false, true})
        for (const char* child : {"aShowFile", "aAddInFile"})
            for (const int key : {int(Qt::Key_F4), int(Qt::Key_W)})
                QTest::addRow("%s %s, Ctrl+%s", child, maximised ? "maximised" : "of its own size",
                              key == Qt::Key_F4 ? "F4" : "W")
                    << QString::fromLatin1(child) << maximised << key;
}

// Ctrl+F4 (and Ctrl+W) close the active child, a view or a live window, as its close box does; the
// others stay, and a live window's polls end with it.
void TestMdiWindows::closeKeyClosesTheActiveChild() {
    QFETCH(QString, child);
    QFETCH(bool, maximised);
    QFETCH(int, key);
    AddRamps(*Window->Doc, 30, 3);
    AddRamps(*Window->Doc, 30, 2)->DisplayName = QStringLiteral("10 авг 2017 09:00:00");
    Window->FillFileTree();
    QMdiArea* area = Window->MdiArea();
    QPointer<QMdiSubWindow> other = Open(0, "aShowFile");
    QPointer<QMdiSubWindow> active = Open(1, child.toLatin1().constData());
    QVERIFY(other && active);
    if (maximised) active->showMaximized();
    QTRY_COMPARE(area->activeSubWindow(), active.data());
    // The key goes where the user's keys go: to the control that has the focus in the child.
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    const auto inActive = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == active || active->isAncestorOf(focus));
    };
    QTRY_VERIFY(inActive());
    QPointer<QTimer> polls = active->widget()->findChild<QTimer*>(QStringLiteral("tmrRequest"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
    QTRY_VERIFY(active.isNull());
    QVERIFY(polls.isNull());
    QCOMPARE(area->subWindowList(), QList<QMdiSubWindow*>{other.data()});
    QCOMPARE(BrokenChildren(area), QStringList());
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
    TestMdiWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mdiwindows.moc"
