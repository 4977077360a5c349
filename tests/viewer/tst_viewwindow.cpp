/*
 * Drives the recording view window TfrmView through Qt Test, both on its own and opened inside the
 * main window's MDI area. One DialogHost built in initTestCase lends its window's document to the
 * standalone cases. Before each case, init clears that document's modified flag, so every check on
 * Modified counts only that case's work; recordings added by earlier cases stay in the document.
 * Standalone views come from NewView and stay owned by the case. The MDI cases open their own main
 * window on a temporary folder and reach views through the file tree. The last case runs once per
 * row of its data table and uses Drop to merge recordings into a group.
 */
#include "channelcurve.h"
#include "curvepixels.h"
#include "dialoghost.h"
#include "filetree.h"
#include "progresslog.h"
#include "recordingfixture.h"
#include "tfrmgeneral.h"
#include "tfrmgraph.h"
#include "tfrmmain.h"
#include "tfrmreport.h"
#include "tfrmtable.h"
#include "tfrmview.h"
#include "tscope.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "windowscript.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace RecordingFixture;

namespace {

// Collects the texts of the menu bar's top-level actions in bar order, so comparisons check both
// which menus are present and where merged ones sit.
QStringList MenuBarTitles(TfrmMain& window) {
    QStringList titles;
    for (const QAction* action : window.menuBar()->actions())
        titles << action->text();
    return titles;
}

// A menu's items as they read, "-" for a separator and a hidden item in brackets.
QStringList Items(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                  : action->isVisible() ? action->text()
                                        : QLatin1Char('[') + action->text() + QLatin1Char(']'));
    return items;
}

// Object names of the ticked view items, always in the order General, Graph, Table, Report; an
// empty list means none is ticked, which is what SetFile must leave.
QStringList CheckedViewItems(const TfrmView& view) {
    QStringList checked;
    for (const QAction* item : {view.miGeneral, view.miGraph, view.miTable, view.miReport})
        if (item->isChecked()) checked << item->objectName();
    return checked;
}

// Sends a real mouse click to the centre of the tab's rectangle, so the tab bar's own signal path
// is used instead of setCurrentIndex; it is only called on a view that has been shown and exposed.
void ClickTab(TfrmView& view, int index) {
    QTabBar* bar = view.pcView->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

} // namespace

// QtTest runs the private slots in declaration order, calling initTestCase once, init before each
// case and cleanupTestCase at the end; the _data slot feeds rows to the case of the same name.
class TestViewWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void setFileBuildsTheFrames();
    void viewItemsAndTabsInStep();
    void menuGroups();
    void addToReportFromTheMenu();
    void headerEditMarksTheArchive();
    void mainWindowMergesTheMenus();
    void showFileRaisesAnOpenView();
    void recordingsOfOneNameGetTheirOwnViews();
    void closingFreesTheView();
    void chartsHoldTheSamplesOnceAndKeepThem_data();
    void chartsHoldTheSamplesOnceAndKeepThem();

private:
    // Reaches the document through the host's window, so it is only usable between initTestCase
    // and cleanupTestCase.
    TVrkDoc* Doc() const { return Host->Window->Doc; }
    // Drops a recording of the archive onto a group, as the file tree does.
    bool Drop(TVrkFile* recording, TVrkFile* group);
    std::unique_ptr<TfrmView> NewView(TVrkFile* file);

    // Built once and kept for the whole run, so the document it holds accumulates every recording
    // the standalone cases add.
    std::unique_ptr<DialogHost> Host;
};

void TestViewWindow::initTestCase() {
    Host = std::make_unique<DialogHost>();
    // If the host is not ready this check fails in initTestCase, and QtTest then runs none of the
    // cases.
    QVERIFY(Host->Ready());
}

void TestViewWindow::cleanupTestCase() {
    Host.reset();
}

void TestViewWindow::init() {
    // Runs before each case and clears only the flag, not the recordings, so later cases must not
    // depend on how many files the document holds.
    Doc()->Modified = 0;
}

std::unique_ptr<TfrmView> TestViewWindow::NewView(TVrkFile* file) {
    auto view = std::make_unique<TfrmView>();
    // The test owns the window; a close must not free it under the test.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    view->SetFile(file);
    return view;
}

