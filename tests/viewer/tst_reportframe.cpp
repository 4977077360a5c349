/*
 * Drives TfrmReport, the frame that shows a recording's report pages, inside one DialogHost main
 * window shared by every test, with file dialogs and message boxes answered by scripts. SetFile
 * builds the frame's PageScope from the recording and fills the page list; RenderPage applies one
 * page's time range and axis views to that scope and draws a header band and the chart into a
 * single 1060 × 765 picture. That same picture is what imView shows, what the PDF export stores
 * and what printing sends out, and the tests compare it with a header drawn here, probe its curves
 * through CurvePixels and read written PDFs back. Because the document lives for the whole run,
 * recordings pile up in it, and init clears its modified flag before each test.
 */
#include "channelcurve.h"
#include "curvepixels.h"
#include "dialoghost.h"
#include "pdftools.h"
#include "progresslog.h"
#include "recordingfixture.h"
#include "tcolor.h"
#include "tfrmmain.h"
#include "tfrmreport.h"
#include "tscope.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "vrkerror.h"
#include "windowscript.h"

#include <qcustomplot.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace RecordingFixture;

namespace {

// Size of a rendered page picture; the header takes rows 0 to 99 and the chart begins at row 100,
// the origin passed to the curve checks.
constexpr int Width = 1060;
constexpr int Height = 765;
// A colour in the program's TColor form, set as the report chart's background in initTestCase and
// turned into a QColor with ColorFromTColor where pixels are compared.
constexpr int32_t ChartBackground = 0xE0FFFF;

// A sheet of the PDF, small enough to compare quickly.
QImage Sheet(const QString& pdf, int page, const QString& stem) {
    // At 24 dots per inch a sheet is a quarter of its 96-dpi size, small enough to compare printed
    // and exported output quickly.
    return RenderPdfPage(pdf, page, 24, stem);
}

// Any pixel that is not the white of the page, however faint the smoothing made it.
bool Inked(const QColor& colour) {
    return colour != QColor(Qt::white);
}

// The first column from the left with ink in the rows of a header line, from x on.
int FirstInk(const QImage& picture, int line, int from = 0) {
    for (int x = from; x < picture.width(); ++x)
        for (int y = 20 * line; y < 20 * line + 16; ++y)
            if (Inked(picture.pixelColor(x, y))) return x;
    return -1;
}

int LastInk(const QImage& picture, int line) {
    for (int x = picture.width() - 1; x >= 0; --x)
        for (int y = 20 * line; y < 20 * line + 16; ++y)
            if (Inked(picture.pixelColor(x, y))) return x;
    return -1;
}

// The header drawn here from the layout of the report page: Arial of 10 points at 96 pixels per
// inch, each text on a white cell with its top-left corner at (x, 20 × line).
QImage ReferenceHeader(const TVrkFile& file, int pageNumber) {
    // Only the 100-row header band that header() copies from the page.
    QImage header(Width, 100, QImage::Format_RGB32);
    header.fill(Qt::white);
    QFont font(QStringLiteral("Arial"));
    // 10 points at 96 pixels per inch are 13.3 pixels, held here as 13.
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    QPainter painter(&header);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const auto put = [&](const QString& text, int line, int x) {
        const int w = metrics.horizontalAdvance(text);
        // Each text first clears its cell to white, so a text drawn later covers whatever an
        // earlier, longer one spilled into its place; the order of the calls below decides what
        // stays visible.
        painter.fillRect(QRect(x, 20 * line, w, metrics.height()), Qt::white);
        painter.drawText(QPoint(x, 20 * line + metrics.ascent()), text);
        return w;
    };
    const QString title = QStringLiteral("Отчет");
    put(title, 1, (Width - metrics.horizontalAdvance(title)) / 2);
    // Labels stand at x = 5, 300 and 600, and each value begins 5 pixels after its label's width,
    // so the master's value starts at 5 + w + 5.
    put(file.Master, 2, 5 + put(QStringLiteral("Мастер:"), 2, 5) + 5);
    put(file.Team, 3, 5 + put(QStringLiteral("Бригада:"), 3, 5) + 5);
    // The pad and well are drawn after the master and team, so their white cells cover a master
    // long enough to reach x = 300, as the long-values row expects.
    put(file.Pad, 2, 300 + put(QStringLiteral("Куст:"), 2, 300) + 5);
    put(file.Well, 3, 300 + put(QStringLiteral("Скважина:"), 3, 300) + 5);
    put(QStringLiteral("09 авг 2017"), 2, 600 + put(QStringLiteral("Дата:"), 2, 600) + 5);
    // The page number starts 10 pixels after its label rather than 5.
    put(QString::number(pageNumber), 3, 600 + put(QStringLiteral("Страница:"), 3, 600) + 10);
    // The note's value is placed at the label's width plus 5, without the label's own x of 5
    // added.
    put(file.Prim, 4, put(QStringLiteral("Примечание:"), 4, 5) + 5);
    return header;
}

} // namespace

class TestReportFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void frameControls();
    void buildScope();
    void recordingWithoutPages();
    void pageListShowsTheLastPage();
    void header_data();
    void header();
    void chartArea();
    void plateausOnThePage();
    void pageViewIsApplied();
    void fewerAndMoreAxisViews();
    void renderPageOutsideTheList();
    void deletePages();
    void pdfOfThreePages();
    void printingGivesTheSameSheets();
    void cancelledDialogsDoNothing();
    void unwritablePdf();

private:
    TVrkFile* Recording(int pages);
    TVrkDoc* Doc() const { return Host->Window->Doc; }

    std::unique_ptr<DialogHost> Host;
    std::unique_ptr<ScriptedDialogs> Dialogs;
    std::unique_ptr<QTemporaryDir> Dir;
};

void TestReportFrame::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "pdfinfo (poppler-utils) is missing");
    // One host for all tests: its main window supplies the document and AppConfig, and the chart
    // background set here is what chartArea expects in the page's corners.
    Host = std::make_unique<DialogHost>();
    QVERIFY(Host->Ready());
    Host->Window->AppConfig.ReportDataColor = ChartBackground;
}

void TestReportFrame::cleanupTestCase() {
    Host.reset();
}

void TestReportFrame::init() {
    Dialogs = std::make_unique<ScriptedDialogs>();
    Dir = std::make_unique<QTemporaryDir>();
    // deletePages and pdfOfThreePages read this flag, and earlier tests leave the shared document
    // changed.
    Doc()->Modified = 0;
}

void TestReportFrame::cleanup() {
    Dialogs.reset();
    Dir.reset();
}

// Three channels over 300 samples with their header fields, and pages each showing a different range.
TVrkFile* TestReportFrame::Recording(int pages) {
    TVrkFile* file = AddRamps(*Doc(), 300, 3);
    file->Master = QStringLiteral("Иванов");
    file->Team = QStringLiteral("7");
    file->Well = QStringLiteral("1204");
    file->Pad = QStringLiteral("35");
    file->Prim = QStringLiteral("Промывка");
    // Page p spans x from 10p to 100 + 50p, e.g. 20 to 200 for p = 2, and its second axis tops out
    // at 400 + p, so every page draws differently.
    for (int p = 0; p < pages; ++p)
        AddPage(*file, 10 * p, 100 + 50 * p, {{0.0, 300.0}, {100.0, 400.0 + p}});
    return file;
}

