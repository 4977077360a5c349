#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QResizeEvent;
class QToolBar;
class QToolButton;
class TfrmReport;
class TScope;
class TVrkFile;

// The "График" tab of a recording's view: every channel in one chart against the sample index, each
// on its own coloured axis, the shown channels and their colours picked in the channel list, and the
// chart's current view stored as a new report page of the recording.
class TfrmGraph : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGraph(QWidget* owner = nullptr);
    ~TfrmGraph() override;

    // Builds the chart of the recording with every channel hidden; a null recording leaves it empty.
    void SetFile(TVrkFile* file);
    // The report frame of the same view, told when a page has been added.
    void SetReport(TfrmReport* report);
    void RefreshReport();
    void BuildScope();
    void ApplyColors();
    // The time of the sample at x truncated toward zero; empty outside the recorded samples.
    void TimeAxisLabel(double x, QString& label) const;
    void FrameResize();
    void aAddToReportExecute();
    void aChannelsListShowExecute();

    TVrkFile* File = nullptr;
    TScope* Scope = nullptr;
    std::vector<bool> ChannelShown;
    TfrmReport* Report = nullptr;

    QToolBar* ToolBar;
    QToolButton* tbtnAddToReport;
    QToolButton* tbtnChannelsListShow;
    QAction* aAddToReport;
    QAction* aChannelsListShow;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
};
