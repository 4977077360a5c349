/*
 * The main window. It holds the one open archive (Doc), the tree of its recordings and groups, the
 * repair list, and an MDI area of recording windows. Actions are created once as named children
 * and are found by name afterwards, for the tool bars, the menus and enabling. UpdateActions works
 * out the enabled state again after each change of archive, selection or window. Tree nodes and
 * repair rows carry raw pointers to objects owned by Doc, and each sub-window carries its
 * recording's pointer in a property. Those nodes and windows are therefore removed before, or
 * together with, the object they point to. A single-shot timer starts a new archive half a second
 * after construction.
 */
#include "tfrmmain.h"

#include "appinfo.h"
#include "commondialogs.h"
#include "cp1251.h"
#include "filetree.h"
#include "griddelegate.h"
#include "menugroups.h"
#include "messagebox.h"
#include "tfrmabout.h"
#include "tfrmfileselect.h"
#include "tfrmprogress.h"
#include "tfrmrecord.h"
#include "tfrmrepair.h"
#include "tfrmrunout.h"
#include "tfrmsetup.h"
#include "tfrmstart.h"
#include "tfrmview.h"
#include "tvrkdoc.h"
#include "vrkdatetime.h"
#include "vrkerror.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Set by the constructor, and cleared by the destructor only while it still points to that window.
TfrmMain* frmMain = nullptr;

namespace {

// The property key that tags a sub-window with the recording it shows, stored as a void pointer.
const char* const RecordingProperty = "vrkRecording";
// The menu property read by RebuildMenuBar to order the menu bar.
const char* const GroupIndexProperty = "groupIndex";

// Pairs of a caption and its masks, all joined by '|'.
const QString ArchiveFilter = QStringLiteral("Файлы ВРК Архив (*.avrk)|*.avrk|Все файлы|*.*");
const QString ArchiveExtension = QStringLiteral("*.avrk");
const QString NewArchiveText = QStringLiteral("Новый архив");

// The older recorder names its files by day, month and two-digit year, with the extensions .0?? to
// .5??; the open dialog offers one entry per year of the recorders in service.
QString OlderRecorderFilter() {
    QStringList entries;
    entries << QStringLiteral("ВРК51-30") << QStringLiteral("*.0??;*.1??;*.2??;*.3??;*.4??;*.5??");
    for (int year = 2010; year <= 2018; ++year) {
        const QString yy = QString::number(year % 100).rightJustified(2, QLatin1Char('0'));
        QStringList masks;
        for (int first = 0; first <= 5; ++first)
            masks << QStringLiteral("????%1??.%2??").arg(yy).arg(first);
        entries << QStringLiteral("MLFiles ВРК51-30_%1г").arg(year) << masks.join(QLatin1Char(';'));
    }
    entries << QStringLiteral("Все файлы") << QStringLiteral("*.*");
    return entries.join(QLatin1Char('|'));
}

// A null node, or a node without user data, gives null, since an invalid QVariant converts to a
// null pointer.
TVrkFile* FileOfNode(const QTreeWidgetItem* node) {
    return node ? static_cast<TVrkFile*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

TVrkRepair* RepairOfRow(const QTreeWidgetItem* row) {
    return row ? static_cast<TVrkRepair*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// The node only points at the recording; Doc keeps ownership of it.
QTreeWidgetItem* NewFileNode(TVrkFile* file) {
    auto* node = new QTreeWidgetItem(QStringList{file->DisplayName});
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(file)));
    return node;
}

// Three columns: the date as text, then the start and stop values in decimal.
void AddRepairRow(QTreeWidget* list, TVrkRepair* repair) {
    auto* row =
        new QTreeWidgetItem(QStringList{QString::fromLatin1(DateToText(repair->Date, 0)),
                                        QString::number(repair->Start), QString::number(repair->Stop)});
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(repair)));
    list->addTopLevelItem(row);
}

// Restores a window from minimised or maximised and brings it to the front.
void BringForward(QMdiArea* area, QMdiSubWindow* window) {
    window->showNormal();
    area->setActiveSubWindow(window);
    window->raise();
}

// The keypad flag is masked off. Ctrl+F4 matches; Shift+Ctrl+F4 and a plain F4 do not.
bool IsCloseChildKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// A decimal integer, 0 when the text is none.
int32_t DecimalOrZero(const QString& text) {
    bool ok = false;
    // "12" gives 12, while "", "1.5" and "x" all give 0.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// The actions must exist before BuildLayout and BuildMenus, which look them up by name. The layout
// must exist before RebuildMenuBar and UpdateActions, which read mdiArea, tvFiles and lvRepairs.
TfrmMain::TfrmMain(const QString& iniPath, QWidget* parent) : QMainWindow(parent), AppConfig(iniPath) {
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);
    resize(894, 557);
    InstallAppConfig(&AppConfig);
    Progress::Install(this);

    BuildActions();
    BuildLayout();
    BuildMenus();
    RebuildMenuBar();
    UpdateActions();

    // The first archive is made from the event loop, after the window has had a chance to show.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { RunShowingErrors([this] { Timer1Timer(); }); });
    Timer1->start();
}

