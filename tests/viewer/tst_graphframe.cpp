/*
 * Tests TfrmGraph, the frame that plots a recording's channels on a TScope chart, together with
 * its channel-list dialog TfrmChannelsList and the storing of the current view as a report page.
 * One DialogHost main window serves the whole run, and every test adds its recordings to that
 * window's document through Doc(), so recordings pile up across tests. ScriptedDialogs is rebuilt
 * before each test: it holds queued Answers for the common dialogs and records each request in
 * Asked. Modal dialogs are driven by registering an OnNextModal callback before the action that
 * opens them.
 */
#include "channelcurve.h"
#include "curvepixels.h"
#include "dialoghost.h"
#include "progresslog.h"
#include "recordingfixture.h"
#include "tcolor.h"
#include "tfrmchannelslist.h"
#include "tfrmgraph.h"
#include "tfrmmain.h"
#include "tfrmreport.h"
#include "tscope.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "windowscript.h"

#include <qcustomplot.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace RecordingFixture;

namespace {

// Two distinct channel colours in the integer form that the scope and the channel list store and
// compare.
constexpr int32_t Blue = 0xFF0000;
constexpr int32_t Orange = 0x0080FF;

// Reads every point of the plotted curve at index, so tests can compare the values after scaling
// with expected ones.
QVector<double> Plotted(const TScope& scope, int index) {
    QVector<double> values;
    const ChannelCurve* curve = scope.GetChannel(index);
    for (int32_t k = 0; k < curve->Count(); ++k)
        values.append(curve->Value(k));
    return values;
}

// Drags the zoom rectangle over the chart from one X value to another, across the middle half of the
// plot's height.
void DragZoom(QCustomPlot* chart, double fromX, double toX) {
    // An immediate replot brings the axis ranges and the axis rectangle up to date, so that
    // coordToPixel and rect() below use the current layout.
    chart->replot(QCustomPlot::rpImmediateRefresh);
    const QRect plot = chart->axisRect()->rect();
    // The press is placed a quarter of the plot height below the top and the release a quarter
    // above the bottom.
    const QPoint from(qRound(chart->xAxis->coordToPixel(fromX)), plot.top() + plot.height() / 4);
    const QPoint to(qRound(chart->xAxis->coordToPixel(toX)), plot.bottom() - plot.height() / 4);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
}

// The style tints the selected row over its letters a little.
bool Near(const QColor& a, const QColor& b) {
    // Each colour component may differ by less than 60.
    return qAbs(a.red() - b.red()) < 60 && qAbs(a.green() - b.green()) < 60 && qAbs(a.blue() - b.blue()) < 60;
}

QTreeWidgetItem* Item(TfrmChannelsList* dialog, int index) {
    return dialog->lvChannel->topLevelItem(index);
}

// A click on the item's name, then the double click that follows it.
void DoubleClick(TfrmChannelsList* dialog, int index) {
    QWidget* viewport = dialog->lvChannel->viewport();
    const QRect row = dialog->lvChannel->visualItemRect(Item(dialog, index));
    const QPoint at(row.right() - 20, row.center().y());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // The double-click event is sent by hand between the click and a final release, in the press,
    // release, double click, release order of a real double click.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// Runs act on the channel list dialog once it is up; the dialog is cancelled if act leaves it open,
// so that a failed check ends the test instead of waiting on the dialog.
void OnChannelList(std::function<void(TfrmChannelsList*)> act) {
    OnNextModal([act](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmChannelsList*>(modal);
        // The destructor runs when the callback returns, including the early return of a failed
        // QCOMPARE inside act, and rejects the dialog if it is still visible so that its exec
        // returns.
        struct Closer {
            QWidget* Modal;
            ~Closer() {
                if (auto* open = qobject_cast<QDialog*>(Modal); open && open->isVisible()) open->reject();
            }
        } closer{modal};
        // A modal that is not the channel list is not passed to act, but the closer still rejects
        // it.
        if (dialog) act(dialog);
    });
}

} // namespace

class TestGraphFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void frameControls();
    void timeAxisLabel_data();
    void timeAxisLabel();
    void buildScope();
    void scaledValues_data();
    void scaledValues();
    void shortAndEmptyChannels();
    void coloursBeyondTheSlots();
    void chartFollowsTheFrame();
    void addToReportStoresTheView();
    void addToReportWithoutChannels();
    void channelListOkAppliesAndIsShownAgain();
    void channelListCancelChangesNothing();
    void channelListItems();

private:
    std::unique_ptr<DialogHost> Host;
    std::unique_ptr<ScriptedDialogs> Dialogs;
    // The shared window's document; it keeps every recording added by earlier tests.
    TVrkDoc* Doc() const { return Host->Window->Doc; }
};

