/*
 * The live recording window. It connects to a recorder over TCP and queries its channels step by
 * step: count, names, ids, types, units. It then polls for values about once a second and appends
 * each reply as a sample to the recording. Each sample shows in the channel list, the newest-first
 * table and the chart. State decides what a reply means: rsIdle drops it, the query states run
 * through QuerySteps, and rsStreaming splits the text into records. Mode 0 builds an empty
 * recording's channels from the query, while Mode 1 checks them against the recording it already
 * has.
 */
#include "tfrmrecord.h"

#include "channelscale.h"
#include "cp1251.h"
#include "livecurve.h"
#include "messagebox.h"
#include "recordernumbers.h"
#include "recordtablemodel.h"
#include "recordtimeticker.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"
#include "vrkerror.h"
#include "vrknumbers.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <qcustomplot.h>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The actions' texts are compared with these constants to choose what a trigger does, so the
// captions also serve as state.
const QString CaptionConnect = QStringLiteral("Подключить");
const QString CaptionDisconnect = QStringLiteral("Отключить");
const QString CaptionRecord = QStringLiteral("Запись");
const QString CaptionStop = QStringLiteral("Стоп");

constexpr int DefaultPort = 61000;
// Used when the port box holds no integer.
constexpr int FallbackPort = 61001;
// The connect command and the mismatch box sleep this long on the UI thread.
constexpr unsigned long CommandPauseMs = 1000;
// The chart's X axis always spans at least this many samples.
constexpr int ScopeXSpan = 1024;
constexpr QSize ClientSize(969, 555);
constexpr int ChartFontPixels = 10;
const QString CurveLayer = QStringLiteral("curves");

const QColor ScopeGrey(81, 81, 81);
const QColor ScopeChannelColor(Qt::yellow);

// One error box about a bad time stamp at a time, over every live window: a recorder that keeps
// sending bad stamps must not stack a box per poll.
bool stampErrorOpen = false;

// A value item: a number with a full stop; one that is no number, or no finite one, stores 0.
double ReadValue(const QString& text) {
    // The text is read with a full stop: "12.5" gives 12.5, "12,5" gives 0, and an infinite value
    // also gives 0.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The stored form of a received value by the channel scale rule, held within a 32-bit sample.
int32_t StoredSample(const TVrkChannel& channel, double value) {
    // Only float channels are stored by their scale; every other type is stored at scale 1.
    return ScaledSample(value, channel.Type == FloatChannelType ? channel.Scale : 1);
}

int32_t DisplayScale(TVrkChannel& channel) {
    // A zero scale is written back as 1 into the channel itself, so every later division by it is
    // by 1.
    if (channel.Scale == 0) channel.Scale = 1;
    return channel.Scale;
}

// A sample as the window shows it: whole for scale 1, else with at most two decimals and a comma.
QString NumberText(TVrkChannel& channel, int32_t raw) {
    const int32_t scale = DisplayScale(channel);
    if (scale == 1) return QString::number(raw);
    // Raw 1234 at scale 100 gives "12.34" and then "12,34" before it is trimmed.
    QString text = QString::number(double(raw) / scale, 'f', 2);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return TrimNumberText(text);
}

QString ColumnCaption(const TVrkChannel& channel) {
    if (channel.Unit.trimmed().isEmpty()) return channel.Name;
    // A name and unit give "Name,Unit" with no space; a blank unit gives the name alone.
    return channel.Name + QLatin1Char(',') + channel.Unit;
}

// A push button that stands for an action: it shows the action's caption and enabling and runs it.
void BindButton(QPushButton* button, QAction* action) {
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // One call at once makes the button match the action before any change arrives.
    follow();
}

// Tahoma where the system has it, else Liberation Sans, whose Arial widths are a little narrower,
// so that texts placed for Tahoma still fit.
QFont PixelFont(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixels);
    return font;
}

// Every text of a chart axis in the chart's face, selected or not: an axis takes the platform's
// default font for any text not set here.
void UseChartFont(QCPAxis* axis) {
    const QFont font = PixelFont(ChartFontPixels);
    axis->setLabelFont(font);
    axis->setTickLabelFont(font);
    axis->setSelectedLabelFont(font);
    axis->setSelectedTickLabelFont(font);
}

} // namespace

TfrmRecord::TfrmRecord(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmRecord"));
    setFont(PixelFont(11));
    resize(ClientSize);
    // The actions come first, because the panel binds its buttons to them. The panes create pScope
    // before BuildScope sets it up. aConnectUpdate needs the socket, so it runs last.
    BuildActions();
    BuildConnectPanel();
    BuildChannelPanes();
    BuildScope();
    BuildSocket();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pConnect);
    layout->addWidget(Splitter1, 1);
    aConnectUpdate();
}

QSize TfrmRecord::sizeHint() const {
    return ClientSize;
}

