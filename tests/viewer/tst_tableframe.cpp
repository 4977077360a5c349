/*
 * Checks the table frame TfrmTable, which shows one recording of an archive as a time column
 * followed by one column per channel, and checks its export of the same cells to a
 * semicolon-separated file. Each test builds a TVrkDoc in memory, adds a recording with
 * addRecording or addOneValue, and hands it to the frame with SetFile. The test then reads
 * FormatCell or the view's model, or runs the export command. The save dialog is answered by
 * SaveAnswer and progress reports are caught by ProgressLog; both install themselves on
 * construction and put back the previous handler on destruction. init requires that no progress
 * sink is left over from an earlier test.
 */
#include "commondialogs.h"
#include "cp1251.h"
#include "progress.h"
#include "tfrmtable.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"
#include "vrkerror.h"
#include "vrknumbers.h"
#include "windowscript.h"

#include <QAction>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <climits>
#include <exception>

class TestTableFrame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formatCell_data();
    void formatCell();
    void formatCellMatchesFixedDecimals();
    void absentChannelAndShortChannel();
    void toolBarAndAction();
    void columnsAndCaptions();
    void cellsAreFormattedOnRequest();
    void csvFileOfTwoChannels();
    void csvWithoutSamplesOrChannels();
    void csvCellsAreTheTableCells();
    void csvAsksForTheFileOnce();
    void cancelWritesNothing();
    void progressPositionsThenHideBeforeWriting();
    void unwritableFileRaisesError();
    void failedExportFromItsButtonShowsItsMessage();
};

namespace {

// Keeps every progress report while installed.
struct ProgressReport {
    QString Text; // empty for a hide
    int Maximum = 0;
    int Position = 0;
    // Filled only for a hide: whether the target file was already on disk when progress was
    // hidden.
    bool TargetExisted = false;
};

// Installs itself as the progress sink for its lifetime and restores the previous sink on
// destruction, so instances nest and must end in reverse order of creation.
class ProgressLog : public ProgressSink {
public:
    explicit ProgressLog(QString target = QString()) : Target(std::move(target)) {
        Previous = Progress::Install(this);
    }
    ~ProgressLog() override { Progress::Install(Previous); }
    // Keeps the text, maximum and position of each report; the unnamed second argument is not
    // recorded.
    void ShowProgress(const QString& text, int, int maximum, int position) override {
        Reports.append({text, maximum, position, false});
    }
    void HideProgress() override {
        // The existence check and the copy of the file's bytes are taken at the moment of hiding,
        // so a test can see what was on disk before the export wrote its text.
        Reports.append({QString(), 0, 0, QFileInfo::exists(Target)});
        if (!Target.isEmpty()) TargetAtHide = readAll(Target);
    }
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        // Returns an empty array when the file cannot be opened, which the tests also use for a
        // file that was never created.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QList<ProgressReport> Reports;
    // Stays empty unless a target was given and a hide happened.
    QByteArray TargetAtHide;

private:
    QString Target;
    // The sink installed before this one; the destructor puts it back.
    ProgressSink* Previous;
};

// Field order matters because fixtures are brace-initialised as name, unit, id, scale, type,
// samples: {"Глубина", "м", 1, 100, 7, {1234}} means id 1, scale 100, type 7.
struct ChannelFixture {
    QString Name;
    QString Unit;
    int32_t Id = 1;
    int32_t Scale = 1;
    int32_t Type = 0;
    std::vector<int32_t> Samples;
};

// A recording of the archive with one sample per time and the given channels.
TVrkFile* addRecording(TVrkDoc& doc, const std::vector<stcVRKTIME>& times,
                       const std::vector<ChannelFixture>& fixtures) {
    // The file is built against doc and then moved into doc.Files, so the returned pointer stays
    // valid as long as doc lives.
    auto file = std::make_unique<TVrkFile>(&doc);
    file->DisplayName = QStringLiteral("09 авг 2017 08:05:09");
    // The times decide the rows; a channel may hold fewer samples than there are times.
    file->Times = times;
    for (const ChannelFixture& fixture : fixtures) {
        auto channel = std::make_unique<TVrkChannel>(file.get());
        channel->Name = fixture.Name;
        channel->Unit = fixture.Unit;
        channel->Id = fixture.Id;
        channel->Scale = fixture.Scale;
        channel->Type = fixture.Type;
        channel->Samples.assign(fixture.Samples.begin(), fixture.Samples.end());
        file->Channels.push_back(std::move(channel));
    }
    doc.Files.push_back(std::move(file));
    return doc.Files.back().get();
}

TVrkFile* addOneValue(TVrkDoc& doc, int32_t type, int32_t id, int32_t scale, int32_t raw) {
    // One row at 08:05:09 and one channel with an empty unit holding raw; the fault-word tests
    // vary type, id and scale through it.
    return addRecording(doc, {{8, 5, 9}}, {{QStringLiteral("К"), QString(), id, scale, type, {raw}}});
}

QByteArray ansi(const QString& text) {
    // The CSV is written in CP1251, so expected text is converted the same way before bytes are
    // compared.
    return Cp1251::fromUnicode(text);
}

// Answers the save dialog with a path, or cancels it for an empty one, and keeps what was asked.
struct SaveAnswer {
    explicit SaveAnswer(const QString& path) {
        // The lambda captures this, so the object must stay where it was built; Requests grows
        // with each dialog the frame asks for.
        Previous = CommonDialogs::SetAnswerer([this, path](const CommonDialogs::Request& request) {
            Requests.append(request);
            CommonDialogs::Answer answer;
            // An empty path answers as a cancel.
            answer.Accepted = !path.isEmpty();
            if (answer.Accepted) answer.Paths = QStringList{path};
            return answer;
        });
    }
    ~SaveAnswer() { CommonDialogs::SetAnswerer(Previous); }
    QList<CommonDialogs::Request> Requests;
    CommonDialogs::Answerer Previous;
};

QByteArray exportCsv(TVrkFile* file, const QString& path) {
    // A fresh frame for each export; the answerer is installed after SetFile and removed when the
    // function returns.
    TfrmTable frame;
    frame.SetFile(file);
    SaveAnswer answer(path);
    frame.aCSVExport->trigger();
    // Empty when nothing was written.
    return ProgressLog::readAll(path);
}

} // namespace

