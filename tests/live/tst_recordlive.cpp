/*
 * Drives the live window against a RecorderSim over loopback. Each test builds a LiveRig and opens
 * the window, either without channels (Open(0)) or after StoreChannels (Open(1)). It then
 * connects, clicks record and waits on samples, requests or message boxes. The simulator's
 * settings make it answer late, in pieces, joined, wrongly or not at all. The tests check what the
 * window stored, the state of its controls and the boxes it raised. Several tests number the polls
 * through BeforeValues, so that storedPolls can tell which polls were stored, each once and with
 * its own stamp.
 */
#include "appinfo.h"
#include "liverig.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"

#include <QAction>
#include <qcustomplot.h>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Recording from the recorder simulator over loopback TCP: the channel query, polling, the
// mismatch, and a recorder that answers wrongly or goes away.
class TestRecordLive : public QObject {
    Q_OBJECT
private slots:
    void newRecordingLearnsChannelsAndPolls();
    void continuedRecordingAppends();
    void queryMismatch_data();
    void queryMismatch();
    void portThatIsNoNumberConnectsTo61001_data();
    void portThatIsNoNumberConnectsTo61001();
    void refusedConnectionShowsNothing();
    void stopKeepsTheReplyUnderWay();
    void recorderClosingResetsTheWindow();
    void goodPollsAroundBadStampsAreEachStoredOnce();
    void joinedAndSplitRepliesAreEachStoredOnce_data();
    void joinedAndSplitRepliesAreEachStoredOnce();
    void brokenRepliesStoreNothingWhilePollingGoesOn_data();
    void brokenRepliesStoreNothingWhilePollingGoesOn();
    void floodStoresNothingBetweenGoodReplies_data();
    void floodStoresNothingBetweenGoodReplies();
    void closingTheWindowStopsRecording();
    void liveRecordingSurvivesSaveAndReopen();
};

namespace {

// The query words in the order the window sends them before its first GetValues.
const QList<QByteArray> QueryWords = {"GetCount", "GetNames", "GetIds", "GetTypes", "GetUnits"};

bool timeIs(const stcVRKTIME& time, int hour, int minute, int second) {
    return time.Hour == hour && time.Minute == minute && time.Second == second;
}

// 15 March 2021, the given number of seconds after 12:34:56.789.
QByteArray stampAfter(int seconds) {
    // The day sits above the low 32 bits, which hold the millisecond of the day. 45296789 ms is
    // 12:34:56.789, so stampAfter(0) equals the simulator's default Stamp and stampAfter(5) is
    // 12:35:01.789.
    return QByteArray::number(737864ll * (1ll << 32) + 45296789 + seconds * 1000ll);
}

// Makes every poll of the simulator report its number, as the third channel's value and as the
// seconds after 12:34:56 of its stamp, and a bad stamp at the given polls.
void numberThePolls(LiveRig& rig, int& poll, const QList<int>& badStamps = {}) {
    // The lambda holds rig and poll by reference, so both must outlive the rig's polling. poll
    // counts every GetValues the simulator answers, including polls whose reply the window then
    // drops. Channel 2 is the integer channel, at scale 1, so its stored sample is the poll number
    // itself.
    rig.Sim.BeforeValues = [&rig, &poll, badStamps] {
        ++poll;
        rig.Sim.Channels[2].Value = QByteArray::number(poll);
        rig.Sim.Stamp = badStamps.contains(poll) ? QByteArray("0") : stampAfter(poll);
    };
}

// The numbers of the polls stored, in order, each with the time its stamp gave.
QList<int> storedPolls(const TVrkFile& file) {
    QList<int> polls;
    const SampleArray& numbers = file.Channels[2]->Samples;
    for (size_t s = 0; s < numbers.size(); ++s) {
        const int poll = numbers[s];
        const stcVRKTIME& time = file.Times[s];
        // A stored poll comes out negative when its time does not match its own stamp. Poll 5 must
        // read 56 + 5 = 61 s, i.e. 12:35:01, so a 5 stored with another poll's time yields -5.
        const int seconds = 56 + poll;
        polls.append(timeIs(time, 12, 34 + seconds / 60, seconds % 60) ? poll : -poll);
    }
    return polls;
}

// Every number from 1 to last except those in without. For example, pollsFromOne(6, {3}) gives 1,
// 2, 4, 5, 6.
QList<int> pollsFromOne(int last, const QList<int>& without = {}) {
    QList<int> polls;
    for (int p = 1; p <= last; ++p)
        if (!without.contains(p)) polls.append(p);
    return polls;
}

// Stops polling and lets the replies under way come back.
void stopRecording(LiveRig& rig) {
    // A click while streaming stops the poll timer. Three poll intervals give delayed or split
    // replies already under way time to arrive before the test counts samples.
    QTest::mouseClick(rig.Window->btnRecord, Qt::LeftButton);
    QTest::qWait(3 * LiveRig::PollMs);
}

} // namespace

