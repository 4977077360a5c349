#pragma once

#include "progress.h"
#include "tappconfig.h"

#include <QList>
#include <QMainWindow>

class FileTree;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmProgress;
class TVrkDoc;
class TVrkFile;
class TVrkRepair;

// The archive's main window: the file tree and the repair list on the left, the windows of the
// recordings in the MDI area, and every archive, recording and repair command. It owns the open
// archive and the settings for the whole run, and shows the progress of long operations.
class TfrmMain : public QMainWindow, public ProgressSink {
    Q_OBJECT
public:
    // The settings are read from iniPath now and written back there when the window is destroyed.
    explicit TfrmMain(const QString& iniPath = TAppConfig::DefaultIniPath(), QWidget* parent = nullptr);
    ~TfrmMain() override;

    void ShowProgress(const QString& text, int minimum, int maximum, int position) override;
    void HideProgress() override;

    // True when the caller may go on replacing or dropping the archive.
    bool QuerySaveDocument();
    void FillFileTree();
    void CloseAllViews();
    void FillRepairList();

    // The windows of recordings (views and live windows) are MDI children registered with the
    // recording they show; they are found by that recording, and their caption is its display name.
    QMdiSubWindow* AddRecordingWindow(QWidget* window, TVrkFile* file);
    QMdiSubWindow* FindRecordingWindow(const TVrkFile* file) const;
    // Closes and destroys at once every window of the recording and, for a group, of its members at
    // any depth.
    void CloseRecordingWindows(const TVrkFile* file);
    // Makes every view of the recording anew in its own window, on the tab it showed: a view shows
    // the recording as it was when the view was made, and a drop changes a group.
    void RebuildViews(TVrkFile* file);
    QMdiArea* MdiArea() const { return mdiArea; }
    // The window actions, in the order of a view's "Окно" menu.
    QList<QAction*> WindowActions() const { return WindowActionList; }
    // The recording of the selected node of the file tree, or null.
    TVrkFile* SelectedFile() const;
    // Appends a top-level node for a recording that a command has added to the archive.
    QTreeWidgetItem* AddFileNode(TVrkFile* file);

    TVrkDoc* Doc = nullptr;
    TAppConfig AppConfig;
    TfrmProgress* ProgressForm = nullptr;

    QTabWidget* pcLeft;
    FileTree* tvFiles;
    QTreeWidget* lvRepairs;
    QLabel* StatusPanel;
    QTimer* Timer1;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* NewAction(const char* name, const QString& caption, const QString& hint,
                       void (TfrmMain::*handler)());
    void BuildActions();
    void BuildMenus();
    void BuildLayout();
    QToolBar* NewListToolBar(const char* name, const QList<const char*>& buttons, int buttonWidth);
    void RebuildMenuBar();
    void UpdateActions();
    // Closes the views and empties both lists before the archive goes, so nothing refers to it.
    void DiscardDocument();
    void SetNewDocument();
    bool SaveDocument();
    bool SaveDocumentAs();

    void Timer1Timer();
    void aNewDocExecute();
    void aOpenDocExecute();
    void aSaveDocExecute();
    void aSaveDocAsExecute();
    void aExitExecute();
    void aAddFileExecute();
    void aDelFileExecute();
    void aAddGroupExecute();
    void aAddRepairExecute();
    void aDelRepairExecute();
    void aSetupShowExecute();
    void aShowFileExecute();
    void aRunoutShowExecute();
    void aNewFileExecute();
    void aAddInFileExecute();
    void WindowArrange1Execute();
    void WindowCascade1Execute();
    void WindowTileVertical1Execute();
    void WindowTileHorizontal1Execute();
    void WindowClose1Execute();
    void WindowMinimizeAll1Execute();
    void N16Click();

    void AddOlderRecorderFiles();
    void AddOperationFiles();
    void AddArchiveFolder();
    bool tvFilesDragOver(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const;
    void tvFilesDragDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    QTreeWidgetItem* TopLevelNodeOf(const TVrkFile* file) const;
    void OpenRecordWindow(TVrkFile* file, uint8_t mode);

    QMdiArea* mdiArea;
    QList<QMenu*> OwnMenus;
    QList<QAction*> WindowActionList;
};

extern TfrmMain* frmMain;