void TestReportFrame::frameControls() {
    TfrmReport frame;
    QCOMPARE(frame.aPDFExport->text(), QStringLiteral("Экспорт в *.pdf"));
    QCOMPARE(frame.aPDFExport->toolTip(),
             QStringLiteral("Сохранить в формате совместимом с ACROBAT READER (*.pdf)"));
    QCOMPARE(frame.aPageDelete->text(), QStringLiteral("Удалить страницу"));
    QCOMPARE(frame.aPageDelete->toolTip(), QStringLiteral("Удалить страницу из отчета"));
    QCOMPARE(frame.aPrint->text(), QStringLiteral("Печать..."));
    QCOMPARE(frame.aPrint->toolTip(), QStringLiteral("Вывод страница на печать..."));
    QCOMPARE(frame.ToolButton1->text(), QStringLiteral("Печать..."));
    QCOMPARE(frame.aPageShow->objectName(), QStringLiteral("aPageShow"));
    const QList<QAction*> items = frame.ToolBar1->actions();
    QCOMPARE(items.size(), 6);
    QCOMPARE(frame.ToolBar1->widgetForAction(items[0]), frame.tbtnPDFExport);
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(frame.ToolBar1->widgetForAction(items[2]), frame.tbtnPageDelete);
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(frame.ToolBar1->widgetForAction(items[4]), frame.ToolButton1);
    QCOMPARE(frame.ToolBar1->widgetForAction(items[5]), frame.pTop);
    QCOMPARE(frame.tbtnPDFExport->defaultAction(), frame.aPDFExport);
    QCOMPARE(frame.tbtnPageDelete->defaultAction(), frame.aPageDelete);
    QCOMPARE(frame.ToolButton1->defaultAction(), frame.aPrint);
    QCOMPARE(frame.lblPage->text(), QStringLiteral("Страница №"));
    QCOMPARE(frame.lblPage->parentWidget(), frame.pTop);
    QCOMPARE(frame.cboPages->parentWidget(), frame.pTop);
    QVERIFY(!frame.cboPages->isEditable());
    QCOMPARE(frame.cboPages->width(), 74);
    QCOMPARE(frame.ScrollBox->viewport()->palette().color(QPalette::Window), QColor(37, 64, 97));
    QCOMPARE(frame.imView->pos(), QPoint(10, 10));
    // The scope's control is not placed among the frame's widgets; the page is seen only as the
    // picture in imView.
    QCOMPARE(frame.PageScope->GetControl()->parentWidget(), nullptr);
    QCOMPARE(frame.File, nullptr);
}

void TestReportFrame::buildScope() {
    TVrkFile* file = AddRecording(*Doc(), 50,
                                  {{QStringLiteral("Глубина"), QStringLiteral("м"), 100, Ramp(50, 0, 10)},
                                   {QStringLiteral("Расход"), QString(), 10, Ramp(20, 5, 1)}});
    TfrmReport frame;
    ProgressLog progress;
    frame.SetFile(file);
    // Two reports for two channels: the first sets the maximum of 2, the second moves to position
    // 1, and no hide is logged.
    const QList<ProgressReport> reports = progress.Of(QStringLiteral("Загрузка отчета"));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports[0].Maximum, 2);
    QCOMPARE(reports[1].Position, 1);
    QCOMPARE(progress.Hides(), 0);
    TScope* scope = frame.PageScope;
    QCOMPARE(scope->GetAxisCount(), 2);
    QImage image(600, 400, QImage::Format_RGB32);
    scope->CopyToImage(image);
    QCOMPARE(scope->GetChannelAxis(0)->label(), QStringLiteral("Глубина, м"));
    // An empty unit still leaves the comma and space after the name.
    QCOMPARE(scope->GetChannelAxis(1)->label(), QStringLiteral("Расход, "));
    QCOMPARE(scope->GetControl()->xAxis->label(), QStringLiteral("Время, с"));
    // No page has been applied yet, so after SetFile both channels are hidden.
    QVERIFY(!scope->IsChannelVisible(0) && !scope->IsChannelVisible(1));
    QCOMPARE(scope->GetChannelMax(0), 4.9);
    // The second channel keeps its own 20 samples though the recording is 50 long.
    QCOMPARE(scope->GetChannel(1)->Count(), 20);
    QCOMPARE(scope->GetChannelColor(1), Host->Window->AppConfig.ColorsChannel[1]);

    QString label;
    // Time 49.5 gives a clock time, while 50.0 and -1.0 leave the label empty.
    frame.TimeAxisLabel(49.5, label);
    QCOMPARE(label, QStringLiteral("08:05:58"));
    frame.TimeAxisLabel(50.0, label);
    QCOMPARE(label, QString());
    frame.TimeAxisLabel(-1.0, label);
    QCOMPARE(label, QString());
}

