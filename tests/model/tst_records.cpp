/*
 * Tests the record codecs and helpers. These include the reserve block read and written through
 * ByteWriter and ByteReader, count-prefixed texts and integers, and the Cp1251 conversion. They
 * also cover date and time formatting and comparison, conversion between timestamps, date-time
 * doubles and date and time fields, trimming of number texts, and minimum and maximum of arrays.
 * Written bytes are checked at fixed offsets and then read back. The readers must consume what the
 * writers produced and refuse, with VrkError, counts that run past the data.
 */
#include "bytestream.h"
#include "cp1251.h"
#include "vrkdatetime.h"
#include "vrkerror.h"
#include "vrknumbers.h"
#include "vrkrecords.h"

#include <QtTest>

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void freshReserveIsTwentyFiveZeroBytes();
    void reserveWritesDataBeforeFlag();
    void reserveRoundTrip();
    void reserveRefusesBadCounts_data();
    void reserveRefusesBadCounts();
    void countedTexts();
    void textCountClaimingTooMuchIsRefused();
    void cp1251RoundTrip();
    void dateToText_data();
    void dateToText();
    void timeToText();
    void comparisons_data();
    void comparisons();
    void timeStampConversion_data();
    void timeStampConversion();
    void invalidTimeStampsAreRefused_data();
    void invalidTimeStampsAreRefused();
    void dateTimeRoundsToTheMillisecond();
    void dateTimeBeforeEpoch();
    void trimNumberText_data();
    void trimNumberText();
    void minAndMax();
};

namespace {

// Builds a byte array from small ints; values above 127, such as 0xFF, wrap into char.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

void TestRecords::freshReserveIsTwentyFiveZeroBytes() {
    ByteWriter writer;
    WriteReserve(stcVRKRESERVE{}, writer);
    // An empty reserve is 4 + 4 + 4 + 8 + 1 + 4 = 25 bytes. These are a zero text count, Value1,
    // Value2, eight data bytes, the flag and a zero count of values.
    QCOMPARE(writer.data(), QByteArray(25, '\0'));

    stcVRKRESERVE read;
    read.Text = QStringLiteral("old");
    read.Flag = 7;
    read.Values = {1, 2};
    ByteReader reader(writer.data());
    // Reading must reset every field, not just the ones present in the bytes: the stale text, flag
    // and values set above have to vanish.
    ReadReserve(read, reader);
    QVERIFY(reader.atEnd());
    QVERIFY(read.Text.isEmpty());
    QCOMPARE(read.Flag, uint8_t(0));
    QVERIFY(read.Values.empty());
}

void TestRecords::reserveWritesDataBeforeFlag() {
    stcVRKRESERVE reserve;
    reserve.Flag = 0x11;
    reserve.Data = {1, 2, 3, 4, 5, 6, 7, 8};
    ByteWriter writer;
    WriteReserve(reserve, writer);
    // With an empty text, the data starts at offset 12, after the 4-byte text count and the two
    // 4-byte values, and the flag byte follows at 20.
    QCOMPARE(writer.data().mid(12, 9), bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 0x11}));
    QCOMPARE(writer.size(), qsizetype(25));
}

void TestRecords::reserveRoundTrip() {
    stcVRKRESERVE reserve;
    reserve.Text = QStringLiteral("Резерв");
    reserve.Value1 = -5;
    reserve.Value2 = 0x01020304;
    reserve.Flag = 0xFE;
    reserve.Data = {9, 8, 7, 6, 5, 4, 3, 2};
    reserve.Values = {-1, 0, 70000};
    ByteWriter writer;
    WriteReserve(reserve, writer);
    // The 43 bytes are the text count, six converted text bytes, Value1, Value2, eight data bytes,
    // the flag, the count of values and three 4-byte values.
    QCOMPARE(writer.size(), qsizetype(4 + 6 + 4 + 4 + 8 + 1 + 4 + 12));
    // Little-endian integers: Value2 right after the text.
    QCOMPARE(writer.data().mid(14, 4), bytesOf({4, 3, 2, 1}));

    stcVRKRESERVE read;
    ByteReader reader(writer.data());
    ReadReserve(read, reader);
    QVERIFY(reader.atEnd());
    QCOMPARE(read.Text, reserve.Text);
    QCOMPARE(read.Value1, reserve.Value1);
    QCOMPARE(read.Value2, reserve.Value2);
    QCOMPARE(read.Flag, reserve.Flag);
    QVERIFY(read.Data == reserve.Data);
    QVERIFY(read.Values == reserve.Values);
}