// One main window serves every test; each adds recordings of its own to its archive.
void TestGraphFrame::initTestCase() {
    Host = std::make_unique<DialogHost>();
    QVERIFY(Host->Ready());
}

void TestGraphFrame::cleanupTestCase() {
    Host.reset();
}

void TestGraphFrame::init() {
    Dialogs = std::make_unique<ScriptedDialogs>();
}

void TestGraphFrame::cleanup() {
    Dialogs.reset();
}

void TestGraphFrame::frameControls() {
    TfrmGraph frame;
    QCOMPARE(frame.aAddToReport->objectName(), QStringLiteral("aAddToReport"));
    QCOMPARE(frame.aAddToReport->text(), QStringLiteral("Добавить в отчет"));
    QCOMPARE(frame.aAddToReport->toolTip(), QStringLiteral("Добавить текущий вид графикав отчет"));
    QCOMPARE(frame.aChannelsListShow->text(), QStringLiteral("Каналы..."));
    QCOMPARE(frame.aChannelsListShow->toolTip(), QStringLiteral("Вывести на экран список каналов"));
    QCOMPARE(frame.ToolBar, frame.findChild<QToolBar*>(QStringLiteral("ToolBar")));
    QCOMPARE(frame.tbtnAddToReport->defaultAction(), frame.aAddToReport);
    QCOMPARE(frame.tbtnChannelsListShow->defaultAction(), frame.aChannelsListShow);
    // A tool button shows the whole caption, dots included.
    QCOMPARE(frame.tbtnChannelsListShow->text(), QStringLiteral("Каналы..."));
    const QList<QAction*> buttons = frame.ToolBar->actions();
    // Four entries are expected: the report button, a separator, the channel button and another
    // separator.
    QCOMPARE(buttons.size(), 4);
    QCOMPARE(frame.ToolBar->widgetForAction(buttons[0]), frame.tbtnAddToReport);
    QVERIFY(buttons[1]->isSeparator());
    QCOMPARE(frame.ToolBar->widgetForAction(buttons[2]), frame.tbtnChannelsListShow);
    QVERIFY(buttons[3]->isSeparator());
    QCOMPARE(frame.File, nullptr);
    QCOMPARE(frame.Report, nullptr);
    QVERIFY(frame.ChannelShown.empty());
    QCOMPARE(frame.Scope->GetControl()->objectName(), QStringLiteral("Scope"));
    // Before any file is set the chart stays hidden, and SetFile with null builds no axes.
    QVERIFY(frame.Scope->GetControl()->isHidden());

    frame.SetFile(nullptr);
    QCOMPARE(frame.Scope->GetAxisCount(), 0);
}