TfrmRecord::~TfrmRecord() {
    // The socket goes with the window's children after this body; nothing it reports on its way
    // may reach the recording or this half-destroyed window.
    tmrRequest->stop();
    State = rsIdle;
    // All of the socket's connections to this window are cut before the abort, so its state and
    // disconnect signals reach no handler.
    tcpClient->disconnect(this);
    tcpClient->abort();
}

void TfrmRecord::BuildActions() {
    const auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    aConnect = action("aConnect", CaptionConnect);
    aRecord = action("aRecord", CaptionRecord);
    aRecord->setEnabled(false);
    aPause = action("aPause", QStringLiteral("Пауза"));
    aStop = action("aStop", CaptionStop);
    aDisconnect = action("aDisconnect", QString());
    for (QAction* idle : {aPause, aStop, aDisconnect})
        idle->setEnabled(false);
    // Each command runs through RunShowingErrors: an exception shows the error box and the window
    // carries on.
    connect(aConnect, &QAction::triggered, this, [this] { RunShowingErrors([this] { aConnectExecute(); }); });
    connect(aRecord, &QAction::triggered, this, [this] { RunShowingErrors([this] { aRecordExecute(); }); });
}

void TfrmRecord::BuildConnectPanel() {
    pConnect = new QWidget(this);
    pConnect->setObjectName(QStringLiteral("pConnect"));
    pConnect->setFixedHeight(37);
    const auto place = [this](QWidget* control, const char* name, int x, int y, int width, int height) {
        control->setObjectName(QLatin1String(name));
        control->setParent(pConnect);
        // A width of 0 keeps the control's own size and only moves it; the labels are sized by
        // adjustSize below.
        if (width > 0)
            control->setGeometry(x, y, width, height);
        else
            control->move(x, y);
    };
    place(Label1 = new QLabel(QStringLiteral("IP:")), "Label1", 12, 12, 0, 0);
    place(edAddr = new QLineEdit(QStringLiteral("127.0.0.1")), "edAddr", 32, 8, 97, 21);
    place(Label2 = new QLabel(QStringLiteral("Порт")), "Label2", 144, 12, 0, 0);
    place(edPort = new QLineEdit(QString::number(DefaultPort)), "edPort", 182, 8, 93, 21);
    place(btnConnect = new QPushButton, "btnConnect", 290, 7, 109, 25);
    place(lblConectOn = new QLabel(QStringLiteral("Соединение установлено")), "lblConectOn", 410, 12, 0, 0);
    place(btnRecord = new QPushButton, "btnRecord", 554, 6, 109, 25);
    place(Button1 = new QPushButton(QStringLiteral("Button1")), "Button1", 884, 6, 75, 25);
    for (QLabel* label : {Label1, Label2, lblConectOn})
        label->adjustSize();
    QPalette green = lblConectOn->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    lblConectOn->setPalette(green);
    Button1->hide();
    BindButton(btnConnect, aConnect);
    BindButton(btnRecord, aRecord);
}

void TfrmRecord::BuildChannelPanes() {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    lvLeft = new QTableWidget(0, 2);
    lvLeft->setObjectName(QStringLiteral("lvLeft"));
    lvLeft->setHorizontalHeaderLabels({QStringLiteral("Название канала"), QStringLiteral("Значение")});
    lvLeft->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The value column takes what the name column leaves, however little.
    lvLeft->horizontalHeader()->setDefaultSectionSize(40);
    lvLeft->horizontalHeader()->setStretchLastSection(true);
    lvLeft->setColumnWidth(0, 220);
    lvLeft->verticalHeader()->hide();
    lvLeft->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLeft->setSelectionMode(QAbstractItemView::SingleSelection);
    lvLeft->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLeft->setWordWrap(false);
    connect(lvLeft, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { RunShowingErrors([this, item] { lvLeftChanging(item); }); });
    connect(lvLeft, &QTableWidget::itemClicked, this,
            [this] { RunShowingErrors([this] { lvLeftClick(); }); });

    // The model stores no text: each cell is asked of lvChanData when it is painted.
    Table = new RecordTableModel([this](int row, int column) { return lvChanData(row, column); }, this);
    // Two empty columns stand until RebuildTableColumns puts in the time and the ticked channels.
    Table->SetColumns({{QString(), 74, 0}, {QString(), 0, 0}}, 0);
    lvChan = new QTableView;
    lvChan->setObjectName(QStringLiteral("lvChan"));
    lvChan->setModel(Table);
    lvChan->setColumnWidth(0, 74);
    lvChan->verticalHeader()->hide();
    lvChan->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lvChan->verticalHeader()->setDefaultSectionSize(lvChan->fontMetrics().height() + 4);
    lvChan->horizontalHeader()->setHighlightSections(false);
    lvChan->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvChan->setSelectionMode(QAbstractItemView::SingleSelection);
    lvChan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvChan->setWordWrap(false);
    lvLeft->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Both tables use the same fixed row height, the font height plus 4.
    lvLeft->verticalHeader()->setDefaultSectionSize(lvChan->verticalHeader()->defaultSectionSize());

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const auto page = [this](const char* name, const QString& caption, QWidget* content) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        PageControl1->addTab(sheet, caption);
        return sheet;
    };
    TabSheet1 = page("TabSheet1", QStringLiteral("Таблица"), lvChan);
    pScope = new QCustomPlot;
    TabSheet2 = page("TabSheet2", QStringLiteral("График"), pScope);
    PageControl1->setCurrentIndex(0);

    Splitter1->addWidget(lvLeft);
    Splitter1->addWidget(PageControl1);
    Splitter1->setStretchFactor(1, 1);
    // The list gets 284 pixels and the tabs get the rest; only the tabs grow with the window.
    Splitter1->setSizes({284, width() - 284});
}