// The 3 passed to AddRamps reappears below as the scope's axis count, and the one range passed to
// AddPage gives the report combo its single entry.
void TestViewWindow::setFileBuildsTheFrames() {
    TVrkFile* file = AddRamps(*Doc(), 100, 3);
    AddPage(*file, 0, 50, {{0.0, 10.0}});
    file->DisplayName = QStringLiteral("09 авг 2017 10:00:00");
    // Cleared after the setup calls so the final check sees only what SetFile itself changes.
    Doc()->Modified = 0;
    TfrmView view;
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(view.GeneralFrame, nullptr);
    QCOMPARE(view.File, nullptr);
    {
        // The page the window was designed on, which it must not open on.
        const QSignalBlocker quiet(view.pcView);
        // With the signal blocked no item is ticked here, so the index 0 and empty ticks checked
        // at the end can only come from SetFile.
        view.pcView->setCurrentIndex(1);
    }
    // The log records every progress report made while it lives: the first must be an
    // indeterminate 0..0 range, the three texts must come in this order, and the bar must be
    // hidden exactly once when loading ends.
    ProgressLog progress;
    view.SetFile(file);

    QCOMPARE(progress.Reports.first().Text, QStringLiteral("Открытие файла"));
    QCOMPARE(progress.Reports.first().Minimum, 0);
    QCOMPARE(progress.Reports.first().Maximum, 0);
    QCOMPARE(progress.Reports.first().Position, 0);
    QCOMPARE(progress.Texts(),
             (QStringList{QStringLiteral("Открытие файла"), QStringLiteral("Загрузка отчета"),
                          QStringLiteral("Подготовка графика")}));
    QCOMPARE(progress.Hides(), 1);
    QVERIFY(progress.Hidden());

    QCOMPARE(view.File, file);
    QCOMPARE(view.windowTitle(), file->DisplayName);
    QCOMPARE(view.size(), QSize(603, 410));
    QCOMPARE(view.pcView->count(), 4);
    const QStringList captions{QStringLiteral("Общие"), QStringLiteral("График"), QStringLiteral("Таблица"),
                               QStringLiteral("Отчет")};
    const QList<QWidget*> tabs{view.tsGeneral, view.tsGraph, view.tsTable, view.tsReport};
    const QList<QWidget*> frames{view.GeneralFrame, view.GraphFrame, view.TableFrame, view.ReportFrame};
    // Each of the four pages must carry its caption, be the tab's widget and be the parent of its
    // frame.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(view.pcView->tabText(i), captions[i]);
        QCOMPARE(view.pcView->widget(i), tabs[i]);
        QCOMPARE(frames[i]->parentWidget(), tabs[i]);
    }
    QCOMPARE(view.GeneralFrame->File, file);
    QCOMPARE(view.TableFrame->File, file);
    QCOMPARE(view.ReportFrame->File, file);
    QCOMPARE(view.GraphFrame->File, file);
    QCOMPARE(view.GraphFrame->Report, view.ReportFrame);
    QCOMPARE(view.ReportFrame->cboPages->count(), 1);
    QCOMPARE(view.GraphFrame->Scope->GetAxisCount(), 3);
    // Always on "Общие", with no "Вид" item ticked, and the archive unchanged.
    QCOMPARE(view.pcView->currentIndex(), 0);
    QVERIFY(CheckedViewItems(view).isEmpty());
    QCOMPARE(Doc()->Modified, uint8_t(0));
}

void TestViewWindow::viewItemsAndTabsInStep() {
    // The view is shown and waited on so that ClickTab's mouse event lands on a laid-out tab bar.
    auto view = NewView(AddRamps(*Doc(), 10, 1));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Menu items and tabs map by position: General 0, Graph 1, Table 2, Report 3; each route that
    // changes the page must leave exactly the matching item ticked.
    view->miReport->trigger();
    QCOMPARE(view->pcView->currentIndex(), 3);
    QCOMPARE(CheckedViewItems(*view), QStringList{QStringLiteral("miReport")});

    ClickTab(*view, 2);
    QCOMPARE(view->pcView->currentIndex(), 2);
    QCOMPARE(CheckedViewItems(*view), QStringList{QStringLiteral("miTable")});

    view->miGraph->trigger();
    QCOMPARE(view->pcView->currentIndex(), 1);
    QCOMPARE(CheckedViewItems(*view), QStringList{QStringLiteral("miGraph")});

    // Senders that are not the view's items do nothing, whatever their names.
    QAction stranger(QStringLiteral("Общие"));
    stranger.setObjectName(QStringLiteral("miGeneral"));
    // The foreign action copies a real item's text and object name, yet the page stays on Graph,
    // so the slot goes by the sender's identity, not its name; a non-action sender and null are
    // ignored as well.
    view->miReportClick(&stranger);
    view->miReportClick(view->pcView);
    view->miReportClick(nullptr);
    QCOMPARE(view->pcView->currentIndex(), 1);
    QCOMPARE(CheckedViewItems(*view), QStringList{QStringLiteral("miGraph")});

    view->miGeneral->trigger();
    QCOMPARE(view->pcView->currentIndex(), 0);
    QCOMPARE(CheckedViewItems(*view), QStringList{QStringLiteral("miGeneral")});
}