void TestGraphFrame::timeAxisLabel_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("label");
    // The x value is cut to a sample index: 2.9 becomes sample 2, two seconds after the 08:05:09
    // of sample 0, so 08:05:11. Indices below 0 or from 100 on, and NaN, give an empty label.
    QTest::newRow("2.9 is sample 2") << 2.9 << QStringLiteral("08:05:11");
    QTest::newRow("first sample") << 0.0 << QStringLiteral("08:05:09");
    QTest::newRow("-0.5 truncates to sample 0") << -0.5 << QStringLiteral("08:05:09");
    QTest::newRow("last sample") << 99.99 << QStringLiteral("08:06:48");
    QTest::newRow("-1") << -1.0 << QString();
    QTest::newRow("100, past the last") << 100.0 << QString();
    QTest::newRow("far beyond any index") << 1e300 << QString();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TestGraphFrame::timeAxisLabel() {
    QFETCH(double, x);
    QFETCH(QString, label);
    TfrmGraph frame;
    frame.SetFile(AddRamps(*Doc(), 100, 1));
    // The text starts non-empty so the empty-label rows show that TimeAxisLabel overwrites it
    // rather than leaving it alone.
    QString text = QStringLiteral("Cu0");
    frame.TimeAxisLabel(x, text);
    QCOMPARE(text, label);
}

void TestGraphFrame::buildScope() {
    const TAppConfig& config = Host->Window->AppConfig;
    // Three channels with scales 100, 10 and 1; the second has no unit, so its axis title ends in
    // ", ".
    TVrkFile* file =
        AddRecording(*Doc(), 100,
                     {{QStringLiteral("Глубина"), QStringLiteral("м"), 100, Ramp(100, 0, 5)},
                      {QStringLiteral("Скорость"), QString(), 10, Ramp(100, 3, 1)},
                      {QStringLiteral("Давление"), QStringLiteral("атм"), 1, Ramp(100, -50, 1)}});
    TfrmGraph frame;
    ProgressLog progress;
    frame.SetFile(file);

    QCOMPARE(frame.File, file);
    QCOMPARE(frame.ChannelShown, std::vector<bool>(3, false));
    // One progress report per channel, on a range of 0 to 3 with positions 0, 1 and 2.
    const QList<ProgressReport> reports = progress.Of(QStringLiteral("Подготовка графика"));
    QCOMPARE(reports.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(reports[i].Minimum, 0);
        QCOMPARE(reports[i].Maximum, 3);
        QCOMPARE(reports[i].Position, i);
    }
    // The view window hides the progress once all its frames stand.
    QCOMPARE(progress.Hides(), 0);

    TScope* scope = frame.Scope;
    QCOMPARE(scope->GetAxisCount(), 3);
    QImage image(800, 500, QImage::Format_RGB32);
    scope->CopyToImage(image);
    const QStringList titles{QStringLiteral("Глубина, м"), QStringLiteral("Скорость, "),
                             QStringLiteral("Давление, атм")};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!scope->IsChannelVisible(i));
        QVERIFY(!scope->GetChannel(i)->visible());
        QCOMPARE(scope->GetChannelAxis(i)->label(), titles[i]);
        // Each channel takes the configured colour at its own index.
        QCOMPARE(scope->GetChannelColor(i), config.ColorsChannel[size_t(i)]);
        QVERIFY(!scope->IsChannelZoomed(i));
    }
    QCOMPARE(scope->GetControl()->xAxis->label(), QStringLiteral("Время, с"));
    QCOMPARE(scope->GetXMin(), 0.0);
    // The X axis runs over sample indices, 0 to 99 for 100 samples.
    QCOMPARE(scope->GetXMax(), 99.0);
    QVERIFY(!scope->GetControl()->isHidden());
    QCOMPARE(scope->GetControl()->axisRect()->backgroundBrush().color(),
             ColorFromTColor(config.VeiwDataColor));
}

void TestGraphFrame::scaledValues_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QVector<double>>("plotted");
    // Each raw sample is divided by the channel's scale: 100 and 250 over 10 give 10 and 25. A
    // scale of 0 plots like a scale of 1.
    QTest::newRow("scale 10") << 10 << QVector<double>{10.0, 25.0};
    QTest::newRow("scale 100") << 100 << QVector<double>{1.0, 2.5};
    QTest::newRow("scale 1 plots raw values") << 1 << QVector<double>{100.0, 250.0};
    QTest::newRow("scale 0 as if it were 1") << 0 << QVector<double>{100.0, 250.0};
}

