/*
 * Shows a recording's stored report pages one at a time and sends all of them to a PDF file or a
 * printer. SetFile adds the recording's channels to PageScope, an off-screen chart that the widget
 * owns and deletes in its destructor, and then fills the page list. Picking a list entry triggers
 * aPageShow, which renders the page through RenderPage: a white picture, the chart drawn from
 * ChartTop down with the page's stored zoom and axis views, and above it the header of the
 * recording's fields. Export and print hand PageSheets a callback that renders any page by index
 * when asked.
 */
#include "tfrmreport.h"

#include "captionbutton.h"
#include "commondialogs.h"
#include "cp1251.h"
#include "messagebox.h"
#include "pagesheets.h"
#include "recordingchart.h"
#include "tcolor.h"
#include "tfrmmain.h"
#include "tscope.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ProgressText = QStringLiteral("Загрузка отчета");
const QString PdfFilter = QStringLiteral("Acrobat |*.pdf");
constexpr int ToolBarHeight = 26;
constexpr int ButtonWidth = 101;
constexpr int ButtonHeight = 21;
constexpr int ChartTop = 100;
constexpr int ChartHeight = PageSheets::PictureHeight - ChartTop;
constexpr int HeaderPoints = 10;
constexpr int ImageMargin = 10;
const QColor ScrollBoxColour = ColorFromTColor(6373413);

// This is null when there is no main window; ApplyColors then changes nothing, and RenderPage
// falls back to a white chart background.
const TAppConfig* Settings() {
    return frmMain ? &frmMain->AppConfig : nullptr;
}

QAction* NewAction(QObject* owner, const char* name, const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    // Tool buttons show the icon text, which Qt would make from the caption without its "...".
    action->setIconText(caption);
    // With no hint the tooltip repeats the caption and the status tip stays empty, as happens for
    // aPageShow.
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    return action;
}

} // namespace

TfrmReport::TfrmReport(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmReport"));
    aPDFExport = NewAction(this, "aPDFExport", QStringLiteral("Экспорт в *.pdf"),
                           QStringLiteral("Сохранить в формате совместимом с ACROBAT READER (*.pdf)"));
    aPageDelete = NewAction(this, "aPageDelete", QStringLiteral("Удалить страницу"),
                            QStringLiteral("Удалить страницу из отчета"));
    aPrint =
        NewAction(this, "aPrint", QStringLiteral("Печать..."), QStringLiteral("Вывод страница на печать..."));
    // aPageShow gets no button; the page list and RefreshPageList trigger it.
    aPageShow = NewAction(this, "aPageShow", QStringLiteral("aPageShow"), QString());
    // Each handler is called through its member pointer inside RunShowingErrors, so every action
    // takes the same route.
    const auto bind = [this](QAction* action, void (TfrmReport::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { RunShowingErrors([this, handler] { (this->*handler)(); }); });
    };
    bind(aPDFExport, &TfrmReport::aPDFExportExecute);
    bind(aPageDelete, &TfrmReport::aPageDeleteExecute);
    bind(aPrint, &TfrmReport::aPrintExecute);
    bind(aPageShow, &TfrmReport::aPageShowExecute);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(ToolBarHeight);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbtnPDFExport = AddCaptionButton(ToolBar1, "tbtnPDFExport", aPDFExport, ButtonWidth, ButtonHeight);
    ToolBar1->addSeparator();
    tbtnPageDelete = AddCaptionButton(ToolBar1, "tbtnPageDelete", aPageDelete, ButtonWidth, ButtonHeight);
    ToolBar1->addSeparator();
    ToolButton1 = AddCaptionButton(ToolBar1, "ToolButton1", aPrint, ButtonWidth, ButtonHeight);

    pTop = new QWidget(ToolBar1);
    pTop->setObjectName(QStringLiteral("pTop"));
    pTop->setFixedHeight(ButtonHeight);
    pTop->setMinimumWidth(156);
    auto* pageLayout = new QHBoxLayout(pTop);
    pageLayout->setContentsMargins(8, 0, 0, 0);
    pageLayout->setSpacing(6);
    lblPage = new QLabel(QStringLiteral("Страница №"), pTop);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    cboPages = new QComboBox(pTop);
    cboPages->setObjectName(QStringLiteral("cboPages"));
    cboPages->setEditable(false);
    cboPages->setFixedWidth(74);
    pageLayout->addWidget(lblPage);
    pageLayout->addWidget(cboPages);
    pageLayout->addStretch(1);
    ToolBar1->addWidget(pTop);
    // Every change of selection redraws the shown page; RefreshPageList blocks this while it
    // refills the list.
    connect(cboPages, &QComboBox::currentIndexChanged, aPageShow, &QAction::trigger);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(false);
    QPalette palette = ScrollBox->palette();
    palette.setColor(QPalette::Window, ScrollBoxColour);
    ScrollBox->setPalette(palette);
    ScrollBox->viewport()->setPalette(palette);
    ScrollBox->viewport()->setBackgroundRole(QPalette::Window);
    ScrollBox->viewport()->setAutoFillBackground(true);
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("ScrollBoxSheet"));
    sheet->setPalette(palette);
    sheet->setAutoFillBackground(true);
    // With the 1060 × 765 picture the sheet is 1080 × 785, a 10-pixel margin all round. The scroll
    // area does not resize it, so a smaller window scrolls.
    sheet->setFixedSize(PageSheets::PictureWidth + 2 * ImageMargin,
                        PageSheets::PictureHeight + 2 * ImageMargin);
    imView = new QLabel(sheet);
    imView->setObjectName(QStringLiteral("imView"));
    imView->setGeometry(ImageMargin, ImageMargin, PageSheets::PictureWidth, PageSheets::PictureHeight);
    imView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox->setWidget(sheet);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ScrollBox, 1);

    // With no parent the chart stays off screen and outside Qt's ownership, so the destructor
    // deletes it.
    PageScope = new TScope(nullptr);
    PageScope->SetXAxisLabelHandler([this](double x, QString& label) { TimeAxisLabel(x, label); });
    ApplyColors();
}