void TestTableFrame::init() {
    // A sink still installed means an earlier ProgressLog did not restore its predecessor.
    QVERIFY(!Progress::Installed());
}

void TestTableFrame::cleanup() {
    // Clears any answerer a test left behind.
    CommonDialogs::SetAnswerer({});
}

void TestTableFrame::formatCell_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("text");

    // For type 1 and id 12, only the raw values -32703 to -32701 become words; the neighbours on
    // either side stay numbers.
    QTest::newRow("id 12 -32703") << 1 << 12 << 1 << -32703 << "Обрыв";
    QTest::newRow("id 12 -32702") << 1 << 12 << 1 << -32702 << "КЗ";
    QTest::newRow("id 12 -32701") << 1 << 12 << 1 << -32701 << "Нет данных";
    QTest::newRow("id 12 -1 is a number") << 1 << 12 << 1 << -1 << "-1";
    QTest::newRow("id 12 -3 is a number") << 1 << 12 << 1 << -3 << "-3";
    QTest::newRow("id 12 -32704 is a number") << 1 << 12 << 1 << -32704 << "-32704";
    // For type 1 and id 3, the same three words belong to -3, -2 and -1 instead.
    QTest::newRow("id 3 -3") << 1 << 3 << 1 << -3 << "Обрыв";
    QTest::newRow("id 3 -2") << 1 << 3 << 1 << -2 << "КЗ";
    QTest::newRow("id 3 -1") << 1 << 3 << 1 << -1 << "Нет данных";
    QTest::newRow("id 3 -32703 is a number") << 1 << 3 << 1 << -32703 << "-32703";
    QTest::newRow("id 3 -4 is a number") << 1 << 3 << 1 << -4 << "-4";
    // The fault word is chosen from the raw value before any scaling, so scale 10 does not turn -1
    // into -0,1.
    QTest::newRow("type 1 fault word ignores the scale") << 1 << 3 << 10 << -1 << "Нет данных";
    // Fault words belong to type 1 only; types 2, 7 and 0 print the number.
    QTest::newRow("type 2 id 3 -1") << 2 << 3 << 1 << -1 << "-1";
    // Here -32703 is only a number: divided by 10 it gives -3270,3.
    QTest::newRow("type 7 id 12 -32703") << 7 << 12 << 10 << -32703 << "-3270,3";
    QTest::newRow("type 0 -2") << 0 << 3 << 1 << -2 << "-2";
    // The value is raw divided by scale, written with a comma: 1234 / 100 = 12,34.
    QTest::newRow("scale 100") << 7 << 5 << 100 << 1234 << "12,34";
    QTest::newRow("scale 100 small negative") << 7 << 5 << 100 << -5 << "-0,05";
    // Trailing zeros after the comma are trimmed, and the comma with them: 300 / 100 = 3.
    QTest::newRow("scale 100 whole") << 7 << 5 << 100 << 300 << "3";
    QTest::newRow("scale 10 -3") << 7 << 1 << 10 << -3 << "-0,3";
    QTest::newRow("scale 10 125") << 7 << 1 << 10 << 125 << "12,5";
    QTest::newRow("scale 10 -1") << 7 << 1 << 10 << -1 << "-0,1";
    QTest::newRow("scale 1") << 0 << 1 << 1 << 5 << "5";
    QTest::newRow("zero") << 7 << 1 << 10 << 0 << "0";
    // Trimming touches only the fraction, so 10 keeps its zero.
    QTest::newRow("ten keeps its zero") << 0 << 1 << 1 << 10 << "10";
    QTest::newRow("int32 minimum") << 0 << 1 << 1 << INT_MIN << "-2147483648";
    QTest::newRow("int32 maximum scale 100") << 7 << 5 << 100 << INT_MAX << "21474836,47";
    // A scale of 0 is not divided by; the raw value shows.
    QTest::newRow("scale 0 shows the raw value") << 7 << 1 << 0 << 42 << "42";
    QTest::newRow("scale 0 negative") << 7 << 1 << 0 << -7 << "-7";
    // At most five decimals: 2 / 3 = 0.666666... rounds to 0,66667.
    QTest::newRow("scale 3 rounds") << 7 << 1 << 3 << 2 << "0,66667";
    // 1 / 64 = 0.015625, expected as 0,01563.
    QTest::newRow("a half rounds away from zero") << 7 << 1 << 64 << 1 << "0,01563";
    QTest::newRow("a negative half too") << 7 << 1 << 64 << -1 << "-0,01563";
    // A negative scale flips the sign: 5 / -10 = -0,5.
    QTest::newRow("negative scale") << 7 << 1 << -10 << 5 << "-0,5";
    QTest::newRow("five decimals") << 7 << 1 << 100000 << 1 << "0,00001";
    // 4 / 1000000 = 0.000004 rounds to zero at five decimals and is trimmed to 0.
    QTest::newRow("below five decimals") << 7 << 1 << 1000000 << 4 << "0";
}

