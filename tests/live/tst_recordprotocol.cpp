/*
 * Calls the window's parse steps and ProcessReply directly, without a connection, to fix how each
 * reply of the recorder protocol is read. learnChannels runs the five query steps by hand, so the
 * value tests start from the three example channels. It sets no State, so tests that feed
 * ProcessReply set rsStreaming (and ChannelCount) themselves, while idleDropsReplies relies on the
 * idle state left by Open. The streamed-reply rows feed byte reads one after another to check how
 * ProcessReply rebuilds, drops and resynchronises records, including reads above MaxReplyBytes.
 */
#include "appinfo.h"
#include "cp1251.h"
#include "liverig.h"
#include "recordtablemodel.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

// The recorder protocol's replies as the live window parses them, fed to it without a connection.
class TestRecordProtocol : public QObject {
    Q_OBJECT
private slots:
    void splitReply_data();
    void splitReply();
    void countStep_data();
    void countStep();
    void countStepOfContinuedRecording();
    void nameAndUnitSteps();
    void idsStep_data();
    void idsStep();
    void typesStepScalesChannels_data();
    void typesStepScalesChannels();
    void continuedRecordingChecksEveryField_data();
    void continuedRecordingChecksEveryField();
    void valueStorage_data();
    void valueStorage();
    void valuesStoreTimeAndMarkDocument();
    void valuesWithWrongItemCountStoreNothing_data();
    void valuesWithWrongItemCountStoreNothing();
    void badStampStoresNothingAndShowsOneBox_data();
    void badStampStoresNothingAndShowsOneBox();
    void pollsGoOnWhileStampErrorIsOpen();
    void streamedRepliesAreTakenOncePerPoll_data();
    void streamedRepliesAreTakenOncePerPoll();
    void replyOverOneMebibyteIsDropped();
    void queryRunsThroughTheStates();
    void failedQueryEndsWithMismatch();
    void idleDropsReplies();
};

namespace {

// The same stamp as the simulator's default, 12:34:56.789.
const QByteArray ExampleStamp = "3169101794192533";

// A new recording whose window has learnt the simulator's three example channels.
void learnChannels(LiveRig& rig) {
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    QVERIFY(w.ParseCount(QStringLiteral("3")));
    QVERIFY(w.ParseNames(QStringLiteral("Давление;Нагрузка;Счётчик;")));
    QVERIFY(w.ParseIds(QStringLiteral("5;3;1;")));
    QVERIFY(w.ParseTypes(QStringLiteral("7;7;2;")));
    QVERIFY(w.ParseUnits(QStringLiteral("bar;тс;  ;")));
}

// Every item, the stamp included, ends with ';'. For example, valuesReply("s", {"1", "2"}) gives
// "s;1;2;".
QString valuesReply(const QByteArray& stamp, const QStringList& values) {
    QString reply = QString::fromLatin1(stamp) + QLatin1Char(';');
    for (const QString& value : values)
        reply += value + QLatin1Char(';');
    return reply;
}

} // namespace

void TestRecordProtocol::splitReply_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // An item ends at each ';'. Text after the last ';' is dropped and nothing is trimmed, so an
    // empty reply gives no items and ";;" gives two empty ones.
    QTest::newRow("empty item between") << "a;;b;" << QStringList{"a", "", "b"};
    QTest::newRow("unterminated rest dropped") << "a;b" << QStringList{"a"};
    QTest::newRow("empty reply") << "" << QStringList{};
    QTest::newRow("nothing trimmed") << " a \r\n;\r\n" << QStringList{" a \r\n"};
    QTest::newRow("only separators") << ";;" << QStringList{"", ""};
}

void TestRecordProtocol::splitReply() {
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    TfrmRecord window(nullptr);
    // SplitReply returns the number of items and leaves the items themselves in Parts.
    QCOMPARE(window.SplitReply(text), int32_t(items.size()));
    QCOMPARE(window.Parts, items);
}

