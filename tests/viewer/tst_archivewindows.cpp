/*
 * Drives a real main window over a temporary directory through menu commands, tree double clicks,
 * drops and tool-bar clicks. After each step it checks the enabled menu items, the tree, the
 * repair list, the MDI sub-windows and the status bar against what the archive holds. init makes
 * fresh scripted message boxes and dialogs before opening the window. cleanup clears the
 * document's Modified flag and then releases the window, the scripted dialogs and boxes, and the
 * directory, in the reverse of that order. Recordings come from RecordingFixture and appear in the
 * tree only after FillFileTree.
 */
#include "filetree.h"
#include "keyboardscript.h"
#include "recordingfixture.h"
#include "tfrmgeneral.h"
#include "tfrmmain.h"
#include "tfrmreport.h"
#include "tfrmtable.h"
#include "tfrmview.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "windowscript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace RecordingFixture;

namespace {

// The menu bar's items as the user sees them: "group/item" of each enabled one.
QStringList EnabledItems(QMainWindow& window) {
    QStringList enabled;
    // Top-level actions without a menu are skipped. Texts are taken exactly as set, trailing "..."
    // included, so expected strings must match them character for character.
    for (QAction* group : window.menuBar()->actions())
        if (group->menu())
            for (QAction* item : group->menu()->actions())
                if (!item->isSeparator() && item->isVisible() && item->isEnabled())
                    enabled << group->text() + QLatin1Char('/') + item->text();
    return enabled;
}

void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* node) {
    // Scrolling first keeps the clicked point inside the viewport.
    tree->scrollToItem(node);
    // A double click as the mouse gives it: press and release, then the second press and release.
    const QPoint at = tree->visualItemRect(node).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

int LinesOf(const QString& path) {
    QFile file(path);
    // An unreadable file gives -1, distinct from 0. The count is of newline characters, so a last
    // line without one is not counted.
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : -1;
}

} // namespace

// What the main window shows after sequences of commands a user meets: its lists, its views and its
// commands agree with what the archive holds, and with whether there is one.
class TestArchiveWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commandsWaitForAnArchive_data();
    void commandsWaitForAnArchive();
    void groupViewFollowsADrop_data();
    void groupViewFollowsADrop();
    void oneLiveWindowPerRecording_data();
    void oneLiveWindowPerRecording();
    void deleteIsOfferedForTheArchivesOwnEntries_data();
    void deleteIsOfferedForTheArchivesOwnEntries();

private:
    // These are made anew by init for every test row, so no state carries over between rows.
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<ScriptedBoxes> Boxes;
    std::unique_ptr<ScriptedDialogs> Dialogs;
    std::unique_ptr<TfrmMain> Window;
};

void TestArchiveWindows::init() {
    Dir = std::make_unique<QTemporaryDir>();
    Boxes = std::make_unique<ScriptedBoxes>();
    Dialogs = std::make_unique<ScriptedDialogs>();
    // The window is opened over the temporary directory; QVERIFY stops the test at once if none
    // came back.
    Window = OpenMainWindow(Dir->path());
    QVERIFY(Window);
}

void TestArchiveWindows::cleanup() {
    // Doc can be null here, since some rows end with no archive.
    if (Window && Window->Doc) Window->Doc->Modified = 0;
    Window.reset();
    Dialogs.reset();
    Boxes.reset();
    Dir.reset();
}

void TestArchiveWindows::commandsWaitForAnArchive_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("the first moments of the run") << "start";
    QTest::newRow("\"Открыть...\" answered No, then cancelled") << "discarded";
}