void TestViewWindow::menuGroups() {
    auto view = NewView(AddRamps(*Doc(), 10, 1));
    // The indexes run 10 to 14 in the same order as the titles, and mainWindowMergesTheMenus shows
    // the five menus merged into the bar in that order.
    const QList<MenuGroupsProvider::Group> groups = view->MenuGroups();
    QCOMPARE(groups.size(), 5);
    const int indexes[] = {10, 11, 12, 13, 14};
    const QStringList titles{QStringLiteral("Вид"), QStringLiteral("График"), QStringLiteral("Таблица"),
                             QStringLiteral("Отчет"), QStringLiteral("Окно")};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(groups[i].Index, indexes[i]);
        QCOMPARE(groups[i].Menu->title(), titles[i]);
    }
    QCOMPARE(Items(groups[0].Menu), (QStringList{QStringLiteral("Общие"), QStringLiteral("График"),
                                                 QStringLiteral("Таблица"), QStringLiteral("Отчет")}));
    // Every view item is checkable and in an exclusive group, which is why ticking one unticks the
    // others in viewItemsAndTabsInStep.
    for (QAction* item : groups[0].Menu->actions())
        QVERIFY(item->isCheckable() && item->actionGroup() && item->actionGroup()->isExclusive());
    QCOMPARE(Items(groups[1].Menu), (QStringList{QStringLiteral("Добавить в отчет"), QStringLiteral("-"),
                                                 QStringLiteral("Каналы...")}));
    QCOMPARE(groups[1].Menu->actions()[0], view->miAddToReport);
    QCOMPARE(groups[1].Menu->actions()[2], view->GraphFrame->aChannelsListShow);
    // The bracketed entry is a hidden item, so the table menu shows only the export and a
    // separator.
    QCOMPARE(Items(groups[2].Menu), (QStringList{QStringLiteral("Экспорт в *.csv"), QStringLiteral("-"),
                                                 QStringLiteral("[Список каналов...]")}));
    QCOMPARE(groups[2].Menu->actions()[0], view->TableFrame->aCSVExport);
    QCOMPARE(Items(groups[3].Menu), (QStringList{QStringLiteral("Удалить страницу"), QStringLiteral("-"),
                                                 QStringLiteral("Экспорт в *.pdf"), QStringLiteral("-"),
                                                 QStringLiteral("Печать...")}));
    QCOMPARE(groups[3].Menu->actions()[0], view->ReportFrame->aPageDelete);
    QCOMPARE(groups[3].Menu->actions()[2], view->ReportFrame->aPDFExport);
    QCOMPARE(groups[3].Menu->actions()[4], view->ReportFrame->aPrint);
    // The window group carries the very actions of the main window, compared as pointers.
    QCOMPARE(groups[4].Menu->actions(), Host->Window->WindowActions());
}

void TestViewWindow::addToReportFromTheMenu() {
    TVrkFile* file = AddRamps(*Doc(), 100, 2);
    AddPage(*file, 0, 99, {{0.0, 1.0}});
    Doc()->Modified = 0;
    auto view = NewView(file);
    // The zoom to 5..50 is what the new page picks up: triggering the item appends page 1 with
    // XMin 5 and XMax 50, the combo grows from 1 to 2 entries and selects the new one, and the
    // document becomes modified.
    view->GraphFrame->Scope->ZoomX(5, 50);
    view->miAddToReport->trigger();
    QCOMPARE(file->ReportPageCount(), 2);
    QCOMPARE(file->GetReportPage(1)->XMin, 5);
    QCOMPARE(file->GetReportPage(1)->XMax, 50);
    QCOMPARE(view->ReportFrame->cboPages->count(), 2);
    QCOMPARE(view->ReportFrame->cboPages->currentIndex(), 1);
    QCOMPARE(Doc()->Modified, uint8_t(1));
}