void TestRecordProtocol::countStep_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");
    // The count is read from the whole text. Leading blanks and a plus sign pass. A trailing
    // character, or a number past 32 bits, reads as 0, which is still accepted and creates no
    // channels.
    QTest::newRow("bare digit") << "3" << 3 << true;
    QTest::newRow("terminated like a list") << "3;" << 0 << true;
    QTest::newRow("line end") << "3\r\n" << 0 << true;
    QTest::newRow("leading blanks") << "  3" << 3 << true;
    QTest::newRow("plus sign") << "+3" << 3 << true;
    QTest::newRow("trailing blank") << "3 " << 0 << true;
    QTest::newRow("empty") << "" << 0 << true;
    QTest::newRow("past 32 bits") << "4294967299" << 0 << true;
    QTest::newRow("largest allowed") << "4096" << 4096 << true;
    // Counts above 4096 or below 0 are refused, yet ChannelCount keeps the number that was read.
    QTest::newRow("one too many") << "4097" << 4097 << false;
    QTest::newRow("hundred thousand") << "100000" << 100000 << false;
    QTest::newRow("negative") << "-1" << -1 << false;
}

void TestRecordProtocol::countStep() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(bool, ok);
    LiveRig rig;
    rig.Open(0);
    QCOMPARE(rig.Window->ParseCount(text), ok);
    QCOMPARE(rig.Window->ChannelCount, count);
    // Only an accepted count creates channels, each owned by the file and starting at scale 1.
    QCOMPARE(rig.File->ChannelCount(), ok ? count : 0);
    for (const auto& channel : rig.File->Channels) {
        QCOMPARE(channel->Owner, rig.File);
        QCOMPARE(channel->Scale, 1);
    }
}

void TestRecordProtocol::countStepOfContinuedRecording() {
    LiveRig rig;
    rig.StoreChannels(0);
    rig.Open(1);
    // A continued recording accepts only its stored count of 3.
    QVERIFY(rig.Window->ParseCount(QStringLiteral("3")));
    QVERIFY(!rig.Window->ParseCount(QStringLiteral("4")));
    QVERIFY(!rig.Window->ParseCount(QStringLiteral("-1")));
    QCOMPARE(rig.File->ChannelCount(), 3);
}

void TestRecordProtocol::nameAndUnitSteps() {
    LiveRig rig;
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    // Names fail before any count, and the item count must match the channel count exactly. A
    // failed step leaves the names untouched.
    QVERIFY(!w.ParseNames(QStringLiteral("a;")));
    QVERIFY(w.ParseCount(QStringLiteral("2")));
    QVERIFY(!w.ParseNames(QStringLiteral("a;b;c;")));
    QVERIFY(!w.ParseNames(QStringLiteral("a;b")));
    QVERIFY(rig.File->Channels[0]->Name.isEmpty());
    // Names and units are stored as sent, blanks and line ends included, and an empty item gives
    // an empty name.
    QVERIFY(w.ParseNames(QStringLiteral(" Глубина ;;")));
    QVERIFY(w.ParseUnits(QStringLiteral("м\r\n;bar;")));
    QCOMPARE(rig.File->Channels[0]->Name, QStringLiteral(" Глубина "));
    QCOMPARE(rig.File->Channels[1]->Name, QString());
    QCOMPARE(rig.File->Channels[0]->Unit, QStringLiteral("м\r\n"));
    QCOMPARE(rig.File->Channels[1]->Unit, QStringLiteral("bar"));
}

void TestRecordProtocol::idsStep_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("ids");
    // Ids must be whole numbers; a leading blank is allowed, a trailing one is not, and -1 is
    // refused. Items are written one by one up to the first bad one, so "1;x;3;" leaves 1, 0, 0. A
    // wrong item count writes nothing.
    QTest::newRow("all ids") << "1; 2;-3;" << true << QList<int>{1, 2, -3};
    QTest::newRow("no number in the middle") << "1;x;3;" << false << QList<int>{1, 0, 0};
    QTest::newRow("minus one taken as none") << "1;-1;3;" << false << QList<int>{1, 0, 0};
    QTest::newRow("trailing blank") << "7 ;2;3;" << false << QList<int>{0, 0, 0};
    QTest::newRow("short reply") << "1;2;" << false << QList<int>{0, 0, 0};
}

void TestRecordProtocol::idsStep() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QList<int>, ids);
    LiveRig rig;
    rig.Open(0);
    QVERIFY(rig.Window->ParseCount(QStringLiteral("3")));
    QCOMPARE(rig.Window->ParseIds(text), ok);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rig.File->Channels[size_t(i)]->Id, ids[i]);
}