// Runs a whole new recording: the query words in order, channel fields and scales learnt from the
// replies, values scaled and shown, checked channels listed, and a disconnect that resets the
// controls.
void TestRecordLive::newRecordingLearnsChannelsAndPolls() {
    LiveRig rig;
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(rig.Connect());
    // Connect returns only after the window shows itself connected, and here that takes at least a
    // second.
    QVERIFY(clock.elapsed() >= 1000);
    QCOMPARE(w.btnConnect->text(), QStringLiteral("Отключить"));
    QVERIFY(w.lblConectOn->isVisible());
    QCOMPARE(w.btnRecord->text(), QStringLiteral("Запись"));

    QVERIFY(rig.ClickRecord());
    QCOMPARE(w.btnRecord->text(), QStringLiteral("Стоп"));
    QVERIFY(rig.WaitForSamples(3));
    QCOMPARE(rig.Sim.Requests.mid(0, 6), QueryWords + QList<QByteArray>{"GetValues"});
    QCOMPARE(w.State, TfrmRecord::rsStreaming);
    QCOMPARE(w.Flags, TfrmRecord::QueryComplete);
    QCOMPARE(w.Mode, uint8_t(1));
    QCOMPARE(w.ChannelCount, 3);

    const auto& channels = rig.File->Channels;
    QCOMPARE(channels.size(), size_t(3));
    QCOMPARE(channels[1]->Name, QStringLiteral("Нагрузка"));
    QCOMPARE(channels[1]->Unit, QStringLiteral("тс"));
    QCOMPARE(QList<int>({channels[0]->Id, channels[1]->Id, channels[2]->Id}), QList<int>({5, 3, 1}));
    QCOMPARE(QList<int>({channels[0]->Type, channels[1]->Type, channels[2]->Type}), QList<int>({7, 7, 2}));
    // Floats take scale 100 with id 5 and 10 with id 3, and integers take 1. So 12.345 is stored
    // as 1234, 123 and 12, each truncated.
    QCOMPARE(QList<int>({channels[0]->Scale, channels[1]->Scale, channels[2]->Scale}),
             QList<int>({100, 10, 1}));
    QCOMPARE(channels[0]->Samples[0], 1234);
    QCOMPARE(channels[1]->Samples[0], 123);
    QCOMPARE(channels[2]->Samples[0], 12);
    QVERIFY(timeIs(rig.File->Times[0], 12, 34, 56));
    QCOMPARE(rig.Doc.Modified, uint8_t(1));
    // Values are shown as the stored number over its scale, with a comma: 1234 at scale 100 reads
    // "12,34". The integer channel's unit of two blanks follows one more blank after "12".
    QCOMPARE(w.lvLeft->item(0, 1)->text(), QStringLiteral("12,34 bar"));
    QCOMPARE(w.lvLeft->item(2, 1)->text(), QStringLiteral("12   "));

    // Checking channels 0 and 2 adds them to lvChan after the time column, one row per sample.
    w.lvLeft->item(0, 0)->setCheckState(Qt::Checked);
    w.lvLeft->item(2, 0)->setCheckState(Qt::Checked);
    QCOMPARE(RowTexts(w.lvChan, 0), QStringList({"12:34:56", "12,34", "12"}));
    QCOMPARE(w.lvChan->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Счётчик"));
    // lvChan keeps one row per stored sample as the recording grows.
    QVERIFY(rig.WaitForSamples(rig.File->SampleCount() + 1));
    QCOMPARE(w.lvChan->model()->rowCount(), rig.File->SampleCount());

    // Clicking btnConnect while recording disconnects. The window goes idle with its timer stopped
    // and no box shown.
    QTest::mouseClick(w.btnConnect, Qt::LeftButton);
    QTRY_VERIFY(!rig.Sim.Connected());
    QCOMPARE(w.State, TfrmRecord::rsIdle);
    QVERIFY(!w.btnRecord->isEnabled());
    QCOMPARE(w.btnRecord->text(), QStringLiteral("Запись"));
    QVERIFY(!w.tmrRequest->isActive());
    QCOMPARE(w.btnConnect->text(), QStringLiteral("Подключить"));
    QVERIFY(!w.lblConectOn->isVisible());
    QVERIFY(rig.Boxes.isEmpty());
}

void TestRecordLive::continuedRecordingAppends() {
    LiveRig rig;
    rig.StoreChannels(2);
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    QVERIFY(rig.WaitForSamples(4));
    QCOMPARE(rig.File->ChannelCount(), 3);
    // Index 1 is one of the two samples stored beforehand. The poll's 1234 follows at index 2, and
    // the scope plots it at key 2 with value 1234 / 100 = 12.34.
    QCOMPARE(rig.File->Channels[0]->Samples[1], 101);
    QCOMPARE(rig.File->Channels[0]->Samples[2], 1234);
    QVERIFY(timeIs(rig.File->Times[2], 12, 34, 56));
    QCOMPARE(w.ScopeChannel(0)->data()->at(2)->key, 2.0);
    QCOMPARE(w.ScopeChannel(0)->data()->at(2)->value, 12.34);
    QVERIFY(rig.Boxes.isEmpty());
}

// Each row breaks one query reply. Mode 1 rows check against stored channels that differ only in
// that field. channels is how many channels the file ends with: rows whose count is refused or
// read as 0 leave none.
void TestRecordLive::queryMismatch_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("channels");
    QTest::newRow("ids 1, x, 3") << 0 << QByteArray("GetIds") << QByteArray("1;x;3;") << false << 3;
    QTest::newRow("count of 100000") << 0 << QByteArray("GetCount") << QByteArray("100000") << false << 0;
    QTest::newRow("count with a line end")
        << 0 << QByteArray("GetCount") << QByteArray("3\r\n") << false << 0;
    // In the split row the names reply comes in two halves SplitGapMs apart, and the first half
    // alone does not hold three names.
    QTest::newRow("names in two pieces") << 0 << QByteArray("GetNames") << QByteArray() << true << 3;
    QTest::newRow("garbage for types")
        << 0 << QByteArray("GetTypes") << QByteArray("\x01\xff garbage", 10) << false << 3;
    QTest::newRow("unit Bar against bar")
        << 1 << QByteArray("GetUnits") << QByteArray("Bar;\xf2\xf1;  ;") << false << 3;
    QTest::newRow("type 2 against 7") << 1 << QByteArray("GetTypes") << QByteArray("2;7;2;") << false << 3;
    QTest::newRow("id 6 against 5") << 1 << QByteArray("GetIds") << QByteArray("6;3;1;") << false << 3;
}