void TfrmRecord::BuildScope() {
    pScope->setObjectName(QStringLiteral("pScope"));
    // The axes the chart made with itself copied the default font; those added later copy this one.
    pScope->setFont(PixelFont(ChartFontPixels));
    for (QCPAxis* axis : pScope->axisRect()->axes())
        UseChartFont(axis);
    pScope->legend->setFont(PixelFont(ChartFontPixels));
    pScope->legend->setSelectedFont(PixelFont(ChartFontPixels));
    pScope->setBackground(Qt::black);
    pScope->axisRect()->setBackground(Qt::black);
    // Long curves are drawn unsmoothed: a repaint must keep pace with the polls for a whole shift.
    pScope->setNotAntialiasedElements(QCP::aeAxes | QCP::aeGrid | QCP::aeSubGrid | QCP::aePlottables |
                                      QCP::aeItems | QCP::aeZeroLine);
    pScope->setPlottingHint(QCP::phFastPolylines, true);
    pScope->legend->setVisible(false);
    pScope->yAxis->setVisible(false);
    pScope->yAxis->grid()->setVisible(false);
    QLocale locale(QLocale::Russian);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    pScope->setLocale(locale);

    QCPAxis* x = pScope->xAxis;
    x->setRange(0, ScopeXSpan);
    // The ticker lets SLScope1XAxisCustomLabel put a sample's time under each tick.
    x->setTicker(QSharedPointer<QCPAxisTicker>(
        new RecordTimeTicker([this](double tick, QString& text) { SLScope1XAxisCustomLabel(tick, text); })));
    x->setBasePen(QPen(ScopeGrey));
    x->setTickPen(QPen(ScopeGrey));
    x->setSubTickPen(QPen(ScopeGrey));
    x->setTickLabelColor(Qt::white);
    x->grid()->setPen(QPen(ScopeGrey, 0, Qt::DotLine));
    x->grid()->setZeroLinePen(QPen(Qt::white));

    // A grey frame round the plot, placed in axis-rect ratios 0..1 so that it follows every
    // resize. It sits on the axes layer and is not clipped.
    auto* border = new QCPItemRect(pScope);
    border->setClipToAxisRect(false);
    border->setLayer(QStringLiteral("axes"));
    border->topLeft->setType(QCPItemPosition::ptAxisRectRatio);
    border->topLeft->setCoords(0, 0);
    border->bottomRight->setType(QCPItemPosition::ptAxisRectRatio);
    border->bottomRight->setCoords(1, 1);
    border->setPen(QPen(ScopeGrey));
    border->setBrush(Qt::NoBrush);
    border->setSelectable(false);

    // The curves lie over the plot's border and ticks, so that one at the edge of its range shows.
    pScope->addLayer(CurveLayer, pScope->layer(QStringLiteral("axes")), QCustomPlot::limAbove);

    // The chart's one channel of its own, replaced by the recorder's when the list is built.
    pScope->addGraph();
    // The filter repaints a chart left stale while hidden and lays out its axes again on a resize.
    pScope->installEventFilter(this);
}

void TfrmRecord::BuildSocket() {
    tcpClient = new QTcpSocket(this);
    tcpClient->setObjectName(QStringLiteral("tcpClient"));
    // A peer that floods the connection fills at most one reply's worth before it is dropped.
    tcpClient->setReadBufferSize(MaxReplyBytes + 1);
    connect(tcpClient, &QTcpSocket::connected, this, &TfrmRecord::tcpClientConnect);
    connect(tcpClient, &QTcpSocket::disconnected, this, &TfrmRecord::tcpClientDisconnect);
    connect(tcpClient, &QTcpSocket::errorOccurred, this, &TfrmRecord::tcpClientError);
    connect(tcpClient, &QTcpSocket::readyRead, this,
            [this] { RunShowingErrors([this] { tcpClientRead(); }); });
    // The caption and the connected label follow every change of the socket's state.
    connect(tcpClient, &QTcpSocket::stateChanged, this, &TfrmRecord::aConnectUpdate);

    tmrConnect = new QTimer(this);
    tmrConnect->setObjectName(QStringLiteral("tmrConnect"));
    tmrConnect->setInterval(990);
    tmrRequest = new QTimer(this);
    tmrRequest->setObjectName(QStringLiteral("tmrRequest"));
    // The poll for values.
    tmrRequest->setInterval(999);
    connect(tmrRequest, &QTimer::timeout, this, [this] { RunShowingErrors([this] { tmrRequestTimer(); }); });
}