void TestTableFrame::formatCell() {
    QFETCH(int, type);
    QFETCH(int, id);
    QFETCH(int, scale);
    QFETCH(int, raw);
    QFETCH(QString, text);
    TVrkDoc doc;
    TfrmTable frame;
    frame.SetFile(addOneValue(doc, type, id, scale, raw));
    // FormatCell takes the channel first and then the row, both counted from 0.
    QCOMPARE(frame.FormatCell(0, 0), text);
}

// The values as "%.5f" prints them, with the comma and trimmed, for random values and scales, the
// recorders' own scales among them.
void TestTableFrame::formatCellMatchesFixedDecimals() {
    TVrkDoc doc;
    // A fixed seed gives the same random samples on every run.
    QRandomGenerator random(20170809);
    const std::vector<int32_t> scales{1, 10, 100, 8, 1000, 3, 7, 1024, 100001, -100, -3, INT_MIN, INT_MAX};
    std::vector<ChannelFixture> fixtures;
    for (int32_t scale : scales) {
        ChannelFixture fixture{QStringLiteral("К"), QString(), 1, scale, 7, {}};
        for (int i = 0; i < 2000; ++i) {
            const int32_t wide = int32_t(random.generate());
            // Odd rows take a full-range value; even rows are reduced into -99999..99999 so that
            // larger scales still leave digits after the comma.
            fixture.Samples.push_back(i % 2 ? wide : wide % 100000);
        }
        // The edge values are appended, making 2005 samples per channel to match the 2005 rows.
        fixture.Samples.insert(fixture.Samples.end(), {0, 1, -1, INT_MIN, INT_MAX});
        fixtures.push_back(fixture);
    }
    // Default-constructed times are enough here; only the row count matters.
    TVrkFile* file = addRecording(doc, std::vector<stcVRKTIME>(2005), fixtures);
    TfrmTable frame;
    frame.SetFile(file);
    for (int c = 0; c < int(scales.size()); ++c) {
        for (int r = 0; r < file->SampleCount(); ++r) {
            const double value = double(file->Channels[c]->Samples[r]) / double(scales[c]);
            // The expected text is the reference formatting passed through TrimNumberText, so only
            // the division, rounding and sign are under test.
            const QString expected = TrimNumberText(QString::asprintf("%.5f", value).replace('.', ','));
            // QFAIL with the operands stops at the first mismatch and names the sample and the
            // scale instead of flooding the log.
            if (frame.FormatCell(c, r) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 / %2: %3, expected %4")
                                     .arg(file->Channels[c]->Samples[r])
                                     .arg(scales[c])
                                     .arg(frame.FormatCell(c, r), expected)));
        }
    }
}

