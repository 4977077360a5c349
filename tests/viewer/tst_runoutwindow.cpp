/*
 * Qt Test cases for the wear chart window TfrmRunout. Each test gets a fresh temporary folder,
 * scripted message boxes and file dialogs, and a main window opened on that folder. The helpers
 * fill the main document with recordings and repairs, or set the window's histogram directly. The
 * tests then compare the histogram, the curve in thousandths, the axis title, pixels of the
 * rendered page and the PDF written by export or print. Modal windows are handled by callbacks
 * registered before the action that opens them, and those callbacks always close the window so a
 * failing check cannot leave it open.
 */
#include "channelcurve.h"
#include "commondialogs.h"
#include "cp1251.h"
#include "curvepixels.h"
#include "keyboardscript.h"
#include "pagesheets.h"
#include "pdftools.h"
#include "tfrmmain.h"
#include "tfrmrunout.h"
#include "tfrmsetup.h"
#include "tscope.h"
#include "tvrkdoc.h"
#include "windowscript.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <climits>

namespace {

using Bins = QList<int>;
using Values = QList<qint64>;

// Y axis titles the chart is expected to show in percent mode and in bends mode.
const QString PercentTitle = QStringLiteral("Износ, %");
const QString BendsTitle = QStringLiteral("Износ, перегибы");

// A day of August 2017, so tests built on Day(n) can expect report dates such as "01.08.2017".
constexpr stcVRKDATE Day(int day) {
    return stcVRKDATE{2017, 8, uint8_t(day)};
}

// Narrows each QDate field into the recorder's date struct: the year to 16 bits, the month and day
// to 8 bits.
stcVRKDATE DayOf(const QDate& date) {
    return stcVRKDATE{uint16_t(date.year()), uint8_t(date.month()), uint8_t(date.day())};
}

// Expands (count, value) pairs into one list of bins; for example Runs({{20, 1}, {1, 0}}) gives
// twenty 1s and then one 0, which is 21 bins.
Bins Runs(std::initializer_list<std::pair<int, int>> parts) {
    Bins bins;
    for (const auto& [count, value] : parts)
        bins.append(Bins(count, value));
    return bins;
}

// An older recorder's recording whose depth channel (id 0, 0.1 m a unit) holds the depths, one
// sample a second from 08:00.
TVrkFile* AddRecording(TVrkDoc& doc, const Bins& depths, stcVRKDATE date) {
    auto file = std::make_unique<TVrkFile>(&doc);
    file->Kind = KindPack40;
    file->Date = date;
    for (int i = 0; i < depths.size(); ++i)
        file->Times.push_back(stcVRKTIME{8, uint8_t(i / 60), uint8_t(i % 60)});
    auto channel = std::make_unique<TVrkChannel>(file.get());
    channel->Id = 0;
    channel->Scale = 10;
    channel->Samples.assign(depths.begin(), depths.end());
    file->Channels.push_back(std::move(channel));
    doc.Files.push_back(std::move(file));
    return doc.Files.back().get();
}

// Adds a repair on the given date with the given start and stop. The tests below use 0 and 1 and
// check only its effect on the histogram.
void AddRepair(TVrkDoc& doc, stcVRKDATE date, int32_t start, int32_t stop) {
    auto repair = std::make_unique<TVrkRepair>(&doc);
    repair->Date = date;
    repair->Start = start;
    repair->Stop = stop;
    doc.Repairs.push_back(std::move(repair));
}

// A run from the surface down to depth: each bin above it passed once. The walk skips a sample as
// deep as the histogram is long, so one just beyond makes it that long.
Bins DownTo(int depth) {
    // For example, DownTo(20) gives {0, 20, 21}, and the histogram built from it is twenty 1s
    // followed by a 0.
    return {0, depth, depth + 1};
}

// Copies the window's histogram into a QList so that QCOMPARE can compare it with Runs() and print
// it.
Bins ToBins(const std::vector<int32_t>& hist) {
    return Bins(hist.begin(), hist.end());
}

// The curve in thousandths, as the chart was handed it; the metre is checked against its place.
Values CurveValues(const TScope& scope) {
    // Scaling by 1000 and rounding lets doubles compare exactly; for example, one bend when 3 make
    // 100 % is 33.333… %, which reads as 33333.
    Values values;
    const ChannelCurve* curve = scope.GetChannel(0);
    for (int32_t k = 0; k < curve->Count(); ++k)
        values << qRound64(curve->Value(k) * 1000.0);
    return values;
}

// The Y axis title as the chart lays it out.
QString AxisTitle(TScope& scope) {
    // Drawing into an image of the page chart's size first makes the chart lay out its axes, so
    // the label read afterwards is the one a page would show.
    QImage picture(1060, 705, QImage::Format_RGB32);
    scope.CopyToImage(picture);
    return scope.GetChannelAxis(0)->label();
}

// Any pixel that is not the white of the page, however faint the smoothing made it.
bool IsInk(const QColor& colour) {
    // An exact comparison with white, so any anti-aliased edge counts as ink.
    return colour != QColor(Qt::white);
}

// The first and the last column with ink among the rows from top to bottom, or (-1, -1).
QPair<int, int> InkSpan(const QImage& picture, int top, int bottom) {
    // Rows run from top inclusive to bottom exclusive. Both ends stay -1 only if no pixel in those
    // rows is ink.
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (IsInk(picture.pixelColor(x, y))) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

// QTest runs each private slot as a test, calling init before it and cleanup after it. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestRunoutWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void metreValues_data();
    void metreValues();
    void curveFollowsSettings();
    void emptyArchiveIsRefused();
    void emptyGroupOpensEmptyCurve();
    void opensForToday();
    void chartFollowsWindowSize();
    void pageTitle_data();
    void pageTitle();
    void pageShowsWindowRange();
    void settingsRecomputeForChosenDay();
    void settingsByKeysFromTheWearWindow();
    void exportsOneSheet_data();
    void exportsOneSheet();
    void cancelledDialogsWriteNothing();
    void sortListDialog();

private:
    // Both accessors reach into the main window. Tests change these settings before building a
    // TfrmRunout, or before calling ShowWearChart, so that it picks them up.
    TAppConfig& config() { return Window->AppConfig; }
    TVrkDoc& doc() { return *Window->Doc; }
    // Looks an action up by object name and returns null if no such action exists.
    QAction* mainAction(const char* name) const {
        return Window->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Static because it only scans top-level widgets; it returns the first TfrmRunout it finds, or
    // null.
    static TfrmRunout* OpenRunoutWindow();

    // Created in init and destroyed in cleanup in reverse order, so the main window goes first and
    // the folder last.
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<ScriptedBoxes> Boxes;
    std::unique_ptr<ScriptedDialogs> Dialogs;
    std::unique_ptr<TfrmMain> Window;
};

void TestRunoutWindow::initTestCase() {
    // A failure in initTestCase skips every test, so a machine without the poppler tools stops
    // here instead of failing halfway through the PDF checks.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "pdfinfo (poppler-utils) is missing");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
             "pdftoppm (poppler-utils) is missing");
}

void TestRunoutWindow::init() {
    Dir = std::make_unique<QTemporaryDir>();
    Boxes = std::make_unique<ScriptedBoxes>();
    Dialogs = std::make_unique<ScriptedDialogs>();
    // The main window is opened on the temporary folder, so anything a test writes stays inside
    // it.
    Window = OpenMainWindow(Dir->path());
    QVERIFY(Window);
}

void TestRunoutWindow::cleanup() {
    // Clears the modified flag so the main window is destroyed with an unmodified document.
    if (Window && Window->Doc) Window->Doc->Modified = 0;
    Window.reset();
    Dialogs.reset();
    Boxes.reset();
    Dir.reset();
}

TfrmRunout* TestRunoutWindow::OpenRunoutWindow() {
    // Used with QTRY_VERIFY to wait until a wear window no longer exists among the top-level
    // widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TfrmRunout*>(widget)) return window;
    return nullptr;
}

void TestRunoutWindow::metreValues_data() {
    QTest::addColumn<Bins>("bins");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("mul");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("title");

    // Ten 1s, ten 2s, then 3, 9, 4, 1, 2 give three metres whose largest bins are 1, 2 and 9. With
    // RunoutMul 0 these are bends, so the curve is 1000, 2000, 9000.
    QTest::newRow("25 bins give 3 metres") << Runs({{10, 1}, {10, 2}}) + Bins{3, 9, 4, 1, 2} << 100 << 0
                                           << Values{1000, 2000, 9000} << BendsTitle;
    // Ten bins make one metre, and its value is the largest bin, 7.
    QTest::newRow("largest bin of a metre")
        << Bins{0, 3, 7, 7, 2, 0, 0, 1, 0, 0} << 100 << 0 << Values{7000} << BendsTitle;
    // Unit 100 with RunoutMul 1 gives percent: 37 bends read as 37 %, while 250 bends read as
    // 100000 thousandths, that is 100 %.
    QTest::newRow("percent, 100 bends for 100 %")
        << Runs({{10, 37}, {10, 250}}) << 100 << 1 << Values{37000, 100000} << PercentTitle;
    QTest::newRow("percent, 3 bends for 100 %") << Bins{1} << 3 << 1 << Values{33333} << PercentTitle;
    QTest::newRow("bends are not capped") << Bins{250} << 100 << 0 << Values{250000} << BendsTitle;
    // With RunoutMul 2 the values stay in bends, but the axis title comes out empty.
    QTest::newRow("RunoutMul 2 leaves the title") << Bins{250} << 100 << 2 << Values{250000} << QString();
    QTest::newRow("RunoutUnit 0 shows bends") << Bins{250} << 0 << 1 << Values{250000} << BendsTitle;
    // A unit of zero or below falls back to bends, whatever RunoutMul says.
    QTest::newRow("negative RunoutUnit shows bends, whatever RunoutMul")
        << Bins{250} << -5 << 2 << Values{250000} << BendsTitle;
    QTest::newRow("bins below 0 count as 0") << Bins{-5, -1} << 100 << 0 << Values{0} << BendsTitle;
    // The expected reading is INT_MAX thousandths, not INT_MAX times 1000.
    QTest::newRow("huge bends capped at the largest 32-bit value")
        << Bins{INT_MAX} << 100 << 0 << Values{INT_MAX} << BendsTitle;
    // INT_MAX bends at 1 bend for 100 % stay at the 100 % ceiling.
    QTest::newRow("huge bends in percent") << Bins{INT_MAX} << 1 << 1 << Values{100000} << PercentTitle;
    // No bins give no points, yet the percent title is still set.
    QTest::newRow("empty histogram, empty curve") << Bins{} << 100 << 1 << Values{} << PercentTitle;
}

void TestRunoutWindow::metreValues() {
    QFETCH(Bins, bins);
    QFETCH(int, unit);
    QFETCH(int, mul);
    QFETCH(Values, values);
    QFETCH(QString, title);
    // The window is built under RunoutMul 2, which leaves the title empty. So a row that expects a
    // title proves that ShowWearChart set it from the row's settings.
    config().RunoutMul = 2;
    TfrmRunout window;
    config().RunoutUnit = unit;
    config().RunoutMul = mul;
    // Writing the histogram directly skips the document, so each row tests only the conversion
    // from bins to metres.
    window.Histogram.assign(bins.begin(), bins.end());
    window.ShowWearChart();
    QCOMPARE(CurveValues(*window.Scope), values);
    // The screen chart and the page chart must carry the same curve; the title is read from the
    // page chart only.
    QCOMPARE(CurveValues(*window.PageScope), values);
    QCOMPARE(AxisTitle(*window.PageScope), title);
}

void TestRunoutWindow::curveFollowsSettings() {
    TfrmRunout window;
    // Checks the pen colour, point markers and step drawing on both charts.
    const auto verifyCurve = [&window](QColor colour, bool points, bool steps) {
        for (TScope* scope : {window.Scope.get(), window.PageScope.get()}) {
            const ChannelCurve* curve = scope->GetChannel(0);
            QCOMPARE(curve->pen().color(), colour);
            QCOMPARE(curve->PointsVisible(), points);
            QCOMPARE(curve->Steps(), steps);
        }
    };
    // The low byte of RunoutColor is red: 0x0000FF becomes (255, 0, 0). RunoutLineType 0 draws a
    // plain line and 1 draws steps.
    config().RunoutColor = 0x0000FF;
    config().bRunoutPointShow = true;
    config().RunoutLineType = 0;
    window.ShowWearChart();
    verifyCurve(QColor(255, 0, 0), true, false);
    config().RunoutColor = 0x00FF00;
    config().bRunoutPointShow = false;
    config().RunoutLineType = 1;
    window.ShowWearChart();
    verifyCurve(QColor(0, 255, 0), false, true);
}

void TestRunoutWindow::emptyArchiveIsRefused() {
    // Were a window to open, it would be closed, and said so.
    bool opened = false;
    // Polls every 50 ms for a modal widget while the action runs. Any modal widget that shows up
    // is noted and closed.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    watch.start(50);
    mainAction("aRunoutShow")->trigger();
    watch.stop();
    QVERIFY(!opened);
    // The refusal must come as exactly one scripted box, which means the real box is never shown.
    QCOMPARE(Boxes->Asked.size(), 1);
    const MessageBoxRequest& box = Boxes->Asked.first();
    QCOMPARE(box.Text, QStringLiteral("Нет файлов для расчета."));
    QCOMPARE(box.Caption, QStringLiteral("ВРК Архив"));
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestRunoutWindow::emptyGroupOpensEmptyCurve() {
    // A group entry alone gives the wear window nothing to count, yet it still lets the window
    // open.
    auto group = std::make_unique<TVrkFile>(&doc());
    group->Kind = KindGroup;
    doc().Files.push_back(std::move(group));

    // What the open window shows, read before it is closed so that no failed check leaves it open.
    struct Seen {
        bool Runout = false;
        QString Caption;
        bool Owned = true;
        bool HistogramEmpty = false;
        // Set to -1 so that a callback that never ran cannot pass for an empty curve. Owned starts
        // true for the same reason.
        Values Curve{-1};
        Values PageCurve{-1};
        QRect Frame;
        QRect Screen;
        QStringList Buttons;
        bool SortButtonShown = true;
        bool SortButtonRunsSortList = false;
    } seen;
    // Registered before the trigger: the checks right after the trigger rely on this callback
    // having already run.
    OnNextModal([&seen](QWidget* modal) {
        auto* window = qobject_cast<TfrmRunout*>(modal);
        // Any other modal window is closed so the test cannot hang on it.
        if (!window) {
            modal->close();
            return;
        }
        seen.Runout = true;
        seen.Caption = window->windowTitle();
        seen.Owned = window->parentWidget() != nullptr;
        seen.HistogramEmpty = window->Histogram.empty();
        seen.Curve = CurveValues(*window->Scope);
        seen.PageCurve = CurveValues(*window->PageScope);
        seen.Frame = window->frameGeometry();
        seen.Screen = window->screen()->geometry();
        // Only visible toolbar buttons are collected, in this order, so a hidden or renamed button
        // changes the list.
        for (const char* name : {"tbtnPDFExport", "tbtnPrint", "tbtnSetupShow", "tbtnClose"}) {
            const auto* button = window->ToolBar->findChild<QToolButton*>(QString::fromLatin1(name));
            if (button && button->isVisible()) seen.Buttons << button->text();
        }
        seen.SortButtonShown = window->tbtnShowSortArray->isVisible();
        seen.SortButtonRunsSortList = window->tbtnShowSortArray->defaultAction() == window->aSortListShow;
        // Closes through the window's own close action.
        window->aClose->trigger();
    });
    mainAction("aRunoutShow")->trigger();
    QVERIFY(seen.Runout);
    QVERIFY(Boxes->Asked.isEmpty());
    // Waits until the closed window is gone from the top-level widgets.
    QTRY_VERIFY(OpenRunoutWindow() == nullptr);
    QCOMPARE(seen.Caption, QStringLiteral("График износа трубы"));
    QVERIFY(!seen.Owned);
    QVERIFY(seen.HistogramEmpty);
    QCOMPARE(seen.Curve, Values{});
    QCOMPARE(seen.PageCurve, Values{});
    // The window's frame must cover exactly the geometry of its screen.
    QCOMPARE(seen.Frame, seen.Screen);
    QCOMPARE(seen.Buttons, (QStringList{QStringLiteral("Экспорт в (*.pdf)..."), QStringLiteral("Печать..."),
                                        QStringLiteral("Установки..."), QStringLiteral("Закрыть")}));
    // The sort button is hidden, but its default action still opens the sort list.
    QVERIFY(!seen.SortButtonShown);
    QVERIFY(seen.SortButtonRunsSortList);
}

void TestRunoutWindow::opensForToday() {
    // Dates are built from the clock, so tomorrow's recording and repair are always later than the
    // report day.
    const QDate today = QDate::currentDate();
    AddRecording(doc(), DownTo(20), DayOf(today));
    AddRecording(doc(), DownTo(50), DayOf(today.addDays(1)));
    AddRepair(doc(), DayOf(today.addDays(1)), 0, 1);
    TfrmRunout window;
    // Only today's recording counts: tomorrow's deeper run and its repair leave no trace. Its 21
    // bins give metres with largest values 1, 1 and 0.
    QCOMPARE(ToBins(window.Histogram), Runs({{20, 1}, {1, 0}}));
    QCOMPARE(window.ReportDate, today.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(CurveValues(*window.Scope), (Values{1000, 1000, 0}));
}

void TestRunoutWindow::chartFollowsWindowSize() {
    TfrmRunout window;
    window.show();
    // Geometry checks are only meaningful once the window has really been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(640, 400);
    // The toolbar takes the top 25 pixels and the chart fills the rest: 400 - 25 = 375 high.
    QTRY_COMPARE(window.Scope->GetControl()->geometry(), QRect(0, 25, 640, 375));
    QCOMPARE(window.ToolBar->geometry(), QRect(0, 0, 640, 25));
    QVERIFY(window.Scope->GetControl()->isVisible());
}

void TestRunoutWindow::pageTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("withTubeName");
    QTest::addColumn<QString>("tubeName");
    QTest::addColumn<QString>("shown");
    // The title is stored in Windows-1251 in the settings, while the rows give it as Unicode.
    const QString title = QStringLiteral("Износ НКТ");
    QTest::newRow("without the tube name") << title << false << QStringLiteral("-73") << title;
    // The tube name is appended with no space in between.
    QTest::newRow("tube name follows directly")
        << title << true << QStringLiteral("-73") << QStringLiteral("Износ НКТ-73");
    QTest::newRow("empty tube name") << title << true << QString() << title;
    // Two hundred forty characters are wider than 1060 pixels, so the left edge clamps to 0 and
    // the right end is not checked.
    const QString wide = QStringLiteral("Износ трубы ").repeated(20);
    QTest::newRow("title wider than the page") << wide << false << QString() << wide;
}

void TestRunoutWindow::pageTitle() {
    QFETCH(QString, title);
    QFETCH(bool, withTubeName);
    QFETCH(QString, tubeName);
    QFETCH(QString, shown);
    config().RunoutReportTitle = Cp1251::fromUnicode(title);
    config().bShowTubeNameInRunoutReport = withTubeName;
    // With red in the low byte, 0xFFFF00 is (0, 255, 255), the colour expected at the chart's
    // background.
    config().ReportDataColor = 0xFFFF00;
    doc().TubeName = tubeName;
    TfrmRunout window;
    window.ReportDate = QStringLiteral("09.08.2017");
    QImage page;
    QVERIFY(window.RenderPage(page));
    // 765 pixels high: a 60-pixel header above the 1060 × 705 chart.
    QCOMPARE(page.size(), QSize(1060, 765));

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font, &page);
    const auto verifyLine = [&](const QString& text, int top) {
        const int width = metrics.horizontalAdvance(text);
        // The expected line is centred. The left edge may drift by 2 pixels and the right by 3, to
        // allow for anti-aliasing.
        const int left = std::max(0, (1060 - width) / 2);
        const auto [first, last] = InkSpan(page, top, top + 20);
        QVERIFY2(first >= left && first <= left + 2,
                 qPrintable(QStringLiteral("%1 %2").arg(first).arg(left)));
        if (width < 1060) QVERIFY2(qAbs(last - (left + width)) <= 3, qPrintable(QString::number(last)));
    };
    // The title sits in rows 20–39, the date in rows 40–59, and rows 0–19 stay blank.
    verifyLine(shown, 20);
    verifyLine(window.ReportDate, 40);
    QCOMPARE(InkSpan(page, 0, 20), (QPair<int, int>(-1, -1)));
    // The chart's own background begins at (0, 60).
    QCOMPARE(page.pixelColor(1, 61), QColor(0, 255, 255));
    QCOMPARE(page.pixelColor(1, 59), QColor(Qt::white));
}

void TestRunoutWindow::pageShowsWindowRange() {
    TfrmRunout window;
    // One hundred bins of 5, with each tenth bin replaced by its metre number, give ten metres.
    window.Histogram.assign(100, 5);
    for (int i = 0; i < 10; ++i)
        window.Histogram[size_t(i * 10)] = i;
    window.ShowWearChart();
    // Only the screen chart is zoomed. RenderChart must carry its ranges over to the page chart
    // and size that chart to the image.
    window.Scope->ZoomX(2, 6);
    window.Scope->ZoomChannel(0, 1.5, 4.25);
    QImage chart(1060, 705, QImage::Format_RGB32);
    window.RenderChart(chart);
    QCOMPARE(window.PageScope->GetXMin(), 2.0);
    QCOMPARE(window.PageScope->GetXMax(), 6.0);
    QCOMPARE(window.PageScope->GetChannelMin(0), 1.5);
    QCOMPARE(window.PageScope->GetChannelMax(0), 4.25);
    QCOMPARE(window.PageScope->GetControl()->size(), QSize(1060, 705));
    QString label;
    // Labels truncate toward whole metres, and anything below zero reads 0.
    TfrmRunout::LengthAxisLabel(12.7, label);
    QCOMPARE(label, QStringLiteral("12"));
    TfrmRunout::LengthAxisLabel(-0.5, label);
    QCOMPARE(label, QStringLiteral("0"));
}

void TestRunoutWindow::settingsRecomputeForChosenDay() {
    // With no day chosen, all three entries count: day 1 passes bins 0–19, the day-2 repair leaves
    // the first 10, and day 3 adds bins 0–49. That gives ten 2s, forty 1s and a 0.
    AddRecording(doc(), DownTo(20), Day(1));
    AddRepair(doc(), Day(2), 0, 1);
    AddRecording(doc(), DownTo(50), Day(3));
    // RunoutMul 1 with the default unit gives the percent title.
    config().RunoutMul = 1;
    TfrmRunout window;
    QCOMPARE(ToBins(window.Histogram), Runs({{10, 2}, {40, 1}, {1, 0}}));
    QCOMPARE(AxisTitle(*window.PageScope), PercentTitle);

    // OK with a day, and the wear tab's settings as the dialog leaves them.
    const auto runSetup = [&window](const QDate& day, int unitIndex, bool ok) {
        // What the dialog showed on opening, read before it closes so that it never stays open.
        QString opened;
        // Records the tab index, tab name and date the dialog opened with, then sets the day and
        // unit and either accepts or rejects.
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSetup*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            opened = QStringLiteral("%1 %2 %3")
                         .arg(dialog->pcSetup->currentIndex())
                         .arg(dialog->pcSetup->currentWidget()->objectName())
                         .arg(dialog->DateTime->date() == QDate::currentDate() ? QStringLiteral("today")
                                                                               : dialog->DateTime->text());
            dialog->DateTime->setDate(day);
            dialog->cboRunoutunit->setCurrentIndex(unitIndex);
            if (ok)
                QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
            else
                dialog->reject();
        });
        window.aSetupShow->trigger();
        // The dialog must open on the wear tab, index 1, with today's date, whatever day was
        // chosen before.
        QCOMPARE(opened, QStringLiteral("1 Износ today"));
        QTRY_VERIFY(window.findChild<TfrmSetup*>() == nullptr);
    };
    // Unit index 0 switches to bends, and 1 August keeps only the first recording.
    runSetup(QDate(2017, 8, 1), 0, true);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(ToBins(window.Histogram), Runs({{20, 1}, {1, 0}}));
    QCOMPARE(window.ReportDate, QStringLiteral("01.08.2017"));
    QCOMPARE(AxisTitle(*window.PageScope), BendsTitle);
    QCOMPARE(CurveValues(*window.Scope), (Values{1000, 1000, 0}));

    // On 2 August the repair has left the first ten bins of day 1.
    runSetup(QDate(2017, 8, 2), 0, true);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(ToBins(window.Histogram), Runs({{10, 1}, {1, 0}}));
    QCOMPARE(window.ReportDate, QStringLiteral("02.08.2017"));

    // A rejected dialog leaves the histogram and the date as they were, and RunoutMul stays at the
    // 0 set by the earlier OK.
    runSetup(QDate(2017, 8, 31), 1, false);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(ToBins(window.Histogram), Runs({{10, 1}, {1, 0}}));
    QCOMPARE(window.ReportDate, QStringLiteral("02.08.2017"));
    QCOMPARE(config().RunoutMul, 0);
}