void TfrmRecord::SetFile(TVrkFile* file, uint8_t mode) {
    File = file;
    Mode = mode;
    // A Mode 1 recording already has its channels, so its list is built at once; for Mode 0 the
    // list is built when the query completes.
    if (Mode == 1) BuildChannelList();
    setWindowTitle(File ? File->DisplayName : QString());
}

void TfrmRecord::closeEvent(QCloseEvent* event) {
    // Replies still on their way must find the window idle and unconnected.
    tmrRequest->stop();
    State = rsIdle;
    tcpClient->abort();
    event->accept();
}

bool TfrmRecord::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pScope) {
        // ScopeStale is set by ReplotScope when the chart is hidden.
        if (event->type() == QEvent::Show && ScopeStale) ReplotScope();
        // The axes' space budget depends on the chart's width.
        if (event->type() == QEvent::Resize) LayoutScopeAxes();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRecord::aConnectExecute() {
    // The action stays disabled through the pause below. The caption is then taken again from the
    // socket's state at that moment.
    aConnect->setEnabled(false);
    if (aConnect->text() == CaptionDisconnect) {
        tcpClient->close();
    } else if (aConnect->text() == CaptionConnect) {
        // Text such as "abc" gives 61001. "70000" reads as an integer but fails the range check,
        // so no connection is tried.
        const int port = ReadRecorderInteger<int32_t>(edPort->text(), FallbackPort);
        // A port no socket can have makes no connection, as a refused one would.
        if (port >= 0 && port <= 65535) tcpClient->connectToHost(edAddr->text(), quint16(port));
    }
    QThread::msleep(CommandPauseMs);
    aConnect->setEnabled(true);
    aConnectUpdate();
}

void TfrmRecord::aConnectUpdate() {
    const bool connected = tcpClient->state() == QAbstractSocket::ConnectedState;
    aConnect->setText(connected ? CaptionDisconnect : CaptionConnect);
    lblConectOn->setVisible(connected);
}

void TfrmRecord::tcpClientConnect() {
    // Turns off send coalescing, so each short command goes out at once.
    tcpClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    aRecord->setText(CaptionRecord);
    aRecord->setEnabled(true);
}

void TfrmRecord::tcpClientDisconnect() {
    aRecord->setEnabled(false);
    aRecord->setText(CaptionRecord);
    State = rsIdle;
    tmrRequest->stop();
}

void TfrmRecord::tcpClientError() {
    // Refused and reset connections and failed sends are not the user's business here: the window
    // shows the connection state, and a closed connection arrives as the disconnect.
}

void TfrmRecord::aRecordExecute() {
    if (aRecord->text() == CaptionRecord) {
        aRecord->setText(CaptionStop);
        // Flags is cleared so that each query collects its bits afresh. The reply can only arrive
        // through the event loop after State is set.
        Flags = 0;
        Send("GetCount");
        State = rsWaitCount;
    } else {
        aRecord->setText(CaptionRecord);
        // State is left as it is, so replies already sent for are still parsed. The poll stops
        // with the timer, and with the caption check in tmrRequestTimer.
        tmrRequest->stop();
    }
}

void TfrmRecord::tmrRequestTimer() {
    // Reads the process's resident memory from /proc/self/status. StartPeak trims the heap, resets
    // the peak through clear_refs and answers the current VmRSS; PeakKiB answers VmHWM. Together
    // the two readings bracket an operation.
    if (tcpClient->state() == QAbstractSocket::ConnectedState && aRecord->text() == CaptionStop)
        Send("GetValues");
}

void TfrmRecord::Send(const char* command) {
    // Nothing is written unless connected, and no terminator is added to the command.
    if (tcpClient->state() == QAbstractSocket::ConnectedState) tcpClient->write(command);
}

void TfrmRecord::tcpClientRead() {
    ProcessReply(tcpClient->readAll());
}

void TfrmRecord::ProcessReply(const QByteArray& bytes) {
    // While the mismatch box is open the query is over, though the state is reset only when the
    // box closes.
    if (MismatchOpen) return;
    if (bytes.size() > MaxReplyBytes) {
        // Nothing on either side of the dropped read may be joined into one record.
        Values.Drop();
        return;
    }
    // The reply is decoded from code page 1251.
    const QString text = Cp1251::toUnicode(bytes);
    if (State == rsIdle) return;
    if (State == rsStreaming) {
        // Values.Take is given ChannelCount + 1 items per record: the stamp and one value for each
        // channel. Each record that parses is shown at once.
        for (const QString& reply : Values.Take(text, ChannelCount + 1))
            if (ParseValues(reply)) ShowLastRecord();
        return;
    }
    // Any other state is a query step.
    RunQueryStep(text);
}

namespace {

// The channel query: what each state parses, the bit its success sets, and what follows it.
struct QueryStep {
    int32_t State;
    bool (TfrmRecord::*Parse)(const QString&);
    int32_t Bit;
    int32_t Next;
    const char* Request;
};

// Each row: the state it serves, its parser, the bit its success sets, the next state and the
// command sent. The units row sends nothing, and RunQueryStep then judges Flags.
constexpr QueryStep QuerySteps[] = {
    {TfrmRecord::rsWaitCount, &TfrmRecord::ParseCount, TfrmRecord::QueryCount, TfrmRecord::rsWaitNames,
     "GetNames"},
    {TfrmRecord::rsWaitNames, &TfrmRecord::ParseNames, TfrmRecord::QueryNames, TfrmRecord::rsWaitIds,
     "GetIds"},
    {TfrmRecord::rsWaitIds, &TfrmRecord::ParseIds, TfrmRecord::QueryIds, TfrmRecord::rsWaitTypes, "GetTypes"},
    {TfrmRecord::rsWaitTypes, &TfrmRecord::ParseTypes, TfrmRecord::QueryTypes, TfrmRecord::rsWaitUnits,
     "GetUnits"},
    {TfrmRecord::rsWaitUnits, &TfrmRecord::ParseUnits, TfrmRecord::QueryUnits, TfrmRecord::rsStreaming,
     nullptr},
};

} // namespace

bool TfrmRecord::RunQueryStep(const QString& text) {
    const auto step = std::find_if(std::begin(QuerySteps), std::end(QuerySteps),
                                   [this](const QueryStep& s) { return s.State == State; });
    // rsIdle and rsStreaming have no row, so they are no query step.
    if (step == std::end(QuerySteps)) return false;
    // A failed step only leaves its bit clear; the query is judged after the units.
    if ((this->*step->Parse)(text)) Flags |= step->Bit;
    if (step->Request) {
        State = step->Next;
        Send(step->Request);
        return true;
    }
    // Every step's bit must be set. A single failed step in Mode 1 ends in the mismatch box.
    if (Flags == QueryComplete)
        CompleteQuery();
    else
        ShowMismatch();
    return true;
}

void TfrmRecord::CompleteQuery() {
    if (Mode == 0) {
        // In Mode 0 the query has just created the channels. The list is built from them, and Mode
        // 1 then makes a later Record check against them.
        BuildChannelList();
        Mode = 1;
    }
    State = rsStreaming;
    Values.Reset();
    RebuildTableColumns();
    // A query repeated while the timer runs leaves it running as it was.
    if (!tmrRequest->isActive()) tmrRequest->start();
}

void TfrmRecord::ShowMismatch() {
    // The box runs a nested event loop in which the window may be deleted; afterwards self is null
    // and no member is touched.
    const QPointer<TfrmRecord> self(this);
    // While this is set, ProcessReply ignores every reply.
    MismatchOpen = true;
    ShowMessageBox(this,
                   QStringLiteral("Обнаружено несовпадение типов данных каналов.\n"
                                  "Добавление записей в выбранный файл невозможно.\n"
                                  "Рекомендуется создать новый файл."),
                   QStringLiteral("Внимание"), QMessageBox::Critical, QMessageBox::Ok);
    if (!self) return;
    MismatchOpen = false;
    StopAndClose();
    QThread::msleep(CommandPauseMs);
}

// The box opens from the event loop once the read handler has returned: while that handler runs the
// socket announces no further bytes, so the polls answered while the box is open would wait for it
// and then arrive as one text.
void TfrmRecord::ShowStampError(const QString& text) {
    // While one box is queued or open, further stamp errors are dropped.
    if (stampErrorOpen) return;
    stampErrorOpen = true;
    // The application's error display outlives the window that found the stamp.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text] {
            ShowErrorMessage(text);
            stampErrorOpen = false;
        },
        Qt::QueuedConnection);
}

