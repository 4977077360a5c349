#include "tfrmrunout.h"

#include "captionbutton.h"
#include "commondialogs.h"
#include "cp1251.h"
#include "dialogstyle.h"
#include "messagebox.h"
#include "pagesheets.h"
#include "progress.h"
#include "tcolor.h"
#include "tfrmmain.h"
#include "tfrmsetup.h"
#include "tfrmsortlist.h"
#include "tscope.h"
#include "tvrkdoc.h"

#include <QAction>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString PdfFilter = QStringLiteral("Acrobat |*.pdf");
const QString PdfSuffix = QStringLiteral("*.pdf");
const QString WearProgressText = QStringLiteral("Расчет износа");

constexpr int ToolBarHeight = 25;
constexpr int ButtonWidth = 107;
constexpr int ButtonHeight = 21;
// Small enough for a netbook's screen, large enough to read a chart in.
constexpr int MinimumWidth = 480;
constexpr int MinimumHeight = 320;

constexpr int BinsPerMetre = 10;
// Values reach the chart in thousandths, so that percent keeps three decimals.
constexpr int32_t ValueDivider = 1000;
constexpr int64_t FullWear = 100 * int64_t(ValueDivider);
constexpr int32_t StepLineType = 1;
constexpr int32_t PercentMul = 1;
constexpr int32_t BendsMul = 0;
constexpr int SetupWearTab = 1;

constexpr int ChartTop = 60;
constexpr int ChartHeight = 705;
constexpr int HeaderFontSize = 10;
constexpr int PageDpi = 96;

// Walking the depths of an archive takes about a nanosecond a sample on a present-day machine; only
// an archive of more depth samples than this could keep a slower one busy long enough to be noticed.
constexpr int64_t ProgressSamples = 100'000'000;

QString ShortDateText(const QDateTime& date) {
    return QLocale(QLocale::Russian, QLocale::Russia).toString(date.date(), QLocale::ShortFormat);
}

// The depth samples that the wear histogram may walk: every recording that counts for wear,
// whatever its date, so a bound of the work rather than the work itself.
int64_t WearSamples(const TVrkDoc& doc) {
    int64_t samples = 0;
    const auto add = [&samples](const TVrkFile* file) {
        if (file && file->UsedForWear != 0) samples += file->SampleCount();
    };
    for (const auto& entry : doc.Files) {
        if (!entry) continue;
        if (entry->Kind != KindGroup) {
            add(entry.get());
            continue;
        }
        for (const auto& member : entry->SubFiles)
            add(member.get());
    }
    return samples;
}

// The wear of each metre in thousandths of a bend: the largest count among its ten bins (the last
// metre's may be fewer), never below 0. 64 bits hold the thousandfold of any bin.
std::vector<int64_t> MetreValues(const std::vector<int32_t>& hist) {
    const size_t metres = (hist.size() + BinsPerMetre - 1) / BinsPerMetre;
    std::vector<int64_t> values(metres, 0);
    for (size_t i = 0; i < metres; ++i) {
        const auto first = hist.begin() + ptrdiff_t(i * BinsPerMetre);
        const auto last = hist.begin() + ptrdiff_t(std::min(hist.size(), (i + 1) * BinsPerMetre));
        values[i] = int64_t(ValueDivider) * std::max<int64_t>(0, *std::max_element(first, last));
    }
    return values;
}

// Percent of the bends that make 100 % wear, capped at 100 %.
void ToPercent(std::vector<int64_t>& values, int32_t unit) {
    const double factor = 100.0 / double(unit);
    for (int64_t& value : values)
        value = std::min<double>(std::trunc(factor * double(value)), double(FullWear));
}

