#include "tfrmmain.h"

#include "appinfo.h"
#include "tfrmprogress.h"
#include "tvrkdoc.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmMain* frmMain = nullptr;

namespace {
const char* const RecordingProperty = "vrkRecording";
}

TfrmMain::TfrmMain(const QString& iniPath, QWidget* parent) : QMainWindow(parent), AppConfig(iniPath) {
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);
    InstallAppConfig(&AppConfig);
    Progress::Install(this);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x25, 0x40, 0x61));
    pcLeft = new QTabWidget;
    pcLeft->setObjectName(QStringLiteral("pcLeft"));
    tvFiles = new QTreeWidget;
    tvFiles->setObjectName(QStringLiteral("tvFiles"));
    tvFiles->setHeaderHidden(true);
    pcLeft->addTab(tvFiles, QStringLiteral("Файлы ВРК"));
    lvRepairs = new QTreeWidget;
    lvRepairs->setObjectName(QStringLiteral("lvRepairs"));
    pcLeft->addTab(lvRepairs, QStringLiteral("Ремонты"));
    auto* split = new QSplitter;
    split->addWidget(pcLeft);
    split->addWidget(mdiArea);
    setCentralWidget(split);
    StatusPanel = new QLabel(QStringLiteral("Новый архив"));
    statusBar()->addWidget(StatusPanel, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();
}

TfrmMain::~TfrmMain() {
    mdiArea->closeAllSubWindows();
    delete ProgressForm;
    ProgressForm = nullptr;
    delete Doc;
    Doc = nullptr;
    if (Progress::Installed() == this) Progress::Install(nullptr);
    if (InstalledAppConfig() == &AppConfig) InstallAppConfig(nullptr);
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::ShowProgress(const QString& text, int minimum, int maximum, int position) {
    if (!ProgressForm) {
        ProgressForm = new TfrmProgress(this);
        ProgressForm->show();
    }
    ProgressForm->Update(text, minimum, maximum, position);
}

void TfrmMain::HideProgress() {
    delete ProgressForm;
    ProgressForm = nullptr;
    repaint();
}

void TfrmMain::Timer1Timer() {
    aNewDocExecute();
}

void TfrmMain::aNewDocExecute() {
    ReplaceDocument(new TVrkDoc);
}

void TfrmMain::ReplaceDocument(TVrkDoc* doc) {
    CloseAllViews();
    tvFiles->clear();
    lvRepairs->clear();
    delete Doc;
    Doc = doc;
}

void TfrmMain::CloseAllViews() {
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
    for (QMdiSubWindow* window : windows) {
        window->close();
        delete window;
    }
}

QMdiSubWindow* TfrmMain::AddRecordingWindow(QWidget* window, TVrkFile* file) {
    QMdiSubWindow* sub = mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty(RecordingProperty, QVariant::fromValue(static_cast<void*>(file)));
    sub->setWindowTitle(window->windowTitle());
    return sub;
}

QMdiSubWindow* TfrmMain::FindRecordingWindow(const TVrkFile* file) const {
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->property(RecordingProperty).value<void*>() == file) return sub;
    return nullptr;
}

void TfrmMain::CloseRecordingWindows(const TVrkFile* file) {
    if (!file) return;
    for (const auto& member : file->SubFiles)
        CloseRecordingWindows(member.get());
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        if (sub->property(RecordingProperty).value<void*>() != file) continue;
        sub->close();
        delete sub;
    }
}

QList<QAction*> TfrmMain::WindowActions() const {
    return WindowActionList;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
}
