/*
 * Builds SQLite files through the sqlite3 C API and loads them with KorDataBase, checking the
 * points, channels and log lines it reads, how it turns date, time and value texts into numbers,
 * and how it handles broken, crafted or oversized tables. Each test writes a fresh file into a
 * temporary folder. ReadCounter installs a default SQLite VFS that tallies the bytes read from
 * main database files, so a test can bound how much reading one Load does. As the comparisons
 * show, Count(0), Count(1) and Count(2) give the numbers of points, channels and log lines.
 */
#include "kordatabase.h"
#include "vrkerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Tables inf and data with one channel "v", and a log of two lines.
const char* const OneChannelSql = "CREATE TABLE inf(alias, name, unit);"
                                  "INSERT INTO inf VALUES('v', 'Нагрузка', 'тс');"
                                  "CREATE TABLE data(date, time, v);"
                                  "CREATE TABLE log(date, time, text);"
                                  "INSERT INTO log VALUES('09.08.2017', '10:20:30', 'Начало');"
                                  "INSERT INTO log VALUES('10.08.2017', '11:00:00', 'Конец');";

// sqlite3_open creates the file if it is missing. The error text is copied and the connection
// closed before the check, so a failing statement still frees the message and the connection.
void execSql(const QString& path, const QByteArray& sql) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const QByteArray message = error ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, message.constData());
}

// An empty result means Load threw no VrkError, whether it returned true or false.
QString errorOf(KorDataBase& base, const QString& path) {
    try {
        base.Load(path);
    } catch (const VrkError& error) {
        return error.message();
    }
    return QString();
}

// The point is owned by the unique_ptr in base.Points; the returned pointer stays valid while base
// keeps that element.
stc_point* pointWith(KorDataBase& base, const QByteArray& date, const QByteArray& time) {
    auto point = std::make_unique<stc_point>();
    point->date = date;
    point->time = time;
    base.Points.push_back(std::move(point));
    return base.Points.back().get();
}

// Counts the bytes SQLite reads from main database files, through a default VFS that hands every call to
// the one it replaces; a reader that reads a table once per channel reads many times the file.
class ReadCounter {
public:
    // Copies the current default VFS and changes only its name and xOpen, then registers the copy
    // as the new default, so connections that open with the default VFS go through open below.
    // Bytes is reset here; the counters are static, so only one ReadCounter should exist at a
    // time.
    ReadCounter() {
        Real = sqlite3_vfs_find(nullptr);
        Counting = *Real;
        Counting.zName = "vrkreadcounter";
        Counting.xOpen = open;
        Bytes = 0;
        sqlite3_vfs_register(&Counting, 1);
    }
    // Unregistering stops the counting for connections opened afterwards.
    ~ReadCounter() { sqlite3_vfs_unregister(&Counting); }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;

    static qint64 bytes() { return Bytes; }

private:
    // Opens through the real VFS first; only a successful open of a main database file gets its
    // method table swapped, so journal and WAL reads are not counted.
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = Real->xOpen(Real, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
            RealMethods = file->pMethods;
            Methods = *RealMethods;
            Methods.xRead = read;
            file->pMethods = &Methods;
        }
        return rc;
    }
    // Adds the requested amount before the real read, so a read that fails or comes up short still
    // counts in full.
    static int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
        Bytes += amount;
        return RealMethods->xRead(file, buffer, amount, offset);
    }

    static inline sqlite3_vfs* Real = nullptr;
    static inline sqlite3_vfs Counting{};
    static inline const sqlite3_io_methods* RealMethods = nullptr;
    static inline sqlite3_io_methods Methods{};
    static inline qint64 Bytes = 0;
};

// The numbers 1 to count as rows of column i.
QByteArray numbers(int count) {
    // Only the recursive prefix: the caller appends a SELECT ... FROM n. For example numbers(3)
    // followed by "SELECT i FROM n" yields 1, 2 and 3.
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           QByteArray::number(count) + ") ";
}

} // namespace