void TestRecords::reserveRefusesBadCounts_data() {
    QTest::addColumn<QByteArray>("bytes");
    // 21 zero bytes cover an empty text, both values, the data and the flag, so the next four
    // bytes are the count of values.
    QByteArray head(21, '\0');
    // Four 0xFF bytes read as the little-endian int -1.
    QTest::newRow("negative count of values") << head + bytesOf({0xFF, 0xFF, 0xFF, 0xFF});
    // A count of 3 is followed by only one 4-byte value.
    QTest::newRow("more values than remain") << head + bytesOf({3, 0, 0, 0, 1, 0, 0, 0});
    // Twenty bytes end just before the flag byte.
    QTest::newRow("ends inside the block") << QByteArray(20, '\0');
    // A text count of 50 claims more than the 21 bytes that follow it.
    QTest::newRow("text count past the end") << bytesOf({50, 0, 0, 0}) + QByteArray(21, '\0');
}

void TestRecords::reserveRefusesBadCounts() {
    QFETCH(QByteArray, bytes);
    stcVRKRESERVE read;
    // The reader gets a file name so the catch below can check that the name appears in the error
    // message.
    ByteReader reader(bytes, QStringLiteral("archive.avrk"));
    try {
        ReadReserve(read, reader);
        QFAIL("a damaged reserve block was accepted");
    } catch (const VrkError& e) {
        QVERIFY(e.message().contains(QStringLiteral("archive.avrk")));
    }
}

void TestRecords::countedTexts() {
    ByteWriter writer;
    // An empty text is written as a lone 4-byte zero count.
    StreamWriteText(QString(), writer);
    QCOMPARE(writer.data(), QByteArray(4, '\0'));

    StreamWriteText(QStringLiteral("Скважина 5"), writer);
    StreamWriteAnsi(QByteArray("\x01\xFF", 2), writer);
    StreamWriteInt(-2, writer);
    // The count is the number of converted bytes, one per Cyrillic letter.
    QCOMPARE(writer.data().mid(4, 4), bytesOf({10, 0, 0, 0}));
    QCOMPARE(writer.data().mid(8, 1), bytesOf({0xD1}));

    ByteReader reader(writer.data());
    QString text = QStringLiteral("x");
    StreamReadText(text, reader);
    QVERIFY(text.isEmpty());
    StreamReadText(text, reader);
    QCOMPARE(text, QStringLiteral("Скважина 5"));
    QByteArray bytes;
    StreamReadAnsi(bytes, reader);
    QCOMPARE(bytes, QByteArray("\x01\xFF", 2));
    QCOMPARE(StreamReadInt(reader), -2);
    QVERIFY(reader.atEnd());

    // A negative count gives an empty text and consumes only the count.
    const QByteArray negative = bytesOf({0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0});
    ByteReader negativeReader(negative);
    bytes = "old";
    StreamReadAnsi(bytes, negativeReader);
    QVERIFY(bytes.isEmpty());
    QCOMPARE(StreamReadInt(negativeReader), 7);
}

void TestRecords::textCountClaimingTooMuchIsRefused() {
    // Read little-endian, the count bytes give 0x7F000000, far more than the two bytes that
    // follow, so the read must throw VrkError.
    const QByteArray data = bytesOf({0x00, 0x00, 0x00, 0x7F, 'a', 'b'});
    ByteReader reader(data);
    QString text;
    QVERIFY_THROWS_EXCEPTION(VrkError, StreamReadText(text, reader));
    // Three bytes are one short of an int.
    ByteReader shortInt(QByteArray(3, '\0'));
    QVERIFY_THROWS_EXCEPTION(VrkError, StreamReadInt(shortInt));
}

void TestRecords::cp1251RoundTrip() {
    QByteArray all;
    // All 256 byte values must map to a character and back unchanged.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Later, a character outside the 16-bit range, held as two UTF-16 units, still yields a single
    // "?".
    QCOMPARE(Cp1251::fromUnicode(Cp1251::toUnicode(all)), all);
    QCOMPARE(Cp1251::toUnicode(QByteArray("\xC0\xFF\xA8\xB8\xB9")), QStringLiteral("АяЁё№"));
    QCOMPARE(Cp1251::fromUnicode(QStringLiteral("a€b")), QByteArray("a\x88"
                                                                    "b"));
    // Characters the code page cannot hold become "?", one per character.
    QCOMPARE(Cp1251::fromUnicode(QStringLiteral("中x") + QString::fromUcs4(U"\U0001F600")),
             QByteArray("?x?"));
}