void TestReportFrame::recordingWithoutPages() {
    TfrmReport frame;
    frame.SetFile(Recording(0));
    QCOMPARE(frame.cboPages->count(), 0);
    QCOMPARE(frame.cboPages->currentIndex(), -1);
    QVERIFY(frame.imView->pixmap().isNull());
    // With no pages both commands return before any dialog is asked.
    frame.aPDFExport->trigger();
    frame.aPrint->trigger();
    QVERIFY(Dialogs->Asked.isEmpty());
}

void TestReportFrame::pageListShowsTheLastPage() {
    TfrmReport frame;
    frame.SetFile(Recording(3));
    QCOMPARE(frame.cboPages->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(frame.cboPages->itemText(i), QString::number(i + 1));
    // SetFile selects the last page, index 2, and shows it.
    QCOMPARE(frame.cboPages->currentIndex(), 2);
    QImage last;
    QVERIFY(frame.RenderPage(last, 2));
    // imView takes the rendered picture's own size.
    QCOMPARE(frame.imView->size(), QSize(Width, Height));
    QCOMPARE(frame.imView->pixmap().toImage(), last);

    // Choosing another index re-renders and shows that page.
    frame.cboPages->setCurrentIndex(0);
    QImage first;
    QVERIFY(frame.RenderPage(first, 0));
    QVERIFY(first != last);
    QCOMPARE(frame.imView->pixmap().toImage(), first);
}

void TestReportFrame::header_data() {
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("index");
    QTest::newRow("first page") << QStringLiteral("Иванов И.И.") << QStringLiteral("Промывка скважины") << 0;
    QTest::newRow("second page") << QStringLiteral("Петров") << QString() << 1;
    // The master reaches the pad's column and is covered there; the note runs off the page.
    QTest::newRow("long values") << QStringLiteral("Константинопольский-Преображенский М.М.")
                                 << QStringLiteral("Очень длинное примечание ").repeated(8) << 1;
}

void TestReportFrame::header() {
    QFETCH(QString, master);
    QFETCH(QString, note);
    QFETCH(int, index);
    TVrkFile* file = Recording(2);
    file->Master = master;
    file->Prim = note;
    TfrmReport frame;
    frame.SetFile(file);
    QImage picture;
    QVERIFY(frame.RenderPage(picture, index));
    QCOMPARE(picture.size(), QSize(Width, Height));

    // The top 100 rows must match the reference pixel for pixel, which fixes the font, every
    // position and the covering order.
    const QImage header = picture.copy(0, 0, Width, 100).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(header, ReferenceHeader(*file, index + 1));

    // Where the texts begin and end, whatever the font draws.
    const int titleLeft = FirstInk(picture, 1);
    const int titleRight = LastInk(picture, 1);
    // The title's middle column lies within 2 pixels of the page's middle, 530.
    QVERIFY2(qAbs((titleLeft + titleRight) / 2 - Width / 2) <= 2, qPrintable(QString::number(titleLeft)));
    // Each left label starts at x = 5; the glyphs' side bearing may move the first ink to 6 or 7.
    for (int line = 2; line <= 4; ++line)
        QVERIFY(FirstInk(picture, line) >= 5 && FirstInk(picture, line) <= 7);
    // The team on line 3 is short, so nothing but the next label stands in the columns before it.
    QVERIFY(FirstInk(picture, 3, 296) >= 300 && FirstInk(picture, 3, 296) <= 302);
    QVERIFY(FirstInk(picture, 3, 596) >= 600 && FirstInk(picture, 3, 596) <= 602);
    // Row 99 stays white, the gap between the header and the chart at row 100.
    for (int x = 0; x < Width; ++x)
        QCOMPARE(picture.pixelColor(x, 99), QColor(Qt::white));
}

void TestReportFrame::chartArea() {
    TVrkFile* file = Recording(1);
    TfrmReport frame;
    frame.SetFile(file);
    QImage picture;
    QVERIFY(frame.RenderPage(picture, 0));
    // The chart fills the page below the header: its background in the corners, and the first channel's
    // curve in its colour, which the header never shows.
    const QColor background = ColorFromTColor(ChartBackground);
    // Row 100 at both sides and the bottom-right corner show the chart's background, so the chart
    // spans the full width down to the last row.
    QCOMPARE(picture.pixelColor(0, 100), background);
    QCOMPARE(picture.pixelColor(Width - 1, Height - 1), background);
    QCOMPARE(picture.pixelColor(Width - 1, 100), background);
    const QColor curve = ColorFromTColor(Host->Window->AppConfig.ColorsChannel[0]);
    // Counting the first channel's colour in the header band proves its curve never runs above row
    // 100.
    int inHeader = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < Width; ++x)
            inHeader += picture.pixelColor(x, y) == curve ? 1 : 0;
    QCOMPARE(inHeader, 0);
    // The page's two visible channels, each sample where the chart's axes put it.
    const TScope& chart = *frame.PageScope;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(chart.IsChannelVisible(i));
        // MissingSamples lists the samples of channel i that have no curve pixel where the scope's
        // axes map them, with the chart's top-left at (0, 100) in the picture.
        QCOMPARE(CurvePixels::MissingSamples(picture, chart, i, QPoint(0, 100)), QList<double>());
    }
}