// While there is no archive, only "Новый", "Открыть...", "Выход" and "О программе" are offered, and
// the status bar names no file; "Новый" brings every command back.
void TestArchiveWindows::commandsWaitForAnArchive() {
    QFETCH(QString, way);
    // The "start" row builds the window directly and checks that it has no document at first.
    if (way == QLatin1String("start")) {
        Window.reset();
        Window = std::make_unique<TfrmMain>(Dir->filePath(QStringLiteral("vrkarchive.ini")));
        Window->show();
        QVERIFY(!Window->Doc);
    } else {
        // The "discarded" row first gives the archive a recording, a repair, selections in both
        // lists and a live window, so the discard has something to clear.
        AddRamps(*Window->Doc, 30, 3);
        Window->Doc->AddRepair(stcVRKDATE{2017, 8, 9}, 300, 320);
        Window->FillFileTree();
        Window->FillRepairList();
        Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(0));
        Window->lvRepairs->setCurrentItem(Window->lvRepairs->topLevelItem(0));
        MenuItem(*Window, QStringLiteral("Файл ВРК"), QStringLiteral("Продолжить запись..."))->trigger();
        // With Modified set, "Открыть..." asks one question; answering No and then cancelling the
        // file dialog leaves no archive at all.
        Window->Doc->Modified = 1;
        Boxes->Answers = {QMessageBox::No};
        Dialogs->Cancel();
        MenuItem(*Window, QStringLiteral("Архив"), QStringLiteral("Открыть..."))->trigger();
        QCOMPARE(Boxes->Asked.size(), 1);
        QVERIFY(!Window->Doc);
    }
    const QStringList alwaysOffered{QStringLiteral("Архив/Новый"), QStringLiteral("Архив/Открыть..."),
                                    QStringLiteral("Архив/Выход"), QStringLiteral("?/О программе")};
    // The comparison is of an ordered list, so an extra enabled item or a change of order fails
    // it.
    QCOMPARE(EnabledItems(*Window), alwaysOffered);
    for (const char* button : {"tbtnAddFile", "tbtnDelFile", "tbtnAddRepair", "tbtnDelRepair"})
        QVERIFY2(!Window->findChild<QToolButton*>(QLatin1String(button))->isEnabled(), button);
    QVERIFY(!Window->findChild<QAction*>(QStringLiteral("aAddGroup"))->isEnabled());
    QVERIFY(!Window->findChild<QAction*>(QStringLiteral("aShowFile"))->isEnabled());
    QVERIFY(Window->StatusPanel->text().isEmpty());
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 0);
    QCOMPARE(Window->lvRepairs->topLevelItemCount(), 0);
    // QTRY waits while events are processed, because a sub-window need not be gone immediately.
    QTRY_VERIFY(Window->MdiArea()->subWindowList().isEmpty());

    if (way == QLatin1String("start")) {
        // The archive appears with no command given, only by letting the event loop run.
        QTRY_VERIFY(Window->Doc);
    } else {
        MenuItem(*Window, QStringLiteral("Архив"), QStringLiteral("Новый"))->trigger();
        QVERIFY(Window->Doc);
    }
    const QStringList offered = EnabledItems(*Window);
    // Twelve items are enabled, and neither deletion command is among them.
    QCOMPARE(offered.size(), 12);
    QVERIFY(!offered.contains(QStringLiteral("Файл ВРК/Удалить")));
    QVERIFY(!offered.contains(QStringLiteral("Ремонт/Удалить")));
    QCOMPARE(Window->StatusPanel->text(), QStringLiteral("Новый архив"));
    QVERIFY(Window->findChild<QToolButton*>(QStringLiteral("tbtnAddFile"))->isEnabled());
}

void TestArchiveWindows::groupViewFollowsADrop_data() {
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("tab");
    QTest::newRow("on its header fields") << false << 0;
    QTest::newRow("on its chart, maximised") << true << 1;
    QTest::newRow("on its table") << false << 2;
    QTest::newRow("on its report pages, maximised") << true << 3;
}