std::vector<int32_t> ChartValues(const std::vector<int64_t>& values) {
    std::vector<int32_t> shown(values.size());
    std::transform(values.begin(), values.end(), shown.begin(), [](int64_t value) {
        return int32_t(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
    });
    return shown;
}

int32_t Truncated(double value) {
    if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (!(value < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

QImage NewPicture(int width, int height, const QColor& colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(PageDpi / 0.0254);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    picture.fill(colour);
    return picture;
}

// A line wider than the page starts at its left edge.
int CentredX(int width) {
    return std::max(0, (PageSheets::PictureWidth - width) / 2);
}

// Shows the progress window while a wear computation that could take long runs.
class WearProgress {
public:
    explicit WearProgress(bool shown) : Shown(shown) {
        if (Shown) Progress::Show(WearProgressText, 0, 0, 0);
    }
    ~WearProgress() {
        if (Shown) Progress::Hide();
    }
    WearProgress(const WearProgress&) = delete;
    WearProgress& operator=(const WearProgress&) = delete;

private:
    bool Shown;
};

} // namespace

TfrmRunout::TfrmRunout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmRunout"));
    setWindowTitle(QStringLiteral("График износа трубы"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogStyle::Tahoma(8));
    setMinimumSize(MinimumWidth, MinimumHeight);
    BuildToolBar();

    Histogram.clear();
    PageScope = std::make_unique<TScope>(nullptr);
    SetUpScope(*PageScope);
    Scope = std::make_unique<TScope>(this);
    SetUpScope(*Scope);
    Scope->Show();

    const QDateTime now = QDateTime::currentDateTime();
    ReportDate = ShortDateText(now);
    CalcWear(now);
    ShowWearChart();
    FormCreate();
}

TfrmRunout::~TfrmRunout() {
    FormDestroy();
}

QAction* TfrmRunout::NewAction(const char* name, const QString& caption, void (TfrmRunout::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // A button shows its caption whole, the dots that promise a dialog included.
    action->setIconText(caption);
    connect(action, &QAction::triggered, this,
            [this, handler] { RunShowingErrors([this, handler] { (this->*handler)(); }); });
    return action;
}

void TfrmRunout::BuildToolBar() {
    aPDFExport =
        NewAction("aPDFExport", QStringLiteral("Экспорт в (*.pdf)..."), &TfrmRunout::aPDFExportExecute);
    aPrint = NewAction("aPrint", QStringLiteral("Печать..."), &TfrmRunout::aPrintExecute);
    aSetupShow = NewAction("aSetupShow", QStringLiteral("Установки..."), &TfrmRunout::aSetupShowExecute);
    aClose = NewAction("aClose", QStringLiteral("Закрыть"), &TfrmRunout::aCloseExecute);
    aSortListShow =
        NewAction("aSortListShow", QStringLiteral("Сортировка..."), &TfrmRunout::aSortListShowExecute);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addButton = [this](QAction* action, const char* name) {
        QToolButton* button = AddCaptionButton(ToolBar, name, action, ButtonWidth, ButtonHeight);
        return std::pair{button, ToolBar->actions().last()};
    };
    addButton(aPDFExport, "tbtnPDFExport");
    ToolBar->addSeparator();
    addButton(aPrint, "tbtnPrint");
    ToolBar->addSeparator();
    addButton(aSetupShow, "tbtnSetupShow");
    ToolBar->addSeparator();
    addButton(aClose, "tbtnClose");
    // The sorted list is reachable from no visible control; its button stays hidden.
    const auto [sortButton, sortPlace] = addButton(aSortListShow, "tbtnShowSortArray");
    tbtnShowSortArray = sortButton;
    sortPlace->setVisible(false);
}

void TfrmRunout::SetUpScope(TScope& scope) const {
    const TAppConfig& config = frmMain->AppConfig;
    scope.SetXAxisLabelHandler(&TfrmRunout::LengthAxisLabel);
    scope.SetBackgroundColor(config.ReportDataColor);
    scope.SetGridColor(config.ReportGridColor);
    scope.SetAxisColor(config.ReportAxisColor);
    scope.AddChannel(config.RunoutColor, nullptr, 0, 0, true, false);
    scope.SetXAxisLabel(QStringLiteral("Длина, м"));
}

void TfrmRunout::FormCreate() {
    FitFrameToScreen();
}

// The window covers the screen of the main window, its frame included where the window system has
// told the frame's size already; else once it is shown.
void TfrmRunout::FitFrameToScreen() {
    QScreen* screen = frmMain && frmMain->screen() ? frmMain->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    FrameFitted = !frame.isNull();
    resize(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    move(area.topLeft());
}

void TfrmRunout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!FrameFitted) FitFrameToScreen();
}

// A window system that frames a window once it is mapped (X11) tells the frame's size with the move
// of the framed window.
void TfrmRunout::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (!FrameFitted && windowHandle() && !windowHandle()->frameMargins().isNull()) FitFrameToScreen();
}

void TfrmRunout::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmRunout::FormResize() {
    ToolBar->setGeometry(0, 0, width(), ToolBarHeight);
    if (Scope) Scope->SetBounds(0, ToolBar->y() + ToolBar->height(), width(), height());
}

void TfrmRunout::FormDestroy() {
    Scope.reset();
    PageScope.reset();
    Histogram.clear();
}

void TfrmRunout::CalcWear(const QDateTime& date) {
    const QDate day = date.date();
    const stcVRKDATE limit{uint16_t(day.year()), uint8_t(day.month()), uint8_t(day.day())};
    const WearProgress progress(WearSamples(*frmMain->Doc) >= ProgressSamples);
    frmMain->Doc->BuildWear(Histogram, limit);
}

void TfrmRunout::ShowWearChart() {
    const TAppConfig& config = frmMain->AppConfig;
    for (TScope* scope : {Scope.get(), PageScope.get()}) {
        scope->SetChannelColor(0, config.RunoutColor);
        scope->SetChannelPointsVisible(0, config.bRunoutPointShow);
        scope->SetChannelStepMode(0, config.RunoutLineType == StepLineType);
    }

    std::vector<int64_t> values = MetreValues(Histogram);
    QString title;
    // Without a positive number of bends for 100 % there is no percent to show: bends it is.
    if (config.RunoutUnit <= 0 || config.RunoutMul == BendsMul) {
        title = QStringLiteral("Износ, перегибы");
    } else if (config.RunoutMul == PercentMul) {
        title = QStringLiteral("Износ, %");
        ToPercent(values, config.RunoutUnit);
    }
    const std::vector<int32_t> shown = ChartValues(values);

    for (TScope* scope : {Scope.get(), PageScope.get()}) {
        if (!title.isNull()) scope->SetChannelAxisLabel(0, title);
        if (shown.empty())
            scope->SetChannelData(0, nullptr, 0, 0, false, false);
        else
            scope->SetChannelData(0, shown.data(), ValueDivider, int32_t(shown.size()), true, false);
    }
}

void TfrmRunout::LengthAxisLabel(double x, QString& label) {
    label = QString::number(Truncated(std::trunc(x)));
}

void TfrmRunout::RenderChart(QImage& picture) {
    PageScope->SetWidth(picture.width());
    PageScope->SetHeight(picture.height());
    PageScope->ZoomX(Truncated(Scope->GetXMin()), Truncated(Scope->GetXMax()));
    PageScope->ZoomChannel(0, Scope->GetChannelMin(0), Scope->GetChannelMax(0));
    PageScope->CopyToImage(picture);
}

int TfrmRunout::DrawText(QPainter& canvas, int size, const QString& text, int line, int x) {
    return PageSheets::DrawPageText(canvas, size, text, line, x);
}

bool TfrmRunout::RenderPage(QImage& picture) {
    picture = NewPicture(PageSheets::PictureWidth, PageSheets::PictureHeight, Qt::white);
    {
        QImage chart = NewPicture(PageSheets::PictureWidth, ChartHeight,
                                  ColorFromTColor(frmMain->AppConfig.ReportScopeColor));
        RenderChart(chart);
        QPainter canvas(&picture);
        canvas.drawImage(0, ChartTop, chart);
    }
    QPainter canvas(&picture);
    const auto drawCentred = [this, &canvas](const QString& text, int line) {
        DrawText(canvas, HeaderFontSize, text, line,
                 CentredX(PageSheets::PageTextWidth(HeaderFontSize, text)));
    };
    drawCentred(Title(), 1);
    drawCentred(ReportDate, 2);
    return true;
}

QString TfrmRunout::Title() const {
    QString title = Cp1251::toUnicode(frmMain->AppConfig.RunoutReportTitle);
    if (frmMain->AppConfig.bShowTubeNameInRunoutReport) title += frmMain->Doc->TubeName;
    return title;
}

void TfrmRunout::aPDFExportExecute() {
    const QString path = CommonDialogs::SaveFile(this, QString(), PdfFilter, PdfSuffix);
    if (path.isEmpty()) return;
    QImage page;
    RenderPage(page);
    PageSheets::WritePdf(path, {page});
}

void TfrmRunout::aPrintExecute() {
    QPrinter printer(QPrinter::HighResolution);
    if (!CommonDialogs::Print(this, printer)) return;
    QImage page;
    RenderPage(page);
    PageSheets::Print(printer, {page});
}

void TfrmRunout::aSetupShowExecute() {
    TfrmSetup dialog(this);
    dialog.pcSetup->setCurrentIndex(SetupWearTab);
    if (dialog.exec() != QDialog::Accepted) return;
    const QDateTime date = dialog.DateTime->dateTime();
    ReportDate = ShortDateText(date);
    CalcWear(date);
    ShowWearChart();
}

void TfrmRunout::aCloseExecute() {
    close();
}

void TfrmRunout::aSortListShowExecute() {
    TfrmSortList dialog(this);
    dialog.exec();
}