// A page stores the ranges that the graph frame's axes showed, unzoomed their channel's smallest to
// largest value, so a channel's plateaus at both ends lie on the plot's border, where they still show.
void TestReportFrame::plateausOnThePage() {
    std::vector<int32_t> samples(200, 0);
    // Zero, then 250 for samples 50 to 149, then zero again; with the channel's 10 the plateau
    // reads 25.0, so the page's range of 0 to 25 puts both levels on the plot's border.
    std::fill(samples.begin() + 50, samples.begin() + 150, 250);
    TVrkFile* file =
        AddRecording(*Doc(), 200, {{QStringLiteral("Давление"), QStringLiteral("атм"), 10, samples}});
    AddPage(*file, 0, 199, {{0.0, 25.0}});
    TfrmReport frame;
    frame.SetFile(file);
    QImage picture;
    QVERIFY(frame.RenderPage(picture, 0));
    const TScope& chart = *frame.PageScope;
    const QPoint origin(0, 100);
    // Each call checks one level over a stretch of samples: 0 to 49 at 0.0, 50 to 149 at 25.0, 150
    // to 199 at 0.0.
    QCOMPARE(CurvePixels::MissingAlong(picture, chart, 0, 0.0, 49.0, 0.0, origin), QList<int>());
    QCOMPARE(CurvePixels::MissingAlong(picture, chart, 0, 50.0, 149.0, 25.0, origin), QList<int>());
    QCOMPARE(CurvePixels::MissingAlong(picture, chart, 0, 150.0, 199.0, 0.0, origin), QList<int>());
}

void TestReportFrame::pageViewIsApplied() {
    TVrkFile* file = Recording(0);
    TVrkReportPage* page = AddPage(*file, 20, 120, {{5.0, 50.0}, {150.0, 250.0}});
    // The second view is hidden, and a third view is added for the third channel, read by the loop
    // below as the range -10 to 900 and visible.
    page->AxisViews[1].Visible = 0;
    page->AxisViews.push_back(stcAXISVIEW{{}, -10.0, 900.0, 1, 0});
    TfrmReport frame;
    frame.SetFile(file);
    const TScope* scope = frame.PageScope;
    // The page's 20 and 120 become the time axis's limits.
    QCOMPARE(scope->GetXMin(), 20.0);
    QCOMPARE(scope->GetXMax(), 120.0);
    const bool visible[] = {true, false, true};
    const double ranges[][2] = {{5.0, 50.0}, {150.0, 250.0}, {-10.0, 900.0}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(scope->IsChannelVisible(i), visible[i]);
        QCOMPARE(scope->GetChannelMin(i), ranges[i][0]);
        QCOMPARE(scope->GetChannelMax(i), ranges[i][1]);
    }
}