void TestRecordProtocol::typesStepScalesChannels_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("storedType");
    QTest::addColumn<int>("scale");
    // The scale follows type and id: a float with id 5 gets 100, a float with id 3 gets 10, and an
    // integer gets 1. A type that is no number is stored as 7 and scaled like a float.
    QTest::newRow("float with id 5") << "5"
                                     << "7" << 7 << 100;
    QTest::newRow("float with id 3") << "3"
                                     << "7" << 7 << 10;
    QTest::newRow("integer with id 5") << "5"
                                       << "2" << 2 << 1;
    QTest::newRow("no number counts as float") << "3"
                                               << "x" << 7 << 10;
}

void TestRecordProtocol::typesStepScalesChannels() {
    QFETCH(QString, id);
    QFETCH(QString, type);
    QFETCH(int, storedType);
    QFETCH(int, scale);
    LiveRig rig;
    rig.Open(0);
    QVERIFY(rig.Window->ParseCount(QStringLiteral("1")));
    QVERIFY(rig.Window->ParseIds(id + QLatin1Char(';')));
    QVERIFY(rig.Window->ParseTypes(type + QLatin1Char(';')));
    QCOMPARE(rig.File->Channels[0]->Type, storedType);
    QCOMPARE(rig.File->Channels[0]->Scale, scale);
}

void TestRecordProtocol::continuedRecordingChecksEveryField_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("flags");
    const QString names = QStringLiteral("Давление;Нагрузка;Счётчик;");
    const QString units = QStringLiteral("bar;тс;  ;");
    // flags holds one bit per step that passed: 0x02 names, 0x08 ids, 0x04 types, 0x10 units. A
    // field that differs from the stored channels clears its bit, including a difference only in
    // case or in a trailing blank.
    QTest::newRow("all match") << names << "5;3;1;"
                               << "7;7;2;" << units << 0x1E;
    QTest::newRow("unit in other case") << names << "5;3;1;"
                                        << "7;7;2;" << QStringLiteral("Bar;тс;  ;") << 0x0E;
    QTest::newRow("name with a blank") << QStringLiteral("Давление ;Нагрузка;Счётчик;") << "5;3;1;"
                                       << "7;7;2;" << units << 0x1C;
    QTest::newRow("integer in place of float") << names << "5;3;1;"
                                               << "2;7;2;" << units << 0x1A;
    QTest::newRow("id 6 in place of 5") << names << "6;3;1;"
                                        << "7;7;2;" << units << 0x16;
}

void TestRecordProtocol::continuedRecordingChecksEveryField() {
    QFETCH(QString, names);
    QFETCH(QString, ids);
    QFETCH(QString, types);
    QFETCH(QString, units);
    QFETCH(int, flags);
    LiveRig rig;
    rig.StoreChannels(0);
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    // All four steps run whatever the earlier ones returned.
    const int got = (w.ParseNames(names) ? 0x02 : 0) | (w.ParseIds(ids) ? 0x08 : 0) |
                    (w.ParseTypes(types) ? 0x04 : 0) | (w.ParseUnits(units) ? 0x10 : 0);
    QCOMPARE(got, flags);
    const TVrkChannel& first = *rig.File->Channels[0];
    QCOMPARE(first.Name, QStringLiteral("Давление"));
    QCOMPARE(first.Unit, QStringLiteral("bar"));
    QCOMPARE(first.Id, 5);
    QCOMPARE(first.Type, 7);
    // Channel 0 keeps its stored fields even where a reply differs, so a continued query never
    // rewrites channels.
    QCOMPARE(first.Scale, 100);
}