void TestTableFrame::absentChannelAndShortChannel() {
    TVrkDoc doc;
    TVrkFile* file = addRecording(doc, {{8, 0, 0}, {8, 0, 1}, {8, 0, 2}},
                                  {{QStringLiteral("Полный"), QString(), 1, 1, 0, {1, 2, 3}},
                                   {QStringLiteral("Короткий"), QString(), 2, 1, 0, {7}}});
    TfrmTable frame;
    QCOMPARE(frame.FormatCell(0, 0), QStringLiteral("???"));
    frame.SetFile(file);
    QCOMPARE(frame.FormatCell(2, 0), QStringLiteral("???"));
    QCOMPARE(frame.FormatCell(-1, 0), QStringLiteral("???"));
    QCOMPARE(frame.FormatCell(1, 0), QStringLiteral("7"));
    // Rows for which the short channel has no sample are empty, as is a row past every channel.
    QCOMPARE(frame.FormatCell(1, 1), QString());
    QCOMPARE(frame.FormatCell(1, 2), QString());
    QCOMPARE(frame.FormatCell(0, 3), QString());
    QAbstractItemModel* model = frame.lvTableChannels->model();
    // Model column 0 is the time, so model column c + 1 shows channel c: (2, 2) is the short
    // channel's missing third sample.
    QCOMPARE(model->data(model->index(2, 2)).toString(), QString());
    QCOMPARE(model->data(model->index(2, 1)).toString(), QStringLiteral("3"));
}