// The wear window's "Установки..." from the keyboard: the report date's year stepped down by the
// arrows, then Enter in the date, is OK for that day.
void TestRunoutWindow::settingsByKeysFromTheWearWindow() {
    AddRecording(doc(), DownTo(20), Day(1));
    QString reportDate;
    bool setupClosed = false;
    // The setup callback is registered inside the wear window's callback, just before the action
    // that opens the dialog.
    OnNextModalOf<TfrmRunout>([&](TfrmRunout* window) {
        OnNextModalOf<TfrmSetup>([&](TfrmSetup* setup) {
            if (TabTo(QStringLiteral("DateTime"))) RunKeys(QStringLiteral("Right Right Down Enter"));
            // True only when the key sequence itself accepted the dialog; otherwise the dialog is
            // rejected here so that nothing stays open.
            setupClosed = !setup->isVisible();
            if (setup->isVisible()) setup->reject();
        });
        window->aSetupShow->trigger();
        reportDate = window->ReportDate;
        window->close();
    });
    MenuItem(*Window, QStringLiteral("Архив"), QStringLiteral("График износа трубы..."))->trigger();
    QVERIFY(setupClosed);
    QCOMPARE(reportDate, QDate::currentDate().addYears(-1).toString(QStringLiteral("dd.MM.yyyy")));
}