void TestViewWindow::headerEditMarksTheArchive() {
    TVrkFile* file = AddRamps(*Doc(), 10, 1);
    file->Master = QStringLiteral("Иванов");
    Doc()->Modified = 0;
    auto view = NewView(file);
    // Loading the header into the edit must not mark the archive modified.
    QCOMPARE(view->GeneralFrame->edMaster->text(), QStringLiteral("Иванов"));
    QCOMPARE(Doc()->Modified, uint8_t(0));
    // End then the A key appends one Latin letter; the file's Master field follows the edit at
    // once and the flag turns on.
    QTest::keyClick(view->GeneralFrame->edMaster, Qt::Key_End);
    QTest::keyClick(view->GeneralFrame->edMaster, Qt::Key_A);
    QCOMPARE(file->Master, QStringLiteral("Ивановa"));
    QCOMPARE(Doc()->Modified, uint8_t(1));
}

void TestViewWindow::mainWindowMergesTheMenus() {
    // Locals are destroyed in reverse order, so the window goes before the boxes and the temporary
    // folder it was opened on.
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    std::unique_ptr<TfrmMain> window = OpenMainWindow(dir.path());
    QVERIFY(window);
    const QStringList own{QStringLiteral("Архив"), QStringLiteral("Файл ВРК"), QStringLiteral("Ремонт"),
                          QStringLiteral("?")};
    // With no view open the bar holds only the main window's four menus.
    QCOMPARE(MenuBarTitles(*window), own);
    AddRamps(*window->Doc, 20, 2);
    window->FillFileTree();
    window->tvFiles->setCurrentItem(window->tvFiles->topLevelItem(0));
    window->findChild<QAction*>(QStringLiteral("aShowFile"))->trigger();
    QCOMPARE(window->MdiArea()->subWindowList().size(), 1);
    // Waits until a subwindow is active before reading the bar, because the view's menus appear
    // only after activation; the five of them then sit between "Ремонт" and "?".
    QVERIFY(QTest::qWaitFor([&] { return window->MdiArea()->activeSubWindow() != nullptr; }));
    QCOMPARE(MenuBarTitles(*window),
             (QStringList{QStringLiteral("Архив"), QStringLiteral("Файл ВРК"), QStringLiteral("Ремонт"),
                          QStringLiteral("Вид"), QStringLiteral("График"), QStringLiteral("Таблица"),
                          QStringLiteral("Отчет"), QStringLiteral("Окно"), QStringLiteral("?")}));
    QCOMPARE(window->Doc->Modified, uint8_t(0));

    window->CloseAllViews();
    // After all views close, the bar is waited on until it returns to the main window's own four
    // titles.
    QVERIFY(QTest::qWaitFor([&] { return MenuBarTitles(*window) == own; }));
    window->Doc->Modified = 0;
}

void TestViewWindow::showFileRaisesAnOpenView() {
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    std::unique_ptr<TfrmMain> window = OpenMainWindow(dir.path());
    QVERIFY(window);
    TVrkFile* first = AddRamps(*window->Doc, 20, 1);
    TVrkFile* second = AddRamps(*window->Doc, 20, 1);
    second->DisplayName = QStringLiteral("10 авг 2017 09:00:00");
    window->FillFileTree();
    QMdiArea* area = window->MdiArea();

    window->tvFiles->setCurrentItem(window->tvFiles->topLevelItem(0));
    // The Return key in the tree opens a recording the same way the aShowFile action does.
    QTest::keyClick(window->tvFiles, Qt::Key_Return);
    QCOMPARE(area->subWindowList().size(), 1);
    QMdiSubWindow* firstWindow = area->subWindowList().first();
    auto* view = qobject_cast<TfrmView*>(firstWindow->widget());
    QVERIFY(view);
    QCOMPARE(view->File, first);
    QCOMPARE(firstWindow->windowTitle(), first->DisplayName);
    QCOMPARE(window->FindRecordingWindow(first), firstWindow);
    // A new window opens with its client area of 603 × 410, wider only where its tool bars need it.
    QCOMPARE(view->height(), 410);
    // The height is exact, while the width may grow from 603 but stays under 640.
    QVERIFY(view->width() >= 603 && view->width() < 640);

    window->tvFiles->setCurrentItem(window->tvFiles->topLevelItem(1));
    window->findChild<QAction*>(QStringLiteral("aShowFile"))->trigger();
    QCOMPARE(area->subWindowList().size(), 2);
    firstWindow->showMinimized();

    window->tvFiles->setCurrentItem(window->tvFiles->topLevelItem(0));
    // Showing an already open recording again does not add a third window; it activates the
    // minimized one and restores it.
    window->findChild<QAction*>(QStringLiteral("aShowFile"))->trigger();
    QCOMPARE(area->subWindowList().size(), 2);
    QCOMPARE(area->activeSubWindow(), firstWindow);
    QVERIFY(!firstWindow->isMinimized());
    window->Doc->Modified = 0;
}

