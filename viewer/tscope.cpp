#include "tscope.h"

#include "channelcurve.h"
#include "channelseries.h"
#include "channelticker.h"
#include "cp1251.h"
#include "curvestack.h"
#include "dialogstyle.h"
#include "messagebox.h"
#include "sampleticker.h"
#include "tcolor.h"

#include <qcustomplot.h>

#include <QImage>

#include <array>
#include <cmath>

namespace {

constexpr int32_t White = 0xFFFFFF;
constexpr int32_t Silver = 0xC0C0C0;
constexpr int32_t Black = 0x000000;
constexpr int CurveWidth = 2;
constexpr int MinSideMargin = 12;
// A drag shorter than this in either direction is taken for a slip of the hand, not a zoom.
constexpr int MinZoomDrag = 4;
// The channel axes may take this share of the chart's width before they are drawn narrower.
constexpr double AxesShare = 0.4;

// How a channel axis is drawn; a chart with many visible axes takes the first look whose axes all fit
// in their share of the width, or else the narrowest.
struct AxisLook {
    double FontPoints; // 0: the chart's own font
    double Rotation;
    int LabelStep;
    bool TitleInside;
    int TickLength;
    int TickLabelPadding;
    int LabelPadding;
    int Padding;
};
constexpr std::array<AxisLook, 3> AxisLooks{{
    {0.0, 0.0, 1, false, 4, 2, 2, 6},   // numbers across the axis on every grid line, the title beside
    {7.0, -90.0, 2, false, 3, 1, 1, 3}, // small numbers along the axis on every second line
    {7.0, -90.0, 2, true, 3, 1, 0, 3},  // the same with the title among the numbers
}};
const QString WidestNumber = QStringLiteral("-0000.00");
constexpr int ChartPoints = 8;
constexpr int PictureDpi = 96;
const QString CurvesLayer = QStringLiteral("curves");

void SetPoints(QFont& font, double points, bool inPixels) {
    if (inPixels)
        font.setPixelSize(std::max(1, int(std::lround(points * PictureDpi / 72.0))));
    else
        font.setPointSizeF(points);
}

// Charts write in the windows' face and size. A chart without a parent is only drawn into page
// pictures, which have the same pixels on every machine, so its sizes are whole pixels at 96 per inch.
QFont ChartFont(bool offScreen) {
    QFont font = DialogStyle::Tahoma(ChartPoints);
    SetPoints(font, ChartPoints, offScreen);
    return font;
}

QFont LookFont(const AxisLook& look, const QFont& chartFont) {
    QFont font = chartFont;
    if (look.FontPoints > 0) SetPoints(font, look.FontPoints, chartFont.pixelSize() > 0);
    font.setBold(false);
    return font;
}

// An axis takes the plot's font when it is made; the axes that the chart makes itself get it here.
void SetAxisFont(QCPAxis* axis, const QFont& font) {
    axis->setTickLabelFont(font);
    axis->setLabelFont(font);
    axis->setSelectedTickLabelFont(font);
    axis->setSelectedLabelFont(font);
}

int LookWidth(const AxisLook& look, const QFont& chartFont) {
    const QFontMetrics metrics(LookFont(look, chartFont));
    const int numbers = look.Rotation == 0.0 ? metrics.horizontalAdvance(WidestNumber) : metrics.height();
    const int title = look.TitleInside ? 0 : look.LabelPadding + metrics.height();
    return look.TickLength + look.TickLabelPadding + numbers + title + look.Padding;
}

// An axis cannot show an empty or reversed range, nor infinities; what it shows instead is what the
// wrapper answers as the axis' current range.
QCPRange Showable(double lower, double upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper)) return QCPRange(0.0, 1.0);
    QCPRange range(std::min(lower, upper), std::max(lower, upper));
    if (!QCPRange::validRange(range)) range = QCPRange(range.lower - 1.0, range.upper + 1.0);
    return QCPRange::validRange(range) ? range : QCPRange(0.0, 1.0);
}

QPen GridPen(int32_t colour) {
    return QPen(ColorFromTColor(colour), 1, Qt::DotLine);
}

void SetAxisOutline(QCPAxis* axis) {
    axis->setVisible(true);
    axis->setTicks(false);
    axis->setTickLabels(false);
    axis->setLabel(QString());
    axis->setPadding(0);
}

} // namespace