void TfrmRecord::StopAndClose() {
    aRecord->setEnabled(false);
    aRecord->setText(CaptionRecord);
    State = rsIdle;
    tmrRequest->stop();
    tcpClient->close();
}

int32_t TfrmRecord::SplitReply(const QString& text) {
    // Only items followed by ';' count: "a;b;c;" gives 3 parts, and "a;b;c" gives 2, with the "c"
    // dropped.
    Parts.clear();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char(';')) continue;
        Parts.append(text.mid(begin, i - begin));
        begin = i + 1;
    }
    return int32_t(Parts.size());
}

bool TfrmRecord::ParseCount(const QString& text) {
    // ChannelCount is set even when there is no file; text that is not a number gives 0.
    ChannelCount = ReadRecorderInteger<int32_t>(text, 0);
    if (!File) return false;
    // Mode 1 compares with the recording's channel count and creates nothing.
    if (Mode == 1) return File->ChannelCount() == ChannelCount;
    // A broken or hostile peer must not make the window allocate without bound.
    if (ChannelCount < 0 || ChannelCount > MaxChannelCount) return false;
    for (int32_t i = 0; i < ChannelCount; ++i)
        File->Channels.push_back(std::make_unique<TVrkChannel>(File));
    return true;
}

// The member pointer lets names and units share one check. Mode 0 copies each part into the
// channel; Mode 1 requires equal text. In both the part count must equal the channel count.
bool TfrmRecord::ChannelListMatches(const QString& text, QString TVrkChannel::*field) {
    if (!File || SplitReply(text) != File->ChannelCount()) return false;
    for (int i = 0; i < File->ChannelCount(); ++i) {
        TVrkChannel& channel = *File->Channels[size_t(i)];
        if (Mode == 0)
            channel.*field = Parts[i];
        else if (channel.*field != Parts[i])
            return false;
    }
    return true;
}