// The views close first, while Doc and the recordings their windows point into still exist. The
// shared installations are cleared only if they are still this window's.
TfrmMain::~TfrmMain() {
    CloseAllViews();
    delete ProgressForm;
    ProgressForm = nullptr;
    delete Doc;
    Doc = nullptr;
    if (Progress::Installed() == this) Progress::Install(nullptr);
    if (InstalledAppConfig() == &AppConfig) InstallAppConfig(nullptr);
    if (frmMain == this) frmMain = nullptr;
}

// An empty hint gives the caption as the tooltip. A null handler leaves the action unconnected,
// for a caller to connect itself.
QAction* TfrmMain::NewAction(const char* name, const QString& caption, const QString& hint,
                             void (TfrmMain::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint.isEmpty() ? caption : hint);
    if (handler)
        connect(action, &QAction::triggered, this,
                [this, handler] { RunShowingErrors([this, handler] { (this->*handler)(); }); });
    return action;
}

// The results are not stored: every action is found later by its object name. Only the window
// commands are kept in a list, so that UpdateActions can switch them together.
void TfrmMain::BuildActions() {
    NewAction("aNewDoc", QStringLiteral("Новый"), {}, &TfrmMain::aNewDocExecute);
    NewAction("aOpenDoc", QStringLiteral("Открыть..."), {}, &TfrmMain::aOpenDocExecute);
    NewAction("aSaveDoc", QStringLiteral("Сохранить"), {}, &TfrmMain::aSaveDocExecute);
    NewAction("aSaveDocAs", QStringLiteral("Сохранить как..."), {}, &TfrmMain::aSaveDocAsExecute);
    NewAction("aRunoutShow", QStringLiteral("График износа трубы..."), {}, &TfrmMain::aRunoutShowExecute);
    NewAction("aSetupShow", QStringLiteral("Установки..."), {}, &TfrmMain::aSetupShowExecute);
    NewAction("aExit", QStringLiteral("Выход"), {}, &TfrmMain::aExitExecute);
    NewAction("aNewFile", QStringLiteral("Новый..."), {}, &TfrmMain::aNewFileExecute);
    NewAction("aAddInFile", QStringLiteral("Продолжить запись..."), {}, &TfrmMain::aAddInFileExecute);
    NewAction("aAddFile", QStringLiteral("Добавить..."), QStringLiteral("Добавить файл ВРК в архив"),
              &TfrmMain::aAddFileExecute);
    NewAction("aDelFile", QStringLiteral("Удалить"), QStringLiteral("Удалить файл ВРК из архива"),
              &TfrmMain::aDelFileExecute);
    NewAction("aAddRepair", QStringLiteral("Добавить..."), QStringLiteral("Добавить данные о ремонте трубы"),
              &TfrmMain::aAddRepairExecute);
    NewAction("aDelRepair", QStringLiteral("Удалить"), QStringLiteral("Удалить данные о ремонте трубы"),
              &TfrmMain::aDelRepairExecute);
    NewAction("aShowFile", QStringLiteral("Просмотр"), {}, &TfrmMain::aShowFileExecute);
    NewAction("aAddGroup", QStringLiteral("Создать группу"), {}, &TfrmMain::aAddGroupExecute);

    WindowActionList = {
        NewAction("WindowArrange1", QStringLiteral("Восстановить"), {}, &TfrmMain::WindowArrange1Execute),
        NewAction("WindowCascade1", QStringLiteral("Каскадом"), {}, &TfrmMain::WindowCascade1Execute),
        NewAction("WindowTileVertical1", QStringLiteral("Расположить по горизонтали"), {},
                  &TfrmMain::WindowTileVertical1Execute),
        NewAction("WindowTileHorizontal1", QStringLiteral("Расположить по вертикали"), {},
                  &TfrmMain::WindowTileHorizontal1Execute),
        NewAction("WindowClose1", QStringLiteral("Закрыть"), {}, &TfrmMain::WindowClose1Execute),
        NewAction("WindowMinimizeAll1", QStringLiteral("Свернуть все"), {},
                  &TfrmMain::WindowMinimizeAll1Execute),
    };
}

// A null entry adds a separator. Each button gets a fixed size of the given width by 21 pixels.
QToolBar* TfrmMain::NewListToolBar(const char* name, const QList<const char*>& buttons, int buttonWidth) {
    auto* bar = new QToolBar;
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    bar->setFixedHeight(25);
    for (const char* button : buttons) {
        if (!button) {
            bar->addSeparator();
            continue;
        }
        // The button is named after its action: aAddFile gives tbtnAddFile.
        QAction* action = findChild<QAction*>(QString::fromLatin1(button));
        bar->addAction(action);
        QWidget* widget = bar->widgetForAction(action);
        widget->setObjectName(QStringLiteral("tbtn") + QString::fromLatin1(button + 1));
        widget->setFixedSize(buttonWidth, 21);
    }
    return bar;
}