TScope::TScope(QWidget* owner) : Curves(std::make_unique<CurveStack>()), Chart(new QCustomPlot(owner)) {
    Hide();
    SetUpChart();
    SetUpAxes();
    ConnectMouse();
    X.Max = 1.0;
    X.AutoScale = true;
    SetXAxisLabelHandler(&TScope::DefaultXAxisLabel);
    SetBackgroundColor(White);
    SetGridColor(Silver);
    SetAxisColor(Black);
    ApplyRanges();
}

TScope::~TScope() {
    delete Chart.data();
}

void TScope::SetUpChart() {
    const QFont font = ChartFont(!Chart->parentWidget());
    Chart->setFont(font);
    for (QCPAxis* axis : Chart->axisRect()->axes())
        SetAxisFont(axis, font);
    Chart->legend->setFont(font);
    Chart->legend->setSelectedFont(font);
    Chart->legend->setVisible(false);
    Chart->setAutoAddPlottableToLegend(false);
    Chart->setInteractions(QCP::Interactions());
    Chart->setSelectionRectMode(QCP::srmZoom);
    // The zoom rectangle's result is worked out here, so that the zoom states follow it.
    Chart->axisRect()->setRangeZoomAxes(QList<QCPAxis*>(), QList<QCPAxis*>());
    Chart->axisRect()->setMinimumMargins(QMargins(4, 8, MinSideMargin, 4));
    // 22 curves of a day's samples replot a third faster without antialiasing.
    Chart->setNotAntialiasedElements(QCP::aePlottables);
    Chart->setNoAntialiasingOnDrag(true);
    // A curve at the top or the bottom of its range runs along the plot's border; above the border it
    // stays in sight.
    Chart->addLayer(CurvesLayer, Chart->layer(QStringLiteral("axes")), QCustomPlot::limAbove);
    QObject::connect(Chart, &QCustomPlot::beforeReplot, Chart, [this] { LayOut(); });
}

// The main Y axis carries no channel: it only lays the chart's horizontal grid divisions, and with the
// top and right axes draws the plot's border.
void TScope::SetUpAxes() {
    XTicker = QSharedPointer<SampleTicker>::create(Chart->xAxis);
    QCPAxis* x = Chart->xAxis;
    x->setVisible(true);
    x->setTicker(XTicker);
    x->setNumberFormat(QStringLiteral("f"));
    x->setNumberPrecision(0);
    x->setSubTicks(false);
    x->setTickLengthIn(0);
    x->setTickLengthOut(4);
    x->grid()->setVisible(true);

    QCPAxis* y = Chart->yAxis;
    SetAxisOutline(y);
    auto divisions = QSharedPointer<QCPAxisTickerFixed>::create();
    divisions->setTickStep(1.0);
    divisions->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    y->setTicker(divisions);
    y->setRange(0.0, ChannelTicker::Divisions);
    y->grid()->setVisible(true);

    SetAxisOutline(Chart->xAxis2);
    SetAxisOutline(Chart->yAxis2);
    Chart->xAxis2->grid()->setVisible(false);
    Chart->yAxis2->grid()->setVisible(false);
}

void TScope::ConnectMouse() {
    QObject::connect(Chart->selectionRect(), &QCPSelectionRect::accepted, Chart,
                     [this](const QRect& rect, QMouseEvent* event) {
                         if (event && event->button() == Qt::LeftButton)
                             RunShowingErrors([this, rect] { ZoomToRect(rect.normalized()); });
                     });
    QObject::connect(Chart, &QCustomPlot::mouseDoubleClick, Chart, [this](QMouseEvent* event) {
        if (event && event->button() == Qt::LeftButton) RunShowingErrors([this] { UnzoomAll(); });
    });
}

void TScope::Hide() {
    Chart->setVisible(false);
}

void TScope::Show() {
    if (!Chart->parentWidget()) return;
    Chart->setVisible(true);
    Refresh();
}