void TestRecords::dateToText_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    // Mode 1 writes the day, a three-letter month and the year right-aligned in four places, while
    // any other mode gives zero-padded dd.mm.yyyy. A month outside 1 to 12, including 0, shows as
    // ---.
    QTest::newRow("mode 1") << 2017 << 8 << 9 << 1 << QStringLiteral("09 авг 2017");
    QTest::newRow("mode 0") << 2017 << 8 << 9 << 0 << QStringLiteral("09.08.2017");
    QTest::newRow("other mode") << 2017 << 8 << 9 << 7 << QStringLiteral("09.08.2017");
    QTest::newRow("May genitive") << 2020 << 5 << 1 << 1 << QStringLiteral("01 мая 2020");
    QTest::newRow("December") << 2020 << 12 << 31 << 1 << QStringLiteral("31 дек 2020");
    QTest::newRow("zero date mode 1") << 0 << 0 << 0 << 1 << QStringLiteral("00 ---    0");
    QTest::newRow("zero date mode 0") << 0 << 0 << 0 << 0 << QStringLiteral("00.00.0000");
    QTest::newRow("month 13") << 2099 << 13 << 31 << 1 << QStringLiteral("31 --- 2099");
    QTest::newRow("month 255") << 2099 << 255 << 1 << 1 << QStringLiteral("01 --- 2099");
    QTest::newRow("short year") << 17 << 3 << 4 << 1 << QStringLiteral("04 мар   17");
}

void TestRecords::dateToText() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, mode);
    QFETCH(QString, text);
    const stcVRKDATE date{uint16_t(year), uint8_t(month), uint8_t(day)};
    // DateToText returns Cp1251 bytes, so the expected text is converted before comparing, and the
    // bytes are also decoded back.
    const QByteArray bytes = DateToText(date, uint8_t(mode));
    QCOMPARE(bytes, Cp1251::fromUnicode(text));
    QCOMPARE(Cp1251::toUnicode(bytes), text);
}

void TestRecords::timeToText() {
    // A null time gives an empty array, and a default time formats as midnight.
    QCOMPARE(TimeToText(nullptr), QByteArray());
    const stcVRKTIME midnight;
    QCOMPARE(TimeToText(&midnight), QByteArray("00:00:00"));
    const stcVRKTIME time{10, 20, 30};
    QCOMPARE(TimeToText(&time), QByteArray("10:20:30"));
}

void TestRecords::comparisons_data() {
    QTest::addColumn<QList<int>>("a"); // year, month, day, hour, minute, second
    QTest::addColumn<QList<int>>("b");
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("dateTime");
    // A result of 0 means a is earlier, 1 equal and 2 later. The date column compares dates only;
    // the dateTime column compares dates and then times.
    QTest::newRow("equal") << QList<int>{2017, 8, 9, 10, 0, 0} << QList<int>{2017, 8, 9, 10, 0, 0} << 1 << 1;
    QTest::newRow("earlier time") << QList<int>{2017, 8, 9, 9, 59, 59} << QList<int>{2017, 8, 9, 10, 0, 0}
                                  << 1 << 0;
    QTest::newRow("later second") << QList<int>{2017, 8, 9, 10, 0, 1} << QList<int>{2017, 8, 9, 10, 0, 0} << 1
                                  << 2;
    QTest::newRow("year wins over month")
        << QList<int>{2016, 12, 31, 23, 0, 0} << QList<int>{2017, 1, 1, 0, 0, 0} << 0 << 0;
    QTest::newRow("later month") << QList<int>{2017, 9, 1, 0, 0, 0} << QList<int>{2017, 8, 31, 23, 0, 0} << 2
                                 << 2;
    QTest::newRow("later day, earlier time")
        << QList<int>{2017, 8, 10, 0, 0, 0} << QList<int>{2017, 8, 9, 23, 59, 59} << 2 << 2;
    // Year 65535 and month 200 must compare as large unsigned values, later than year 1.
    QTest::newRow("unsigned fields") << QList<int>{65535, 200, 1, 0, 0, 0} << QList<int>{1, 1, 1, 0, 0, 0}
                                     << 2 << 2;
}