void TfrmMain::BuildLayout() {
    // Never shown: it holds the archive's main commands for a tool bar that the program keeps hidden.
    auto* toolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    // Here an empty string marks a separator; the other lists use nullptr.
    for (const char* name :
         {"aNewDoc", "aOpenDoc", "aSaveDoc", "", "aAddFile", "aDelFile", "", "aRunoutShow", "", "aExit"}) {
        if (!*name)
            toolBar2->addSeparator();
        else
            toolBar2->addAction(findChild<QAction*>(QString::fromLatin1(name)));
    }
    toolBar2->hide();
    toolBar2->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    tvFiles = new FileTree;
    tvFiles->setObjectName(QStringLiteral("tvFiles"));
    tvFiles->setHeaderHidden(true);
    tvFiles->setFrameShape(QFrame::NoFrame);
    tvFiles->setIndentation(19);
    tvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree asks these callbacks whether a drop is allowed and reports drops through them, so
    // the grouping rules live in this window.
    tvFiles->AcceptsDrop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
        return tvFilesDragOver(dragged, target);
    };
    tvFiles->Dropped = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
        RunShowingErrors([this, dragged, target] { tvFilesDragDrop(dragged, target); });
    };
    QAction* showFile = findChild<QAction*>(QStringLiteral("aShowFile"));
    // Both double-click and Enter open the selected recording, just as the "Просмотр" command
    // does.
    connect(tvFiles, &QTreeWidget::itemDoubleClicked, showFile, &QAction::trigger);
    connect(tvFiles, &FileTree::enterPressed, showFile, &QAction::trigger);
    auto* popupMenu1 = new QMenu(this);
    popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popupMenu1->addAction(findChild<QAction*>(QStringLiteral("aAddGroup")));
    // The request gives a point in viewport coordinates, so it is mapped from the viewport, not
    // from the tree.
    connect(tvFiles, &QWidget::customContextMenuRequested, this, [this, popupMenu1](const QPoint& at) {
        popupMenu1->popup(tvFiles->viewport()->mapToGlobal(at));
    });
    connect(tvFiles, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::UpdateActions);

    auto* tsFiles = new QWidget;
    tsFiles->setObjectName(QStringLiteral("tsFiles"));
    auto* filesLayout = new QVBoxLayout(tsFiles);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    filesLayout->setSpacing(0);
    QToolBar* toolBarFile = NewListToolBar("ToolBarFile", {"aAddFile", nullptr, "aDelFile"}, 88);
    // The group command keeps a button on the bar that never shows. The bar's own slot for the
    // button is hidden, not the command: a hidden command would vanish from the tree's context menu
    // too, its only way in.
    auto* tbtnAddGroup = new QToolButton;
    tbtnAddGroup->setObjectName(QStringLiteral("tbtnAddGroup"));
    tbtnAddGroup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbtnAddGroup->setDefaultAction(findChild<QAction*>(QStringLiteral("aAddGroup")));
    tbtnAddGroup->setFixedSize(88, 21);
    // addWidget returns the bar's action for the widget, and hiding that action hides the slot.
    toolBarFile->addWidget(tbtnAddGroup)->setVisible(false);
    filesLayout->addWidget(toolBarFile);
    filesLayout->addWidget(tvFiles);

    lvRepairs = new QTreeWidget;
    lvRepairs->setObjectName(QStringLiteral("lvRepairs"));
    lvRepairs->setHeaderLabels(
        {QStringLiteral("Дата"), QStringLiteral("Начало отрезка, м"), QStringLiteral("Конец отрезка, м")});
    lvRepairs->setRootIsDecorated(false);
    lvRepairs->setFrameShape(QFrame::NoFrame);
    lvRepairs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvRepairs->setSelectionMode(QAbstractItemView::SingleSelection);
    lvRepairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvRepairs->setAllColumnsShowFocus(true);
    lvRepairs->setUniformRowHeights(true);
    lvRepairs->setItemDelegate(new GridDelegate(lvRepairs));
    lvRepairs->header()->setStretchLastSection(true);
    lvRepairs->header()->setSectionsMovable(false);
    lvRepairs->setColumnWidth(0, 80);
    lvRepairs->setColumnWidth(1, 100);
    connect(lvRepairs, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::UpdateActions);

    auto* tsRepairs = new QWidget;
    tsRepairs->setObjectName(QStringLiteral("tsRepairs"));
    auto* repairsLayout = new QVBoxLayout(tsRepairs);
    repairsLayout->setContentsMargins(0, 0, 0, 0);
    repairsLayout->setSpacing(0);
    repairsLayout->addWidget(NewListToolBar("ToolBarRepair", {"aAddRepair", nullptr, "aDelRepair"}, 69));
    repairsLayout->addWidget(lvRepairs);

    pcLeft = new QTabWidget;
    pcLeft->setObjectName(QStringLiteral("pcLeft"));
    pcLeft->addTab(tsFiles, QStringLiteral("Файлы ВРК"));
    pcLeft->addTab(tsRepairs, QStringLiteral("Ремонты"));

    auto* pLeft = new QWidget;
    pLeft->setObjectName(QStringLiteral("pLeft"));
    auto* leftLayout = new QVBoxLayout(pLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(pcLeft);

    mdiArea = new QMdiArea;
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x25, 0x40, 0x61));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The active view adds its own menu groups, so the bar is rebuilt each time the active child
    // changes.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        RebuildMenuBar();
        UpdateActions();
    });

    auto* splitter1 = new QSplitter;
    splitter1->setObjectName(QStringLiteral("Splitter1"));
    splitter1->setChildrenCollapsible(false);
    splitter1->setOpaqueResize(false);
    splitter1->setHandleWidth(3);
    splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #D8E9EC; }"));
    splitter1->addWidget(pLeft);
    splitter1->addWidget(mdiArea);
    splitter1->setStretchFactor(1, 1);
    // 285 plus 609 gives the window's initial width of 894.
    splitter1->setSizes({285, 609});
    setCentralWidget(splitter1);

    // There is no archive until the first "Новый" has run.
    StatusPanel = new QLabel;
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->setFixedHeight(19);
    statusBar()->addWidget(StatusPanel, 1);
}