void TScope::AddChannel(int32_t colour, const int32_t* data, int32_t divider, int32_t count, bool visible,
                        bool autoscale) {
    Channel channel;
    channel.Axis = Chart->axisRect()->addAxis(QCPAxis::atLeft);
    SetAxisFont(channel.Axis, Chart->font());
    channel.Ticker = QSharedPointer<ChannelTicker>::create(channel.Axis);
    channel.Axis->setTicker(channel.Ticker);
    channel.Axis->setNumberFormat(QStringLiteral("f"));
    channel.Axis->setNumberPrecision(2);
    channel.Axis->setSubTicks(false);
    channel.Axis->setTickLengthIn(0);
    channel.Axis->grid()->setVisible(false);
    channel.Curve = new ChannelCurve(Chart->xAxis, channel.Axis);
    channel.Curve->setLayer(CurvesLayer);
    channel.Curve->SetStack(Curves.get());
    PaintChannel(channel, colour);
    Channels.push_back(channel);
    AxisStyle = -1;

    const int index = int(Channels.size()) - 1;
    SetChannelData(index, data, divider, count, visible, autoscale);
    SetChannelVisible(index, visible);
}

void TScope::SetChannelData(int index, const int32_t* data, int32_t divider, int32_t count, bool,
                            bool autoscale) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Curve->SetSeries(nullptr, divider);
    channel->Count = 0;
    if (data && count > 0) {
        std::shared_ptr<const ChannelSeries> series = ChannelSeries::Share(data, count);
        // Division by a positive divider keeps the order of the values, so the extremes of the
        // quotients are the quotients of the extremes.
        const double scale = divider < 2 ? 1.0 : double(divider);
        AxisRange& range = channel->Range;
        range.AutoScale = autoscale;
        range.HasData = true;
        range.DataMin = double(series->Minimum()) / scale;
        range.DataMax = double(series->Maximum()) / scale;
        channel->Curve->SetSeries(std::move(series), divider);
        channel->Count = count;
        if (!autoscale) {
            range.Min = range.DataMin;
            range.Max = range.DataMax;
        }
    }
    Refresh();
}

QCPAxis* TScope::GetChannelAxis(int index) const {
    const Channel* channel = Find(index);
    return channel ? channel->Axis : nullptr;
}

ChannelCurve* TScope::GetChannel(int index) const {
    const Channel* channel = Find(index);
    return channel ? channel->Curve : nullptr;
}

void TScope::SetChannelColor(int index, int32_t colour) {
    Channel* channel = Find(index);
    if (!channel) return;
    PaintChannel(*channel, colour);
    Refresh();
}

void TScope::PaintChannel(Channel& channel, int32_t colour) {
    channel.Colour = colour;
    const QColor color = ColorFromTColor(colour);
    channel.Curve->setPen(QPen(color, CurveWidth));
    QCPAxis* axis = channel.Axis;
    axis->setBasePen(QPen(color));
    axis->setTickPen(QPen(color));
    axis->setSubTickPen(QPen(color));
    axis->setTickLabelColor(color);
    axis->setLabelColor(color);
    axis->grid()->setZeroLinePen(QPen(color));
}

void TScope::SetBackgroundColor(int32_t colour) {
    const QBrush brush(ColorFromTColor(colour));
    Chart->setBackground(brush);
    Chart->axisRect()->setBackground(brush);
    Refresh();
}

void TScope::SetGridColor(int32_t colour) {
    for (QCPAxis* axis : {Chart->xAxis, Chart->yAxis}) {
        axis->grid()->setPen(GridPen(colour));
        axis->grid()->setZeroLinePen(QPen(ColorFromTColor(colour)));
    }
    for (QCPAxis* axis : {Chart->yAxis, Chart->xAxis2, Chart->yAxis2})
        axis->setBasePen(QPen(ColorFromTColor(colour)));
    Refresh();
}

void TScope::SetAxisColor(int32_t colour) {
    const QColor color = ColorFromTColor(colour);
    QCPAxis* x = Chart->xAxis;
    x->setBasePen(QPen(color));
    x->setTickPen(QPen(color));
    x->setSubTickPen(QPen(color));
    x->setTickLabelColor(color);
    x->setLabelColor(color);
    QColor fill = color;
    fill.setAlpha(48);
    Chart->selectionRect()->setPen(QPen(color, 1, Qt::DashLine));
    Chart->selectionRect()->setBrush(fill);
    Refresh();
}