void TestGraphFrame::scaledValues() {
    QFETCH(int, scale);
    QFETCH(QVector<double>, plotted);
    TfrmGraph frame;
    frame.SetFile(AddRecording(*Doc(), 2, {{QStringLiteral("К"), QStringLiteral("ед"), scale, {100, 250}}}));
    QCOMPARE(Plotted(*frame.Scope, 0), plotted);
    QCOMPARE(frame.Scope->GetChannelMin(0), plotted.first());
    QCOMPARE(frame.Scope->GetChannelMax(0), plotted.last());
}

// A channel draws the samples it has, never more than the recording's count, and one without samples
// keeps its axis and title.
void TestGraphFrame::shortAndEmptyChannels() {
    TfrmGraph frame;
    frame.SetFile(AddRecording(*Doc(), 100,
                               {{QStringLiteral("Короткий"), QStringLiteral("м"), 1, Ramp(40, 1, 1)},
                                {QStringLiteral("Пустой"), QStringLiteral("м"), 10, {}},
                                {QStringLiteral("Длинный"), QStringLiteral("м"), 1, Ramp(120, 0, 1)}}));
    TScope* scope = frame.Scope;
    QCOMPARE(scope->GetAxisCount(), 3);
    QCOMPARE(scope->GetChannel(0)->Count(), 40);
    // A 40-sample ramp starting at 1 tops out at 40. The 120-sample ramp starting at 0 is cut to
    // the recording's 100 samples, so its maximum is 99.
    QCOMPARE(scope->GetChannelMax(0), 40.0);
    QCOMPARE(scope->GetChannel(1)->Count(), 0);
    QCOMPARE(scope->GetChannel(2)->Count(), 100);
    QCOMPARE(scope->GetChannelMax(2), 99.0);
    QImage image(600, 400, QImage::Format_RGB32);
    scope->CopyToImage(image);
    QCOMPARE(scope->GetChannelAxis(1)->label(), QStringLiteral("Пустой, м"));

    // The short curve ends at its last sample, on an X axis of the recording's samples.
    scope->SetChannelVisible(0, true);
    scope->CopyToImage(image);
    QVERIFY(CurvePixels::MissingSamples(image, *scope, 0).isEmpty());
    const QColor colour = scope->GetChannel(0)->pen().color();
    // Three pixels past sample 39 allow for the pen's width; no pixel of the curve's colour may
    // lie to the right of that.
    const int end = qRound(scope->GetControl()->xAxis->coordToPixel(39.0)) + 3;
    const QRect plot = scope->GetControl()->axisRect()->rect();
    for (int x = end; x < plot.right(); ++x)
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            QVERIFY2(image.pixelColor(x, y) != colour, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
}

void TestGraphFrame::coloursBeyondTheSlots() {
    const TAppConfig& config = Host->Window->AppConfig;
    TfrmGraph frame;
    frame.SetFile(AddRamps(*Doc(), 5, 24));
    // With 24 channels the colours wrap after slot 21: channel 22 takes slot 0 and channel 23 slot
    // 1.
    QCOMPARE(frame.Scope->GetChannelColor(21), config.ColorsChannel[21]);
    QCOMPARE(frame.Scope->GetChannelColor(22), config.ColorsChannel[0]);
    QCOMPARE(frame.Scope->GetChannelColor(23), config.ColorsChannel[1]);
}

void TestGraphFrame::chartFollowsTheFrame() {
    TfrmGraph frame;
    frame.resize(700, 450);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QWidget* chart = frame.Scope->GetControl();
    const int top = frame.ToolBar->y() + frame.ToolBar->height();
    // The toolbar ends 25 pixels down, and the chart fills the rest of the frame at any size.
    QCOMPARE(top, 25);
    QCOMPARE(chart->geometry(), QRect(0, top, 700, 450 - top));
    frame.resize(900, 300);
    QCOMPARE(chart->geometry(), QRect(0, top, 900, 300 - top));
}

void TestGraphFrame::addToReportStoresTheView() {
    TVrkFile* file = AddRamps(*Doc(), 300, 3);
    // The mark is cleared first so the later check shows that adding the page set it.
    Doc()->Modified = 0;
    TfrmReport report;
    report.SetFile(file);
    TfrmGraph frame;
    frame.SetFile(file);
    frame.SetReport(&report);
    // A wide frame gives each of the 300 samples enough pixels for the drag to land within a fifth
    // of a sample of its targets.
    frame.resize(1700, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    TScope* scope = frame.Scope;
    scope->SetChannelVisible(0, true);
    scope->SetChannelVisible(2, true);

    DragZoom(scope->GetControl(), 10.6, 250.3);
    QVERIFY(scope->IsXZoomed());
    // The drag lands within a fifth of a sample of the values aimed at.
    QVERIFY2(scope->GetXMin() > 10.2 && scope->GetXMin() < 11.0,
             qPrintable(QString::number(scope->GetXMin())));
    QVERIFY2(scope->GetXMax() > 250.0 && scope->GetXMax() < 250.6,
             qPrintable(QString::number(scope->GetXMax())));
    // Channel 1 is hidden, so it is zoomed directly to 2.5 through 7.25.
    scope->ZoomChannel(1, 2.5, 7.25);

    frame.aAddToReport->trigger();
    QCOMPARE(file->ReportPageCount(), 1);
    const TVrkReportPage* page = file->GetReportPage(0);
    QCOMPARE(page->Owner, file);
    // The page stores whole sample indices; across the ranges the drag may reach, both bounds come
    // out as their integer part, 10 and 250.
    QCOMPARE(page->XMin, 10);
    QCOMPARE(page->XMax, 250);
    QCOMPARE(page->XZoomed, uint8_t(1));
    QCOMPARE(page->AxisViews.size(), size_t(3));
    const bool visible[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        const stcAXISVIEW& view = page->AxisViews[size_t(i)];
        QCOMPARE(view.Visible, uint8_t(visible[i]));
        QCOMPARE(view.Zoomed, uint8_t(scope->IsChannelZoomed(i)));
        QCOMPARE(view.Min, scope->GetChannelMin(i));
        QCOMPARE(view.Max, scope->GetChannelMax(i));
        // The four spare bytes of each axis view are stored as zeros.
        QCOMPARE(view.Spare, (std::array<uint8_t, 4>{}));
    }
    // The visible channels were zoomed by the drag, the hidden one by hand.
    QCOMPARE(page->AxisViews[0].Zoomed, uint8_t(1));
    QCOMPARE(page->AxisViews[1].Zoomed, uint8_t(1));
    QCOMPARE(page->AxisViews[1].Min, 2.5);
    QCOMPARE(page->AxisViews[1].Max, 7.25);
    // A maximum under 300 shows that the drag also narrowed the visible channel's value range.
    QVERIFY(page->AxisViews[0].Max < 300.0);

    QCOMPARE(report.cboPages->count(), 1);
    QCOMPARE(report.cboPages->currentIndex(), 0);
    QCOMPARE(Doc()->Modified, uint8_t(1));

    // After unzooming, the second page covers all samples, 0 to 299, unzoomed, and the report's
    // page list gains the entry "2" and selects it.
    scope->UnzoomAll();
    frame.aAddToReport->trigger();
    QCOMPARE(file->ReportPageCount(), 2);
    QCOMPARE(file->GetReportPage(1)->XMin, 0);
    QCOMPARE(file->GetReportPage(1)->XMax, 299);
    QCOMPARE(file->GetReportPage(1)->XZoomed, uint8_t(0));
    QCOMPARE(report.cboPages->itemText(1), QStringLiteral("2"));
    QCOMPARE(report.cboPages->currentIndex(), 1);
}

void TestGraphFrame::addToReportWithoutChannels() {
    TVrkFile* file = AddRecording(*Doc(), 10, {});
    Doc()->Modified = 0;
    TfrmGraph frame;
    frame.SetFile(file);
    QCOMPARE(frame.Scope->GetAxisCount(), 0);
    frame.aAddToReport->trigger();
    QCOMPARE(file->ReportPageCount(), 1);
    QVERIFY(file->GetReportPage(0)->AxisViews.empty());
    QCOMPARE(Doc()->Modified, uint8_t(1));

    // With no answers queued, an empty channel list is opened and accepted.
    Dialogs->Answers.clear();
    OnChannelList([](TfrmChannelsList* dialog) {
        QCOMPARE(dialog->lvChannel->topLevelItemCount(), 0);
        dialog->Button1->click();
    });
    frame.aChannelsListShow->trigger();
}

void TestGraphFrame::channelListOkAppliesAndIsShownAgain() {
    TfrmGraph frame;
    frame.SetFile(AddRamps(*Doc(), 50, 3));
    const int32_t firstColour = frame.Scope->GetChannelColor(0);
    // One answer is queued for the colour dialog that the double click opens.
    Dialogs->Answers.append(CommonDialogs::Answer{true, {}, Blue});
    bool shown = false;
    OnChannelList([&](TfrmChannelsList* dialog) {
        shown = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Список каналов"));
        QCOMPARE(dialog->lvChannel->topLevelItemCount(), 3);
        QCOMPARE(Item(dialog, 1)->text(0), QStringLiteral("Канал 2"));
        QCOMPARE(Item(dialog, 1)->checkState(0), Qt::Unchecked);
        QCOMPARE(TfrmChannelsList::GetItemColor(Item(dialog, 0)), firstColour);
        Item(dialog, 0)->setCheckState(0, Qt::Checked);
        Item(dialog, 2)->setCheckState(0, Qt::Checked);
        DoubleClick(dialog, 1);
        QCOMPARE(TfrmChannelsList::GetItemColor(Item(dialog, 1)), Blue);
        dialog->Button1->click();
    });
    frame.aChannelsListShow->trigger();
    QVERIFY(shown);
    QCOMPARE(Dialogs->Asked.size(), 1);
    QCOMPARE(Dialogs->Asked[0].Type, CommonDialogs::Request::PickColour);
    // The colour dialog starts from channel 1's current colour, configured slot 1.
    QCOMPARE(Dialogs->Asked[0].Colour, Host->Window->AppConfig.ColorsChannel[1]);

    // OK applies the ticks and the picked colour, and leaves channel 0's colour as it was.
    QCOMPARE(frame.ChannelShown, (std::vector<bool>{true, false, true}));
    QVERIFY(frame.Scope->IsChannelVisible(0));
    QVERIFY(!frame.Scope->IsChannelVisible(1));
    QVERIFY(frame.Scope->IsChannelVisible(2));
    QCOMPARE(frame.Scope->GetChannelColor(1), Blue);
    QCOMPARE(frame.Scope->GetChannelColor(0), firstColour);

    shown = false;
    OnChannelList([&](TfrmChannelsList* dialog) {
        shown = true;
        QCOMPARE(Item(dialog, 0)->checkState(0), Qt::Checked);
        QCOMPARE(Item(dialog, 1)->checkState(0), Qt::Unchecked);
        QCOMPARE(Item(dialog, 2)->checkState(0), Qt::Checked);
        QCOMPARE(TfrmChannelsList::GetItemColor(Item(dialog, 1)), Blue);
        // The second showing reflects the applied state; Button2 closes it without changes.
        dialog->Button2->click();
    });
    frame.aChannelsListShow->trigger();
    QVERIFY(shown);
}

void TestGraphFrame::channelListCancelChangesNothing() {
    TfrmGraph frame;
    frame.SetFile(AddRamps(*Doc(), 50, 2));
    const int32_t colour = frame.Scope->GetChannelColor(0);
    Dialogs->Answers.append(CommonDialogs::Answer{true, {}, Orange});
    OnChannelList([&](TfrmChannelsList* dialog) {
        Item(dialog, 0)->setCheckState(0, Qt::Checked);
        DoubleClick(dialog, 0);
        QCOMPARE(TfrmChannelsList::GetItemColor(Item(dialog, 0)), Orange);
        dialog->Button2->click();
    });
    frame.aChannelsListShow->trigger();
    QCOMPARE(Dialogs->Asked.size(), 1);
    // Cancel discards both the tick and the picked colour, although the colour dialog was still
    // asked once.
    QCOMPARE(frame.ChannelShown, std::vector<bool>(2, false));
    QVERIFY(!frame.Scope->IsChannelVisible(0));
    QCOMPARE(frame.Scope->GetChannelColor(0), colour);
}

void TestGraphFrame::channelListItems() {
    TfrmChannelsList dialog;
    QCOMPARE(dialog.lvChannel->headerItem()->text(0), QStringLiteral("Список каналов"));
    // The hidden column 1 holds the item's colour as decimal text, which SetItemColor writes and
    // GetItemColor reads.
    QVERIFY(dialog.lvChannel->isColumnHidden(1));
    QCOMPARE(dialog.Label1->text(),
             QStringLiteral(" Двойной клик на названии канала вызывает диалог выбора цвета."));
    QCOMPARE(dialog.Button1->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.Button2->text(), QStringLiteral("Отмена"));
    QCOMPARE(dialog.size(), QSize(497, 721));

    // A null item or an item without colour text gives 0.
    QCOMPARE(TfrmChannelsList::GetItemColor(nullptr), 0);
    QTreeWidgetItem bare(QStringList{QStringLiteral("Без цвета")});
    QCOMPARE(TfrmChannelsList::GetItemColor(&bare), 0);
    TfrmChannelsList::SetItemColor(&bare, Orange);
    QCOMPARE(bare.text(1), QString::number(Orange));
    QCOMPARE(TfrmChannelsList::GetItemColor(&bare), Orange);

    dialog.AddItem(QStringLiteral("Глубина"), true, Blue);
    dialog.AddItem(QStringLiteral("Скорость"), false, Orange);
    // Without a selection a double click opens no colour dialog.
    dialog.lvChannel->clearSelection();
    // lvChannelDblClick is called directly with nothing selected, so no colour request may be
    // recorded.
    dialog.lvChannelDblClick();
    QVERIFY(Dialogs->Asked.isEmpty());

    // Each name is drawn in its colour, the selected one too. Unsmoothed letters show that colour in
    // every pixel of their strokes, whatever the face.
    QFont sharp = dialog.lvChannel->font();
    // Without antialiasing the glyph strokes carry the item's colour exactly; Near only needs to
    // absorb the style's tint on the selected row, and more than 10 such pixels must be found in
    // each row.
    sharp.setStyleStrategy(QFont::NoAntialias);
    dialog.lvChannel->setFont(sharp);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.lvChannel->setCurrentItem(Item(&dialog, 0));
    const QImage list = dialog.lvChannel->viewport()->grab().toImage();
    for (int i = 0; i < 2; ++i) {
        const QRect row = dialog.lvChannel->visualItemRect(Item(&dialog, i));
        const QColor colour = ColorFromTColor(TfrmChannelsList::GetItemColor(Item(&dialog, i)));
        int inked = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                inked += Near(list.pixelColor(x, y), colour) ? 1 : 0;
        QVERIFY2(inked > 10, qPrintable(QStringLiteral("row %1: %2 pixels").arg(i).arg(inked)));
    }
}

QTEST_MAIN(TestGraphFrame)
#include "tst_graphframe.moc"
