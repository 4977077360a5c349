/*
 * Qt Test cases for TfrmRecord, the window that shows a recording while it is being made: its
 * widgets, its channel list, its table and its chart. Most cases fill a LiveRig's File with
 * channels and one time per sample through fillRecording, then call rig.Open and inspect the
 * resulting rig.Window. Ticking a row in lvLeft is the main input. The window reacts by rebuilding
 * the lvChan columns and showing or hiding the matching chart curve and axis, so checks of a tick
 * belong after the tick. Open(0) is used with an empty recording that the Parse* calls fill later.
 */
#include "liverig.h"
#include "tvrkfile.h"

#include <QAction>
#include <qcustomplot.h>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The live window as it shows a recording: its layout, the channel list, the table newest first,
// the number texts and the chart with its X labels.
class TestRecordWindow : public QObject {
    Q_OBJECT
private slots:
    void layoutAtStart();
    void continuedRecordingListsItsChannels();
    void columnsFollowTheTicks();
    void tableRowsNewestFirst();
    // Qt Test runs numberTexts once for each row added here; every row carries a scale, a raw
    // sample and the text expected in both the table and the list.
    void numberTexts_data();
    void numberTexts();
    void lastRecordShowsValuesAndChartPoints();
    void chartOfContinuedRecordingStartsWithStoredSamples();
    void manyTickedChannelsLeaveTheChartMostOfTheWidth();
    void chartTextsTakeOneNamedFace();
    void plateausAtTheEdgesOfTheRangeShowWhole();
    void xLabels_data();
    void xLabels();
    void closingStopsTheClient();
    void closingItsMdiWindowStopsTheClient();
};