void TScope::SetChannelVisible(int index, bool visible) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Curve->setVisible(visible);
    channel->Axis->setVisible(visible);
    Refresh();
}

void TScope::SetChannelPointsVisible(int index, bool visible) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Curve->SetPointsVisible(visible);
    Refresh();
}

void TScope::SetChannelStepMode(int index, bool steps) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Curve->SetSteps(steps);
    Refresh();
}

void TScope::SetWidth(int32_t width) {
    Chart->resize(std::max(0, width), Chart->height());
}

void TScope::SetHeight(int32_t height) {
    Chart->resize(Chart->width(), std::max(0, height));
}

void TScope::SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Chart->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void TScope::SetChannelAxisLabel(int index, const QByteArray& title) {
    SetChannelAxisLabel(index, Cp1251::toUnicode(title));
}

void TScope::SetChannelAxisLabel(int index, const QString& title) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Title = title;
    AxisStyle = -1;
    Refresh();
}

void TScope::SetXAxisLabel(const QByteArray& title) {
    SetXAxisLabel(Cp1251::toUnicode(title));
}

void TScope::SetXAxisLabel(const QString& title) {
    Chart->xAxis->setLabel(title);
    Refresh();
}

void TScope::SetXAxisLabelHandler(AxisLabelHandler handler) {
    XTicker->SetLabelHandler(std::move(handler));
    Refresh();
}

double TScope::GetXMin() const {
    return XRange().lower;
}

double TScope::GetXMax() const {
    return XRange().upper;
}

bool TScope::IsXZoomed() const {
    return X.Zoomed;
}

double TScope::GetChannelMin(int index) const {
    const Channel* channel = Find(index);
    return channel ? CurrentRange(channel->Range).lower : 0.0;
}

double TScope::GetChannelMax(int index) const {
    const Channel* channel = Find(index);
    return channel ? CurrentRange(channel->Range).upper : 0.0;
}

bool TScope::IsChannelZoomed(int index) const {
    const Channel* channel = Find(index);
    return channel && channel->Range.Zoomed;
}

bool TScope::IsChannelVisible(int index) const {
    const Channel* channel = Find(index);
    return channel && channel->Axis->visible();
}

int32_t TScope::GetChannelColor(int index) const {
    const Channel* channel = Find(index);
    return channel ? channel->Colour : White;
}

int32_t TScope::GetAxisCount() const {
    return int32_t(Channels.size());
}

QCustomPlot* TScope::GetControl() const {
    return Chart;
}

void TScope::ZoomX(int32_t minimum, int32_t maximum) {
    X.Zoomed = true;
    X.ZoomMin = double(minimum);
    X.ZoomMax = double(maximum);
    Refresh();
}

void TScope::SetChannelMin(int index, double value) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Range.Min = value;
    Refresh();
}

void TScope::SetChannelMax(int index, double value) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Range.Max = value;
    Refresh();
}

void TScope::ZoomChannel(int index, double minimum, double maximum) {
    Channel* channel = Find(index);
    if (!channel) return;
    channel->Range.Zoomed = true;
    channel->Range.ZoomMin = minimum;
    channel->Range.ZoomMax = maximum;
    Refresh();
}

void TScope::UnzoomAll() {
    X.Zoomed = false;
    for (Channel& channel : Channels)
        channel.Range.Zoomed = false;
    Refresh();
}

void TScope::CopyToImage(QImage& image) {
    if (image.isNull()) return;
    Chart->resize(image.size());
    Chart->setViewport(QRect(QPoint(0, 0), image.size()));
    ApplyRanges();
    LayOut();
    QCPPainter painter(&image);
    Chart->toPainter(&painter, image.width(), image.height());
}

void TScope::DefaultXAxisLabel(double x, QString& label) {
    // Adding zero turns the -0 of a value just below zero into 0.
    label = QStringLiteral("Cu") + QString::number(std::trunc(x) + 0.0, 'f', 0);
}

TScope::Channel* TScope::Find(int index) {
    return index >= 0 && size_t(index) < Channels.size() ? &Channels[size_t(index)] : nullptr;
}

const TScope::Channel* TScope::Find(int index) const {
    return index >= 0 && size_t(index) < Channels.size() ? &Channels[size_t(index)] : nullptr;
}