void TestRecords::comparisons() {
    QFETCH(QList<int>, a);
    QFETCH(QList<int>, b);
    QFETCH(int, date);
    QFETCH(int, dateTime);
    const stcVRKDATE da{uint16_t(a[0]), uint8_t(a[1]), uint8_t(a[2])};
    const stcVRKDATE db{uint16_t(b[0]), uint8_t(b[1]), uint8_t(b[2])};
    const stcVRKTIME ta{uint8_t(a[3]), uint8_t(a[4]), uint8_t(a[5])};
    const stcVRKTIME tb{uint8_t(b[3]), uint8_t(b[4]), uint8_t(b[5])};
    QCOMPARE(CompareDate(da, db), date);
    // Swapping the arguments must mirror the result: 0 and 2 trade places and 1 stays.
    QCOMPARE(CompareDate(db, da), 2 - date);
    QCOMPARE(CompareDateTime(da, ta, db, tb), dateTime);
    QCOMPARE(CompareDateTime(db, tb, da, ta), 2 - dateTime);
    QCOMPARE(CompareTime(ta, ta), 1);
}

void TestRecords::timeStampConversion_data() {
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("day");
    QTest::addColumn<QList<int>>("expected"); // year, month, day, hour, minute, second
    QTest::addColumn<double>("dateTime");
    // A stamp counts milliseconds into the day and days from day 1, while the date-time double
    // counts days from 30 December 1899 with the time as a fraction. For example, 736550 - 693594
    // = 42956 days. 37230500 ms is 10:20:30.5, whose seconds field is 30.
    QTest::newRow("9 August 2017") << 37230500 << 736550 << QList<int>{2017, 8, 9, 10, 20, 30}
                                   << 42956 + 37230500.0 / 86400000;
    QTest::newRow("date-time epoch") << 0 << 693594 << QList<int>{1899, 12, 30, 0, 0, 0} << 0.0;
    // Day 1 lies 693593 days before the epoch. Its time is subtracted along with the whole part,
    // which gives a value just above -693594.
    QTest::newRow("day 1") << 86399999 << 1 << QList<int>{1, 1, 1, 23, 59, 59}
                           << -693593 - 86399999.0 / 86400000;
    // 730179 - 693594 = 36585 days, and 3600000 ms is 1/24 of a day.
    QTest::newRow("leap day 2000") << 3600000 << 730179 << QList<int>{2000, 2, 29, 1, 0, 0}
                                   << 36585 + 1.0 / 24;
}

void TestRecords::timeStampConversion() {
    QFETCH(int, ms);
    QFETCH(int, day);
    QFETCH(QList<int>, expected);
    QFETCH(double, dateTime);
    const TTimeStamp stamp{ms, day};
    QCOMPARE(MakeDateTime(stamp), dateTime);
    stcVRKDATE date;
    stcVRKTIME time;
    TimeStampToDateAndTime(date, time, stamp);
    QCOMPARE(QList<int>({date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second}), expected);
    // Decoding the date-time gives the same fields.
    stcVRKDATE date2;
    stcVRKTIME time2;
    DateTimeToDateAndTime(date2, time2, MakeDateTime(stamp));
    QCOMPARE(QList<int>({date2.Year, date2.Month, date2.Day, time2.Hour, time2.Minute, time2.Second}),
             expected);
}

void TestRecords::invalidTimeStampsAreRefused_data() {
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("day");
    // Milliseconds must lie in 0 to 86399999 and the day must be at least 1; each row breaks one
    // bound.
    QTest::newRow("negative milliseconds") << -1 << 736550;
    QTest::newRow("a whole day of milliseconds") << 86400000 << 736550;
    QTest::newRow("day 0") << 0 << 0;
    QTest::newRow("negative day") << 0 << -5;
}

void TestRecords::invalidTimeStampsAreRefused() {
    QFETCH(int, ms);
    QFETCH(int, day);
    const TTimeStamp stamp{ms, day};
    // An invalid stamp must be reported by IsValidTimeStamp and must make both conversions throw
    // VrkError.
    QVERIFY(!IsValidTimeStamp(stamp));
    QVERIFY_THROWS_EXCEPTION(VrkError, MakeDateTime(stamp));
    stcVRKDATE date;
    stcVRKTIME time;
    QVERIFY_THROWS_EXCEPTION(VrkError, TimeStampToDateAndTime(date, time, stamp));
}