class TestKorDataBase : public QObject {
    Q_OBJECT

private slots:
    void loadsPointsValuesAndLog();
    void indexesOutsideTheLists();
    void channelColours();
    void unopenableDatabase_data();
    void unopenableDatabase();
    void fileThatIsNoDatabase();
    void databaseWithoutLog();
    void aliasesAreQuotedIdentifiers();
    void missingColumnKeepsValuesNull();
    void moreAndFewerRowsThanPoints();
    void valueTexts_data();
    void valueTexts();
    void badDateEndsTheLoad();
    void equalAliases();
    void dateAndTimeTexts_data();
    void dateAndTimeTexts();
    void loadReplacesEarlierLoad();
    void onlyPlainTablesAreRead_data();
    void onlyPlainTablesAreRead();
    void databaseIsNeverWritten();
    void craftedTablesTakeBoundedWork_data();
    void craftedTablesTakeBoundedWork();

private:
    QTemporaryDir Dir;
    // Each call gives a new name (db1.sqlite, db2.sqlite, ...), so tests that run in the same
    // object never share a file.
    QString newPath() { return Dir.filePath(QStringLiteral("db%1.sqlite").arg(++Files)); }
    int Files = 0;
};

void TestKorDataBase::loadsPointsValuesAndLog() {
    const QString path = newPath();
    execSql(path, QByteArray(OneChannelSql) + "INSERT INTO data VALUES('09.08.2017', '10:20:30', '12.5');"
                                              "INSERT INTO data VALUES('10.08.2017', '00:00:00', 7);");
    KorDataBase base;
    // '12.5' is stored as text and 7 as an integer; both come back as doubles below.
    QVERIFY(base.Load(path));
    QCOMPARE(base.FileName, path);
    // Load leaves no connection open once it returns.
    QCOMPARE(base.Db, nullptr);
    QCOMPARE(base.Count(0), 2);
    QCOMPARE(base.Count(1), 1);
    QCOMPARE(base.Count(2), 2);
    QCOMPARE(base.Count(3), 0);

    const stc_point& point = *base.Points[0];
    QCOMPARE(point.date, QByteArray("09.08.2017"));
    QCOMPARE(point.time, QByteArray("10:20:30"));
    // 09.08.2017 is day 42956 and 10:20:30 is second 37230; the sort key is 42956 * 100000 +
    // 37230.
    QCOMPARE(point.dateTime, 42956.0 + 37230.0 / 86400.0);
    QCOMPARE(point.sortKey, Q_INT64_C(4295637230));
    QCOMPARE(base.GetPointDateTime(0), point.dateTime);
    // Midnight adds no fraction, so the next day is exactly 42957.0 and its key ends in five
    // zeros.
    QCOMPARE(base.GetPointDateTime(1), 42957.0);
    QCOMPARE(base.Points[1]->sortKey, Q_INT64_C(4295700000));

    stc_channel* channel = base.GetChannel(0);
    QVERIFY(channel);
    QCOMPARE(base.FindChannel("v"), channel);
    // FindChannel matches aliases case-sensitively.
    QCOMPARE(base.FindChannel("V"), nullptr);
    QCOMPARE(channel->name, QByteArray("Нагрузка"));
    QCOMPARE(channel->unit, QByteArray("тс"));
    QCOMPARE(channel->unitShown, QByteArray("тс"));
    QCOMPARE(channel->flag, uint8_t(0));
    QVERIFY(channel->values);
    QCOMPARE(*channel->values, std::vector<double>({12.5, 7.0}));

    QCOMPARE(base.Log[1]->date, QByteArray("10.08.2017"));
    QCOMPARE(base.Log[1]->time, QByteArray("11:00:00"));
    QCOMPARE(base.Log[1]->text, QByteArray("Конец"));
}