void TestRecordProtocol::valueStorage_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("stored");
    // Channels: 0 float id 5 (scale 100), 1 float id 3 (scale 10), 2 integer.
    QTest::newRow("float id 5") << 0 << "12.345" << 1234;
    QTest::newRow("float id 3") << 1 << "12.345" << 123;
    QTest::newRow("integer") << 2 << "12.345" << 12;
    // A value is the text read as a double, times the scale, truncated toward zero and clamped to
    // 32 bits. For example, -1.99 × 10 = -19.9 gives -19, and -3e7 × 100 = -3e9 clamps to
    // -2147483648.
    QTest::newRow("integer truncated toward zero") << 2 << "-1.9" << -1;
    QTest::newRow("float truncated toward zero") << 1 << "-1.99" << -19;
    QTest::newRow("exponent") << 2 << "1.5e3" << 1500;
    QTest::newRow("outer blanks") << 2 << " 2.5\r\n" << 2;
    // Outer blanks are trimmed. Text that is no number, including "2,5", and also nan and the
    // infinities store 0.
    QTest::newRow("comma is no separator") << 2 << "2,5" << 0;
    QTest::newRow("no number") << 0 << "abc" << 0;
    QTest::newRow("empty") << 0 << "" << 0;
    QTest::newRow("nan") << 0 << "nan" << 0;
    QTest::newRow("infinity") << 2 << "inf" << 0;
    QTest::newRow("negative infinity") << 0 << "-inf" << 0;
    QTest::newRow("above 32 bits") << 2 << "1e12" << 2147483647;
    QTest::newRow("scaled below 32 bits") << 0 << "-3e7" << -2147483647 - 1;
    QTest::newRow("largest double") << 0 << "1.7976931348623157e308" << 2147483647;
}

void TestRecordProtocol::valueStorage() {
    QFETCH(int, channel);
    QFETCH(QString, value);
    QFETCH(int, stored);
    LiveRig rig;
    learnChannels(rig);
    QStringList values{"0", "0", "0"};
    values[channel] = value;
    // Only the tested channel gets the value; the others get "0".
    QVERIFY(rig.Window->ParseValues(valuesReply(ExampleStamp, values)));
    QCOMPARE(rig.File->Channels[size_t(channel)]->Samples, SampleArray{stored});
}

void TestRecordProtocol::valuesStoreTimeAndMarkDocument() {
    LiveRig rig;
    learnChannels(rig);
    // Modified is cleared so that the check below shows ParseValues setting it.
    rig.Doc.Modified = 0;
    QVERIFY(rig.Window->ParseValues(valuesReply(ExampleStamp, {"12.345", "12.345", "12.345"})));
    QVERIFY(rig.Window->ParseValues(valuesReply("3169101794192533", {"1", "2", "3"})));
    QCOMPARE(rig.File->SampleCount(), 2);
    const stcVRKTIME& time = rig.File->Times[0];
    QCOMPARE(QList<int>({time.Hour, time.Minute, time.Second}), QList<int>({12, 34, 56}));
    // Each sample gets a time from its stamp, and Dates stays empty.
    QVERIFY(rig.File->Dates.empty());
    // The second reply's 1, 2, 3 becomes 100, 20, 3 through scales 100, 10 and 1.
    QCOMPARE(rig.File->Channels[0]->Samples, SampleArray({1234, 100}));
    QCOMPARE(rig.File->Channels[1]->Samples, SampleArray({123, 20}));
    QCOMPARE(rig.File->Channels[2]->Samples, SampleArray({12, 3}));
    QCOMPARE(rig.Doc.Modified, uint8_t(1));
    // lvChan gains a row per stored sample even with no channel checked.
    QCOMPARE(rig.Window->lvChan->model()->rowCount(), 2);
}

void TestRecordProtocol::valuesWithWrongItemCountStoreNothing_data() {
    QTest::addColumn<QString>("reply");
    // A values reply must hold exactly channels + 1 items: the stamp and one value per channel.
    // ParseValues takes a single reply, so two joined replies (8 items) fail as well.
    QTest::newRow("N + 2 items") << valuesReply(ExampleStamp, {"1", "2", "3", "4"});
    QTest::newRow("N items") << valuesReply(ExampleStamp, {"1", "2"});
    QTest::newRow("last item unterminated") << valuesReply(ExampleStamp, {"1", "2"}) + QStringLiteral("3");
    QTest::newRow("two replies joined") << valuesReply(ExampleStamp, {"1", "2", "3"}).repeated(2);
    QTest::newRow("empty") << QString();
}