// Channels without a view keep what the page rendered before left them; views beyond the channels are
// ignored.
void TestReportFrame::fewerAndMoreAxisViews() {
    TVrkFile* file = Recording(0);
    AddPage(*file, 0, 299, {{0.0, 300.0}, {100.0, 400.0}, {200.0, 600.0}});
    TVrkReportPage* fewer = AddPage(*file, 0, 100, {{0.0, 10.0}});
    // The second page has a single view, which hides channel 0; channels 1 and 2 have no view
    // there.
    fewer->AxisViews[0].Visible = 0;
    AddPage(*file, 0, 50, {{0.0, 1.0}, {0.0, 2.0}, {0.0, 3.0}, {0.0, 4.0}, {0.0, 5.0}});
    TfrmReport frame;
    frame.SetFile(file);
    QImage picture;
    QVERIFY(frame.RenderPage(picture, 0));
    QVERIFY(frame.RenderPage(picture, 1));
    // Channels 1 and 2 keep what page 0 gave them: visible, with channel 2 up to 600.
    QVERIFY(!frame.PageScope->IsChannelVisible(0));
    QVERIFY(frame.PageScope->IsChannelVisible(1));
    QVERIFY(frame.PageScope->IsChannelVisible(2));
    QCOMPARE(frame.PageScope->GetChannelMax(2), 600.0);
    QVERIFY(frame.RenderPage(picture, 2));
    // Five views on three channels: the two extra ones change nothing, not even the axis count.
    QCOMPARE(frame.PageScope->GetAxisCount(), 3);
    QCOMPARE(frame.PageScope->GetChannelMax(2), 3.0);
}

void TestReportFrame::renderPageOutsideTheList() {
    TfrmReport frame;
    frame.SetFile(Recording(2));
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QImage before = picture;
    // With two pages index 2 is past the end; indexes outside the list return false and leave the
    // picture untouched.
    QVERIFY(!frame.RenderPage(picture, 2));
    QVERIFY(!frame.RenderPage(picture, -1));
    QCOMPARE(picture, before);
    TfrmReport empty;
    // A frame without a file renders nothing.
    QVERIFY(!empty.RenderPage(picture, 0));
}

void TestReportFrame::deletePages() {
    TVrkFile* file = Recording(3);
    // Kept as pointers so the test can see that the remaining pages are the same objects, each
    // moved up one place.
    const TVrkReportPage* second = file->GetReportPage(1);
    const TVrkReportPage* third = file->GetReportPage(2);
    TfrmReport frame;
    frame.SetFile(file);

    frame.cboPages->setCurrentIndex(0);
    frame.aPageDelete->trigger();
    QCOMPARE(file->ReportPageCount(), 2);
    QCOMPARE(file->GetReportPage(0), second);
    QCOMPARE(file->GetReportPage(1), third);
    // Deleting a page marks the document modified.
    QCOMPARE(Doc()->Modified, uint8_t(1));
    QCOMPARE(frame.cboPages->count(), 2);
    QCOMPARE(frame.cboPages->itemText(1), QStringLiteral("2"));
    // The last page is shown, not the neighbour of the deleted one, and its number dropped by one.
    QCOMPARE(frame.cboPages->currentIndex(), 1);
    QImage shown;
    QVERIFY(frame.RenderPage(shown, 1));
    QCOMPARE(frame.imView->pixmap().toImage(), shown);

    // Two more deletions empty the list, and the page list and picture are cleared.
    frame.aPageDelete->trigger();
    frame.aPageDelete->trigger();
    QCOMPARE(file->ReportPageCount(), 0);
    QCOMPARE(frame.cboPages->count(), 0);
    QCOMPARE(frame.cboPages->currentIndex(), -1);
    QVERIFY(frame.imView->pixmap().isNull());
    // With no pages left the command changes nothing.
    frame.aPageDelete->trigger();
    QCOMPARE(file->ReportPageCount(), 0);
}