void TestTableFrame::toolBarAndAction() {
    TfrmTable frame;
    QCOMPARE(frame.objectName(), QStringLiteral("frmTable"));
    auto* action = frame.findChild<QAction*>(QStringLiteral("aCSVExport"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Экспорт в *.csv"));
    QCOMPARE(action->toolTip(), QStringLiteral("Сохранить в формате совместимом с MS EX\u0421EL (*.csv)"));
    auto* bar = frame.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    auto* button = frame.findChild<QToolButton*>(QStringLiteral("tbtnPDFExport"));
    QVERIFY(bar && button);
    QCOMPARE(button->defaultAction(), action);
    QCOMPARE(button->parentWidget(), bar);
    // The button is wide enough to show the action's whole text.
    QVERIFY(button->sizeHint().width() >= button->fontMetrics().horizontalAdvance(action->text()));
    auto* view = frame.findChild<QTableView*>(QStringLiteral("lvTableChannels"));
    QVERIFY(view);
    QVERIFY(view->showGrid());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Rows have a fixed height, are selected whole, and their cells are read-only.
    QCOMPARE(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

void TestTableFrame::columnsAndCaptions() {
    TVrkDoc doc;
    TVrkFile* file = addRecording(doc, {{8, 5, 9}, {8, 5, 10}},
                                  {{QStringLiteral("Глубина"), QStringLiteral("м"), 1, 100, 7, {1, 2}},
                                   {QStringLiteral("Давление"), QStringLiteral("   "), 2, 1, 0, {1, 2}},
                                   {QStringLiteral("Вес"), QStringLiteral(" т "), 3, 10, 7, {1, 2}},
                                   {QStringLiteral("Расход"), QString(), 4, 1, 0, {1, 2}}});
    TfrmTable frame;
    frame.SetFile(file);
    QAbstractItemModel* model = frame.lvTableChannels->model();
    // A caption is the name, then a comma and the trimmed unit; a unit of spaces only adds
    // nothing, and " т " becomes ,т.
    const QStringList captions{QStringLiteral("Время"), QStringLiteral("Глубина,м"),
                               QStringLiteral("Давление"), QStringLiteral("Вес,т"), QStringLiteral("Расход")};
    QCOMPARE(model->columnCount(), captions.size());
    QCOMPARE(model->rowCount(), 2);
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(model->headerData(i, Qt::Horizontal).toString(), captions[i]);
        // The time column aligns left and every channel column right, in cells and headers alike.
        const Qt::Alignment horizontal = i == 0 ? Qt::AlignLeft : Qt::AlignRight;
        const auto cell = model->data(model->index(1, i), Qt::TextAlignmentRole).value<Qt::Alignment>();
        const auto head = model->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        QCOMPARE(cell & Qt::AlignHorizontal_Mask, horizontal);
        QCOMPARE(head & Qt::AlignHorizontal_Mask, horizontal);
    }
    // A time of {8, 5, 10} shows as 08:05:10.
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("08:05:10"));
    // Captions read whole.
    QHeaderView* header = frame.lvTableChannels->horizontalHeader();
    for (int i = 0; i < captions.size(); ++i)
        QVERIFY(header->sectionSize(i) >= header->sectionSizeHint(i));

    // A second recording replaces the columns.
    TVrkFile* bare = addRecording(doc, {}, {});
    frame.SetFile(bare);
    // Only the time column is left, with no rows because the recording has no times.
    QCOMPARE(model->columnCount(), 1);
    QCOMPARE(model->rowCount(), 0);
}

void TestTableFrame::cellsAreFormattedOnRequest() {
    TVrkDoc doc;
    TVrkFile* file =
        addRecording(doc, {{8, 5, 9}}, {{QStringLiteral("Глубина"), QString(), 1, 100, 7, {1234}}});
    TfrmTable frame;
    frame.SetFile(file);
    QAbstractItemModel* model = frame.lvTableChannels->model();
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("12,34"));
    // No copy: a changed sample shows at the next request.
    file->Channels[0]->Samples[0] = -5;
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("-0,05"));
}

void TestTableFrame::csvFileOfTwoChannels() {
    QTemporaryDir dir;
    TVrkDoc doc;
    TVrkFile* file = addRecording(doc, {{8, 5, 9}},
                                  {{QStringLiteral("Глубина"), QStringLiteral("м"), 1, 100, 7, {1234}},
                                   {QStringLiteral("Ток \"А\""), QString(), 3, 1, 1, {-2}}});
    // The header starts with Время,с and lists channel names without units. Every field is quoted,
    // fields are split by ; and lines end in CRLF. Type 1 with id 3 and raw -2 becomes КЗ, as in
    // the table.
    const QByteArray expected = "\"" + ansi(QStringLiteral("Время,с")) + "\";\"" +
                                ansi(QStringLiteral("Глубина")) + "\";\"" +
                                ansi(QStringLiteral("Ток \"А\"")) + "\"\r\n" + "\"08:05:09\";\"12,34\";\"" +
                                ansi(QStringLiteral("КЗ")) + "\"\r\n";
    QCOMPARE(exportCsv(file, dir.filePath(QStringLiteral("out.csv"))), expected);
}

void TestTableFrame::csvWithoutSamplesOrChannels() {
    QTemporaryDir dir;
    TVrkDoc doc;
    TVrkFile* noSamples = addRecording(
        doc, {},
        {{QStringLiteral("А"), QString(), 1, 1, 0, {}}, {QStringLiteral("Б"), QString(), 2, 1, 0, {}}});
    TVrkFile* noChannels = addRecording(doc, {{8, 5, 9}, {23, 59, 59}}, {});
    // With no times, only the header is written.
    QCOMPARE(exportCsv(noSamples, dir.filePath(QStringLiteral("a.csv"))),
             "\"" + ansi(QStringLiteral("Время,с")) + "\";\"" + ansi(QStringLiteral("А")) + "\";\"" +
                 ansi(QStringLiteral("Б")) + "\"\r\n");
    // With no channels, the time field still gets its trailing ;, in the header and in every row.
    QCOMPARE(exportCsv(noChannels, dir.filePath(QStringLiteral("b.csv"))),
             "\"" + ansi(QStringLiteral("Время,с")) + "\";\r\n\"08:05:09\";\r\n\"23:59:59\";\r\n");

    TfrmTable frame;
    frame.SetFile(noSamples);
    QCOMPARE(frame.lvTableChannels->model()->columnCount(), 3);
    QCOMPARE(frame.lvTableChannels->model()->rowCount(), 0);
    frame.SetFile(noChannels);
    QCOMPARE(frame.lvTableChannels->model()->columnCount(), 1);
    QCOMPARE(frame.lvTableChannels->model()->rowCount(), 2);
}