void TestRunoutWindow::exportsOneSheet_data() {
    QTest::addColumn<bool>("printed");
    QTest::newRow("PDF file") << false;
    QTest::newRow("printer") << true;
}

void TestRunoutWindow::exportsOneSheet() {
    QFETCH(bool, printed);
    // Depths of 0, 30 m, 0 and 15 m give a curve of fifteen metres at 1 followed by fifteen at 0,
    // as checked below.
    AddRecording(doc(), {0, 300, 0, 150}, Day(9));
    config().RunoutColor = 0x0000FF;
    config().RunoutReportTitle = Cp1251::fromUnicode(QStringLiteral("Износ трубы"));
    TfrmRunout window;
    const QString pdf = Dir->filePath(QStringLiteral("износ.pdf"));
    if (printed) {
        // Only the print request is answered: it points the printer at a PDF file so the printed
        // sheet can be read back. Every other request gets a default answer.
        CommonDialogs::SetAnswerer([&pdf](const CommonDialogs::Request& request) {
            if (request.Type != CommonDialogs::Request::PrintPages) return CommonDialogs::Answer{};
            request.Target->setOutputFormat(QPrinter::PdfFormat);
            request.Target->setOutputFileName(pdf);
            return CommonDialogs::Answer{true, {}, 0};
        });
        window.aPrint->trigger();
    } else {
        // The scripted save dialog will hand back this path.
        Dialogs->AcceptPaths({pdf});
        window.aPDFExport->trigger();
        QCOMPARE(Dialogs->Asked.size(), 1);
        const CommonDialogs::Request& asked = Dialogs->Asked.first();
        QCOMPARE(asked.Type, CommonDialogs::Request::Save);
        QCOMPARE(asked.Filters, CommonDialogs::NameFilters(QStringLiteral("Acrobat |*.pdf")));
        QCOMPARE(asked.DefaultSuffix, QStringLiteral("*.pdf"));
    }
    QVERIFY(Boxes->Asked.isEmpty());

    const QMap<QString, QString> info = PdfInfo(pdf);
    // One A4 landscape page; its size in points may be printed rounded or unrounded.
    QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    const QString size = info.value(QStringLiteral("Page 1 size"));
    QVERIFY2(size.startsWith(QStringLiteral("841.89 x 595.27")) ||
                 size.startsWith(QStringLiteral("842 x 595")),
             qPrintable(size));

    // At 96 dots per inch the picture lies pixel for pixel 30 pixels from the left, 4 from the top.
    const QImage sheet = RenderPdfPage(pdf, 1, 96, Dir->filePath(QStringLiteral("sheet")));
    // A4 landscape at 96 dpi is 1123 × 794 pixels.
    QCOMPARE(sheet.size(), QSize(1123, 794));
    const QImage title = sheet.copy(30, 4 + 20, 1060, 20);
    const auto [first, last] = InkSpan(title, 0, 20);
    // The title's ink must be centred in the strip and wider than 40 pixels.
    QVERIFY2(first > 400 && last < 660 && last - first > 40,
             qPrintable(QStringLiteral("%1 %2").arg(first).arg(last)));

    // The sheet holds the page picture as it was drawn, and in it the curve stands where the chart's
    // axes put it: its worn metres along the top of the plot, the others along the bottom.
    QImage page;
    QVERIFY(window.RenderPage(page));
    const QList<QImage> stored = PdfImages(pdf, Dir->filePath(QStringLiteral("stored")));
    QCOMPARE(stored.size(), 1);
    // The single stored image must equal the page picture pixel for pixel once both are RGB32.
    QCOMPARE(stored[0], page.convertToFormat(QImage::Format_RGB32));
    const TScope& chart = *window.PageScope;
    // The chart sits 60 pixels down the page, below the title and date.
    const QPoint origin(0, 60);
    QCOMPARE(CurveValues(chart), Values(15, 1000) + Values(15, 0));
    // Empty lists mean that no expected point of the curve is missing from the page: none of the
    // metres 0–14 at 1 and none of 15–29 at 0.
    QCOMPARE(CurvePixels::MissingSamples(page, chart, 0, origin), QList<double>());
    QCOMPARE(CurvePixels::MissingAlong(page, chart, 0, 0.0, 14.0, 1.0, origin), QList<int>());
    QCOMPARE(CurvePixels::MissingAlong(page, chart, 0, 15.0, 29.0, 0.0, origin), QList<int>());
}