void TestKorDataBase::indexesOutsideTheLists() {
    const QString path = newPath();
    execSql(path, QByteArray(OneChannelSql) + "INSERT INTO data VALUES('09.08.2017', '10:20:30', 1);");
    KorDataBase base;
    QVERIFY(base.Load(path));
    QCOMPARE(base.GetChannel(-1), nullptr);
    QCOMPARE(base.GetChannel(base.Count(1)), nullptr);
    // Indexes outside the lists give a null channel or a time of 0.0 instead of failing.
    QCOMPARE(base.GetPointDateTime(-1), 0.0);
    QCOMPARE(base.GetPointDateTime(base.Count(0)), 0.0);
    QCOMPARE(base.FindChannel("w"), nullptr);
}

void TestKorDataBase::channelColours() {
    const QString path = newPath();
    // The data table has no column for any alias; Load still succeeds and lists all twelve
    // channels.
    QByteArray sql = "CREATE TABLE inf(alias, name, unit); CREATE TABLE data(date, time);";
    for (int i = 0; i < 12; ++i)
        sql += "INSERT INTO inf VALUES('c" + QByteArray::number(i) + "', '', '');";
    execSql(path, sql);
    KorDataBase base;
    QVERIFY(base.Load(path));
    // Twelve channels over an eleven-colour cycle: channel 11 wraps round to the colour of channel
    // 0.
    const std::vector<uint32_t> expected = {0x0000FF, 0x008000, 0xFF0000, 0x800000, 0x00FF00, 0x808080,
                                            0xC0C0C0, 0x800080, 0x008080, 0x808000, 0x00FFFF, 0x0000FF};
    QCOMPARE(base.Count(1), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(base.GetChannel(i)->alias, "c" + QByteArray::number(i));
        QCOMPARE(base.GetChannel(i)->color, expected[size_t(i)]);
    }
    // The position is taken as unsigned: 4294967295 mod 11 is 3.
    QCOMPARE(ChannelColor(-1), ChannelColor(3));
}

void TestKorDataBase::unopenableDatabase_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << Dir.filePath(QStringLiteral("missing.sqlite"));
    QTest::newRow("folder") << Dir.path();
    QTest::newRow("empty path") << QString();
}

void TestKorDataBase::unopenableDatabase() {
    QFETCH(QString, path);
    const bool existed = QFileInfo::exists(path);
    KorDataBase base;
    // Load reports these as false without throwing and leaves every list empty.
    QVERIFY(!base.Load(path));
    for (int kind = 0; kind < 3; ++kind)
        QCOMPARE(base.Count(kind), 0);
    QCOMPARE(base.Db, nullptr);
    // A missing path stays missing, so a failed Load creates no file.
    QCOMPARE(QFileInfo::exists(path), existed);
}

void TestKorDataBase::fileThatIsNoDatabase() {
    const QString path = newPath();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    KorDataBase base;
    // A file that is not a database loads as true with nothing in it, and its size is unchanged.
    QVERIFY(base.Load(path));
    for (int kind = 0; kind < 3; ++kind)
        QCOMPARE(base.Count(kind), 0);
    QCOMPARE(file.size(), 4096);
}

void TestKorDataBase::databaseWithoutLog() {
    const QString path = newPath();
    execSql(path, "CREATE TABLE inf(alias, name, unit); INSERT INTO inf VALUES('v', 'n', 'u');"
                  "CREATE TABLE data(date, time, v); INSERT INTO data VALUES('09.08.2017', '10:20:30', 3);");
    KorDataBase base;
    QVERIFY(base.Load(path));
    QCOMPARE(base.Count(0), 1);
    QCOMPARE(base.Count(1), 1);
    // A missing log table is not an error; the log just stays empty.
    QCOMPARE(base.Count(2), 0);
    QCOMPARE(*base.GetChannel(0)->values, std::vector<double>({3.0}));
}

