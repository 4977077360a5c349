/*
 * A chart tab for one recording. SetFile sizes ChannelShown to the channel count, all false, and
 * builds the chart through RecordingChart. The X axis labels come back through TimeAxisLabel. The
 * channel list dialog is filled from the chart's axes and ChannelShown, and when it is accepted it
 * writes each channel's visibility and colour back to both. Adding to the report snapshots the
 * chart's current ranges into a TVrkReportPage, appends it to the recording, tells the report
 * frame and marks the archive modified. There is no layout: FrameResize places the tool bar at the
 * top and the chart below it on every resize.
 */
#include "tfrmgraph.h"

#include "captionbutton.h"
#include "messagebox.h"
#include "recordingchart.h"
#include "tfrmchannelslist.h"
#include "tfrmmain.h"
#include "tfrmreport.h"
#include "tscope.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"

#include <qcustomplot.h>

#include <QAction>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// The progress text shown while RecordingChart adds the channels.
const QString ProgressText = QStringLiteral("Подготовка графика");
constexpr int ToolBarHeight = 25;
constexpr int ButtonWidth = 99;
constexpr int ButtonHeight = 21;

// A range end as a whole sample index, truncated toward zero; ends beyond 32 bits cannot come from a
// recording's chart, but are held at its limits all the same.
int32_t WholeIndex(double x) {
    // NaN and infinities give 0. Otherwise the value is truncated and then held in range: 12.9
    // gives 12, -3.7 gives -3, and 5e10 gives INT32_MAX.
    if (!std::isfinite(x)) return 0;
    return int32_t(std::clamp(std::trunc(x), double(INT32_MIN), double(INT32_MAX)));
}

// Null before the main window exists, so ApplyColors then does nothing and AddChannels receives
// null.
const TAppConfig* Settings() {
    return frmMain ? &frmMain->AppConfig : nullptr;
}