void TestViewWindow::recordingsOfOneNameGetTheirOwnViews() {
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    std::unique_ptr<TfrmMain> window = OpenMainWindow(dir.path());
    QVERIFY(window);
    TVrkFile* first = AddRamps(*window->Doc, 20, 1);
    TVrkFile* second = AddRamps(*window->Doc, 30, 2);
    // Two recordings built alike share a display name, yet each gets its own window, so views are
    // matched by file, not by title.
    QCOMPARE(first->DisplayName, second->DisplayName);
    window->FillFileTree();
    for (int i = 0; i < 2; ++i) {
        window->tvFiles->setCurrentItem(window->tvFiles->topLevelItem(i));
        window->findChild<QAction*>(QStringLiteral("aShowFile"))->trigger();
    }
    // subWindowList defaults to creation order, so index 0 is the first recording opened.
    const QList<QMdiSubWindow*> windows = window->MdiArea()->subWindowList();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(qobject_cast<TfrmView*>(windows[0]->widget())->File, first);
    QCOMPARE(qobject_cast<TfrmView*>(windows[1]->widget())->File, second);
    window->Doc->Modified = 0;
}

void TestViewWindow::closingFreesTheView() {
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    std::unique_ptr<TfrmMain> window = OpenMainWindow(dir.path());
    QVERIFY(window);
    TVrkFile* file = AddRamps(*window->Doc, 20, 1);
    window->FillFileTree();
    window->tvFiles->setCurrentItem(window->tvFiles->topLevelItem(0));
    window->findChild<QAction*>(QStringLiteral("aShowFile"))->trigger();
    // QPointer turns null once its object is destroyed, which lets the wait below see the view and
    // its graph frame freed.
    QPointer<TfrmView> view = qobject_cast<TfrmView*>(window->MdiArea()->subWindowList().first()->widget());
    QPointer<TfrmGraph> graph = view->GraphFrame;
    QVERIFY(view && graph);
    window->MdiArea()->subWindowList().first()->close();
    // Deletion follows the close later, so the check waits for both pointers to clear; the
    // recording itself stays in the document as its only file.
    QVERIFY(QTest::qWaitFor([&] { return view.isNull() && graph.isNull(); }));
    QVERIFY(window->MdiArea()->subWindowList().isEmpty());
    QCOMPARE(window->Doc->Files.size(), size_t(1));
    QCOMPARE(window->Doc->Files.front().get(), file);
    window->Doc->Modified = 0;
}

// Finds the document entry that owns the recording; if it is absent or the group refuses the
// merge, it returns false with Files untouched, otherwise the entry is erased so the recording is
// no longer a file of its own.
bool TestViewWindow::Drop(TVrkFile* recording, TVrkFile* group) {
    const auto entry =
        std::find_if(Doc()->Files.begin(), Doc()->Files.end(),
                     [recording](const std::unique_ptr<TVrkFile>& f) { return f.get() == recording; });
    if (entry == Doc()->Files.end() || !group->MergeIntoGroup(*entry)) return false;
    Doc()->Files.erase(entry);
    return true;
}