void TestRunoutWindow::cancelledDialogsWriteNothing() {
    TfrmRunout window;
    // Each Cancel scripts one refusal, so each action is asked once and then stops.
    Dialogs->Cancel();
    window.aPDFExport->trigger();
    Dialogs->Cancel();
    window.aPrint->trigger();
    QCOMPARE(Dialogs->Asked.size(), 2);
    QCOMPARE(Dialogs->Asked[1].Type, CommonDialogs::Request::PrintPages);
    // Nothing may have been written to the folder.
    QVERIFY(QDir(Dir->path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    QVERIFY(Boxes->Asked.isEmpty());
}

void TestRunoutWindow::sortListDialog() {
    TfrmRunout window;
    QStringList seen;
    // Gathers the title, the three headers, the column widths and the row count, then the close
    // button's text before clicking it.
    OnNextModal([&seen](QWidget* modal) {
        seen << modal->windowTitle();
        if (const auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("lvSort"))) {
            const QTreeWidgetItem* header = list->headerItem();
            seen << header->text(0) << header->text(1) << header->text(2)
                 << QStringLiteral("%1 %2 %3")
                        .arg(list->columnWidth(0))
                        .arg(list->columnWidth(1))
                        .arg(list->topLevelItemCount());
        }
        auto* close = modal->findChild<QPushButton*>(QStringLiteral("btnClose"));
        // With no close button the dialog is closed directly, so the test cannot hang.
        if (!close) {
            modal->close();
            return;
        }
        seen << close->text();
        QTest::mouseClick(close, Qt::LeftButton);
    });
    window.aSortListShow->trigger();
    QCOMPARE(seen, (QStringList{QStringLiteral("Отсортированный список файлов и ремонтов"),
                                QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Тип"),
                                QStringLiteral("80 80 0"), QStringLiteral("Закрыть")}));
}

// QTEST_MAIN provides the application object and main; the .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRunoutWindow)
#include "tst_runoutwindow.moc"