void TestKorDataBase::aliasesAreQuotedIdentifiers() {
    const QString path = newPath();
    // Aliases are used as quoted column names: the double quote inside q"uote is doubled in SQL,
    // and the third alias, SQL text included, names no column at all.
    execSql(path, "CREATE TABLE inf(alias, name, unit);"
                  "INSERT INTO inf VALUES('a b', '', ''), ('q\"uote', '', ''),"
                  " ('v FROM data; DROP TABLE data; --', '', '');"
                  "CREATE TABLE data(date, time, \"a b\", \"q\"\"uote\", v);"
                  "INSERT INTO data VALUES('09.08.2017', '10:20:30', 1.5, 2.5, 3.5);");
    KorDataBase base;
    QVERIFY(base.Load(path));
    QCOMPARE(*base.FindChannel("a b")->values, std::vector<double>({1.5}));
    QCOMPARE(*base.FindChannel("q\"uote")->values, std::vector<double>({2.5}));
    // The alias holding SQL text matches no column, so that channel gets no values, and the second
    // Load still finds the data row.
    QVERIFY(!base.GetChannel(2)->values);
    QVERIFY(base.Load(path));
    QCOMPARE(base.Count(0), 1);
}

void TestKorDataBase::missingColumnKeepsValuesNull() {
    const QString path = newPath();
    execSql(path, "CREATE TABLE inf(alias, name, unit);"
                  "INSERT INTO inf VALUES('a', '', ''), ('absent', '', ''), ('b', '', '');"
                  "CREATE TABLE data(date, time, a, b);"
                  "INSERT INTO data VALUES('09.08.2017', '10:20:30', 1, 2);");
    KorDataBase base;
    QVERIFY(base.Load(path));
    QCOMPARE(*base.GetChannel(0)->values, std::vector<double>({1.0}));
    // A missing column leaves only its own channel's values null; the channels on either side
    // still load.
    QVERIFY(!base.GetChannel(1)->values);
    QCOMPARE(*base.GetChannel(2)->values, std::vector<double>({2.0}));
}

void TestKorDataBase::moreAndFewerRowsThanPoints() {
    // Each step reads the file anew, so rows changed between the steps show both cases.
    const QString path = newPath();
    execSql(path, QByteArray(OneChannelSql) + "INSERT INTO data VALUES('09.08.2017', '10:20:30', 1);"
                                              "INSERT INTO data VALUES('09.08.2017', '10:20:31', 2);"
                                              "INSERT INTO data VALUES('09.08.2017', '10:20:32', 3);");
    KorDataBase base;
    base.FileName = path;
    // Channels and points are loaded in separate steps here, so rows can change before the values
    // are read.
    base.LoadChannels();
    base.LoadPoints();
    QCOMPARE(base.Count(0), 3);

    execSql(path, "INSERT INTO data VALUES('09.08.2017', '10:20:33', 4);");
    base.LoadAllChannelData();
    // The values follow the three points read earlier; the row added afterwards is ignored.
    QCOMPARE(*base.GetChannel(0)->values, std::vector<double>({1.0, 2.0, 3.0}));

    execSql(path, "DELETE FROM data WHERE v >= 2;");
    base.LoadAllChannelData();
    // With only one row left, the points without a row keep 0.0.
    QCOMPARE(*base.GetChannel(0)->values, std::vector<double>({1.0, 0.0, 0.0}));
    QCOMPARE(base.Db, nullptr);
}

void TestKorDataBase::valueTexts_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << QByteArray("'12.5'") << 12.5;
    QTest::newRow("negative") << QByteArray("'-3'") << -3.0;
    QTest::newRow("exponent") << QByteArray("'1e3'") << 1000.0;
    QTest::newRow("integer") << QByteArray("42") << 42.0;
    QTest::newRow("real") << QByteArray("-0.25") << -0.25;
    // Each text must be a whole finite number: NULL, an empty text, a decimal comma, trailing
    // letters, nan and an overflowing exponent all give 0.0.
    QTest::newRow("null") << QByteArray("NULL") << 0.0;
    QTest::newRow("empty") << QByteArray("''") << 0.0;
    QTest::newRow("decimal comma") << QByteArray("'12,5'") << 0.0;
    QTest::newRow("letters") << QByteArray("'abc'") << 0.0;
    QTest::newRow("trailing letters") << QByteArray("'12.5x'") << 0.0;
    QTest::newRow("nan") << QByteArray("'nan'") << 0.0;
    QTest::newRow("overflow") << QByteArray("'1e999'") << 0.0;
}

