#pragma once

#include "scopeenvelope.h"
#include "valuereplyframer.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class QAction;
class QCPAxis;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
class QTcpSocket;
class QTimer;
class RecordTableModel;
class TVrkChannel;
class TVrkFile;

// The live recording window: records from one recorder over TCP into one recording of the archive,
// learning or checking the recorder's channels first, then polling their values once a second, and
// shows the channels as a list with their latest values, a table newest first and a chart.
class TfrmRecord : public QWidget {
    Q_OBJECT
public:
    // Client states, as the recorder protocol numbers them: the ids are asked before the types.
    static constexpr int32_t rsIdle = 0;
    static constexpr int32_t rsWaitCount = 1;
    static constexpr int32_t rsWaitNames = 2;
    static constexpr int32_t rsWaitTypes = 3;
    static constexpr int32_t rsWaitUnits = 4;
    static constexpr int32_t rsWaitIds = 5;
    static constexpr int32_t rsStreaming = 6;

    // Steps of the channel query that succeeded, in Flags.
    static constexpr int32_t QueryCount = 0x01;
    static constexpr int32_t QueryNames = 0x02;
    static constexpr int32_t QueryTypes = 0x04;
    static constexpr int32_t QueryIds = 0x08;
    static constexpr int32_t QueryUnits = 0x10;
    static constexpr int32_t QueryComplete = 0x1F;

    // The most channels a recorder may announce, and the longest text taken from one read or held
    // from one read for the next.
    static constexpr int32_t MaxChannelCount = 4096;
    static constexpr qint64 MaxReplyBytes = 1024 * 1024;

    explicit TfrmRecord(QWidget* owner);
    ~TfrmRecord() override;

    // The client area the window opens at.
    QSize sizeHint() const override;

    // Mode 0 records a new recording, whose channels the first channel query creates; mode 1
    // continues one, whose channels the recorder must match.
    void SetFile(TVrkFile* file, uint8_t mode);

    void aConnectExecute();
    void aConnectUpdate();
    void aRecordExecute();
    void tmrRequestTimer();
    void tcpClientConnect();
    void tcpClientDisconnect();
    void tcpClientError();
    void tcpClientRead();
    // One read event's bytes: during the channel query one whole reply to what the state awaits;
    // while streaming, the value replies they complete, each taken once.
    void ProcessReply(const QByteArray& bytes);

    int32_t SplitReply(const QString& text);
    bool ParseCount(const QString& text);
    bool ParseNames(const QString& text);
    bool ParseIds(const QString& text);
    bool ParseTypes(const QString& text);
    bool ParseUnits(const QString& text);
    bool ParseValues(const QString& text);

    void BuildChannelList();
    void RebuildTableColumns();
    void lvLeftClick();
    // After a check mark or any other cell of the list has changed.
    void lvLeftChanging(QTableWidgetItem* item);
    // The text of one cell of the sample table; row 0 is the newest sample.
    QString lvChanData(int row, int column) const;
    void ShowLastRecord();
    void SLScope1XAxisCustomLabel(double tick, QString& text) const;

    // Chart channel i and the Y axis that carries it.
    QCPGraph* ScopeChannel(int index) const;
    QCPAxis* ScopeAxis(int index) const;
    int ScopeChannelCount() const { return int(Scope.size()); }

    TVrkFile* File = nullptr;
    QStringList Parts;
    int32_t ChannelCount = 0;
    int32_t State = rsIdle;
    uint8_t Mode = 0;
    int32_t Flags = 0;

    QWidget* pConnect;
    QLabel* Label1;
    QLineEdit* edAddr;
    QLabel* Label2;
    QLineEdit* edPort;
    QPushButton* btnConnect;
    QLabel* lblConectOn;
    QPushButton* btnRecord;
    QPushButton* Button1;
    QSplitter* Splitter1;
    QTableWidget* lvLeft;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QTableView* lvChan;
    QWidget* TabSheet2;
    QCustomPlot* pScope;
    QTcpSocket* tcpClient;
    QTimer* tmrConnect;
    QTimer* tmrRequest;
    QAction* aConnect;
    QAction* aRecord;
    QAction* aPause;
    QAction* aStop;
    QAction* aDisconnect;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A chart channel with a Y axis on either side of the plot, of which the layout shows one, and
    // the range of the values it holds.
    struct ScopeLine {
        QCPGraph* Graph;
        QCPAxis* Left;
        QCPAxis* Right;
        ScopeEnvelope Curve;
        double Min = 0;
        double Max = 0;
        bool HasValues = false;
    };

    void BuildConnectPanel();
    void BuildChannelPanes();
    void BuildScope();
    void BuildSocket();
    void BuildActions();

    void Send(const char* command);
    bool RunQueryStep(const QString& text);
    void CompleteQuery();
    void ShowMismatch();
    void ShowStampError(const QString& text);
    void StopAndClose();
    bool ChannelListMatches(const QString& text, QString TVrkChannel::*field);

    void ClearScope();
    void AddScopeLine(const TVrkChannel& channel);
    void SetUpScopeAxis(QCPAxis* axis, const QString& title);
    void AppendScopeValue(ScopeLine& line, double value);
    void ApplyYRange(const ScopeLine& line);
    void LayoutScopeAxes();
    void UpdateXRange();
    void ReplotScope();

    RecordTableModel* Table;
    ValueReplyFramer Values{MaxReplyBytes};
    std::vector<ScopeLine> Scope;
    bool ScopeStale = false;
    bool MismatchOpen = false;
};