// The X axis spans the samples of the longest channel, hidden channels included, so that showing or
// hiding a curve never moves the others.
QCPRange TScope::XRange() const {
    AxisRange range = X;
    int32_t longest = 0;
    for (const Channel& channel : Channels)
        longest = std::max(longest, channel.Count);
    range.HasData = longest > 0;
    range.DataMin = 0.0;
    range.DataMax = std::max(1.0, double(longest) - 1.0);
    return CurrentRange(range);
}

QCPRange TScope::CurrentRange(const AxisRange& range) {
    if (range.Zoomed) return Showable(range.ZoomMin, range.ZoomMax);
    if (range.AutoScale && range.HasData) return Showable(range.DataMin, range.DataMax);
    return Showable(range.Min, range.Max);
}

void TScope::ApplyRanges() {
    Chart->xAxis->setRange(XRange());
    for (Channel& channel : Channels)
        channel.Axis->setRange(CurrentRange(channel.Range));
}

int TScope::AxisStyleFor(int width) const {
    int visible = 0;
    for (const Channel& channel : Channels)
        visible += channel.Axis->visible() ? 1 : 0;
    for (size_t i = 0; i + 1 < AxisLooks.size(); ++i)
        if (visible * LookWidth(AxisLooks[i], Chart->font()) <= width * AxesShare) return int(i);
    return int(AxisLooks.size()) - 1;
}

void TScope::ApplyAxisStyle() {
    const int style = AxisStyleFor(Chart->width());
    if (style == AxisStyle) return;
    AxisStyle = style;
    const AxisLook& look = AxisLooks[size_t(style)];
    const QFont font = LookFont(look, Chart->font());
    for (Channel& channel : Channels) {
        QCPAxis* axis = channel.Axis;
        SetAxisFont(axis, font);
        axis->setTickLabelRotation(look.Rotation);
        axis->setTickLengthOut(look.TickLength);
        axis->setTickLabelPadding(look.TickLabelPadding);
        axis->setLabelPadding(look.LabelPadding);
        axis->setPadding(look.Padding);
        axis->setLabel(look.TitleInside ? QString() : channel.Title);
        channel.Ticker->SetLabelStep(look.LabelStep);
        channel.Ticker->SetTitleInside(look.TitleInside ? channel.Title : QString());
    }
}

// Tick placement reads the plot's size from the previous layout, so the chart is laid out once before
// it is drawn, which lays itself out again. The side margins then leave room for half the widest X
// label, as the first and the last may stand on the plot's edges (the left one matters only while no
// channel axis is shown, since the axes are wider).
void TScope::LayOut() {
    ApplyAxisStyle();
    Chart->plotLayout()->update(QCPLayoutElement::upPreparation);
    Chart->plotLayout()->update(QCPLayoutElement::upMargins);
    Chart->plotLayout()->update(QCPLayoutElement::upLayout);
    const int halfLabel = XTicker->WidestLabel() / 2 + 4;
    QMargins margins = Chart->axisRect()->minimumMargins();
    margins.setLeft(std::max(MinSideMargin, halfLabel));
    margins.setRight(std::max(MinSideMargin, halfLabel));
    Chart->axisRect()->setMinimumMargins(margins);
}

void TScope::Refresh() {
    ApplyRanges();
    if (Chart->parentWidget() && !Chart->isHidden()) Chart->replot(QCustomPlot::rpQueuedReplot);
}

// A rectangle dragged past the plot zooms to the plot's edge.
void TScope::ZoomToRect(const QRect& dragged) {
    const QRect rect = dragged.intersected(Chart->axisRect()->rect());
    if (rect.width() < MinZoomDrag || rect.height() < MinZoomDrag) return;
    X.Zoomed = true;
    X.ZoomMin = Chart->xAxis->pixelToCoord(rect.left());
    X.ZoomMax = Chart->xAxis->pixelToCoord(rect.right());
    for (Channel& channel : Channels) {
        if (!channel.Axis->visible()) continue;
        channel.Range.Zoomed = true;
        channel.Range.ZoomMin = channel.Axis->pixelToCoord(rect.bottom());
        channel.Range.ZoomMax = channel.Axis->pixelToCoord(rect.top());
    }
    Refresh();
}