void TestKorDataBase::valueTexts() {
    QFETCH(QByteArray, value);
    QFETCH(double, expected);
    const QString path = newPath();
    execSql(path,
            QByteArray(OneChannelSql) + "INSERT INTO data VALUES('09.08.2017', '10:20:30', " + value + ");");
    KorDataBase base;
    QVERIFY(base.Load(path));
    QCOMPARE(*base.GetChannel(0)->values, std::vector<double>({expected}));
}

void TestKorDataBase::badDateEndsTheLoad() {
    const QString path = newPath();
    execSql(path, QByteArray(OneChannelSql) + "INSERT INTO data VALUES('09.08.2017', '10:20:30', 1);"
                                              "INSERT INTO data VALUES('32.08.2017', '10:20:31', 2);"
                                              "INSERT INTO data VALUES('09.08.2017', '10:20:32', 3);");
    KorDataBase base;
    // The date 32.08.2017 makes Load throw; the message names both the file and the bad date.
    const QString message = errorOf(base, path);
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("32.08.2017")), qPrintable(message));
    QCOMPARE(base.Db, nullptr);
    QCOMPARE(base.Count(1), 1);
    // All three points were read before the times were computed; only the point before the bad one
    // has its key, and the ones from the bad point on stay at zero.
    QCOMPARE(base.Count(0), 3);
    QCOMPARE(base.Points[0]->sortKey, Q_INT64_C(4295637230));
    for (size_t i = 1; i < 3; ++i) {
        QCOMPARE(base.Points[i]->sortKey, Q_INT64_C(0));
        QCOMPARE(base.Points[i]->dateTime, 0.0);
    }
    // The load stops at the times, so no values and no log lines are read.
    QVERIFY(!base.GetChannel(0)->values);
    QCOMPARE(base.Count(2), 0);
}

void TestKorDataBase::equalAliases() {
    const QString path = newPath();
    execSql(path, "CREATE TABLE inf(alias, name, unit);"
                  "INSERT INTO inf VALUES('v', 'first', 'u1'), ('v', 'second', 'u2');"
                  "CREATE TABLE data(date, time, v); INSERT INTO data VALUES('09.08.2017', '10:20:30', 5);");
    KorDataBase base;
    QVERIFY(base.Load(path));
    const stc_channel* first = base.GetChannel(0);
    const stc_channel* second = base.GetChannel(1);
    // With equal aliases, FindChannel and the values go to the first channel.
    QCOMPARE(base.FindChannel("v"), first);
    QCOMPARE(*first->values, std::vector<double>({5.0}));
    // The first channel's unit ends up as the second row's u2, while its unitShown keeps u1.
    QCOMPARE(first->unit, QByteArray("u2"));
    QCOMPARE(first->unitShown, QByteArray("u1"));
    QVERIFY(!second->values);
    QCOMPARE(second->unit, QByteArray("u2"));
}