// Every field of the file is the cell of the table: fault words, a shorter channel's empty cells, the
// recorders' scales and others, a scale of 0, and random values on all of them.
void TestTableFrame::csvCellsAreTheTableCells() {
    QTemporaryDir dir;
    TVrkDoc doc;
    constexpr int Rows = 400;
    std::vector<stcVRKTIME> times;
    for (int i = 0; i < Rows; ++i)
        times.push_back({uint8_t(i % 24), uint8_t(i % 60), uint8_t(59 - i % 60)});
    // Covers both fault-word ids, the scales 100, 10, 0, 8, 3 and -10, and types 1, 7 and 0.
    std::vector<ChannelFixture> fixtures{{QStringLiteral("Ток"), QString(), 12, 1, 1, {}},
                                         {QStringLiteral("Сигнал"), QString(), 3, 1, 1, {}},
                                         {QStringLiteral("Глубина"), QString(), 5, 100, 7, {}},
                                         {QStringLiteral("Скорость"), QString(), 1, 10, 7, {}},
                                         {QStringLiteral("Ноль"), QString(), 2, 0, 0, {}},
                                         {QStringLiteral("Восьмая"), QString(), 4, 8, 0, {}},
                                         {QStringLiteral("Треть"), QString(), 6, 3, 0, {}},
                                         {QStringLiteral("Обратный"), QString(), 7, -10, 7, {}}};
    const std::vector<int32_t> values{-32703, -32702, -32701, -3,   -2,   -1,      0,      1,
                                      9,      10,     125,    -125, 1234, INT_MIN, INT_MAX};
    QRandomGenerator random(1251);
    // The first 100 rows step through values offset by c, so each channel meets each listed value;
    // later rows are random, shifted right by 0 to 23 bits for a spread of sizes.
    for (size_t c = 0; c < fixtures.size(); ++c)
        for (size_t i = 0; i < Rows; ++i)
            fixtures[c].Samples.push_back(i < 100 ? values[(i + c) % values.size()]
                                                  : int32_t(random.generate()) >> (i % 24));
    // Channel 3 keeps 25 samples, so its cells from row 25 on are empty.
    fixtures[3].Samples.resize(25);
    TVrkFile* file = addRecording(doc, times, fixtures);
    const QByteArray csv = exportCsv(file, dir.filePath(QStringLiteral("c.csv")));
    // Splitting on LF leaves the CR on each line and yields the header, Rows lines and an empty
    // piece after the final newline, Rows + 2 pieces in all.
    QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), Rows + 2);
    QCOMPARE(lines.takeLast(), QByteArray());
    lines.removeFirst();
    TfrmTable frame;
    frame.SetFile(file);
    for (int r = 0; r < Rows; ++r) {
        QByteArray expected = "\"" + TimeToText(file->SampleTime(r)) + "\";";
        for (int c = 0; c < int(fixtures.size()); ++c)
            expected += (c ? ";\"" : "\"") + ansi(frame.FormatCell(c, r)) + "\"";
        QCOMPARE(lines[r], expected + "\r");
    }
    // Row 30 shows channel 3's empty cell as a quoted empty field between separators.
    QVERIFY(lines[30].contains(";\"\";"));
}

void TestTableFrame::csvAsksForTheFileOnce() {
    TVrkDoc doc;
    TfrmTable frame;
    frame.SetFile(addOneValue(doc, 0, 1, 1, 5));
    // An empty path cancels, so only the request itself is examined.
    SaveAnswer answer{QString()};
    frame.aCSVExportExecute();
    QCOMPARE(answer.Requests.size(), 1);
    const CommonDialogs::Request& request = answer.Requests.first();
    QCOMPARE(request.Type, CommonDialogs::Request::Save);
    QCOMPARE(request.Title, QString());
    QCOMPARE(request.DefaultSuffix, QStringLiteral("*.csv"));
    // The filter string pairs descriptions with patterns, split by |; NameFilters converts it for
    // comparison.
    QCOMPARE(request.Filters,
             CommonDialogs::NameFilters(QStringLiteral("Файлы Excel(*.csv)|*.csv|Все файлы(*.*)|*.*")));
}