void TestViewWindow::chartsHoldTheSamplesOnceAndKeepThem_data() {
    // One row starts the group from a dropped recording, the other from channels and samples
    // written in directly with no members.
    QTest::addColumn<bool>("members");
    QTest::newRow("a drop onto a group appends to its samples") << true;
    QTest::newRow("a group without members takes the channels of the first one dropped") << false;
}

// The graph frame's chart and the report frame's page chart hold one copy of each channel's samples,
// and what the recording goes through while its view is open leaves them drawing what they were
// handed: a drop onto the group moves its samples, and the first drop onto a group without members
// rebuilds its channels.
void TestViewWindow::chartsHoldTheSamplesOnceAndKeepThem() {
    QFETCH(bool, members);
    auto made = std::make_unique<TVrkFile>(Doc());
    made->Kind = KindGroup;
    // The row's flag goes into the name, so the two rows create groups with different names in the
    // shared document.
    made->DisplayName = QStringLiteral("Группа_%1").arg(members);
    TVrkFile* group = made.get();
    Doc()->Files.push_back(std::move(made));
    if (members) {
        QVERIFY(Drop(AddRamps(*Doc(), 300, 2), group));
    } else {
        // As an archive may hold one: channels and samples, no members.
        for (int k = 0; k < 300; ++k)
            group->Times.push_back(TimeOf(k));
        for (int c = 0; c < 2; ++c) {
            auto channel = std::make_unique<TVrkChannel>(group);
            channel->Name = QStringLiteral("Канал %1").arg(c + 1);
            const std::vector<int32_t> ramp = Ramp(300, 100 * c, c + 1);
            channel->Samples.assign(ramp.begin(), ramp.end());
            group->Channels.push_back(std::move(channel));
        }
    }
    // One page spanning samples 0 to 299, with a 0..700 range for each of the two channels.
    AddPage(*group, 0, 299, {{0.0, 700.0}, {0.0, 700.0}});
    const std::unique_ptr<TfrmView> view = NewView(group);
    TScope* graph = view->GraphFrame->Scope;
    TScope* page = view->ReportFrame->PageScope;
    std::vector<std::vector<int32_t>> shown;
    // The graph and the page chart must hold the same series object per channel; the samples are
    // copied into shown before the drop changes the group.
    for (int c = 0; c < 2; ++c) {
        QVERIFY(graph->GetChannel(c)->Series());
        QCOMPARE(graph->GetChannel(c)->Series(), page->GetChannel(c)->Series());
        const auto& samples = group->Channels[size_t(c)]->Samples;
        shown.emplace_back(samples.begin(), samples.end());
    }

    // The dropped channels match the group's channel names by name: with members the 5000 samples
    // are appended to the 300 (5300), without members the first drop rebuilds the channels and
    // leaves 5000.
    std::vector<std::vector<int32_t>> dropped{Ramp(5000, -7, 3), Ramp(5000, 9, -2)};
    QVERIFY(Drop(AddRecording(*Doc(), 5000,
                              {{QStringLiteral("Канал 1"), QString(), 1, dropped[0]},
                               {QStringLiteral("Канал 2"), QString(), 1, dropped[1]}}),
                 group));
    QCOMPARE(group->SampleCount(), members ? 5300 : 5000);

    QImage chart(800, 500, QImage::Format_RGB32);
    // Each curve must still report its 300 values equal to the pre-drop copy at samples 0, 150 and
    // 299, so the chart keeps drawing the series it was handed.
    for (int c = 0; c < 2; ++c) {
        graph->SetChannelVisible(c, true);
        const ChannelCurve* curve = graph->GetChannel(c);
        QCOMPARE(curve->Count(), 300);
        for (int k : {0, 150, 299})
            QCOMPARE(curve->Value(k), double(shown[size_t(c)][size_t(k)]));
    }
    // The graph is drawn into an 800 by 500 image, and MissingSamples must return nothing for
    // either channel.
    graph->CopyToImage(chart);
    for (int c = 0; c < 2; ++c)
        QVERIFY(CurvePixels::MissingSamples(chart, *graph, c).isEmpty());
    QImage sheet;
    // The report page must still render, and its chart's last value for channel 2 must equal the
    // copy taken before the drop.
    QVERIFY(view->ReportFrame->RenderPage(sheet, 0));
    QCOMPARE(page->GetChannel(1)->Value(299), double(shown[1][299]));
}

QTEST_MAIN(TestViewWindow)
#include "tst_viewwindow.moc"