void TestKorDataBase::dateAndTimeTexts_data() {
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("dateTime");
    QTest::addColumn<qint64>("sortKey");
    // Expected results come from a day count and seconds into the day, e.g. "one-digit fields"
    // gives 42956 + 3723 / 86400 and the key 42956 * 100000 + 3723 = 4295603723.
    const auto ok = [](const char* name, const char* date, const char* time, double days, int seconds) {
        QTest::newRow(name) << QByteArray(date) << QByteArray(time) << true << days + seconds / 86400.0
                            << qint64(days) * 100000 + seconds;
    };
    const auto bad = [](const char* name, const char* date, const char* time) {
        QTest::newRow(name) << QByteArray(date) << QByteArray(time) << false << 0.0 << qint64(0);
    };
    ok("two-digit fields", "09.08.2017", "10:20:30", 42956, 37230);
    ok("one-digit fields", "9.8.2017", "1:2:3", 42956, 3723);
    ok("no seconds", "09.08.2017", "10:20", 42956, 37200);
    ok("blanks around", " 09.08.2017 ", " 10:20:30 ", 42956, 37230);
    // Day 0 is 30.12.1899 and the last accepted day is 31.12.9999, day 2958465.
    ok("day zero", "30.12.1899", "00:00:00", 0, 0);
    ok("leap day", "29.02.2016", "23:59:59", 42429, 86399);
    ok("last day", "31.12.9999", "00:00:00", 2958465, 0);
    bad("day past month", "31.04.2017", "10:20:30");
    bad("no leap day", "29.02.2017", "10:20:30");
    bad("century no leap", "29.02.1900", "10:20:30");
    bad("day zero of month", "00.08.2017", "10:20:30");
    bad("month 13", "09.13.2017", "10:20:30");
    bad("year zero", "09.08.0000", "10:20:30");
    bad("two-digit year", "09.08.17", "10:20:30");
    bad("slashes", "09/08/2017", "10:20:30");
    bad("dashes", "2017-08-09", "10:20:30");
    bad("three-digit day", "009.08.2017", "10:20:30");
    bad("letters", "ab.cd.efgh", "10:20:30");
    bad("trailing text", "09.08.2017x", "10:20:30");
    bad("sign", "+9.08.2017", "10:20:30");
    bad("empty date", "", "10:20:30");
    bad("hour 24", "09.08.2017", "24:00:00");
    bad("minute 60", "09.08.2017", "10:60:00");
    bad("second 60", "09.08.2017", "10:20:60");
    bad("dots in time", "09.08.2017", "10.20.30");
    bad("four fields", "09.08.2017", "10:20:30:40");
    bad("dangling colon", "09.08.2017", "10:20:");
    bad("hour only", "09.08.2017", "10");
    bad("am pm", "09.08.2017", "10:20:30 PM");
    bad("empty time", "09.08.2017", "");
}

void TestKorDataBase::dateAndTimeTexts() {
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, time);
    QFETCH(bool, valid);
    QFETCH(double, dateTime);
    QFETCH(qint64, sortKey);
    KorDataBase base;
    // A valid point on each side shows where the computation stops: the earlier point always has
    // its key, the later one only when the middle point is valid.
    stc_point* before = pointWith(base, "09.08.2017", "10:20:30");
    stc_point* point = pointWith(base, date, time);
    stc_point* after = pointWith(base, "09.08.2017", "10:20:30");
    bool raised = false;
    try {
        base.ComputePointTimes();
    } catch (const VrkError&) {
        raised = true;
    }
    QCOMPARE(raised, !valid);
    QCOMPARE(before->sortKey, Q_INT64_C(4295637230));
    QCOMPARE(point->dateTime, dateTime);
    QCOMPARE(point->sortKey, sortKey);
    // A bad point stops the computation, so the point after it keeps a zero key.
    QCOMPARE(after->sortKey, valid ? Q_INT64_C(4295637230) : Q_INT64_C(0));
}

void TestKorDataBase::loadReplacesEarlierLoad() {
    const QString path = newPath();
    execSql(path, QByteArray(OneChannelSql) + "INSERT INTO data VALUES('09.08.2017', '10:20:30', 1);");
    KorDataBase base;
    QVERIFY(base.Load(path));
    // A second Load replaces the first instead of appending: one point, one channel, and the two
    // log lines again.
    QVERIFY(base.Load(path));
    QCOMPARE(base.Count(0), 1);
    QCOMPARE(base.Count(1), 1);
    QCOMPARE(base.Count(2), 2);
    QVERIFY(!base.Load(Dir.filePath(QStringLiteral("missing.sqlite"))));
    // A failed Load also empties the lists left by the earlier successful one.
    QCOMPARE(base.Count(0) + base.Count(1) + base.Count(2), 0);
    base.Clear();
    QVERIFY(base.FileName.isEmpty());
}