void TestTableFrame::cancelWritesNothing() {
    QTemporaryDir dir;
    TVrkDoc doc;
    TfrmTable frame;
    frame.SetFile(addOneValue(doc, 0, 1, 1, 5));
    ProgressLog progress;
    SaveAnswer answer{QString()};
    frame.aCSVExportExecute();
    // A cancelled save shows no progress and creates no file.
    QVERIFY(progress.Reports.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestTableFrame::progressPositionsThenHideBeforeWriting() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.csv"));
    TVrkDoc doc;
    TfrmTable frame;
    frame.SetFile(addRecording(doc, {{8, 0, 0}, {8, 0, 1}, {8, 0, 2}},
                               {{QStringLiteral("А"), QString(), 1, 1, 0, {1, 2, 3}}}));
    {
        ProgressLog progress(path);
        SaveAnswer answer(path);
        frame.aCSVExportExecute();
        // Three rows give three reports at positions 0, 1 and 2 of 3, then one hide.
        QCOMPARE(progress.Reports.size(), 4);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(progress.Reports[k].Text, QStringLiteral("Сохранение..."));
            QCOMPARE(progress.Reports[k].Maximum, 3);
            QCOMPARE(progress.Reports[k].Position, k);
        }
        QCOMPARE(progress.Reports[3].Text, QString());
        // The file did not exist when progress was hidden, so the text is written only after the
        // hide.
        QVERIFY(!progress.Reports[3].TargetExisted);
    }
    // A file of that name is replaced, and stays as it was until the new text is complete.
    const QByteArray first = ProgressLog::readAll(path);
    QVERIFY(first.endsWith("\"08:00:02\";\"3\"\r\n"));
    // New samples make the second export's text differ from the first.
    frame.File->Channels[0]->Samples = {4, 5, 6};
    ProgressLog progress(path);
    SaveAnswer answer(path);
    frame.aCSVExportExecute();
    // The bytes read at the hide equal the first export, so the old file was untouched up to that
    // point.
    QCOMPARE(progress.TargetAtHide, first);
    QVERIFY(ProgressLog::readAll(path).endsWith("\"08:00:02\";\"6\"\r\n"));
}

void TestTableFrame::unwritableFileRaisesError() {
    QTemporaryDir dir;
    // The folder нет does not exist inside the temporary directory, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("нет/out.csv"));
    TVrkDoc doc;
    TfrmTable frame;
    frame.SetFile(addOneValue(doc, 0, 1, 1, 5));
    ProgressLog progress;
    SaveAnswer answer(path);
    try {
        frame.aCSVExportExecute();
        QFAIL("no error raised");
    } catch (const VrkError& error) {
        // The message must name the path with native separators; QVERIFY2 prints the message if it
        // does not.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
    }
    // The progress window is not left on the screen.
    QVERIFY(progress.Reports.isEmpty() || progress.Reports.last().Text.isEmpty());
}

// The button's command shows the error in the program's message box; nothing is thrown through Qt's
// delivery of the click.
void TestTableFrame::failedExportFromItsButtonShowsItsMessage() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("нет/out.csv"));
    TVrkDoc doc;
    TfrmTable frame;
    frame.SetFile(addOneValue(doc, 0, 1, 1, 5));
    frame.show();
    ScriptedBoxes boxes;
    SaveAnswer answer(path);
    QTest::mouseClick(frame.tbtnPDFExport, Qt::LeftButton);
    // No exception is in flight after the click returns.
    QCOMPARE(std::uncaught_exceptions(), 0);
    QCOMPARE(answer.Requests.size(), 1);
    QCOMPARE(boxes.Asked.size(), 1);
    QCOMPARE(boxes.Asked[0].Text,
             QStringLiteral("Не удаётся создать файл \"%1\".").arg(QDir::toNativeSeparators(path)));
    QCOMPARE(boxes.Asked[0].Caption, QStringLiteral("ВРК Архив 4.0.3"));
    QCOMPARE(boxes.Asked[0].Icon, QMessageBox::Critical);
    // The failed export leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestTableFrame)
#include "tst_tableframe.moc"