void TestRecordProtocol::valuesWithWrongItemCountStoreNothing() {
    QFETCH(QString, reply);
    LiveRig rig;
    learnChannels(rig);
    rig.Doc.Modified = 0;
    QVERIFY(!rig.Window->ParseValues(reply));
    QCOMPARE(rig.File->SampleCount(), 0);
    // A refused reply stores nothing in any channel, leaves Modified alone and raises no box.
    for (const auto& channel : rig.File->Channels)
        QVERIFY(channel->Samples.empty());
    QCOMPARE(rig.Doc.Modified, uint8_t(0));
    QVERIFY(rig.Boxes.isEmpty());
}

void TestRecordProtocol::badStampStoresNothingAndShowsOneBox_data() {
    QTest::addColumn<QByteArray>("stamp");
    // The day sits above the low 32 bits, which hold the millisecond of the day. 86400000 is one
    // past the day's last millisecond, 0xFFFFFFFF is -1 when read as signed, and -4294967296 is
    // day -1.
    const auto stamp = [](int64_t day, int64_t ms) {
        return QByteArray::number(day * (int64_t(1) << 32) + ms);
    };
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("no number") << QByteArray("x");
    QTest::newRow("trailing blank") << ExampleStamp + ' ';
    QTest::newRow("day 0") << stamp(0, 1000);
    QTest::newRow("whole day of milliseconds") << stamp(737864, 86400000);
    QTest::newRow("negative milliseconds") << stamp(737864, 0xFFFFFFFFll);
    QTest::newRow("negative day") << QByteArray("-4294967296");
}

void TestRecordProtocol::badStampStoresNothingAndShowsOneBox() {
    QFETCH(QByteArray, stamp);
    LiveRig rig;
    learnChannels(rig);
    rig.Doc.Modified = 0;
    rig.Window->State = TfrmRecord::rsStreaming;
    rig.Window->ChannelCount = 3;
    // With State forced to rsStreaming, ProcessReply takes the text as a poll's reply.
    rig.Window->ProcessReply(valuesReply(stamp, {"1", "2", "3"}).toLatin1());
    // The box opens once the read handler has returned.
    QVERIFY(rig.Boxes.isEmpty());
    QTRY_COMPARE(rig.Boxes.size(), 1);
    QCOMPARE(rig.File->SampleCount(), 0);
    QVERIFY(rig.File->Channels[0]->Samples.empty());
    QCOMPARE(rig.Doc.Modified, uint8_t(0));
    // A bad stamp neither stores its record nor stops streaming.
    QCOMPARE(rig.Window->State, TfrmRecord::rsStreaming);
    QCOMPARE(rig.Boxes[0].Caption, AppTitle);
    QCOMPARE(rig.Boxes[0].Icon, QMessageBox::Critical);
    QVERIFY(!rig.Boxes[0].Text.isEmpty());
}

void TestRecordProtocol::pollsGoOnWhileStampErrorIsOpen() {
    LiveRig rig;
    learnChannels(rig);
    TfrmRecord& w = *rig.Window;
    w.State = TfrmRecord::rsStreaming;
    // The answerer runs while the box is open: further polls arrive then.
    SetMessageBoxAnswerer([&](const MessageBoxRequest& request) {
        rig.Boxes.append(request);
        // Inside the open box, a second bad stamp raises no further box, and the good reply after
        // it is stored.
        w.ProcessReply(valuesReply("0", {"1", "2", "3"}).toLatin1());
        w.ProcessReply(valuesReply(ExampleStamp, {"1", "2", "3"}).toLatin1());
        return QMessageBox::Ok;
    });
    w.ProcessReply(valuesReply("0", {"1", "2", "3"}).toLatin1());
    QTRY_COMPARE(rig.File->SampleCount(), 1);
    QCOMPARE(rig.Boxes.size(), 1);
    // Once the first box has closed, the next bad stamp opens a new one, whose answerer again
    // stores a good reply: two boxes and two samples.
    w.ProcessReply(valuesReply("0", {"1", "2", "3"}).toLatin1());
    QTRY_COMPARE(rig.File->SampleCount(), 2);
    QCOMPARE(rig.Boxes.size(), 2);
}