void TestKorDataBase::onlyPlainTablesAreRead_data() {
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("logLines");
    const QByteArray inf = "CREATE TABLE inf(alias, name, unit); INSERT INTO inf VALUES('v', 'n', 'u');";
    const QByteArray data =
        "CREATE TABLE data(date, time, v); INSERT INTO data VALUES('09.08.2017', '10:20:30', 1);";
    const QByteArray log = "CREATE TABLE log(date, time, text); INSERT INTO log VALUES('', '', 'x');";
    // Each of these files is a few kilobytes; read as it says, it would give rows or texts without end.
    const QByteArray endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";
    // The files are small, but a view or a column computed as it is read could produce endless or
    // huge output; the expected counts show such a table is read as empty while the others load
    // normally.
    QTest::newRow("inf an endless view")
        << "CREATE VIEW inf AS " + endless + "SELECT 'v' AS alias, i AS name, '' AS unit FROM n;" + data + log
        << 1 << 0 << 1;
    QTest::newRow("data a view of a huge text")
        << inf + "CREATE VIEW data AS SELECT hex(zeroblob(400000000)) AS date, '' AS time, 1 AS v;" + log << 0
        << 1 << 1;
    QTest::newRow("log an endless view")
        << inf + data + "CREATE VIEW log AS " + endless + "SELECT '' AS date, '' AS time, i AS text FROM n;"
        << 1 << 1 << 0;
    QTest::newRow("data with a column computed as it is read")
        << inf +
               "CREATE TABLE data(date, time, v AS (hex(zeroblob(1000))));"
               "INSERT INTO data VALUES('09.08.2017', '10:20:30');" +
               log
        << 0 << 1 << 1;
    // Table names in other cases are still found, as SQLite compares table names without regard to
    // case.
    QTest::newRow("tables named in capitals")
        << "CREATE TABLE INF(alias, name, unit); INSERT INTO INF VALUES('v', 'n', 'u');"
           "CREATE TABLE Data(date, time, v); INSERT INTO Data VALUES('09.08.2017', '10:20:30', 1);" +
               log
        << 1 << 1 << 1;
}

void TestKorDataBase::onlyPlainTablesAreRead() {
    QFETCH(QByteArray, sql);
    const QString path = newPath();
    execSql(path, sql);
    KorDataBase base;
    QVERIFY(base.Load(path));
    QTEST(base.Count(0), "points");
    QTEST(base.Count(1), "channels");
    QTEST(base.Count(2), "logLines");
    // A channel gets values exactly when there are points to give them.
    if (base.Count(1) > 0) QCOMPARE(bool(base.GetChannel(0)->values), base.Count(0) > 0);
}