void TfrmMain::BuildMenus() {
    // Each menu is tagged with its group index and kept in OwnMenus. The archive, file and repair
    // menus take 0, 1 and 2, and "?" takes 100, which puts it after every group with a lower
    // index.
    const auto menu = [this](const QString& caption, int groupIndex, const QList<const char*>& items) {
        auto* m = new QMenu(caption, this);
        m->setProperty(GroupIndexProperty, groupIndex);
        for (const char* item : items) {
            if (!item)
                m->addSeparator();
            else
                m->addAction(findChild<QAction*>(QString::fromLatin1(item)));
        }
        OwnMenus.append(m);
        return m;
    };
    menu(QStringLiteral("Архив"), 0,
         {"aNewDoc", "aOpenDoc", nullptr, "aSaveDoc", "aSaveDocAs", nullptr, "aRunoutShow", nullptr,
          "aSetupShow", nullptr, "aExit"})
        ->setObjectName(QStringLiteral("miArchive"));
    menu(QStringLiteral("Файл ВРК"), 1,
         {"aNewFile", nullptr, "aAddInFile", nullptr, "aAddFile", nullptr, "aDelFile"})
        ->setObjectName(QStringLiteral("miFile"));
    menu(QStringLiteral("Ремонт"), 2, {"aAddRepair", "aDelRepair"})
        ->setObjectName(QStringLiteral("miRepair"));
    QMenu* help = menu(QStringLiteral("?"), 100, {});
    help->setObjectName(QStringLiteral("miHelp"));
    QAction* about = help->addAction(QStringLiteral("О программе"));
    about->setObjectName(QStringLiteral("N16"));
    connect(about, &QAction::triggered, this, [this] { RunShowingErrors([this] { N16Click(); }); });
}

// Each time, the bar is rebuilt from scratch out of this window's menus and the active view's
// groups.
void TfrmMain::RebuildMenuBar() {
    QList<MenuGroupsProvider::Group> groups;
    for (QMenu* m : OwnMenus)
        groups.append({m->property(GroupIndexProperty).toInt(), m});
    QMdiSubWindow* active = mdiArea ? mdiArea->activeSubWindow() : nullptr;
    // Only a child widget that implements MenuGroupsProvider adds menus.
    if (const auto* provider = active ? dynamic_cast<const MenuGroupsProvider*>(active->widget()) : nullptr)
        groups.append(provider->MenuGroups());
    // Stable sorting keeps equal indices in the order they were added: this window's menus, then
    // the view's.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const MenuGroupsProvider::Group& a, const MenuGroupsProvider::Group& b) {
                         return a.Index < b.Index;
                     });
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // clear() removes only the bar's entries; the menus still belong to this window or to the
    // view.
    bar->clear();
    for (const MenuGroupsProvider::Group& group : groups)
        bar->addMenu(group.Menu);
}