namespace {

// One channel for fillRecording; Samples holds raw integers that the window divides by Scale when
// it shows them, so 1234 with Scale 100 reads "12,34".
struct ChannelSetup {
    QString Name;
    QString Unit;
    int32_t Id;
    int32_t Scale;
    std::vector<int32_t> Samples;
};

// Fills the rig's recording with channels and one time per sample from 10:00:00 on.
void fillRecording(LiveRig& rig, const QList<ChannelSetup>& setups) {
    for (const ChannelSetup& setup : setups) {
        auto channel = std::make_unique<TVrkChannel>(rig.File);
        channel->Name = setup.Name;
        channel->Unit = setup.Unit;
        channel->Id = setup.Id;
        channel->Scale = setup.Scale;
        // Scale 1 gives type 2 and any other scale, 0 included, gives type 7; the scale-0 row of
        // numberTexts therefore runs as type 7.
        channel->Type = setup.Scale == 1 ? 2 : 7;
        channel->Samples.assign(setup.Samples.begin(), setup.Samples.end());
        rig.File->Channels.push_back(std::move(channel));
    }
    // The number of times follows the first channel alone. An empty list adds no times, and
    // channels with other lengths are not trimmed to match.
    const size_t samples = setups.isEmpty() ? 0 : setups.first().Samples.size();
    for (size_t s = 0; s < samples; ++s)
        rig.File->Times.push_back({10, 0, uint8_t(s)});
}

// Sets the check state of the item in column 0 directly, as code rather than a mouse click, and
// the window answers this change as it does a click. The row must already exist in lvLeft.
void tick(TfrmRecord& window, int row, bool on = true) {
    window.lvLeft->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The chart's curves are yellow: told by their hue from the black plot, the grey border and grid and
// the white texts, however a pixel is blended.
bool isCurvePixel(QRgb pixel) {
    const QColor color = QColor::fromRgb(pixel);
    // Saturation above 0.5 rules out the black, grey and white parts; value above 0.3 rules out
    // dark blends at the edges; the hue must lie within 20 degrees of yellow at 60. Achromatic
    // pixels report hue -1, which is 61 away from 60 and fails too.
    return color.hsvSaturationF() > 0.5 && color.valueF() > 0.3 && std::abs(color.hsvHue() - 60) <= 20;
}

// The share of the columns from x0 to x1 in which the curve shows its whole pen width within two rows
// of row y.
double curveAlongRow(const QImage& image, int x0, int x1, int y, int penWidth) {
    int found = 0;
    for (int x = x0; x <= x1; ++x) {
        int pixels = 0;
        // The five-row band around y is clipped to the image, so a row near the top or bottom edge
        // still counts as many rows as fit.
        for (int row = std::max(0, y - 2); row <= std::min(image.height() - 1, y + 2); ++row)
            pixels += isCurvePixel(image.pixel(x, row));
        // A column counts only if at least penWidth of its band pixels are curve pixels. With a
        // pen of 2, a curve cut to one pixel row fails there.
        found += pixels >= penWidth;
    }
    // Expects x1 >= x0; the result is 1.0 only when every column in the span shows the full pen.
    return double(found) / (x1 - x0 + 1);
}

QStringList headerTexts(const QTableView* view) {
    QStringList texts;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        texts.append(view->model()->headerData(c, Qt::Horizontal).toString());
    return texts;
}

} // namespace

// With no file bound, the window opens at a fixed size, shows only the connect controls enabled
// and leaves both timers and every per-recording field at rest.
void TestRecordWindow::layoutAtStart() {
    TfrmRecord w(nullptr);
    w.show();
    QCOMPARE(w.size(), QSize(969, 555));
    QCOMPARE(w.pConnect->height(), 37);
    QCOMPARE(w.Label1->text(), QStringLiteral("IP:"));
    QCOMPARE(w.edAddr->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(w.edAddr->geometry(), QRect(32, 8, 97, 21));
    QCOMPARE(w.Label2->text(), QStringLiteral("Порт"));
    QCOMPARE(w.edPort->text(), QStringLiteral("61000"));
    QCOMPARE(w.edPort->geometry(), QRect(182, 8, 93, 21));
    QCOMPARE(w.btnConnect->geometry(), QRect(290, 7, 109, 25));
    QCOMPARE(w.btnConnect->text(), QStringLiteral("Подключить"));
    QVERIFY(w.btnConnect->isEnabled());
    QCOMPARE(w.btnRecord->geometry(), QRect(554, 6, 109, 25));
    QCOMPARE(w.btnRecord->text(), QStringLiteral("Запись"));
    QVERIFY(!w.btnRecord->isEnabled());
    QVERIFY(w.lblConectOn->isHidden());
    QCOMPARE(w.lblConectOn->text(), QStringLiteral("Соединение установлено"));
    QCOMPARE(w.lblConectOn->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QVERIFY(w.Button1->isHidden());
    QCOMPARE(w.aConnect->objectName(), QStringLiteral("aConnect"));
    QCOMPARE(w.aRecord->objectName(), QStringLiteral("aRecord"));
    for (QAction* idle : {w.aPause, w.aStop, w.aDisconnect})
        QVERIFY(!idle->isEnabled());

    QCOMPARE(w.lvLeft->width(), 284);
    QCOMPARE(w.lvLeft->horizontalHeaderItem(0)->text(), QStringLiteral("Название канала"));
    QCOMPARE(w.lvLeft->horizontalHeaderItem(1)->text(), QStringLiteral("Значение"));
    QCOMPARE(w.lvLeft->columnWidth(0), 220);
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("Таблица"));
    QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("График"));
    QCOMPARE(headerTexts(w.lvChan), QStringList({QString(), QString()}));
    QCOMPARE(w.lvChan->columnWidth(0), 74);
    QCOMPARE(w.lvChan->model()->rowCount(), 0);

    QVERIFY(!w.pScope->legend->visible());
    QVERIFY(!w.pScope->yAxis->visible());
    QCOMPARE(w.pScope->xAxis->range(), QCPRange(0, 1024));
    QCOMPARE(w.pScope->xAxis->tickLabelColor(), QColor(Qt::white));
    QCOMPARE(w.pScope->xAxis->grid()->pen().color(), QColor(81, 81, 81));
    QCOMPARE(w.pScope->xAxis->grid()->zeroLinePen().color(), QColor(Qt::white));

    // Both timers are configured but stopped until a connection is made.
    QCOMPARE(w.tmrRequest->interval(), 999);
    QVERIFY(!w.tmrRequest->isActive());
    QCOMPARE(w.tmrConnect->interval(), 990);
    QVERIFY(!w.tmrConnect->isActive());
    QVERIFY(w.File == nullptr);
    QCOMPARE(w.State, TfrmRecord::rsIdle);
    QCOMPARE(w.Mode, uint8_t(0));
    QCOMPARE(w.Flags, 0);
    QCOMPARE(w.ChannelCount, 0);
    QVERIFY(w.Parts.isEmpty());
}

void TestRecordWindow::continuedRecordingListsItsChannels() {
    LiveRig rig;
    fillRecording(rig, {{"Давление", "bar", 5, 100, {1, 2}}, {"Глубина", "м", 1, 10, {3, 4}}});
    // A nonzero Reserve.Flag planted before opening shows that opening resets it to 0.
    rig.File->Channels[0]->Reserve.Flag = 9;
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    QCOMPARE(w.windowTitle(), QStringLiteral("15 мар 2021 12:00:00"));
    QCOMPARE(w.lvLeft->rowCount(), 2);
    QCOMPARE(w.lvLeft->item(1, 0)->text(), QStringLiteral("Глубина"));
    QCOMPARE(w.lvLeft->item(0, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(w.lvLeft->item(0, 1)->text(), QString());
    QCOMPARE(rig.File->Channels[0]->Reserve.Flag, uint8_t(0));
    // The chart gets one curve and one axis per channel even before any is ticked; unticked curves
    // stay hidden.
    QCOMPARE(w.ScopeChannelCount(), 2);
    QCOMPARE(w.ScopeAxis(1)->label(), QStringLiteral("Глубина, м"));
    QCOMPARE(w.ScopeChannel(1)->pen(), QPen(Qt::yellow, 2));
    QVERIFY(!w.ScopeChannel(0)->visible());
    // Nothing in the table until the list is clicked.
    QCOMPARE(w.lvChan->model()->rowCount(), 0);
    QCOMPARE(headerTexts(w.lvChan), QStringList({QString(), QString()}));
    // Clicks the value cell of row 0, away from the check box, so the row stays unticked. The
    // table then fills with only the time column, newest row first: 10:00:01 of the two samples.
    const QRect cell = w.lvLeft->visualItemRect(w.lvLeft->item(0, 1));
    QTest::mouseClick(w.lvLeft->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(headerTexts(w.lvChan), QStringList({"Время"}));
    QCOMPARE(w.lvChan->model()->rowCount(), 2);
    QCOMPARE(RowTexts(w.lvChan, 0), QStringList({"10:00:01"}));
}

void TestRecordWindow::columnsFollowTheTicks() {
    LiveRig rig;
    fillRecording(rig,
                  {{"Давление", "bar", 5, 100, {1}}, {"Счётчик", " \t ", 9, 1, {2}}, {"Ход", "", 4, 1, {3}}});
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    // A click on the check box ticks the channel and rebuilds with the new mark.
    const QRect cell = w.lvLeft->visualItemRect(w.lvLeft->item(1, 0));
    // Ten pixels in from the cell's left edge lands on the check box, so this click ticks row 1.
    QTest::mouseClick(w.lvLeft->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    QCOMPARE(w.lvLeft->item(1, 0)->checkState(), Qt::Checked);
    QCOMPARE(headerTexts(w.lvChan), QStringList({"Время", "Счётчик"}));
    tick(w, 0);
    // Columns follow the order of the channel list, not the order of ticking. A unit joins the
    // name after a comma, while the blank " \t " unit and the empty one leave just the name.
    QCOMPARE(headerTexts(w.lvChan), QStringList({"Время", "Давление,bar", "Счётчик"}));
    QCOMPARE(w.lvChan->columnWidth(0), 70);
    QCOMPARE(w.lvChan->columnWidth(1), 150);
    QVERIFY(w.ScopeChannel(0)->visible() && w.ScopeAxis(0)->visible());
    QVERIFY(w.ScopeChannel(1)->visible() && w.ScopeAxis(1)->visible());
    QVERIFY(!w.ScopeChannel(2)->visible());
    // Two visible channel axes get different axis types, so they sit on different sides of the
    // plot.
    QVERIFY(w.ScopeAxis(0)->axisType() != w.ScopeAxis(1)->axisType());
    tick(w, 0, false);
    tick(w, 1, false);
    QCOMPARE(headerTexts(w.lvChan), QStringList({"Время"}));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!w.ScopeChannel(i)->visible() && !w.ScopeAxis(i)->visible());
}

void TestRecordWindow::tableRowsNewestFirst() {
    LiveRig rig;
    fillRecording(rig,
                  {{"Давление", "bar", 5, 100, {1234, 1200, 1250}}, {"Глубина", "м", 1, 10, {-15, 0, 7}}});
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    tick(w, 0);
    tick(w, 1);
    QCOMPARE(w.lvChan->model()->rowCount(), 3);
    // Row 0 is the last sample, index 2: 1250/100 gives "12,5" and 7/10 gives "0,7"; the decimal
    // separator is a comma and trailing zeros are dropped.
    QCOMPARE(RowTexts(w.lvChan, 0), QStringList({"10:00:02", "12,5", "0,7"}));
    QCOMPARE(RowTexts(w.lvChan, 2), QStringList({"10:00:00", "12,34", "-1,5"}));
    // A column whose channel has gone shows question marks.
    rig.File->Channels[1]->Id = 77;
    QCOMPARE(RowTexts(w.lvChan, 1), QStringList({"10:00:01", "12", "???"}));
    // Asking for a row past the end gives an empty string, not stale data.
    QCOMPARE(w.lvChan->model()->index(3, 0).data().toString(), QString());
}

void TestRecordWindow::numberTexts_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << 100 << 1234 << "12,34";
    QTest::newRow("whole") << 100 << 1200 << "12";
    QTest::newRow("one decimal") << 100 << 1250 << "12,5";
    QTest::newRow("negative") << 10 << -15 << "-1,5";
    QTest::newRow("scale 1") << 1 << 42 << "42";
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int; the case
    // checks that the most negative sample prints whole.
    QTest::newRow("scale 1 negative") << 1 << -2147483647 - 1 << "-2147483648";
    QTest::newRow("zero") << 10 << 0 << "0";
    QTest::newRow("scale 0 shown as 1") << 0 << 7 << "7";
}

void TestRecordWindow::numberTexts() {
    QFETCH(int, scale);
    QFETCH(int, raw);
    QFETCH(QString, text);
    LiveRig rig;
    fillRecording(rig, {{"Канал", "bar", 5, scale, {raw}}});
    rig.Open(1);
    tick(*rig.Window, 0);
    // value(1) yields an empty string when the column is missing, so a missing column fails the
    // compare instead of indexing out of range.
    QCOMPARE(RowTexts(rig.Window->lvChan, 0).value(1), text);
    rig.Window->ShowLastRecord();
    QCOMPARE(rig.Window->lvLeft->item(0, 1)->text(), text + QStringLiteral(" bar"));
    // A scale of 0 is stored back into the channel as 1, so later divisions cannot be by zero.
    QCOMPARE(rig.File->Channels[0]->Scale, scale == 0 ? 1 : scale);
}

void TestRecordWindow::lastRecordShowsValuesAndChartPoints() {
    LiveRig rig;
    rig.Open(0);
    TfrmRecord& w = *rig.Window;
    // Feeds the window the same semicolon-separated strings a connection supplies: count, ids,
    // types and units. BuildChannelList turns them into list rows and chart curves.
    w.ParseCount(QStringLiteral("2"));
    w.ParseIds(QStringLiteral("5;1;"));
    w.ParseTypes(QStringLiteral("7;2;"));
    w.ParseUnits(QStringLiteral("bar;bar;"));
    w.BuildChannelList();
    QVERIFY(w.ParseValues(QStringLiteral("3169101794192533;12.345;540;")));
    w.ShowLastRecord();
    // The type-7 value 12.345 shows as "12,34" with two decimals; the type-2 value 540 shows
    // whole.
    QCOMPARE(w.lvLeft->item(0, 1)->text(), QStringLiteral("12,34 bar"));
    QCOMPARE(w.lvLeft->item(1, 1)->text(), QStringLiteral("540 bar"));
    QCOMPARE(w.ScopeChannel(0)->dataCount(), 1);
    // QCOMPARE on doubles compares fuzzily, so 12.34 held in binary floating point still matches.
    QCOMPARE(w.ScopeChannel(0)->data()->at(0)->value, 12.34);
    QCOMPARE(w.ScopeChannel(1)->data()->at(0)->value, 540.0);
    QCOMPARE(w.ScopeChannel(1)->data()->at(0)->key, 0.0);
    // The hidden chart channel takes its value too and shows it when ticked.
    QVERIFY(!w.ScopeChannel(0)->visible());
    tick(w, 0);
    QVERIFY(w.ScopeChannel(0)->visible());
    // The axis range already covers the value taken while the curve was hidden, so ticking needs
    // no new sample to show it.
    QVERIFY(w.ScopeAxis(0)->range().contains(12.34));
}

void TestRecordWindow::chartOfContinuedRecordingStartsWithStoredSamples() {
    LiveRig rig;
    fillRecording(rig, {{"Давление", "bar", 5, 100, {100, 200, 300}}});
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    QCOMPARE(w.ScopeChannel(0)->dataCount(), 3);
    // Stored samples are scaled on opening: 300/100 is 3.0 at key 2.
    QCOMPARE(w.ScopeChannel(0)->data()->at(2)->value, 3.0);
    rig.File->Channels[0]->Samples.push_back(450);
    rig.File->Times.push_back({10, 0, 3});
    w.ShowLastRecord();
    QCOMPARE(w.ScopeChannel(0)->dataCount(), 4);
    // The new point's key is its sample index, 3, right after the three stored ones, and 450/100
    // gives 4.5.
    QCOMPARE(w.ScopeChannel(0)->data()->at(3)->key, 3.0);
    QCOMPARE(w.ScopeChannel(0)->data()->at(3)->value, 4.5);
}

void TestRecordWindow::manyTickedChannelsLeaveTheChartMostOfTheWidth() {
    LiveRig rig;
    QList<ChannelSetup> setups;
    for (int i = 0; i < 22; ++i)
        setups.append({QStringLiteral("Канал %1").arg(i), "bar", i, 10, {-12345, 0, 98765}});
    fillRecording(rig, setups);
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    w.PageControl1->setCurrentIndex(1);
    for (int count : {1, 3, 22}) {
        for (int i = 0; i < count; ++i)
            tick(w, i);
        // replot lays the axis rect out again, so its width reflects the newly shown axes before
        // it is measured.
        w.pScope->replot();
        QVERIFY2(w.pScope->axisRect()->width() > w.pScope->width() * 55 / 100,
                 qPrintable(QStringLiteral("%1 axes leave %2 of %3 pixels")
                                .arg(count)
                                .arg(w.pScope->axisRect()->width())
                                .arg(w.pScope->width())));
    }
}

void TestRecordWindow::chartTextsTakeOneNamedFace() {
    LiveRig rig;
    fillRecording(rig, {{"Давление", "bar", 5, 100, {1, 2, 3}}, {"Глубина", "м", 1, 10, {4, 5, 6}}});
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    tick(w, 0);
    tick(w, 1);
    const QStringList face{QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")};
    const QList<QCPAxis*> axes = w.pScope->axisRect()->axes();
    // The lower bound keeps the font loop from passing on a rect that holds only a few axes.
    QVERIFY(axes.size() >= 4 + 2 * 2);
    for (const QCPAxis* axis : axes)
        for (const QFont& font : {axis->labelFont(), axis->tickLabelFont(), axis->selectedLabelFont(),
                                  axis->selectedTickLabelFont()})
            QCOMPARE(font.families(), face);
    QCOMPARE(w.pScope->legend->font().families(), face);
}

void TestRecordWindow::plateausAtTheEdgesOfTheRangeShowWhole() {
    LiveRig rig;
    std::vector<int32_t> samples(100, 10);
    // Fifty samples at 10 followed by fifty at 0, scale 1, so values equal the raw numbers.
    std::fill(samples.begin() + 50, samples.end(), 0);
    fillRecording(rig, {{"Давление", "bar", 5, 1, samples}});
    rig.Open(1);
    TfrmRecord& w = *rig.Window;
    w.PageControl1->setCurrentIndex(1);
    tick(w, 0);
    // The range runs exactly from the smallest value to the largest.
    w.ScopeAxis(0)->setRange(0, 10);
    w.pScope->xAxis->setRange(0, 99);
    const QImage image = w.pScope->toPixmap().toImage();
    const QRect plot = w.pScope->axisRect()->rect();
    QVERIFY(plot.width() > 200);
    // 49.5 lies between index 49, the last 10, and index 50, the first 0, so this pixel marks the
    // drop. The spans stop 4 pixels short of it and of the plot border.
    const int step = int(w.pScope->xAxis->coordToPixel(49.5));
    const int pen = int(w.ScopeChannel(0)->pen().widthF());
    const int maximum = int(w.ScopeAxis(0)->coordToPixel(10));
    const int minimum = int(w.ScopeAxis(0)->coordToPixel(0));
    const double top = curveAlongRow(image, plot.left() + 4, step - 4, maximum, pen);
    const double bottom = curveAlongRow(image, step + 4, plot.right() - 4, minimum, pen);
    QVERIFY2(top == 1.0 && bottom == 1.0,
             qPrintable(QStringLiteral("top %1, bottom %2").arg(top).arg(bottom)));
}

void TestRecordWindow::xLabels_data() {
    QTest::addColumn<double>("tick");
    QTest::addColumn<QString>("label");
    QTest::newRow("truncated") << 2.7 << "10:00:02";
    // Ticks become sample indexes by truncation toward zero, so -0.5 gives index 0, while 2.7
    // gives index 2.
    QTest::newRow("toward zero") << -0.5 << "10:00:00";
    // Ticks outside the range from 0 up to the sample count leave the caller's text unchanged.
    QTest::newRow("before the samples") << -5.0 << "own";
    QTest::newRow("at the sample count") << 3.0 << "own";
    QTest::newRow("past the samples") << 1e12 << "own";
}

void TestRecordWindow::xLabels() {
    QFETCH(double, tick);
    QFETCH(QString, label);
    LiveRig rig;
    fillRecording(rig, {{"Давление", "bar", 5, 100, {1, 2, 3}}});
    rig.Open(1);
    QString text = QStringLiteral("own");
    rig.Window->SLScope1XAxisCustomLabel(tick, text);
    QCOMPARE(text, label);
    // A window with no file bound also leaves the text as it was.
    TfrmRecord unbound(nullptr);
    text = QStringLiteral("own");
    unbound.SLScope1XAxisCustomLabel(0, text);
    QCOMPARE(text, QStringLiteral("own"));
}

void TestRecordWindow::closingStopsTheClient() {
    LiveRig rig;
    rig.Open(0);
    rig.Window->State = TfrmRecord::rsStreaming;
    rig.Window->tmrRequest->start();
    rig.Window->close();
    // Closing brings the state back to idle and stops the request timer, while the file stays in
    // the document.
    QCOMPARE(rig.Window->State, TfrmRecord::rsIdle);
    QVERIFY(!rig.Window->tmrRequest->isActive());
    QCOMPARE(rig.Doc.Files.size(), size_t(1));
}

void TestRecordWindow::closingItsMdiWindowStopsTheClient() {
    LiveRig rig;
    QMdiArea area;
    auto* window = new TfrmRecord(nullptr);
    // SetFile binds the file without rig.Open, so the window can live in an MDI subwindow instead.
    window->SetFile(rig.File, 0);
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    QCOMPARE(sub->windowTitle(), rig.File->DisplayName);
    window->State = TfrmRecord::rsStreaming;
    window->tmrRequest->start();
    const QPointer<TfrmRecord> alive(window);
    sub->close();
    // These checks run before any event is processed, so stopping the client happens during close
    // itself.
    QVERIFY(!window->tmrRequest->isActive());
    QCOMPARE(window->State, TfrmRecord::rsIdle);
    // WA_DeleteOnClose deletes the subwindow, and its child the record window, later from the
    // event loop. QTRY_VERIFY spins events until the QPointer clears.
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(rig.Doc.Files.size(), size_t(1));
}

// Builds the application object and runs every private slot in declaration order; the moc include
// is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestRecordWindow)
#include "tst_recordwindow.moc"