void TestRecordProtocol::streamedRepliesAreTakenOncePerPoll_data() {
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("boxes");
    // Polls give their number as the third channel's value.
    const auto poll = [](int n) {
        return valuesReply(ExampleStamp, {"0", "0", QString::number(n)}).toLatin1();
    };
    const QByteArray one = poll(1);
    const QByteArray bad = valuesReply("0", {"0", "0", "9"}).toLatin1();
    QTest::newRow("one reply") << QList<QByteArray>{one} << QList<int>{1} << 0;
    QTest::newRow("two joined") << QList<QByteArray>{one + poll(2)} << QList<int>{1, 2} << 0;
    QTest::newRow("three joined") << QList<QByteArray>{one + poll(2) + poll(3)} << QList<int>{1, 2, 3} << 0;
    // A split anywhere in a reply is joined back before the record is stored, so each of these
    // rows stores poll 1 once.
    QTest::newRow("split inside the stamp")
        << QList<QByteArray>{one.left(5), one.mid(5)} << QList<int>{1} << 0;
    QTest::newRow("split after the stamp")
        << QList<QByteArray>{one.left(ExampleStamp.size() + 1), one.mid(ExampleStamp.size() + 1)}
        << QList<int>{1} << 0;
    QTest::newRow("split before the last separator")
        << QList<QByteArray>{one.chopped(1), one.right(1)} << QList<int>{1} << 0;
    QTest::newRow("split in three") << QList<QByteArray>{one.left(3), one.mid(3, 10), one.mid(13)}
                                    << QList<int>{1} << 0;
    QTest::newRow("a reply and the beginning of the next")
        << QList<QByteArray>{one + poll(2).left(10), poll(2).mid(10) + poll(3)} << QList<int>{1, 2, 3} << 0;
    // A record of the wrong size is dropped, and the next stamp starts a new record.
    QTest::newRow("N + 2 items")
        << QList<QByteArray>{valuesReply(ExampleStamp, {"1", "2", "3", "4"}).toLatin1()} << QList<int>{} << 0;
    QTest::newRow("N + 2 items, then a reply")
        << QList<QByteArray>{valuesReply(ExampleStamp, {"1", "2", "3", "4"}).toLatin1(), poll(2)}
        << QList<int>{2} << 0;
    QTest::newRow("N items, then a reply")
        << QList<QByteArray>{valuesReply(ExampleStamp, {"1", "2"}).toLatin1(), poll(2)} << QList<int>{2} << 0;
    QTest::newRow("garbage, then a reply")
        << QList<QByteArray>{QByteArray("\r\n\x00\xff", 4), poll(2)} << QList<int>{2} << 0;
    // The line end after a complete reply does not spoil the stamp at the start of the next read.
    QTest::newRow("rest after the last item dropped")
        << QList<QByteArray>{one + "\r\n", poll(2)} << QList<int>{1, 2} << 0;
    // The bad record in the middle is dropped with one box, and the replies on both sides are
    // still stored.
    QTest::newRow("a bad stamp between joined replies")
        << QList<QByteArray>{one + bad + poll(3)} << QList<int>{1, 3} << 1;
    // Three bad stamps give a single box here, because all of them are read before the box opens
    // from the event loop.
    QTest::newRow("bad stamps in a row")
        << QList<QByteArray>{bad, one, bad + bad, poll(2)} << QList<int>{1, 2} << 1;
    // A read above the limit is dropped whole, and nothing on either side of it is joined into one
    // record: the replies start again at the first time stamp after it.
    const qsizetype limit = TfrmRecord::MaxReplyBytes;
    // A whole reply of poll 2 whose last value is padded with 1.5 MiB of zeros.
    const QByteArray padded =
        valuesReply(ExampleStamp, {"0", "0", QString(3 * limit / 2, QLatin1Char('0')) + "2"}).toLatin1();
    const qsizetype piece = 64 * 1024;
    const QByteArray items = QByteArray("7;").repeated(limit);
    // The middle read is one byte over the limit and is dropped whole. The reads before and after
    // it belong to the same padded reply and are dropped too, and storing resumes at poll 3's
    // stamp.
    QTest::newRow("a padded reply in pieces around a dropped read")
        << QList<QByteArray>{poll(1), padded.left(piece), padded.mid(piece, limit + 1),
                             padded.mid(piece + limit + 1), poll(3)}
        << QList<int>{1, 3} << 0;
    // Here the rest of the padded reply, over the limit, comes in a single read.
    QTest::newRow("the rest of a reply dropped, then a reply")
        << QList<QByteArray>{poll(1), padded.left(piece), padded.mid(piece), poll(3)} << QList<int>{1, 3}
        << 0;
    const QByteArray zeros(limit + 1, '0');
    // "0002;" is the padded reply's tail. After two dropped reads it is not taken for a record of
    // its own.
    QTest::newRow("two dropped reads in a row")
        << QList<QByteArray>{poll(1), padded.left(piece), zeros, zeros, "0002;", poll(3)} << QList<int>{1, 3}
        << 0;
    QTest::newRow("a flood of items between two replies")
        << QList<QByteArray>{poll(1), items.left(limit + 1), items.mid(limit + 1), poll(3)}
        << QList<int>{1, 3} << 0;
    // The end of the flood and poll 3 share one read; the flood part is dropped and poll 3 is
    // stored.
    QTest::newRow("a flood of items, then a reply in the same read")
        << QList<QByteArray>{poll(1), items.left(limit + 1), items.mid(limit + 1, 4001) + poll(3)}
        << QList<int>{1, 3} << 0;
    // After the drop, a stamp split over two reads is still joined and stored.
    QTest::newRow("after the drop, a reply whose stamp comes in two reads")
        << QList<QByteArray>{poll(1), QByteArray(limit + 1, ';'), poll(3).left(5), poll(3).mid(5), poll(4)}
        << QList<int>{1, 3, 4} << 0;
}

