/*
 * Holds one recording's window: the constructor builds the four tabs and the five menu groups, and
 * SetFile then builds a frame in each tab under a progress window and inserts the frames' actions
 * into those menus. The "Вид" items and the tabs keep each other in step: an item selects its tab
 * with the tab signal blocked, and a tab the user picks ticks its item. SetFile must run before
 * BindMenus or aAddToReportExecute can use the frames.
 */
#include "tfrmview.h"

#include "messagebox.h"
#include "progress.h"
#include "tfrmgeneral.h"
#include "tfrmgraph.h"
#include "tfrmmain.h"
#include "tfrmreport.h"
#include "tfrmtable.h"
#include "tvrkfile.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The "Вид" items by the tab each stands for.
constexpr std::array<const char*, 4> ViewItemNames{"miGeneral", "miGraph", "miTable", "miReport"};

// Both sizeHint and the constructor's resize take this size.
constexpr QSize ClientSize(603, 410);

// The indexes MenuGroups hands out with the five menus, one per group.
constexpr int ViewGroupIndex = 10;
constexpr int GraphGroupIndex = 11;
constexpr int TableGroupIndex = 12;
constexpr int ReportGroupIndex = 13;
constexpr int WindowGroupIndex = 14;

// Hides the progress window however the building of the frames ends.
struct ProgressShown {
    // The destructor runs on an exception from a frame's SetFile too, so the window never stays
    // up; copying is deleted so that Hide runs once.
    ProgressShown(const QString& text) { Progress::Show(text, 0, 0, 0); }
    ~ProgressShown() { Progress::Hide(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
};

// The tab already has the QVBoxLayout that AddTab gave it; layout() would otherwise be null here.
void PlaceFrame(QWidget* tab, QWidget* frame) {
    tab->layout()->addWidget(frame);
}

} // namespace

TfrmView::TfrmView(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmView"));
    // Closing deletes the window, and with it the tabs and frames it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(sizeHint());
    pcView = new QTabWidget(this);
    pcView->setObjectName(QStringLiteral("pcView"));
    tsGeneral = AddTab("tsGeneral", QStringLiteral("Общие"));
    tsGraph = AddTab("tsGraph", QStringLiteral("График"));
    tsTable = AddTab("tsTable", QStringLiteral("Таблица"));
    tsReport = AddTab("tsReport", QStringLiteral("Отчет"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcView);
    // Connected only after the tabs exist, because adding the first tab changes the current index,
    // and pcViewChange would then look for "Вид" items that BuildMenus has not made yet.
    connect(pcView, &QTabWidget::currentChanged, this, &TfrmView::pcViewChange);
    BuildMenus();
}

TfrmView::~TfrmView() = default;

QSize TfrmView::sizeHint() const {
    return ClientSize;
}

QWidget* TfrmView::AddTab(const char* name, const QString& caption) {
    auto* tab = new QWidget;
    tab->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pcView->addTab(tab, caption);
    return tab;
}

QMenu* TfrmView::NewGroup(const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// BuildMenus must create miViewGroup and ViewItems first. The lambda passes the item itself, since
// triggered does not say which action fired.
QAction* TfrmView::AddViewItem(const char* name, const QString& caption) {
    auto* item = miViewGroup->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(true);
    ViewItems->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { miReportClick(item); });
    return item;
}

void TfrmView::BuildMenus() {
    miViewGroup = NewGroup("miViewGroup", QStringLiteral("Вид"));
    ViewItems = new QActionGroup(this);
    ViewItems->setExclusive(true);
    miGeneral = AddViewItem("miGeneral", QStringLiteral("Общие"));
    miGraph = AddViewItem("miGraph", QStringLiteral("График"));
    miTable = AddViewItem("miTable", QStringLiteral("Таблица"));
    miReport = AddViewItem("miReport", QStringLiteral("Отчет"));

    miGraphGroup = NewGroup("miGraphGroup", QStringLiteral("График"));
    miAddToReport = miGraphGroup->addAction(QStringLiteral("Добавить в отчет"));
    miAddToReport->setObjectName(QStringLiteral("miAddToReport"));
    connect(miAddToReport, &QAction::triggered, this,
            [this] { RunShowingErrors([this] { aAddToReportExecute(); }); });
    miGraphGroup->addSeparator();

    miTableGroup = NewGroup("miTableGroup", QStringLiteral("Таблица"));
    // The table frame's CSV export is later inserted before this separator.
    TableSeparator = miTableGroup->addSeparator();
    QAction* channelsList = miTableGroup->addAction(QStringLiteral("Список каналов..."));
    channelsList->setObjectName(QStringLiteral("miTableChannelsList"));
    channelsList->setVisible(false);

    miReportGroup = NewGroup("miReportGroup", QStringLiteral("Отчет"));
    // BindMenus fills these as: page delete, separator, PDF export, separator, print.
    ReportFirstSeparator = miReportGroup->addSeparator();
    ReportSecondSeparator = miReportGroup->addSeparator();

    miWindowGroup = NewGroup("miWindowGroup", QStringLiteral("Окно"));
    // Without a main window the "Окно" menu stays empty.
    if (frmMain) miWindowGroup->addActions(frmMain->WindowActions());
}

void TfrmView::SetFile(TVrkFile* file) {
    File = file;
    SelectTab(0);
    if (file) setWindowTitle(file->DisplayName);
    {
        // The block ends, hiding the progress window, before the menus are bound.
        const ProgressShown progress(QStringLiteral("Открытие файла"));
        GeneralFrame = new TfrmGeneral(tsGeneral);
        PlaceFrame(tsGeneral, GeneralFrame);
        GeneralFrame->SetFile(file);
        TableFrame = new TfrmTable(tsTable);
        PlaceFrame(tsTable, TableFrame);
        TableFrame->SetFile(file);
        ReportFrame = new TfrmReport(tsReport);
        PlaceFrame(tsReport, ReportFrame);
        ReportFrame->SetFile(file);
        // Built last because SetReport needs the report frame made just above.
        GraphFrame = new TfrmGraph(tsGraph);
        PlaceFrame(tsGraph, GraphFrame);
        GraphFrame->SetFile(file);
        GraphFrame->SetReport(ReportFrame);
    }
    BindMenus();
}

// A menu item bound to a frame's action is that action in the menu, with its caption, hint and state.
void TfrmView::BindMenus() {
    miGraphGroup->addAction(GraphFrame->aChannelsListShow);
    miTableGroup->insertAction(TableSeparator, TableFrame->aCSVExport);
    miReportGroup->insertAction(ReportFirstSeparator, ReportFrame->aPageDelete);
    miReportGroup->insertAction(ReportSecondSeparator, ReportFrame->aPDFExport);
    miReportGroup->addAction(ReportFrame->aPrint);
}

// The tab changes without the page control's change event, so no "Вид" item is ticked by it.
void TfrmView::SelectTab(int index) {
    // The blocker lets signals through again when it leaves scope.
    const QSignalBlocker quiet(pcView);
    pcView->setCurrentIndex(index);
}

void TfrmView::miReportClick(QObject* Sender) {
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item || !ViewItems->actions().contains(item)) return;
    // A name's position in ViewItemNames is its tab's index, so the list must follow the AddTab
    // order: "miTable" is at 2, selecting tab 2, "Таблица".
    for (size_t tab = 0; tab < ViewItemNames.size(); ++tab) {
        if (item->objectName() != QLatin1String(ViewItemNames[tab])) continue;
        SelectTab(int(tab));
        // The exclusive group unticks the previously ticked item.
        item->setChecked(true);
        return;
    }
}

void TfrmView::pcViewChange(int index) {
    // The tab widget reports -1 when it has no current tab.
    if (index < 0 || size_t(index) >= ViewItemNames.size()) return;
    // The action is found by its object name anywhere under this window, since it lives in the
    // "Вид" menu.
    findChild<QAction*>(QLatin1String(ViewItemNames[size_t(index)]))->setChecked(true);
}

void TfrmView::aAddToReportExecute() {
    // Before SetFile there are no frames to act on.
    if (!GraphFrame || !ReportFrame) return;
    GraphFrame->aAddToReport->trigger();
    // The report's page list is rebuilt so that the page just added appears in it.
    ReportFrame->RefreshPageList();
}

QList<MenuGroupsProvider::Group> TfrmView::MenuGroups() const {
    return {{ViewGroupIndex, miViewGroup},
            {GraphGroupIndex, miGraphGroup},
            {TableGroupIndex, miTableGroup},
            {ReportGroupIndex, miReportGroup},
            {WindowGroupIndex, miWindowGroup}};
}