void TestKorDataBase::databaseIsNeverWritten() {
    // A database the recorder left with rows still in its write-ahead log: a connection that may write
    // would move them into the database file as it closes.
    const QString source = newPath();
    const QString path = newPath();
    // The writer stays open while its files are copied, so the row is still only in the
    // write-ahead log when the copy is taken; closing the writer afterwards touches only the
    // source.
    sqlite3* writer = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(source).constData(), &writer), SQLITE_OK);
    QCOMPARE(sqlite3_exec(writer,
                          "PRAGMA journal_mode=WAL; CREATE TABLE inf(alias, name, unit);"
                          "INSERT INTO inf VALUES('v', 'n', 'u'); CREATE TABLE data(date, time, v);"
                          "INSERT INTO data VALUES('09.08.2017', '10:20:30', 4);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QVERIFY(QFile::copy(source, path));
    QVERIFY(QFile::copy(source + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
    sqlite3_close(writer);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    KorDataBase base;
    QVERIFY(base.Load(path));
    // The value 4 exists only in the copied -wal file, so reading it shows that Load saw the log.
    QCOMPARE(*base.GetChannel(0)->values, std::vector<double>({4.0}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // The database file is byte for byte the same and its -wal file is still there after Load.
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
}

void TestKorDataBase::craftedTablesTakeBoundedWork_data() {
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("withValues");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("firstUnit");
    const QByteArray log = "CREATE TABLE log(date, time, text); INSERT INTO log VALUES('', '', 'x');";
    const QByteArray date = "'09.08.2017', '10:20:30'";
    // With date and time, the data table declares 1998 columns.
    const int columns = 1996;
    QByteArray aliases = "CREATE TABLE inf(alias, name, unit);";
    QByteArray declared = "CREATE TABLE data(date, time";
    QByteArray values;
    for (int i = 0; i < columns; ++i) {
        const QByteArray alias = "c" + QByteArray::number(i);
        aliases += "INSERT INTO inf VALUES('" + alias + "', '', '');";
        declared += ", " + alias;
        // Each channel column gets the row number i, so in each of the 20 rows every channel holds
        // its row number, 1 to 20.
        values += ", i";
    }
    QTest::newRow("columns the rows hold") << aliases + declared + "); INSERT INTO data " + numbers(20) +
                                                  "SELECT " + date + values + " FROM n;" + log
                                           << 20 << columns << columns << false << QByteArray();
    // Columns declared after the rows were written: each row holds two values of the 1 998 its table
    // declares, and the zeros of the others would take hundreds of times the file.
    QTest::newRow("columns the rows lack")
        << aliases + "CREATE TABLE data(date, time); INSERT INTO data " + numbers(20000) + "SELECT " + date +
               " FROM n; PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + declared +
               ")' WHERE name = 'data'; PRAGMA writable_schema = OFF;" + log
        << 20000 << columns << 0 << true << QByteArray();
    // Thirty thousand inf rows all name the column v, with units u1 to u30000; only the first
    // channel loads values, and its unit ends up as the last one read.
    QTest::newRow("channels naming one column")
        << "CREATE TABLE inf(alias, name, unit); INSERT INTO inf " + numbers(30000) +
               "SELECT 'v', 'n', 'u' || i FROM n; CREATE TABLE data(date, time, v); INSERT INTO data " +
               numbers(3000) + "SELECT " + date + ", i FROM n;" + log
        << 3000 << 30000 << 1 << false << QByteArray("u30000");
}

void TestKorDataBase::craftedTablesTakeBoundedWork() {
    QFETCH(QByteArray, sql);
    QFETCH(int, points);
    QFETCH(int, withValues);
    QFETCH(bool, refused);
    const QString path = newPath();
    // One transaction keeps writing tens of thousands of rows quick.
    execSql(path, "BEGIN;" + sql + "COMMIT;");
    KorDataBase base;
    // Made after the fixture is written, so only Load's reads are counted.
    const ReadCounter counter;
    const QString message = errorOf(base, path);
    // The refused file still has all its points and channels, but no values and no log lines.
    QCOMPARE(!message.isEmpty(), refused);
    if (refused) QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QCOMPARE(base.Count(0), points);
    QTEST(base.Count(1), "channels");
    QCOMPARE(base.Count(2), refused ? 0 : 1);
    int loaded = 0;
    for (int i = 0; i < base.Count(1); ++i) {
        const stc_channel* channel = base.GetChannel(i);
        if (!channel->values) continue;
        ++loaded;
        QCOMPARE(channel->values->size(), size_t(points));
        for (int k = 0; k < points; ++k)
            QCOMPARE((*channel->values)[size_t(k)], double(k + 1));
    }
    QCOMPARE(loaded, withValues);
    QTEST(base.GetChannel(0)->unit, "firstUnit");
    // The tables inf and log once, data once for the times and once for the values, and the schema of
    // each of the five connections.
    const qint64 size = QFileInfo(path).size();
    // A fixed factor of the file size: per-channel reading of data, or zero-filling absent
    // columns, would exceed it many times over.
    QVERIFY2(ReadCounter::bytes() <= 3 * size,
             qPrintable(QStringLiteral("%1 bytes read of a file of %2").arg(ReadCounter::bytes()).arg(size)));
}

QTEST_GUILESS_MAIN(TestKorDataBase)
#include "tst_kordatabase.moc"