// A group's view open when a drop changes the group is made anew in its window, on the tab it
// showed: its caption, header, chart, table, report pages and CSV are the group's as it now is, and
// the page stored from the empty group stays.
void TestArchiveWindows::groupViewFollowsADrop() {
    QFETCH(bool, maximised);
    QFETCH(int, tab);
    // Twenty-two channels of 40 samples. The first popup action adds "Новая группа" as the second
    // node, which is Files[1].
    AddRamps(*Window->Doc, 40, 22)->DisplayName = QStringLiteral("09 авг 2017 10:20:30");
    Window->FillFileTree();
    FileTree* tree = Window->tvFiles;
    QMenu* popup = Window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    popup->actions().first()->trigger();
    QTreeWidgetItem* groupNode = tree->topLevelItem(1);
    QCOMPARE(groupNode->text(0), QStringLiteral("Новая группа"));
    TVrkFile* group = Window->Doc->Files[1].get();

    // The empty group shows 0 channels. Its chart page is stored in the report before the drop and
    // must survive it.
    DoubleClick(tree, groupNode);
    QMdiArea* area = Window->MdiArea();
    QCOMPARE(area->subWindowList().size(), 1);
    QMdiSubWindow* window = area->subWindowList().first();
    QPointer<TfrmView> old = qobject_cast<TfrmView*>(window->widget());
    QVERIFY(old);
    QCOMPARE(old->GeneralFrame->edChannelsNum->text(), QStringLiteral("0"));
    MenuItem(*Window, QStringLiteral("График"), QStringLiteral("Добавить в отчет"))->trigger();
    QCOMPARE(group->ReportPageCount(), 1);
    // The maximised state and the tab are set before the drop so the test can check that they
    // carry over.
    if (maximised) window->showMaximized();
    old->pcView->setCurrentIndex(tab);

    // Dropping node 0 on the group makes it the group's one member and renames the group after it.
    tree->Dropped(tree->topLevelItem(0), groupNode);
    QCOMPARE(group->SubFiles.size(), size_t(1));
    QCOMPARE(groupNode->text(0), QStringLiteral("Группа_09 авг 2017 10:20:30"));
    QCOMPARE(area->subWindowList(), QList<QMdiSubWindow*>{window});
    // The same sub-window stays, but its widget is replaced; QTRY waits for the deferred deletion
    // of the old view, which the QPointer sees as null.
    QTRY_VERIFY(old.isNull());
    auto* view = qobject_cast<TfrmView*>(window->widget());
    QVERIFY(view);
    QCOMPARE(view->File, group);
    QCOMPARE(window->windowTitle(), group->DisplayName);
    QCOMPARE(window->isMaximized(), maximised);
    if (maximised)
        QCOMPARE(Window->windowTitle(), QStringLiteral("ВРК Архив 4.0.3 - [Группа_09 авг 2017 10:20:30]"));
    QCOMPARE(view->pcView->currentIndex(), tab);
    QCOMPARE(view->GeneralFrame->edChannelsNum->text(), QStringLiteral("22"));
    // One table row per sample of the member.
    QCOMPARE(view->TableFrame->lvTableChannels->model()->rowCount(), 40);
    // The single page stored from the empty group before the drop.
    QCOMPARE(view->ReportFrame->cboPages->count(), 1);
    QImage page;
    QVERIFY(view->ReportFrame->RenderPage(page, 0));
    // The menu bar holds the new view's commands.
    QVERIFY(MenuOfBar(Window->menuBar(), QStringLiteral("Таблица"))
                ->actions()
                .contains(view->TableFrame->aCSVExport));

    const QString csv = Dir->filePath(QStringLiteral("группа.csv"));
    // The scripted dialog answers the save question with this path.
    Dialogs->AcceptPaths({csv});
    MenuItem(*Window, QStringLiteral("Таблица"), QStringLiteral("Экспорт в *.csv"))->trigger();
    // A header line plus one line per sample: 1 + 40.
    QCOMPARE(LinesOf(csv), 1 + 40);

    // The renamed node brings the same window forward.
    DoubleClick(tree, groupNode);
    QCOMPARE(area->subWindowList(), QList<QMdiSubWindow*>{window});
    QCOMPARE(area->activeSubWindow(), window);
    // None of these steps raised a message box.
    QVERIFY(Boxes->Asked.isEmpty());
}

void TestArchiveWindows::oneLiveWindowPerRecording_data() {
    QTest::addColumn<QString>("before");
    QTest::newRow("its live window in front") << "";
    QTest::newRow("its live window minimised") << "minimised";
    QTest::newRow("a view of it in front") << "view";
}