bool TfrmRecord::ParseNames(const QString& text) {
    return ChannelListMatches(text, &TVrkChannel::Name);
}

bool TfrmRecord::ParseUnits(const QString& text) {
    return ChannelListMatches(text, &TVrkChannel::Unit);
}

bool TfrmRecord::ParseIds(const QString& text) {
    if (!File || SplitReply(text) != File->ChannelCount()) return false;
    for (int i = 0; i < File->ChannelCount(); ++i) {
        TVrkChannel& channel = *File->Channels[size_t(i)];
        const int32_t id = ReadRecorderInteger<int32_t>(Parts[i], -1);
        if (Mode == 0) {
            // -1 is the fallback for text that is not a number, so a recorder that sends -1 is
            // refused too.
            if (id == -1) return false;
            channel.Id = id;
        } else if (channel.Id != id) {
            return false;
        }
    }
    return true;
}

bool TfrmRecord::ParseTypes(const QString& text) {
    if (!File || SplitReply(text) != File->ChannelCount()) return false;
    for (int i = 0; i < File->ChannelCount(); ++i) {
        TVrkChannel& channel = *File->Channels[size_t(i)];
        // A type that cannot be read is taken as the float type. Ids are parsed before types, so
        // ChannelScale gets the id just set.
        const int32_t type = ReadRecorderInteger<int32_t>(Parts[i], FloatChannelType);
        if (Mode == 0) {
            channel.Type = type;
            channel.Scale = ChannelScale(type, channel.Id);
        } else if (channel.Type != type) {
            return false;
        }
    }
    return true;
}

bool TfrmRecord::ParseValues(const QString& text) {
    if (!File) return false;
    // Every channel takes one item, so that times and samples keep equal lengths.
    if (SplitReply(text) != ChannelCount + 1 || File->ChannelCount() != ChannelCount) return false;
    stcVRKDATE date;
    stcVRKTIME time;
    try {
        // Text that is not a number in the stamp reads as 0 before it is split into day and
        // milliseconds.
        TimeStampToDateAndTime(date, time, SplitRecorderStamp(ReadRecorderInteger<int64_t>(Parts[0], 0)));
    } catch (const VrkError& error) {
        ShowStampError(error.message());
        // A bad stamp drops the whole record: neither the time nor any sample is added.
        return false;
    }
    File->Times.push_back(time);
    // With the stamp removed, Parts[i] is channel i's value.
    Parts.removeFirst();
    for (int i = 0; i < ChannelCount; ++i) {
        TVrkChannel& channel = *File->Channels[size_t(i)];
        channel.Samples.push_back(StoredSample(channel, ReadValue(Parts[i])));
    }
    if (File->Owner) File->Owner->Modified = 1;
    // The new sample appears as a new row 0 of the table.
    Table->SetRowCount(File->SampleCount());
    return true;
}

void TfrmRecord::BuildChannelList() {
    // Signals are blocked, so setting items does not fire itemChanged and rebuild the columns once
    // per item.
    lvLeft->blockSignals(true);
    lvLeft->setRowCount(0);
    const int count = File ? File->ChannelCount() : 0;
    lvLeft->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        TVrkChannel& channel = *File->Channels[size_t(i)];
        auto* name = new QTableWidgetItem(channel.Name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Unchecked);
        lvLeft->setItem(i, 0, name);
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        lvLeft->setItem(i, 1, value);
        channel.Reserve.Flag = 0;
    }
    lvLeft->blockSignals(false);

    // The chart is rebuilt with one curve and axis pair per channel, each loaded with the samples
    // it already holds.
    ClearScope();
    for (int i = 0; i < count; ++i)
        AddScopeLine(*File->Channels[size_t(i)]);
    UpdateXRange();
    LayoutScopeAxes();
    ReplotScope();
}