void TfrmMain::UpdateActions() {
    // Without an archive only the commands that make or open one, "Выход" and the about box are
    // offered: the others would find nothing to act on.
    // The actions are the window's own children; the views' many widgets need not be searched.
    const auto action = [this](const char* name) {
        return findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    const bool archive = Doc != nullptr;
    for (const char* name : {"aSaveDoc", "aSaveDocAs", "aRunoutShow", "aSetupShow", "aNewFile", "aAddInFile",
                             "aAddFile", "aAddRepair", "aShowFile", "aAddGroup"})
        action(name)->setEnabled(archive);
    // A member stays in its group: the archive's own recordings and groups are deleted.
    const QList<QTreeWidgetItem*> files = tvFiles->selectedItems();
    // Needs a top-level node selected.
    action("aDelFile")->setEnabled(archive && !files.isEmpty() && !files.first()->parent());
    action("aDelRepair")->setEnabled(archive && !lvRepairs->selectedItems().isEmpty());
    const bool anyChild = !mdiArea->subWindowList().isEmpty();
    for (QAction* windowAction : WindowActionList)
        windowAction->setEnabled(anyChild);
    // Set after the loop, so closing needs an active child even when other windows exist.
    action("WindowClose1")->setEnabled(mdiArea->activeSubWindow() != nullptr);
}

// The progress form is created and shown on first use, and later calls only update it.
void TfrmMain::ShowProgress(const QString& text, int minimum, int maximum, int position) {
    if (!ProgressForm) {
        ProgressForm = new TfrmProgress(this);
        ProgressForm->ShowNow();
    }
    ProgressForm->Update(text, minimum, maximum, position);
}

// Repainting at once redraws the area the progress form covered.
void TfrmMain::HideProgress() {
    delete ProgressForm;
    ProgressForm = nullptr;
    repaint();
}

void TfrmMain::Timer1Timer() {
    Timer1->stop();
    // With no archive yet, QuerySaveDocument lets this through without asking.
    aNewDocExecute();
}

// Returns true when the caller may go on to drop or replace the archive, and false on Cancel or a
// save that did not happen. Only an archive whose Modified is exactly 1 is asked about.
bool TfrmMain::QuerySaveDocument() {
    if (!Doc || Doc->Modified != 1) return true;
    const QString text = QStringLiteral("Файл установки ") + Doc->FileName + QStringLiteral(" был изменен.") +
                         QLatin1Char('\n') + QStringLiteral("Сохранить изменения?");
    switch (ShowMessageBox(nullptr, text, QStringLiteral("Сохранение данных"), QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // A name dialog that was cancelled, or a save that failed, keeps the changes and the archive.
        return SaveDocument();
    case QMessageBox::No:
        DiscardDocument();
        return true;
    default:
        return false;
    }
}

// The windows close and the tree and list are emptied before Doc is deleted, because they all
// point into it.
void TfrmMain::DiscardDocument() {
    CloseAllViews();
    tvFiles->clear();
    lvRepairs->clear();
    delete Doc;
    Doc = nullptr;
    StatusPanel->clear();
    UpdateActions();
}

void TfrmMain::SetNewDocument() {
    DiscardDocument();
    Doc = new TVrkDoc;
    UpdateActions();
}

// The start dialog runs only while the setting is on. Its folder is taken only when it is
// accepted, but its check box is stored in either case.
void TfrmMain::aNewDocExecute() {
    if (!QuerySaveDocument()) return;
    SetNewDocument();
    FillFileTree();
    CloseAllViews();
    FillRepairList();
    StatusPanel->setText(NewArchiveText);
    if (!AppConfig.bShowStartDialog) return;
    TfrmStart dialog(this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) Doc->CopyFolder = dialog.findChild<QLineEdit*>(QStringLiteral("edTempFolderPath"))->text();
    AppConfig.bShowStartDialog =
        dialog.findChild<QCheckBox*>(QStringLiteral("сbShowStartDialog"))->isChecked();
}

// The thrown error reaches RunShowingErrors through the action's handler, after the tree and list
// already show the empty archive.
void TfrmMain::aOpenDocExecute() {
    if (!QuerySaveDocument()) return;
    const QString path = CommonDialogs::OpenFile(this, QStringLiteral("Открытие файла архива"), ArchiveFilter,
                                                 ArchiveExtension);
    if (path.isEmpty()) return;
    if (!QuerySaveDocument()) return;
    SetNewDocument();
    StatusPanel->setText(path);
    // A file that cannot be read leaves the new empty archive, with the error shown by the caller.
    const bool loaded = Doc->LoadFromFile(path);
    FillFileTree();
    CloseAllViews();
    FillRepairList();
    // Another program's file must not pass for an empty archive of this one.
    if (!loaded) throw VrkError(TVrkDoc::NotAnArchiveText(path));
}

// An untitled archive goes through the name dialog, and cancelling that dialog returns false.
bool TfrmMain::SaveDocument() {
    if (!Doc) return false;
    bool saved = true;
    if (Doc->Untitled == 1)
        saved = SaveDocumentAs();
    else
        Doc->SaveToFile(Doc->FileName);
    StatusPanel->setText(Doc->FileName);
    return saved;
}

// An empty path means the dialog was cancelled: nothing is saved and the result is false.
bool TfrmMain::SaveDocumentAs() {
    if (!Doc) return false;
    const QString path = CommonDialogs::SaveFile(this, QStringLiteral("Сохранение файла архива"),
                                                 ArchiveFilter, ArchiveExtension);
    if (path.isEmpty()) return false;
    Doc->SaveToFile(path);
    StatusPanel->setText(path);
    return true;
}

void TfrmMain::aSaveDocExecute() {
    SaveDocument();
}

void TfrmMain::aSaveDocAsExecute() {
    SaveDocumentAs();
}

// Goes through closeEvent, which offers to save first.
void TfrmMain::aExitExecute() {
    close();
}

// Ctrl+F4 closes the active child as its close box does, wherever the focus is in the window. Qt gives
// the children that key only where it is the platform's close key, so the window takes it before any
// shortcut does and closes the child itself; Ctrl+W stays the children's own.
bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsCloseChildKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    // Keys other than Ctrl+F4 go to the base class. For Ctrl+F4, accepting here stops it going
    // further up.
    if (!IsCloseChildKey(event)) return QMainWindow::keyPressEvent(event);
    event->accept();
    RunShowingErrors([this] { mdiArea->closeActiveSubWindow(); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    // canClose stays false if the question throws, so an error keeps the window open.
    RunShowingErrors([&] { canClose = QuerySaveDocument(); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// Only one level is built: a group's members become its children, and members themselves get no
// children.
void TfrmMain::FillFileTree() {
    tvFiles->setUpdatesEnabled(false);
    tvFiles->clear();
    if (Doc) {
        QList<QTreeWidgetItem*> nodes;
        nodes.reserve(qsizetype(Doc->Files.size()));
        for (const auto& file : Doc->Files) {
            QTreeWidgetItem* node = NewFileNode(file.get());
            if (file->Kind == KindGroup)
                for (const auto& member : file->SubFiles)
                    node->addChild(NewFileNode(member.get()));
            nodes.append(node);
        }
        tvFiles->addTopLevelItems(nodes);
    }
    tvFiles->setUpdatesEnabled(true);
    // The files tab is brought to the front after every refill.
    pcLeft->setCurrentIndex(0);
    UpdateActions();
}

void TfrmMain::FillRepairList() {
    lvRepairs->setUpdatesEnabled(false);
    lvRepairs->clear();
    if (Doc)
        for (const auto& repair : Doc->Repairs)
            AddRepairRow(lvRepairs, repair.get());
    lvRepairs->setUpdatesEnabled(true);
    UpdateActions();
}

// Each window is deleted straight after close(), even if its close was refused, so nothing is left
// pointing into a discarded archive.
void TfrmMain::CloseAllViews() {
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
    for (QMdiSubWindow* window : windows) {
        window->close();
        delete window;
    }
    UpdateActions();
}

// The zero-length timer runs UpdateActions from the event loop, after the window's destruction has
// finished.
QMdiSubWindow* TfrmMain::AddRecordingWindow(QWidget* window, TVrkFile* file) {
    QMdiSubWindow* sub = mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty(RecordingProperty, QVariant::fromValue(static_cast<void*>(file)));
    sub->setWindowTitle(window->windowTitle());
    connect(sub, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &TfrmMain::UpdateActions); });
    UpdateActions();
    return sub;
}

// Returns the first window tagged with the recording, whether it is a view or a record window.
QMdiSubWindow* TfrmMain::FindRecordingWindow(const TVrkFile* file) const {
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->property(RecordingProperty).value<void*>() == file) return sub;
    return nullptr;
}

// The group's members go first, so a group's windows and its members' windows all close.
void TfrmMain::CloseRecordingWindows(const TVrkFile* file) {
    if (!file) return;
    for (const auto& member : file->SubFiles)
        CloseRecordingWindows(member.get());
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        if (sub->property(RecordingProperty).value<void*>() != file) continue;
        sub->close();
        delete sub;
    }
    UpdateActions();
}

// Only TfrmView windows of this recording are replaced, each keeping its current tab; record
// windows are left alone.
void TfrmMain::RebuildViews(TVrkFile* file) {
    bool rebuilt = false;
    for (QMdiSubWindow* window : mdiArea->subWindowList()) {
        auto* old = qobject_cast<TfrmView*>(window->widget());
        if (!old || window->property(RecordingProperty).value<void*>() != file) continue;
        const int tab = old->pcView->currentIndex();
        auto view = std::make_unique<TfrmView>(mdiArea);
        view->SetFile(file);
        view->pcView->setCurrentIndex(tab);
        window->setWidget(view.release());
        window->setWindowTitle(file->DisplayName);
        // The old view's menus leave the menu bar with it.
        old->hide();
        old->deleteLater();
        rebuilt = true;
    }
    if (rebuilt) RebuildMenuBar();
}

TVrkFile* TfrmMain::SelectedFile() const {
    const QList<QTreeWidgetItem*> selected = tvFiles->selectedItems();
    return selected.isEmpty() ? nullptr : FileOfNode(selected.first());
}

QTreeWidgetItem* TfrmMain::AddFileNode(TVrkFile* file) {
    QTreeWidgetItem* node = NewFileNode(file);
    tvFiles->addTopLevelItem(node);
    return node;
}

// Searches only the top level, where every recording of the archive's own list sits.
QTreeWidgetItem* TfrmMain::TopLevelNodeOf(const TVrkFile* file) const {
    for (int i = 0; i < tvFiles->topLevelItemCount(); ++i)
        if (FileOfNode(tvFiles->topLevelItem(i)) == file) return tvFiles->topLevelItem(i);
    return nullptr;
}

// FileKind is read before the dialog goes out of scope, and is used only when the dialog was
// accepted.
void TfrmMain::aAddFileExecute() {
    if (!Doc) return;
    int fileKind = 0;
    {
        TfrmFileSelect dialog(this);
        const bool ok = dialog.exec() == QDialog::Accepted;
        fileKind = dialog.FileKind;
        if (!ok) return;
    }
    // 1 for the 51-30 files, 2 for the 51-40 operation files, 3 for a 51-40 archive folder; any
    // other value does nothing.
    switch (fileKind) {
    case 1:
        AddOlderRecorderFiles();
        break;
    case 2:
        AddOperationFiles();
        break;
    case 3:
        AddArchiveFolder();
        break;
    default:
        break;
    }
}

void TfrmMain::AddOlderRecorderFiles() {
    const QStringList paths =
        CommonDialogs::OpenFiles(this, QStringLiteral("Добавление файла ВРК 51-30"), OlderRecorderFilter());
    if (paths.isEmpty()) return;
    // Repaints so the area under the closed file dialog is redrawn before the files load.
    repaint();
    for (const QString& path : paths)
        AddFileNode(Doc->AddFile(path, 0));
}

void TfrmMain::AddOperationFiles() {
    const QStringList paths = CommonDialogs::OpenFiles(this, QStringLiteral("Добавление файла ВРК 51-40"),
                                                       QStringLiteral("ВРК51-40|*.vrk;*.vrk2"));
    if (paths.isEmpty()) return;
    repaint();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Duplicates are found by file name alone, not by path. Answering no stops the whole
        // batch, and the paths after it are not added.
        if (TVrkFile* existing = Doc->FindFile(info.fileName())) {
            if (ShowMessageBox(this, QStringLiteral("Файл уже добавлен в архив. Перезаписать?"), AppTitle,
                               QMessageBox::Information,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            // Windows, then node, then recording: nothing is left pointing at the recording once
            // it is removed.
            CloseRecordingWindows(existing);
            delete TopLevelNodeOf(existing);
            Doc->RemoveFile(existing);
        }
        // The comparison below is case-sensitive, so ".VRK" matches neither branch and that path
        // is skipped.
        const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        TVrkFile* added = nullptr;
        if (extension == QLatin1String(".vrk2"))
            added = Doc->AddFile(path, 2);
        else if (extension == QLatin1String(".vrk"))
            added = Doc->AddFile(path, 1);
        if (added) AddFileNode(added);
    }
}

void TfrmMain::AddArchiveFolder() {
    const QString folder =
        CommonDialogs::Folder(nullptr, QStringLiteral("Быбор каталога с файлами архива ВРК51-40"));
    if (folder.isEmpty()) return;
    QList<TVrkFile*> list;
    Doc->AddArchiveFolder(list, folder);
    // Null entries in the returned list are skipped.
    for (TVrkFile* file : list)
        if (file) AddFileNode(file);
}

void TfrmMain::aDelFileExecute() {
    if (!Doc) return;
    const QList<QTreeWidgetItem*> selected = tvFiles->selectedItems();
    if (selected.isEmpty()) return;
    QTreeWidgetItem* node = selected.first();
    TVrkFile* file = FileOfNode(node);
    // A member stays in its group: only recordings and groups of the archive's own list are deleted.
    if (!file || node->parent()) return;
    delete node;
    CloseRecordingWindows(file);
    Doc->RemoveFile(file);
    UpdateActions();
}

bool TfrmMain::tvFilesDragOver(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const {
    // Only a recording of the archive's own list, not a group or a member, goes into a group.
    const TVrkFile* draggedFile = FileOfNode(dragged);
    if (!draggedFile || dragged->parent() || draggedFile->Kind == KindGroup) return false;
    // An empty area, or a member of a group, is accepted while dragging, but tvFilesDragDrop acts
    // only on a drop onto a top-level group.
    if (!target) return true;
    if (target->parent()) return true;
    const TVrkFile* targetFile = FileOfNode(target);
    return targetFile && targetFile->Kind == KindGroup;
}

void TfrmMain::tvFilesDragDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
    if (!Doc || !target || target->parent() || !tvFilesDragOver(dragged, target)) return;
    TVrkFile* recording = FileOfNode(dragged);
    TVrkFile* group = FileOfNode(target);
    if (!recording || !group || recording == group) return;
    const auto entry =
        std::find_if(Doc->Files.begin(), Doc->Files.end(),
                     [recording](const std::unique_ptr<TVrkFile>& f) { return f.get() == recording; });
    if (entry == Doc->Files.end()) return;
    // The entry is erased from the archive's list only after MergeIntoGroup has succeeded.
    if (!group->MergeIntoGroup(*entry)) return;
    Doc->Files.erase(entry);
    // The same tree item is moved under the group, keeping its pointer to the recording.
    tvFiles->takeTopLevelItem(tvFiles->indexOfTopLevelItem(dragged));
    target->addChild(dragged);
    // The group's name is shown again after the merge.
    target->setText(0, group->DisplayName);
    RebuildViews(group);
    // The new grouping is a change of the archive like any other.
    Doc->Modified = 1;
}

void TfrmMain::aAddGroupExecute() {
    if (!Doc) return;
    // The new group is owned by Doc from the push_back onwards, and it is not counted in the wear
    // computation.
    auto group = std::make_unique<TVrkFile>(Doc);
    group->Kind = KindGroup;
    group->DisplayName = QStringLiteral("Новая группа");
    group->UsedForWear = 0;
    Doc->Files.push_back(std::move(group));
    AddFileNode(Doc->Files.back().get());
    Doc->Modified = 1;
}

void TfrmMain::aAddRepairExecute() {
    if (!Doc) return;
    TfrmRepair dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Only the date part of the picked value is used.
    const QDate picked = dialog.findChild<QDateTimeEdit*>(QStringLiteral("DateTime"))->date();
    stcVRKDATE date;
    date.Year = uint16_t(picked.year());
    date.Month = uint8_t(picked.month());
    date.Day = uint8_t(picked.day());
    const int32_t start = DecimalOrZero(dialog.findChild<QLineEdit*>(QStringLiteral("edStart"))->text());
    const int32_t stop = DecimalOrZero(dialog.findChild<QLineEdit*>(QStringLiteral("edStop"))->text());
    // A repair counts as a duplicate only when its date, start and stop all match.
    if (Doc->FindRepair(date, start, stop)) {
        ShowMessageBox(this, QStringLiteral("Ремонт с такими параметрами уже существует в архиве."),
                       QStringLiteral("ВРК Архив"), QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    AddRepairRow(lvRepairs, Doc->AddRepair(date, start, stop));
}

void TfrmMain::aDelRepairExecute() {
    if (!Doc) return;
    const QList<QTreeWidgetItem*> selected = lvRepairs->selectedItems();
    if (selected.isEmpty()) return;
    // The repair is removed from the archive before its row goes.
    Doc->RemoveRepair(RepairOfRow(selected.first()));
    delete selected.first();
    UpdateActions();
}

void TfrmMain::aSetupShowExecute() {
    if (!Doc) return;
    TfrmSetup dialog(this);
    // The setup dialog always opens on its first tab.
    dialog.findChild<QTabWidget*>(QStringLiteral("pcSetup"))->setCurrentIndex(0);
    dialog.exec();
}

void TfrmMain::aShowFileExecute() {
    TVrkFile* file = SelectedFile();
    if (!file) return;
    // A recording already open in a window is brought forward instead of being opened a second
    // time.
    if (QMdiSubWindow* window = FindRecordingWindow(file)) {
        BringForward(mdiArea, window);
        return;
    }
    auto view = std::make_unique<TfrmView>(mdiArea);
    view->SetFile(file);
    QMdiSubWindow* window = AddRecordingWindow(view.release(), file);
    // Sized before it shows: shown while the active child is maximised, the area maximises it at once,
    // and resizing it then would leave it held as maximised at its own size, without its frame.
    window->adjustSize();
    window->show();
}

void TfrmMain::aRunoutShowExecute() {
    if (!Doc) return;
    if (Doc->Files.empty()) {
        ShowMessageBox(this, QStringLiteral("Нет файлов для расчета."), QStringLiteral("ВРК Архив"),
                       QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    // Without a parent, the runout window is modal to the whole application, not only to this
    // window.
    TfrmRunout window(nullptr);
    window.exec();
}

// Mode 0 starts a new recording, mode 1 continues the selected one.
void TfrmMain::OpenRecordWindow(TVrkFile* file, uint8_t mode) {
    auto* window = new TfrmRecord(mdiArea);
    window->SetFile(file, mode);
    AddRecordingWindow(window, file)->show();
}

void TfrmMain::aNewFileExecute() {
    if (!Doc) return;
    // Added to Doc first, so the archive owns the recording before anything points at it.
    Doc->Files.push_back(std::make_unique<TVrkFile>(Doc));
    TVrkFile* file = Doc->Files.back().get();
    // Two recordings started one after the other get names at least a second apart.
    QThread::msleep(1000);
    const QDateTime now = QDateTime::currentDateTime();
    const stcVRKDATE date{uint16_t(now.date().year()), uint8_t(now.date().month()),
                          uint8_t(now.date().day())};
    const stcVRKTIME time{uint8_t(now.time().hour()), uint8_t(now.time().minute()),
                          uint8_t(now.time().second())};
    file->Date = date;
    file->DisplayName =
        Cp1251::toUnicode(DateToText(date, 1)) + QLatin1Char(' ') + QString::fromLatin1(TimeToText(&time));
    AddFileNode(file);
    OpenRecordWindow(file, 0);
}

void TfrmMain::aAddInFileExecute() {
    TVrkFile* file = SelectedFile();
    if (!Doc || !file) return;
    // One live window a recording: two would poll the recorder both and store every second twice.
    for (QMdiSubWindow* window : mdiArea->subWindowList()) {
        if (window->property(RecordingProperty).value<void*>() != file ||
            !qobject_cast<TfrmRecord*>(window->widget()))
            continue;
        BringForward(mdiArea, window);
        return;
    }
    OpenRecordWindow(file, 1);
}

void TfrmMain::WindowArrange1Execute() {
    for (QMdiSubWindow* window : mdiArea->subWindowList())
        window->showNormal();
}

void TfrmMain::WindowCascade1Execute() {
    mdiArea->cascadeSubWindows();
}

// The windows side by side, each the full height of the area.
void TfrmMain::WindowTileVertical1Execute() {
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
    if (windows.isEmpty()) return;
    const QRect area = mdiArea->viewport()->rect();
    // Example: three windows in 1000 pixels are each 333 wide, at x 0, 333 and 666; the last pixel
    // stays unused.
    const int width = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(i * width, 0, width, area.height());
    }
}

// The windows one above the other, each the full width of the area.
void TfrmMain::WindowTileHorizontal1Execute() {
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
    if (windows.isEmpty()) return;
    const QRect area = mdiArea->viewport()->rect();
    // The same split as the vertical tiling, down the height: the remainder of the division stays
    // unused at the bottom.
    const int height = area.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(0, i * height, area.width(), height);
    }
}

void TfrmMain::WindowClose1Execute() {
    // The command is picked in the active view's own "Окно" menu, which goes with the view: the
    // children close once that menu's event has returned.
    QMetaObject::invokeMethod(
        this, [this] { RunShowingErrors([this] { CloseAllViews(); }); }, Qt::QueuedConnection);
}

void TfrmMain::WindowMinimizeAll1Execute() {
    // Every child is minimised, including one that is currently maximised.
    for (QMdiSubWindow* window : mdiArea->subWindowList())
        window->showMinimized();
}

void TfrmMain::N16Click() {
    TfrmAbout dialog(this);
    dialog.exec();
}