void TestRecordProtocol::streamedRepliesAreTakenOncePerPoll() {
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<int>, stored);
    QFETCH(int, boxes);
    LiveRig rig;
    learnChannels(rig);
    TfrmRecord& w = *rig.Window;
    w.State = TfrmRecord::rsStreaming;
    w.ChannelCount = 3;
    for (const QByteArray& read : reads)
        w.ProcessReply(read);
    // The stamp's error box opens from the event loop.
    QCoreApplication::processEvents();
    const SampleArray& counter = rig.File->Channels[2]->Samples;
    QCOMPARE(QList<int>(counter.begin(), counter.end()), stored);
    QCOMPARE(rig.File->SampleCount(), int(stored.size()));
    // Channel 0 holds as many values as the counter channel, so a dropped record left nothing in
    // any channel.
    QCOMPARE(rig.File->Channels[0]->Samples.size(), size_t(stored.size()));
    QCOMPARE(rig.Boxes.size(), boxes);
    QCOMPARE(w.State, TfrmRecord::rsStreaming);
}

void TestRecordProtocol::replyOverOneMebibyteIsDropped() {
    LiveRig rig;
    learnChannels(rig);
    TfrmRecord& w = *rig.Window;
    w.State = TfrmRecord::rsStreaming;
    // A whole record, then blanks after its last item, which the split drops.
    QByteArray reply = valuesReply(ExampleStamp, {"1", "2", "3"}).toLatin1();
    // The padded read is exactly MaxReplyBytes long and its record is stored, with the blanks
    // after its last ';' ignored. One byte more and the whole read is dropped.
    reply.append(TfrmRecord::MaxReplyBytes - reply.size(), ' ');
    w.ProcessReply(reply);
    QCOMPARE(rig.File->SampleCount(), 1);
    w.ProcessReply(reply + ' ');
    QCOMPARE(rig.File->SampleCount(), 1);
}

void TestRecordProtocol::queryRunsThroughTheStates() {
    LiveRig rig;
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    // Each reply moves State to the next wait and adds its flag: count 0x01, names 0x02, ids 0x08,
    // types 0x04, units 0x10. The last reply reaches 0x1F and streaming.
    const QList<QPair<QString, QPair<int32_t, int32_t>>> steps = {
        {"3", {TfrmRecord::rsWaitNames, 0x01}},
        {"Давление;Нагрузка;Счётчик;", {TfrmRecord::rsWaitIds, 0x03}},
        {"5;3;1;", {TfrmRecord::rsWaitTypes, 0x0B}},
        {"7;7;2;", {TfrmRecord::rsWaitUnits, 0x0F}},
        {"bar;тс;  ;", {TfrmRecord::rsStreaming, 0x1F}},
    };
    w.State = TfrmRecord::rsWaitCount;
    for (const auto& step : steps) {
        w.ProcessReply(Cp1251::fromUnicode(step.first));
        QCOMPARE(w.State, step.second.first);
        QCOMPARE(w.Flags, step.second.second);
    }
    // After a finished query, Mode is 1 and the channel list and scope hold the three channels.
    // lvChan shows only its time column until a channel is checked, and the poll timer runs.
    QCOMPARE(w.Mode, uint8_t(1));
    QCOMPARE(w.lvLeft->rowCount(), 3);
    QCOMPARE(w.lvLeft->item(0, 0)->text(), QStringLiteral("Давление"));
    QCOMPARE(w.ScopeChannelCount(), 3);
    QCOMPARE(w.lvChan->model()->columnCount(), 1);
    QVERIFY(w.tmrRequest->isActive());
    QVERIFY(rig.Boxes.isEmpty());
}