TfrmReport::~TfrmReport() {
    delete PageScope;
}

void TfrmReport::SetFile(TVrkFile* file) {
    File = file;
    // A null file only resets File; the chart and the page list are left as they were.
    if (!file) return;
    BuildScope();
    RefreshPageList();
}

void TfrmReport::BuildScope() {
    if (!File) return;
    PageScope->SetXAxisLabel(QStringLiteral("Время, с"));
    RecordingChart::AddChannels(*PageScope, *File, Settings(), ProgressText);
}

void TfrmReport::ApplyColors() {
    const TAppConfig* config = Settings();
    if (!PageScope || !config) return;
    PageScope->SetBackgroundColor(config->ReportDataColor);
    PageScope->SetGridColor(config->ReportGridColor);
    PageScope->SetAxisColor(config->ReportAxisColor);
}

void TfrmReport::TimeAxisLabel(double x, QString& label) const {
    label = RecordingChart::TimeLabel(File, x);
}

void TfrmReport::RefreshPageList() {
    {
        // Blocking keeps clear, addItem and setCurrentIndex from triggering aPageShow item by
        // item. It is triggered once, after the blocker goes out of scope.
        const QSignalBlocker quiet(cboPages);
        cboPages->clear();
        const int count = File ? File->ReportPageCount() : 0;
        for (int i = 1; i <= count; ++i)
            cboPages->addItem(QString::number(i));
        // This selects the last page: with 3 pages it picks index 2, shown as "3". With none it
        // picks index -1, which selects nothing and makes aPageShow clear the picture.
        cboPages->setCurrentIndex(count - 1);
    }
    aPageShow->trigger();
}

void TfrmReport::RenderChart(QImage& picture, const TVrkReportPage& page) {
    PageScope->SetWidth(picture.width());
    PageScope->SetHeight(picture.height());
    PageScope->ZoomX(page.XMin, page.XMax);
    // The i-th stored axis view is applied to channel i, so views are matched to channels by
    // position only.
    for (size_t i = 0; i < page.AxisViews.size(); ++i) {
        const stcAXISVIEW& view = page.AxisViews[i];
        const int index = int(i);
        PageScope->SetChannelMax(index, view.Max);
        PageScope->SetChannelMin(index, view.Min);
        PageScope->SetChannelVisible(index, view.Visible != 0);
        PageScope->ZoomChannel(index, view.Min, view.Max);
    }
    PageScope->CopyToImage(picture);
}

int TfrmReport::DrawText(QPainter& canvas, int size, const QString& text, int line, int x) {
    return PageSheets::DrawPageText(canvas, size, text, line, x);
}