void TestRecords::dateTimeRoundsToTheMillisecond() {
    // A fraction of a millisecond before 10:20:31 is 10:20:31.
    const double justBefore = 42956 + (37231000.0 - 0.3) / 86400000;
    stcVRKDATE date;
    stcVRKTIME time;
    // 37230999.7 ms rounds to 37231000 ms, which is 10:20:31; cutting the fraction off would give
    // 10:20:30.
    DateTimeToDateAndTime(date, time, justBefore);
    QCOMPARE(int(time.Second), 31);
    // Just before midnight rolls over to the next day.
    DateTimeToDateAndTime(date, time, 42956 + (86400000.0 - 0.2) / 86400000);
    QCOMPARE(QList<int>({date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second}),
             QList<int>({2017, 8, 10, 0, 0, 0}));

    stcVRKDATE onlyDate{1, 1, 1};
    // A fraction of .5 is noon. DateTimeToDate fills only the date, and DateTimeToTime only the
    // time.
    DateTimeToDate(42956.5, onlyDate);
    QCOMPARE(QList<int>({onlyDate.Year, onlyDate.Month, onlyDate.Day}), QList<int>({2017, 8, 9}));
    stcVRKTIME onlyTime;
    DateTimeToTime(42956.5, onlyTime);
    QCOMPARE(QList<int>({onlyTime.Hour, onlyTime.Minute, onlyTime.Second}), QList<int>({12, 0, 0}));
}

void TestRecords::dateTimeBeforeEpoch() {
    // Before 30 December 1899 the whole part counts the days back and the fraction the time forward.
    stcVRKDATE date;
    stcVRKTIME time;
    // For -1.25, the whole part -1 moves back one day to 29 December, and the 0.25 fraction is
    // read as 06:00 forward from that midnight. A NaN is refused with VrkError.
    DateTimeToDateAndTime(date, time, -1.25);
    QCOMPARE(QList<int>({date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second}),
             QList<int>({1899, 12, 29, 6, 0, 0}));
    QVERIFY_THROWS_EXCEPTION(VrkError, DateTimeToDateAndTime(date, time, qQNaN()));
}

void TestRecords::trimNumberText_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");
    // Most rows drop trailing zeros after a point or comma, and the separator too when nothing is
    // left after it. Blanks and control characters around the text are trimmed. A text without a
    // separator, such as 100, keeps its zeros.
    QTest::newRow("12.500") << "12.500"
                            << "12.5";
    QTest::newRow("12.000") << "12.000"
                            << "12";
    QTest::newRow("3,250") << "3,250"
                           << "3,25";
    QTest::newRow("0.0") << "0.0"
                         << "0";
    QTest::newRow("5.") << "5."
                        << "5";
    QTest::newRow("100") << "100"
                         << "100";
    QTest::newRow(" 120 ") << " 120 "
                           << "120";
    QTest::newRow(".000") << ".000"
                          << "";
    QTest::newRow("1.50 and a blank") << "1.50 "
                                      << "1.50";
    QTest::newRow("-0,10") << "-0,10"
                           << "-0,1";
    QTest::newRow("tab and controls") << "\t7,0\x01"
                                      << "7,0";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRecords::trimNumberText() {
    QFETCH(QString, input);
    QFETCH(QString, result);
    QCOMPARE(TrimNumberText(input), result);
}

void TestRecords::minAndMax() {
    // An empty or negative count gives 0 for both minimum and maximum. Otherwise only the first
    // count elements are scanned, so a count of 3 over {3, -2, -2, 7} gives a maximum of 3.
    QCOMPARE(MinOfInts(nullptr, 0), 0);
    QCOMPARE(MaxOfInts(nullptr, -3), 0);
    const int32_t one[] = {-5};
    QCOMPARE(MinOfInts(one, 1), -5);
    QCOMPARE(MaxOfInts(one, 1), -5);
    const int32_t four[] = {3, -2, -2, 7};
    QCOMPARE(MinOfInts(four, 4), -2);
    QCOMPARE(MaxOfInts(four, 4), 7);
    QCOMPARE(MaxOfInts(four, 3), 3);
    const double doubles[] = {0.5, -1.5, 2.25};
    QCOMPARE(MinOfDoubles(doubles, 3), -1.5);
    QCOMPARE(MaxOfDoubles(doubles, 3), 2.25);
    QCOMPARE(MinOfDoubles(doubles, 0), 0.0);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