void TestRecordLive::queryMismatch() {
    QFETCH(int, mode);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, split);
    QFETCH(int, channels);
    LiveRig rig;
    if (mode == 1) rig.StoreChannels(1);
    if (split)
        rig.Sim.Split.insert(command);
    else
        rig.Sim.Replies.insert(command, reply);
    rig.Open(uint8_t(mode));
    TfrmRecord& w = *rig.Window;
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    // Any failing step ends the query with a single critical box, the window idle and
    // disconnected, and no GetValues sent.
    QTRY_COMPARE(rig.Boxes.size(), 1);
    QCOMPARE(rig.Boxes[0].Caption, QStringLiteral("Внимание"));
    QVERIFY(rig.Boxes[0].Text.startsWith(QStringLiteral("Обнаружено несовпадение типов данных каналов.\n")));
    QCOMPARE(rig.Boxes[0].Icon, QMessageBox::Critical);
    QCOMPARE(w.State, TfrmRecord::rsIdle);
    QVERIFY(!w.btnRecord->isEnabled());
    QCOMPARE(w.btnRecord->text(), QStringLiteral("Запись"));
    QVERIFY(!w.tmrRequest->isActive());
    QTRY_VERIFY(!rig.Sim.Connected());
    QCOMPARE(rig.File->ChannelCount(), channels);
    // In mode 1 the one stored sample stays, and nothing is added to it.
    QCOMPARE(rig.File->SampleCount(), mode == 1 ? 1 : 0);
    QCOMPARE(rig.Sim.RequestCount("GetValues"), 0);
    // A new recording keeps the ids written before the bad item, so channel 0 has id 1 from
    // "1;x;3;".
    if (command == "GetIds" && mode == 0) QCOMPARE(rig.File->Channels[0]->Id, 1);
    QCOMPARE(w.Mode, uint8_t(mode));
}