// "Продолжить запись..." on a recording whose live window is open brings that window forward, restored
// when minimised, and opens no second one.
void TestArchiveWindows::oneLiveWindowPerRecording() {
    QFETCH(QString, before);
    AddRamps(*Window->Doc, 30, 3);
    // Two recordings that differ by name, so each gets its own tree node.
    AddRamps(*Window->Doc, 30, 3)->DisplayName = QStringLiteral("10 авг 2017 09:00:00");
    Window->FillFileTree();
    QMdiArea* area = Window->MdiArea();
    QAction* continueRecording =
        MenuItem(*Window, QStringLiteral("Файл ВРК"), QStringLiteral("Продолжить запись..."));
    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(1));
    QMdiSubWindow* view = nullptr;
    if (before == QLatin1String("view")) {
        Window->findChild<QAction*>(QStringLiteral("aShowFile"))->trigger();
        // In the "view" row, a view of the recording is opened first and is the active window; the
        // live window must be a separate one.
        view = area->activeSubWindow();
    }
    continueRecording->trigger();
    QMdiSubWindow* live = area->activeSubWindow();
    QVERIFY(live && live != view);
    // The object name "frmRecord" identifies a live window.
    QCOMPARE(live->widget()->objectName(), QStringLiteral("frmRecord"));
    // Another recording's live window stays apart.
    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(0));
    continueRecording->trigger();
    QMdiSubWindow* otherLive = area->activeSubWindow();
    QVERIFY(otherLive != live);
    // Counted once both live windows exist; the repeated command must not add to this count.
    const int windows = int(area->subWindowList().size());
    if (before == QLatin1String("minimised")) live->showMinimized();
    if (view) area->setActiveSubWindow(view);

    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(1));
    continueRecording->trigger();
    // No new window is opened; the existing live window is made active and, if minimised,
    // restored.
    QCOMPARE(int(area->subWindowList().size()), windows);
    QCOMPARE(area->activeSubWindow(), live);
    QVERIFY(!live->isMinimized());
}

void TestArchiveWindows::deleteIsOfferedForTheArchivesOwnEntries_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("offered");
    QTest::newRow("a recording") << "recording" << true;
    QTest::newRow("a group") << "group" << true;
    QTest::newRow("a group's member") << "member" << false;
    QTest::newRow("nothing selected") << "" << false;
}

// "Удалить", in the menu and on the tool bar, is offered for the archive's own recordings and groups;
// a member stays in its group.
void TestArchiveWindows::deleteIsOfferedForTheArchivesOwnEntries() {
    QFETCH(QString, node);
    QFETCH(bool, offered);
    AddRamps(*Window->Doc, 30, 3);
    AddRamps(*Window->Doc, 30, 3)->DisplayName = QStringLiteral("10 авг 2017 09:00:00");
    Window->FillFileTree();
    Window->findChild<QAction*>(QStringLiteral("aAddGroup"))->trigger();
    FileTree* tree = Window->tvFiles;
    // Dropping the second recording on the new group moves it under the group, which then becomes
    // node 1.
    tree->Dropped(tree->topLevelItem(1), tree->topLevelItem(2));
    QTreeWidgetItem* groupNode = tree->topLevelItem(1);
    QCOMPARE(groupNode->childCount(), 1);
    QTreeWidgetItem* selected = node == QLatin1String("recording") ? tree->topLevelItem(0)
                                : node == QLatin1String("group")   ? groupNode
                                : node == QLatin1String("member")  ? groupNode->child(0)
                                                                   : nullptr;
    tree->setCurrentItem(selected);
    // setCurrentItem(nullptr) does not clear the selection, so it is cleared explicitly.
    if (!selected) tree->clearSelection();
    QAction* remove = MenuItem(*Window, QStringLiteral("Файл ВРК"), QStringLiteral("Удалить"));
    QCOMPARE(remove->isEnabled(), offered);
    QCOMPARE(Window->findChild<QToolButton*>(QStringLiteral("tbtnDelFile"))->isEnabled(), offered);
    const size_t entries = Window->Doc->Files.size();
    // The button is clicked in every row; where deletion is not offered, the disabled button must
    // leave the archive unchanged.
    QTest::mouseClick(Window->findChild<QToolButton*>(QStringLiteral("tbtnDelFile")), Qt::LeftButton);
    QCOMPARE(Window->Doc->Files.size(), offered ? entries - 1 : entries);
    size_t members = 0;
    for (const auto& file : Window->Doc->Files)
        members += file->SubFiles.size();
    // Deleting the group takes its member with it. Every other row keeps exactly one member.
    QCOMPARE(members, size_t(node == QLatin1String("group") ? 0 : 1));
}

QTEST_MAIN(TestArchiveWindows)
#include "tst_archivewindows.moc"