QAction* NewAction(QObject* owner, const char* name, const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    // Tool buttons show the icon text, which Qt would make from the caption without its "...".
    action->setIconText(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

} // namespace

// ApplyColors and FrameResize both return early without a chart, so they run only after Scope has
// been created.
TfrmGraph::TfrmGraph(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmGraph"));
    aAddToReport = NewAction(this, "aAddToReport", QStringLiteral("Добавить в отчет"),
                             QStringLiteral("Добавить текущий вид графикав отчет"));
    aChannelsListShow = NewAction(this, "aChannelsListShow", QStringLiteral("Каналы..."),
                                  QStringLiteral("Вывести на экран список каналов"));
    connect(aAddToReport, &QAction::triggered, this,
            [this] { RunShowingErrors([this] { aAddToReportExecute(); }); });
    connect(aChannelsListShow, &QAction::triggered, this,
            [this] { RunShowingErrors([this] { aChannelsListShowExecute(); }); });

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbtnAddToReport = AddCaptionButton(ToolBar, "tbtnAddToReport", aAddToReport, ButtonWidth, ButtonHeight);
    ToolBar->addSeparator();
    tbtnChannelsListShow =
        AddCaptionButton(ToolBar, "tbtnChannelsListShow", aChannelsListShow, ButtonWidth, ButtonHeight);
    ToolBar->addSeparator();
    ToolBar->setGeometry(0, 0, width(), ToolBarHeight);

    Scope = new TScope(this);
    Scope->GetControl()->setObjectName(QStringLiteral("Scope"));
    // The handler reads File, which stays null until SetFile.
    Scope->SetXAxisLabelHandler([this](double x, QString& label) { TimeAxisLabel(x, label); });
    ApplyColors();
    FrameResize();
}

TfrmGraph::~TfrmGraph() {
    delete Scope;
}

void TfrmGraph::SetFile(TVrkFile* file) {
    File = file;
    if (!file) return;
    // Each call resets every channel to hidden, matching the freshly built chart.
    ChannelShown.assign(size_t(file->ChannelCount()), false);
    BuildScope();
}

void TfrmGraph::SetReport(TfrmReport* report) {
    Report = report;
}

void TfrmGraph::RefreshReport() {
    if (Report) Report->RefreshPageList();
}

void TfrmGraph::BuildScope() {
    if (!File) return;
    Scope->SetXAxisLabel(QStringLiteral("Время, с"));
    RecordingChart::AddChannels(*Scope, *File, Settings(), ProgressText);
    Scope->Show();
}

void TfrmGraph::ApplyColors() {
    const TAppConfig* config = Settings();
    if (!Scope || !config) return;
    Scope->SetBackgroundColor(config->VeiwDataColor);
    Scope->SetGridColor(config->VeiwGridColor);
    Scope->SetAxisColor(config->VeiwAxisColor);
}

void TfrmGraph::TimeAxisLabel(double x, QString& label) const {
    label = RecordingChart::TimeLabel(File, x);
}

void TfrmGraph::FrameResize() {
    if (!Scope) return;
    ToolBar->setGeometry(0, 0, width(), ToolBarHeight);
    // The chart is placed just below the tool bar.
    Scope->SetBounds(0, ToolBar->y() + ToolBar->height(), width(), height());
}

void TfrmGraph::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

void TfrmGraph::aChannelsListShowExecute() {
    // The dialog's parent is the main window when there is one, otherwise this widget's top-level
    // window.
    TfrmChannelsList dialog(frmMain ? static_cast<QWidget*>(frmMain) : window());
    dialog.lvChannel->clear();
    // The rows follow the chart's axes, not the recording's channels. A missing channel gets an
    // empty name, and an index beyond ChannelShown is shown unticked.
    const int count = Scope->GetAxisCount();
    for (int i = 0; i < count; ++i) {
        const TVrkChannel* channel = File ? File->GetChannel(i) : nullptr;
        dialog.AddItem(channel ? channel->Name : QString(),
                       size_t(i) < ChannelShown.size() && ChannelShown[size_t(i)], Scope->GetChannelColor(i));
    }
    if (dialog.exec() == QDialog::Accepted) {
        // topLevelItem(i) is the channel at axis i, because AddItem appended the rows in that
        // order. Only the indices that ChannelShown covers are written back.
        for (int i = 0; i < count && size_t(i) < ChannelShown.size(); ++i) {
            const QTreeWidgetItem* item = dialog.lvChannel->topLevelItem(i);
            ChannelShown[size_t(i)] = item->checkState(0) == Qt::Checked;
            Scope->SetChannelVisible(i, ChannelShown[size_t(i)]);
            Scope->SetChannelColor(i, TfrmChannelsList::GetItemColor(item));
        }
    }
    dialog.lvChannel->clear();
}

void TfrmGraph::aAddToReportExecute() {
    if (!File) return;
    // The page is moved into the recording's ReportPages, which then owns it.
    auto page = std::make_unique<TVrkReportPage>(File);
    page->XMin = WholeIndex(Scope->GetXMin());
    page->XMax = WholeIndex(Scope->GetXMax());
    page->XZoomed = Scope->IsXZoomed() ? 1 : 0;
    // Each axis gets one view entry, holding its visibility, zoom state and current range.
    page->AxisViews.resize(size_t(Scope->GetAxisCount()));
    for (int i = 0; i < Scope->GetAxisCount(); ++i) {
        stcAXISVIEW& view = page->AxisViews[size_t(i)];
        view.Visible = Scope->IsChannelVisible(i) ? 1 : 0;
        view.Zoomed = Scope->IsChannelZoomed(i) ? 1 : 0;
        view.Min = Scope->GetChannelMin(i);
        view.Max = Scope->GetChannelMax(i);
    }
    File->ReportPages.push_back(std::move(page));
    RefreshReport();
    // A recording without an owning archive adds the page without any modified mark.
    if (File->Owner) File->Owner->Modified = 1;
}