void TestRecordLive::portThatIsNoNumberConnectsTo61001_data() {
    QTest::addColumn<QString>("port");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
}

void TestRecordLive::portThatIsNoNumberConnectsTo61001() {
    QFETCH(QString, port);
    LiveRig rig;
    // fallback listens on the fixed port that the window uses for a port text that is no number.
    // The rig's own simulator must see no connection at all.
    RecorderSim fallback;
    if (!fallback.Listen(61001)) QSKIP("port 61001 of the loopback interface is taken");
    rig.Open(0);
    rig.Window->edPort->setText(port);
    QTest::mouseClick(rig.Window->btnConnect, Qt::LeftButton);
    QTRY_VERIFY(fallback.Connected());
    QTRY_VERIFY(rig.Window->btnRecord->isEnabled());
    QCOMPARE(rig.Sim.Connections, 0);
}

void TestRecordLive::refusedConnectionShowsNothing() {
    quint16 closedPort;
    {
        // The probe takes a free port and releases it at the end of the block, so a connection
        // there is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    LiveRig rig;
    rig.Open(0);
    rig.Window->edPort->setText(QString::number(closedPort));
    QTest::mouseClick(rig.Window->btnConnect, Qt::LeftButton);
    // The 300 ms give the refusal time to arrive. It raises no box and leaves the controls as they
    // were before connecting.
    QTest::qWait(300);
    QVERIFY(rig.Boxes.isEmpty());
    QCOMPARE(rig.Window->btnConnect->text(), QStringLiteral("Подключить"));
    QVERIFY(rig.Window->btnConnect->isEnabled());
    QVERIFY(!rig.Window->btnRecord->isEnabled());
    QVERIFY(!rig.Window->lblConectOn->isVisible());
    // The window connects on the next try.
    QVERIFY(rig.Connect());
}

void TestRecordLive::stopKeepsTheReplyUnderWay() {
    LiveRig rig;
    // Each poll's reply comes 400 ms late, so a reply is still under way when recording is clicked
    // off.
    rig.Sim.DelayMs.insert("GetValues", 400);
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    QTRY_VERIFY(rig.Sim.RequestCount("GetValues") >= 1);
    QTest::mouseClick(w.btnRecord, Qt::LeftButton);
    QCOMPARE(w.btnRecord->text(), QStringLiteral("Запись"));
    QVERIFY(!w.tmrRequest->isActive());
    QTest::qWait(50);
    const int sent = rig.Sim.RequestCount("GetValues");
    // Every poll sent before the stop is still stored, and no further GetValues goes out. State
    // stays rsStreaming even though the button reads "Запись" again.
    QVERIFY(rig.WaitForSamples(sent));
    QTest::qWait(5 * LiveRig::PollMs);
    QCOMPARE(rig.Sim.RequestCount("GetValues"), sent);
    QCOMPARE(rig.File->SampleCount(), sent);
    QCOMPARE(w.State, TfrmRecord::rsStreaming);
}

void TestRecordLive::recorderClosingResetsTheWindow() {
    LiveRig rig;
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    QVERIFY(rig.WaitForSamples(1));
    // The simulator hangs up in the middle of a recording. The window must go idle and reset its
    // controls by itself, without a box.
    rig.Sim.CloseConnection();
    QTRY_COMPARE(w.State, TfrmRecord::rsIdle);
    QVERIFY(!w.btnRecord->isEnabled());
    QCOMPARE(w.btnRecord->text(), QStringLiteral("Запись"));
    QVERIFY(!w.tmrRequest->isActive());
    QCOMPARE(w.btnConnect->text(), QStringLiteral("Подключить"));
    QVERIFY(!w.lblConectOn->isVisible());
    QVERIFY(rig.Boxes.isEmpty());
}

void TestRecordLive::goodPollsAroundBadStampsAreEachStoredOnce() {
    LiveRig rig;
    int poll = 0;
    // Polls 4 and 6 carry stamp 0. The second bad stamp arrives while the first one's box is still
    // open.
    const QList<int> bad{4, 6};
    numberThePolls(rig, poll, bad);
    // Nobody answers the box until four polls after the bad one have come back.
    int storedWhileOpen = -1;
    // The answerer spins the event loop inside the box until poll 8 has been answered and six
    // samples are stored, so polling and storing go on under an open box. The wait is capped at
    // 3000 ms.
    SetMessageBoxAnswerer([&](const MessageBoxRequest& request) {
        rig.Boxes.append(request);
        // What came meanwhile is checked below.
        static_cast<void>(QTest::qWaitFor([&] { return poll >= 8 && rig.File->SampleCount() >= 6; }, 3000));
        storedWhileOpen = rig.File->SampleCount();
        return QMessageBox::Ok;
    });
    rig.Open(0);
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    QTRY_COMPARE(rig.Boxes.size(), 1);
    QTRY_VERIFY(storedWhileOpen >= 0);
    QVERIFY2(storedWhileOpen >= 6, qPrintable(QString::number(storedWhileOpen)));
    QVERIFY(rig.WaitForSamples(12));
    stopRecording(rig);
    // Every poll except the two bad ones ends up stored. For example, 14 answered polls give 12
    // samples.
    QTRY_COMPARE(rig.File->SampleCount(), poll - int(bad.size()));
    // There is one box for both bad stamps, because the second bad stamp came while the first box
    // was open.
    QCOMPARE(rig.Boxes.size(), 1);
    QCOMPARE(rig.Boxes[0].Caption, AppTitle);
    QCOMPARE(storedPolls(*rig.File), pollsFromOne(poll, bad));
    // Channel 0 holds as many values as there are times, so a dropped reply leaves no stray value
    // in any channel.
    QCOMPARE(rig.File->Channels[0]->Samples.size(), size_t(rig.File->SampleCount()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("live.avrk"));
    QVERIFY(rig.Doc.SaveToFile(path));
    TVrkDoc read;
    QVERIFY(read.LoadFromFile(path));
    // Saving and reloading keeps exactly the same polls with the same times.
    QCOMPARE(storedPolls(*read.Files[0]), pollsFromOne(poll, bad));
}

void TestRecordLive::joinedAndSplitRepliesAreEachStoredOnce_data() {
    QTest::addColumn<bool>("joined");
    QTest::newRow("two replies in one write") << true;
    QTest::newRow("one reply in two writes") << false;
}

void TestRecordLive::joinedAndSplitRepliesAreEachStoredOnce() {
    QFETCH(bool, joined);
    LiveRig rig;
    int poll = 0;
    numberThePolls(rig, poll);
    (joined ? rig.Sim.Joined : rig.Sim.Split).insert("GetValues");
    rig.Open(0);
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    QVERIFY(rig.WaitForSamples(8));
    stopRecording(rig);
    // The last reply of an odd count is still held back by the simulator.
    QTRY_COMPARE(rig.File->SampleCount(), joined ? poll - poll % 2 : poll);
    // The stored samples are exactly polls 1 to n, in order, each with its own time and none
    // twice.
    QCOMPARE(storedPolls(*rig.File), pollsFromOne(rig.File->SampleCount()));
    QVERIFY(rig.Boxes.isEmpty());
}

void TestRecordLive::brokenRepliesStoreNothingWhilePollingGoesOn_data() {
    QTest::addColumn<QByteArray>("reply");
    // A stamp and four values for three channels, i.e. two items too many.
    QTest::newRow("N + 2 items") << QByteArray("3169101794192533;1;2;3;4;");
    QTest::newRow("two megabytes") << QByteArray(2 * 1024 * 1024, 'x');
    QTest::newRow("garbage") << QByteArray("\r\n\x00\xff", 4);
}

void TestRecordLive::brokenRepliesStoreNothingWhilePollingGoesOn() {
    QFETCH(QByteArray, reply);
    LiveRig rig;
    rig.Sim.Replies.insert("GetValues", reply);
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    // Each broken reply comes well apart from the next.
    w.tmrRequest->setInterval(3 * LiveRig::PollMs);
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    // Broken replies store nothing and do not stop streaming. Once Replies is cleared, the table's
    // own replies are stored again.
    QTRY_VERIFY(rig.Sim.RequestCount("GetValues") >= 3);
    QCOMPARE(rig.File->SampleCount(), 0);
    QCOMPARE(w.State, TfrmRecord::rsStreaming);
    rig.Sim.Replies.clear();
    QVERIFY(rig.WaitForSamples(1));
    // Channel 0 holds exactly one value per stored time, so no part of a broken reply slipped into
    // a channel.
    QCOMPARE(rig.File->Channels[0]->Samples.size(), size_t(rig.File->SampleCount()));
    QVERIFY(rig.Boxes.isEmpty());
}

// A reply far above the read limit is stored neither whole nor in part, however the connection cuts
// it into reads; the polls before and after it are stored.
void TestRecordLive::floodStoresNothingBetweenGoodReplies_data() {
    QTest::addColumn<QList<RecorderSim::Piece>>("flood");
    QTest::addColumn<bool>("onlyZeros");
    const qsizetype limit = TfrmRecord::MaxReplyBytes;
    // Poll 3's reply, its last value padded with 1.5 MiB of zeros.
    const QByteArray padded = stampAfter(3) + ";12.345;12.345;" + QByteArray(3 * limit / 2, '0') + "3;";
    const qsizetype piece = 64 * 1024;
    QTest::newRow("a padded reply, its first 64 KiB 0.4 s before the rest")
        << QList<RecorderSim::Piece>{{0, padded.left(piece)}, {400, padded.mid(piece)}} << true;
    QTest::newRow("a padded reply in one write") << QList<RecorderSim::Piece>{{0, padded}} << true;
    // "7;" repeated limit times is twice the limit in bytes, all of it short items.
    QTest::newRow("two megabytes of items in one write")
        << QList<RecorderSim::Piece>{{0, QByteArray("7;").repeated(limit)}} << false;
}

void TestRecordLive::floodStoresNothingBetweenGoodReplies() {
    QFETCH(QList<RecorderSim::Piece>, flood);
    QFETCH(bool, onlyZeros);
    LiveRig rig;
    int poll = 0;
    numberThePolls(rig, poll);
    // Poll 3's reply is replaced by the flood. That poll must never be stored, while the polls on
    // both sides must be.
    rig.Sim.ValuesInPieces.insert(3, flood);
    rig.Open(0);
    // The flood's pieces come between two polls, as at the recorder's own pace.
    rig.Window->tmrRequest->setInterval(600);
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    // Six polls at 600 ms apart, plus the time the flood takes to transfer, fit well within 15 s.
    QVERIFY(QTest::qWaitFor([&] { return poll >= 6; }, 15000));
    stopRecording(rig);
    // 700 ms, longer than one poll interval, lets the last reply still in flight arrive before the
    // polls are compared.
    QTest::qWait(700);
    QCOMPARE(storedPolls(*rig.File), pollsFromOne(poll, {3}));
    QCOMPARE(rig.File->Channels[0]->Samples.size(), size_t(rig.File->SampleCount()));
    // Items that are no time stamps may make one reply with a bad stamp, which is told once.
    if (onlyZeros) QVERIFY(rig.Boxes.isEmpty());
}

void TestRecordLive::closingTheWindowStopsRecording() {
    LiveRig rig;
    // Replies come 300 ms late, so one is under way when the window closes.
    rig.Sim.DelayMs.insert("GetValues", 300);
    rig.Open(0);
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    QVERIFY(rig.WaitForSamples(1));
    // Waits until a GetValues has been sent whose reply is not yet stored.
    QTRY_VERIFY(rig.Sim.RequestCount("GetValues") > rig.File->SampleCount());
    rig.Window->close();
    const int samples = rig.File->SampleCount();
    // Closing stops recording at once: State is already idle before the window is destroyed.
    QCOMPARE(rig.Window->State, TfrmRecord::rsIdle);
    rig.Window.reset();
    QTRY_VERIFY(!rig.Sim.Connected());
    // The late reply, arriving after the window is gone, changes nothing in the file.
    QTest::qWait(500);
    QCOMPARE(rig.File->SampleCount(), samples);
    QCOMPARE(rig.File->Channels[0]->Samples.size(), size_t(samples));
}

void TestRecordLive::liveRecordingSurvivesSaveAndReopen() {
    LiveRig rig;
    int poll = 0;
    rig.Sim.BeforeValues = [&] {
        ++poll;
        // Channel 0 gets 1.25, 2.50, ..., stored at scale 100 as 125, 250, .... Channel 2 gets -1,
        // -2, ..., so negative integers go through the save as well.
        rig.Sim.Channels[0].Value = QByteArray::number(poll * 1.25, 'f', 2);
        rig.Sim.Channels[2].Value = QByteArray::number(-poll);
        rig.Sim.Stamp = QByteArray::number(737864ll * (1ll << 32) + 45296789 + poll * 1000);
    };
    rig.Open(0);
    QVERIFY(rig.Connect());
    QVERIFY(rig.ClickRecord());
    QVERIFY(rig.WaitForSamples(6));
    QTest::mouseClick(rig.Window->btnRecord, Qt::LeftButton);
    QTest::qWait(3 * LiveRig::PollMs);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("live.avrk"));
    QVERIFY(rig.Doc.SaveToFile(path));
    TVrkDoc read;
    QVERIFY(read.LoadFromFile(path));
    QCOMPARE(read.Files.size(), size_t(1));
    const TVrkFile& file = *read.Files[0];
    QCOMPARE(file.DisplayName, rig.File->DisplayName);
    QCOMPARE(file.SampleCount(), rig.File->SampleCount());
    for (int s = 0; s < file.SampleCount(); ++s)
        QVERIFY(CompareTime(file.Times[size_t(s)], rig.File->Times[size_t(s)]) == 1);
    QCOMPARE(file.ChannelCount(), 3);
    for (int c = 0; c < 3; ++c) {
        const TVrkChannel& got = *file.Channels[size_t(c)];
        const TVrkChannel& made = *rig.File->Channels[size_t(c)];
        QCOMPARE(got.Name, made.Name);
        QCOMPARE(got.Unit, made.Unit);
        QCOMPARE(got.Id, made.Id);
        QCOMPARE(got.Type, made.Type);
        QCOMPARE(got.Scale, made.Scale);
        QCOMPARE(got.Samples, made.Samples);
    }
    // Every poll reported new values, so the samples are the polled ones, in order.
    const auto& pressure = file.Channels[0]->Samples;
    QVERIFY(std::adjacent_find(pressure.begin(), pressure.end(),
                               [](int32_t a, int32_t b) { return a >= b; }) == pressure.end());
    // Channel 0's samples rise strictly, and the first one is a multiple of 125, as each poll's
    // 1.25 × n at scale 100 gives.
    QCOMPARE(pressure.front() % 125, 0);
}

QTEST_MAIN(TestRecordLive)
#include "tst_recordlive.moc"