void TestReportFrame::pdfOfThreePages() {
    TfrmReport frame;
    frame.SetFile(Recording(3));
    const QString pdf = Dir->filePath(QStringLiteral("report.pdf"));
    // The scripted save dialog answers with this path.
    Dialogs->AcceptPaths({pdf});
    frame.aPDFExport->trigger();
    QCOMPARE(Dialogs->Asked.size(), 1);
    QCOMPARE(Dialogs->Asked[0].Type, CommonDialogs::Request::Save);
    QCOMPARE(Dialogs->Asked[0].Filters, CommonDialogs::NameFilters(QStringLiteral("Acrobat |*.pdf")));
    QCOMPARE(Dialogs->Asked[0].DefaultSuffix, QStringLiteral("*.pdf"));
    const QStringList sizes = PdfPageSizes(pdf);
    QCOMPARE(sizes.size(), 3);
    // Each PDF page is A4 landscape in whole points.
    for (const QString& size : sizes)
        QVERIFY2(size.startsWith(QLatin1String("842 x 595 pts")), qPrintable(size));
    // Each sheet carries its own page as the frame draws it, pixel for pixel.
    const QList<QImage> stored = PdfImages(pdf, Dir->filePath(QStringLiteral("stored")));
    QCOMPARE(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QImage picture;
        QVERIFY(frame.RenderPage(picture, i));
        // Each stored image equals the frame's own picture for that page once both are in one
        // format.
        QCOMPARE(stored[i], picture.convertToFormat(QImage::Format_RGB32));
    }
    QVERIFY(stored[0] != stored[2]);
    // Exporting does not mark the document modified.
    QCOMPARE(Doc()->Modified, uint8_t(0));
}

void TestReportFrame::printingGivesTheSameSheets() {
    TfrmReport frame;
    frame.SetFile(Recording(3));
    const QString exported = Dir->filePath(QStringLiteral("exported.pdf"));
    const QString printed = Dir->filePath(QStringLiteral("printed.pdf"));
    Dialogs->AcceptPaths({exported});
    frame.aPDFExport->trigger();

    // Replaces the scripted answer for the print dialog: it records the request and points the
    // printer at a PDF file, so the printed sheets can be read back like the exported ones.
    CommonDialogs::SetAnswerer([&](const CommonDialogs::Request& request) {
        Dialogs->Asked.append(request);
        request.Target->setOutputFormat(QPrinter::PdfFormat);
        request.Target->setOutputFileName(printed);
        return CommonDialogs::Answer{true, {}, 0};
    });
    frame.aPrint->trigger();
    QCOMPARE(Dialogs->Asked.size(), 2);
    QCOMPARE(Dialogs->Asked[1].Type, CommonDialogs::Request::PrintPages);
    // Same page sizes, same stored images and same rendered sheets: printing gives what the export
    // gives.
    QCOMPARE(PdfPageSizes(printed), PdfPageSizes(exported));
    QCOMPARE(PdfImages(printed, Dir->filePath(QStringLiteral("p"))),
             PdfImages(exported, Dir->filePath(QStringLiteral("e"))));
    for (int page = 1; page <= 3; ++page)
        QCOMPARE(Sheet(printed, page, Dir->filePath(QStringLiteral("p%1").arg(page))),
                 Sheet(exported, page, Dir->filePath(QStringLiteral("e%1").arg(page))));
}

void TestReportFrame::cancelledDialogsDoNothing() {
    TfrmReport frame;
    frame.SetFile(Recording(1));
    // One cancel for the save dialog and one for the print dialog, used in that order.
    Dialogs->Cancel();
    Dialogs->Cancel();
    frame.aPDFExport->trigger();
    frame.aPrint->trigger();
    QCOMPARE(Dialogs->Asked.size(), 2);
    // Nothing was written into the folder.
    QVERIFY(QDir(Dir->path()).isEmpty());
}

void TestReportFrame::unwritablePdf() {
    TfrmReport frame;
    frame.SetFile(Recording(1));
    const QString pdf = Dir->filePath(QStringLiteral("missing/report.pdf"));
    Dialogs->AcceptPaths({pdf});
    try {
        // Called directly, the command lets VrkError out, with the file's path in native form in
        // its message.
        frame.aPDFExportExecute();
        QFAIL("no error");
    } catch (const VrkError& error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(pdf)), qPrintable(error.message()));
    }
    // From the menu or the tool bar the error is shown, and the program goes on.
    ScriptedBoxes boxes;
    Dialogs->AcceptPaths({pdf});
    frame.aPDFExport->trigger();
    // Through the action the error is shown in a message box, recorded by ScriptedBoxes, instead
    // of escaping the test.
    QCOMPARE(boxes.Asked.size(), 1);
    QVERIFY(boxes.Asked[0].Text.contains(QDir::toNativeSeparators(pdf)));
}

QTEST_MAIN(TestReportFrame)
#include "tst_reportframe.moc"