void TestRecordProtocol::failedQueryEndsWithMismatch() {
    LiveRig rig;
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    // The action is set as during recording, so the test can see the mismatch reset it.
    w.aRecord->setEnabled(true);
    w.aRecord->setText(QStringLiteral("Стоп"));
    int32_t stateDuringBox = -1;
    SetMessageBoxAnswerer([&](const MessageBoxRequest& request) {
        rig.Boxes.append(request);
        stateDuringBox = w.State;
        // A late piece of the reply, arriving while the box is open, is no further reply.
        w.ProcessReply("bar;тс;  ;");
        return QMessageBox::Ok;
    });
    w.State = TfrmRecord::rsWaitCount;
    for (const char* reply : {"3", "a;b;c;", "1;x;3;", "7;7;2;"})
        w.ProcessReply(reply);
    QElapsedTimer clock;
    clock.start();
    w.ProcessReply("bar;bar;bar;");
    // On a mismatch, ProcessReply takes at least a second before it returns.
    QVERIFY(clock.elapsed() >= 1000);
    QCOMPARE(rig.Boxes.size(), 1);
    QCOMPARE(rig.Boxes[0].Caption, QStringLiteral("Внимание"));
    QCOMPARE(rig.Boxes[0].Text, QStringLiteral("Обнаружено несовпадение типов данных каналов.\n"
                                               "Добавление записей в выбранный файл невозможно.\n"
                                               "Рекомендуется создать новый файл."));
    QCOMPARE(rig.Boxes[0].Icon, QMessageBox::Critical);
    QCOMPARE(rig.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The box is shown while State is still rsWaitUnits, and the late reply given during it
    // changes nothing. The window goes idle only afterwards.
    QCOMPARE(stateDuringBox, TfrmRecord::rsWaitUnits);
    QCOMPARE(w.State, TfrmRecord::rsIdle);
    // 0x17 is every step's flag except that of ids (0x08).
    QCOMPARE(w.Flags, 0x17);
    QCOMPARE(w.Mode, uint8_t(0));
    QVERIFY(!w.aRecord->isEnabled());
    QCOMPARE(w.aRecord->text(), QStringLiteral("Запись"));
    QVERIFY(!w.tmrRequest->isActive());
    // What the failed query wrote stays in the recording.
    QCOMPARE(rig.File->ChannelCount(), 3);
    QCOMPARE(rig.File->Channels[0]->Id, 1);
    QCOMPARE(rig.File->Channels[1]->Name, QStringLiteral("b"));
    QCOMPARE(rig.File->Channels[2]->Unit, QStringLiteral("bar"));
    // The channel list stays empty after a failed query.
    QCOMPARE(w.lvLeft->rowCount(), 0);
}

void TestRecordProtocol::idleDropsReplies() {
    LiveRig rig;
    learnChannels(rig);
    // Open leaves State idle and learnChannels sets none, so both a values reply and a count reply
    // are ignored.
    rig.Window->ProcessReply(valuesReply(ExampleStamp, {"1", "2", "3"}).toLatin1());
    rig.Window->ProcessReply("3");
    QCOMPARE(rig.File->SampleCount(), 0);
    QCOMPARE(rig.File->ChannelCount(), 3);
    QCOMPARE(rig.Window->State, TfrmRecord::rsIdle);
}

QTEST_MAIN(TestRecordProtocol)
#include "tst_recordprotocol.moc"