bool TfrmReport::RenderPage(QImage& picture, int index) {
    // Out-of-range indices and missing pages return before picture is assigned, leaving it
    // untouched.
    if (!File || index < 0 || index >= File->ReportPageCount()) return false;
    const TVrkReportPage* page = File->GetReportPage(index);
    if (!page) return false;
    picture = QImage(PageSheets::PictureWidth, PageSheets::PictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QImage chart(PageSheets::PictureWidth, ChartHeight, QImage::Format_RGB32);
        const TAppConfig* config = Settings();
        chart.fill(ColorFromTColor(config ? config->ReportScopeColor : 0xFFFFFF));
        RenderChart(chart, *page);
        QPainter canvas(&picture);
        canvas.drawImage(0, ChartTop, chart);
    }
    QPainter canvas(&picture);
    DrawHeader(canvas, index);
    return true;
}

// The texts go in this order so that a value long enough to reach the next column is covered there.
void TfrmReport::DrawHeader(QPainter& canvas, int index) {
    // The title is centred: a title 60 pixels wide starts at (1060 - 60) / 2 = 500.
    const int title = PageSheets::PageTextWidth(HeaderPoints, QStringLiteral("Отчет"));
    DrawText(canvas, HeaderPoints, QStringLiteral("Отчет"), 1, (PageSheets::PictureWidth - title) / 2);
    // The value starts after the label's returned width plus gap, so a 50-pixel label at x 5 with
    // a gap of 5 puts its value at 60.
    const auto labelled = [&](const QString& label, const QString& value, int line, int x, int gap) {
        const int w = DrawText(canvas, HeaderPoints, label, line, x);
        DrawText(canvas, HeaderPoints, value, line, x + w + gap);
    };
    // The fields sit in three columns at x 5, 300 and 600, each using rows 2 and 3.
    labelled(QStringLiteral("Мастер:"), File->Master, 2, 5, 5);
    labelled(QStringLiteral("Бригада:"), File->Team, 3, 5, 5);
    labelled(QStringLiteral("Куст:"), File->Pad, 2, 300, 5);
    labelled(QStringLiteral("Скважина:"), File->Well, 3, 300, 5);
    labelled(QStringLiteral("Дата:"), Cp1251::toUnicode(DateToText(File->Date, 1)), 2, 600, 5);
    // Pages are numbered from 1 for the reader, so index 0 shows as 1.
    labelled(QStringLiteral("Страница:"), QString::number(index + 1), 3, 600, 10);
    // The note starts where its label ends, 5 being the label's own left edge.
    labelled(QStringLiteral("Примечание:"), File->Prim, 4, 5, 0);
}

void TfrmReport::aPageShowExecute() {
    const int index = cboPages->currentIndex();
    if (!File || index < 0 || index >= File->ReportPageCount()) {
        imView->clear();
        return;
    }
    QImage picture;
    const bool rendered = RenderPage(picture, index);
    imView->setFixedSize(PageSheets::PictureWidth, PageSheets::PictureHeight);
    imView->clear();
    // The old picture is cleared before the new one is set, so a failed render leaves the view
    // empty.
    if (rendered) imView->setPixmap(QPixmap::fromImage(picture));
}

void TfrmReport::aPageDeleteExecute() {
    const int index = cboPages->currentIndex();
    // Nothing is deleted unless the index names an existing page.
    if (!File || index < 0 || index >= File->ReportPageCount() || !File->GetReportPage(index)) return;
    File->ReportPages.erase(File->ReportPages.begin() + index);
    // The deletion is a change of the archive: unmarked, closing the archive would bring the page back
    // without the save question.
    if (File->Owner) File->Owner->Modified = 1;
    // After a deletion the list is rebuilt and the last page is shown, not the neighbour of the
    // deleted one.
    RefreshPageList();
}

PageSheets::PageSource TfrmReport::PageSource() {
    // The callback captures this, so it is valid only while the widget lives. It renders a page
    // into the given picture when PageSheets asks for that index.
    return [this](int index, QImage& picture) { return RenderPage(picture, index); };
}

void TfrmReport::aPDFExportExecute() {
    // With no file or no pages, no dialog opens.
    if (!File || File->ReportPageCount() == 0) return;
    const QString path = CommonDialogs::SaveFile(this, QString(), PdfFilter, QStringLiteral("*.pdf"));
    if (path.isEmpty()) return;
    PageSheets::WritePdf(path, File->ReportPageCount(), PageSource());
}

void TfrmReport::aPrintExecute() {
    if (!File || File->ReportPageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!CommonDialogs::Print(this, printer)) return;
    PageSheets::Print(printer, File->ReportPageCount(), PageSource());
}
