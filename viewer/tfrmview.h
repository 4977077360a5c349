#pragma once

#include "menugroups.h"

#include <QSize>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;
class QTabWidget;
class TfrmGeneral;
class TfrmGraph;
class TfrmReport;
class TfrmTable;
class TVrkFile;

// The window of one recording: its header fields, chart, table and report pages on four tabs, with
// the menus of those tabs joining the main window's menu bar while the window is active. Closing it
// frees it with its frames; the recording stays in the archive.
class TfrmView : public QWidget, public MenuGroupsProvider {
    Q_OBJECT
public:
    explicit TfrmView(QWidget* owner = nullptr);
    ~TfrmView() override;

    // Builds the four frames for the recording and binds the menus to their actions; called once,
    // before the window is shown.
    void SetFile(TVrkFile* file);
    // The "Вид" items, told by their names: each selects its tab and is ticked.
    void miReportClick(QObject* Sender);
    // The user switched the tab: its "Вид" item is ticked.
    void pcViewChange(int index);
    void aAddToReportExecute();

    QList<Group> MenuGroups() const override;
    // The client area a new window opens with.
    QSize sizeHint() const override;

    TfrmGeneral* GeneralFrame = nullptr;
    TfrmGraph* GraphFrame = nullptr;
    TfrmTable* TableFrame = nullptr;
    TfrmReport* ReportFrame = nullptr;
    TVrkFile* File = nullptr;

    QTabWidget* pcView;
    QWidget* tsGeneral;
    QWidget* tsGraph;
    QWidget* tsTable;
    QWidget* tsReport;
    QAction* miGeneral;
    QAction* miGraph;
    QAction* miTable;
    QAction* miReport;
    QAction* miAddToReport;

private:
    QWidget* AddTab(const char* name, const QString& caption);
    QAction* AddViewItem(const char* name, const QString& caption);
    QMenu* NewGroup(const char* name, const QString& caption);
    void BuildMenus();
    void BindMenus();
    void SelectTab(int index);

    QActionGroup* ViewItems;
    QMenu* miViewGroup;
    QMenu* miGraphGroup;
    QMenu* miTableGroup;
    QMenu* miReportGroup;
    QMenu* miWindowGroup;
    // The separators before which the frames' actions are bound.
    QAction* TableSeparator;
    QAction* ReportFirstSeparator;
    QAction* ReportSecondSeparator;
};