void TfrmRecord::RebuildTableColumns() {
    // The time column comes first with Tag 0. Each ticked channel adds a column tagged with its
    // Id, which lvChanData looks up by id.
    QList<RecordTableModel::Column> columns{{QStringLiteral("Время"), 70, 0}};
    for (int i = 0; i < lvLeft->rowCount(); ++i) {
        const QTableWidgetItem* item = lvLeft->item(i, 0);
        const bool ticked = item && item->checkState() == Qt::Checked;
        if (ticked && File && i < File->ChannelCount()) {
            const TVrkChannel& channel = *File->Channels[size_t(i)];
            columns.append({ColumnCaption(channel), 150, channel.Id});
        }
        // A channel's curve shows exactly when it is ticked.
        if (size_t(i) < Scope.size()) Scope[size_t(i)].Graph->setVisible(ticked);
    }
    Table->SetColumns(columns, File ? File->SampleCount() : 0);
    for (int c = 0; c < columns.size(); ++c)
        lvChan->setColumnWidth(c, columns[c].Width);
    LayoutScopeAxes();
    ReplotScope();
}

void TfrmRecord::lvLeftClick() {
    RebuildTableColumns();
}

void TfrmRecord::lvLeftChanging(QTableWidgetItem* item) {
    // Only the name cell carries the check mark; the value cell changes with every poll.
    if (item && item->column() == 0) RebuildTableColumns();
}

QString TfrmRecord::lvChanData(int row, int column) const {
    if (!File || row < 0 || row >= File->SampleCount()) return QString();
    // Row 0 is the newest sample: with 10 samples, row 0 is sample 9 and row 9 is sample 0.
    const int sample = File->SampleCount() - 1 - row;
    if (column == 0) return QString::fromLatin1(TimeToText(File->SampleTime(sample)));
    const QList<RecordTableModel::Column>& columns = Table->Columns();
    if (column >= columns.size()) return QString();
    TVrkChannel* channel = File->ChannelById(columns[column].Tag);
    if (!channel) return QStringLiteral("???");
    // A channel shorter than the times gives an empty cell.
    if (size_t(sample) >= channel->Samples.size()) return QString();
    return NumberText(*channel, channel->Samples[size_t(sample)]);
}

void TfrmRecord::ShowLastRecord() {
    if (!File) return;
    for (int i = 0; i < File->ChannelCount(); ++i) {
        TVrkChannel& channel = *File->Channels[size_t(i)];
        if (channel.Samples.empty()) continue;
        const int32_t raw = channel.Samples.back();
        // DisplayScale may set a zero scale to 1 here.
        const double value = double(raw) / DisplayScale(channel);
        if (size_t(i) < Scope.size()) AppendScopeValue(Scope[size_t(i)], value);
        if (i >= lvLeft->rowCount()) continue;
        // A value item that is missing is made again before its text is set.
        if (!lvLeft->item(i, 1)) lvLeft->setItem(i, 1, new QTableWidgetItem);
        lvLeft->item(i, 1)->setText(NumberText(channel, raw) + QLatin1Char(' ') + channel.Unit);
    }
    UpdateXRange();
    ReplotScope();
}

void TfrmRecord::SLScope1XAxisCustomLabel(double tick, QString& text) const {
    if (!File || !std::isfinite(tick)) return;
    // Tick 12.7 labels sample 12. A tick outside the samples keeps its numeric label.
    const double index = std::trunc(tick);
    if (index < 0 || index >= File->SampleCount()) return;
    text = QString::fromLatin1(TimeToText(File->SampleTime(int(index))));
}

QCPGraph* TfrmRecord::ScopeChannel(int index) const {
    // Outside the channels this gives null.
    return index >= 0 && size_t(index) < Scope.size() ? Scope[size_t(index)].Graph : nullptr;
}

QCPAxis* TfrmRecord::ScopeAxis(int index) const {
    const QCPGraph* graph = ScopeChannel(index);
    // The axis the curve uses now, left or right as LayoutScopeAxes chose.
    return graph ? graph->valueAxis() : nullptr;
}

void TfrmRecord::ClearScope() {
    // The graphs go first, so none refers to an axis as it is removed.
    pScope->clearGraphs();
    for (const ScopeLine& line : Scope) {
        pScope->axisRect()->removeAxis(line.Left);
        pScope->axisRect()->removeAxis(line.Right);
    }
    Scope.clear();
}

void TfrmRecord::AddScopeLine(const TVrkChannel& channel) {
    // The chart titles put a space after the comma, unlike the table captions.
    const QString title = channel.Name + QStringLiteral(", ") + channel.Unit;
    QCPAxis* left = pScope->axisRect()->addAxis(QCPAxis::atLeft);
    // Each channel gets both sides; LayoutScopeAxes picks one of them and hides the other.
    QCPAxis* right = pScope->axisRect()->addAxis(QCPAxis::atRight);
    for (QCPAxis* axis : {left, right})
        SetUpScopeAxis(axis, title);
    QCPGraph* graph = new LiveCurve(pScope->xAxis, left);
    graph->setLayer(CurveLayer);
    graph->setName(title);
    graph->setPen(QPen(ScopeChannelColor, 2));
    // Every curve stays hidden until its channel is ticked.
    graph->setVisible(false);
    Scope.push_back(ScopeLine{graph, left, right, ScopeEnvelope(graph)});

    // The chart starts with what the recording holds, so that each point stands over its own time.
    const double scale = channel.Scale == 0 ? 1.0 : double(channel.Scale);
    for (const int32_t sample : channel.Samples)
        AppendScopeValue(Scope.back(), double(sample) / scale);
    ApplyYRange(Scope.back());
}

void TfrmRecord::SetUpScopeAxis(QCPAxis* axis, const QString& title) {
    axis->setVisible(false);
    axis->setLabel(title);
    axis->setLabelColor(Qt::white);
    axis->setTickLabelColor(Qt::white);
    UseChartFont(axis);
    axis->setBasePen(QPen(ScopeGrey));
    axis->setTickPen(QPen(ScopeGrey));
    axis->setSubTickPen(QPen(ScopeGrey));
    axis->setTickLengthIn(0);
    axis->setTickLengthOut(4);
    axis->setSubTicks(false);
    axis->setTickLabelPadding(2);
    axis->setLabelPadding(2);
    axis->setPadding(2);
    axis->ticker()->setTickCount(4);
    axis->grid()->setPen(QPen(ScopeGrey, 0, Qt::DotLine));
    axis->grid()->setZeroLinePen(QPen(Qt::white));
    axis->grid()->setVisible(false);
}

void TfrmRecord::AppendScopeValue(ScopeLine& line, double value) {
    line.Curve.Append(value);
    // The range only widens, and the axes are updated only when a value sets a new extreme.
    if (line.HasValues && value >= line.Min && value <= line.Max) return;
    line.Min = line.HasValues ? std::min(line.Min, value) : value;
    line.Max = line.HasValues ? std::max(line.Max, value) : value;
    line.HasValues = true;
    ApplyYRange(line);
}

void TfrmRecord::ApplyYRange(const ScopeLine& line) {
    double low = line.HasValues ? line.Min : -1.0;
    double high = line.HasValues ? line.Max : 1.0;
    // The margin is 5% of the span. A min of 100 and a max of 200 give 95..205. A flat 40 gives a
    // margin of max(1, 2) = 2, so 38..42. With no values the range is -1.1..1.1.
    const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::fabs(low) * 0.05);
    low -= margin;
    high += margin;
    line.Left->setRange(low, high);
    line.Right->setRange(low, high);
}

// Every ticked channel has its own Y axis; they alternate between the two sides of the plot, and
// the more there are, the less each shows (numbers, then the title), so that the plot keeps most
// of the chart's width.
void TfrmRecord::LayoutScopeAxes() {
    std::vector<ScopeLine*> shown;
    for (ScopeLine& line : Scope) {
        line.Left->setVisible(false);
        line.Right->setVisible(false);
        line.Left->grid()->setVisible(false);
        line.Right->grid()->setVisible(false);
        if (line.Graph->visible()) shown.push_back(&line);
    }
    if (shown.empty()) return;
    const QFontMetrics metrics(PixelFont(ChartFontPixels));
    // The title-only width is the outer tick length 4, label padding 2, the font height and
    // padding 2. Numbers add tick label padding 2 and the width of "-00000".
    const int titleOnly = 4 + 2 + metrics.height() + 2;
    const int withNumbers = titleOnly + 2 + metrics.horizontalAdvance(QStringLiteral("-00000"));
    const int perSide = int(shown.size() + 1) / 2;
    const int budget = pScope->width() / 5;
    // Each side may take a fifth of the chart's width. Numbers are dropped first; then titles, if
    // even those do not fit.
    const bool numbers = perSide * withNumbers <= budget;
    const bool titles = perSide * titleOnly <= budget;
    for (size_t k = 0; k < shown.size(); ++k) {
        ScopeLine& line = *shown[k];
        // The shown channels alternate: even places on the left, odd places on the right.
        QCPAxis* axis = k % 2 == 0 ? line.Left : line.Right;
        line.Graph->setValueAxis(axis);
        axis->setVisible(true);
        axis->setTickLabels(numbers);
        axis->setLabel(titles ? line.Graph->name() : QString());
        // Only the first shown axis draws its grid, so the plot carries one set of lines.
        axis->grid()->setVisible(k == 0);
    }
}

void TfrmRecord::UpdateXRange() {
    int points = 0;
    for (const ScopeLine& line : Scope)
        points = std::max(points, line.Curve.Count());
    // The X range is 0..1024 until a curve is longer; 3000 samples give 0..3000.
    pScope->xAxis->setRange(0, std::max(ScopeXSpan, points));
}

void TfrmRecord::ReplotScope() {
    // A hidden chart is drawn when it shows again; a visible one once the poll's events are done.
    ScopeStale = !pScope->isVisible();
    // A queued replot folds every request made in one pass of the event loop into one drawing.
    if (!ScopeStale) pScope->replot(QCustomPlot::rpQueuedReplot);
}
