#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ChannelCurve;
class ChannelTicker;
class CurveStack;
class QCPAxis;
class QCPRange;
class QCustomPlot;
class QImage;
class QRect;
class QWidget;
class SampleTicker;

// The one chart of a recording's channels that the graph frame, the report pages and the wear window
// share: one X axis of sample indices (value k of a channel is drawn at X = k) and, per channel, a
// curve with a coloured Y axis of its own. It knows nothing of recordings: callers hand it raw samples
// with their divider, colours, titles and ranges.
//
// Channel i and its axis i are created together by AddChannel and live as long as the wrapper.
// Indices are 0-based; an index at or past the channel count names an absent channel, for which every
// setter does nothing and every query gives its neutral answer (null, 0.0, false, 0xFFFFFF). Colours
// are 0x00BBGGRR values. Window thread only.
//
// Every axis has a base range ("Min.Value" to "Max.Value", or the range of its data while it
// autoscales) and a zoom state; the current range, which the Get...Min/Max queries answer, is the
// zoomed range while the axis is zoomed and the base range otherwise, as it is shown: a reversed range
// turned round, one whose ends are equal (all samples alike) widened by 1 either side, one with an end
// that is not a finite number shown as 0 to 1. The X axis always autoscales over the longest channel,
// from 0 to its last sample index. ZoomX and ZoomChannel zoom; so does a rectangle dragged with the
// left mouse button over the plot (X and every visible channel axis), and a double click returns every
// axis to its base range. Set ranges through the wrapper, not on the axes of GetControl, or the zoom
// states no longer describe what is shown.
//
// Texts are in Tahoma 8, the windows' face, mapped to its metric twin where it is missing, so that a
// chart looks the same on every machine. For speed the curves are drawn without antialiasing, and a
// channel's curve keeps a copy of its samples with a summary of their extremes (ChannelSeries, shared
// by every chart handed the same samples), from which a frame draws per pixel column the extremes of
// the samples it covers: drawing costs what the pixels do, whatever the number of samples. Curves are
// drawn over the plot's border, so that a channel at either end of its range stays in sight. Many visible
// axes are drawn narrower (small numbers along the axis, the title among them) so that the plot keeps most of
// the chart's width.
class TScope {
public:
    // Fills label, which arrives holding the control's own numeric text of the tick, for the X tick at
    // x. It is called for every tick each time the chart is laid out.
    using AxisLabelHandler = std::function<void(double x, QString& label)>;

    // With an owner the chart is the owner's child, placed with SetBounds and shown with Show; with
    // null it has no parent, is never shown and is only drawn into images (CopyToImage). The chart
    // starts hidden, without channels, with DefaultXAxisLabel as its X label handler.
    explicit TScope(QWidget* owner);
    // Destroys the chart, also one that has an owner.
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

    void Hide();
    // Shows the chart when it has a parent; a chart without one stays hidden.
    void Show();

    // Adds channel n and its axis, n being the channel count before the call, with the given colour
    // and data (see SetChannelData, whose unused flag gets visible), then shows or hides both.
    void AddChannel(int32_t colour, const int32_t* data, int32_t divider, int32_t count, bool visible,
                    bool autoscale);
    // Replaces the values of a channel with count samples from data (copied, or shared with a chart
    // that holds equal samples; data may be released or changed at once). A divider below 2 plots the
    // integers as they are, a larger one plots data[k] / divider.
    // The axis autoscales when autoscale is set; otherwise its base range becomes the smallest to the
    // largest plotted value. Null data or a count of 0 or less leaves the channel empty and its axis'
    // scaling as it was. The fifth argument is not used.
    void SetChannelData(int index, const int32_t* data, int32_t divider, int32_t count, bool unused,
                        bool autoscale);

    QCPAxis* GetChannelAxis(int index) const;
    // The channel's curve, through which what it draws can be read.
    ChannelCurve* GetChannel(int index) const;
    // The curve, the axis line, its ticks, numbers and title take the colour.
    void SetChannelColor(int index, int32_t colour);
    // The chart's background, the plot's and the axes'.
    void SetBackgroundColor(int32_t colour);
    // The plot's border and the grid lines of the X axis and of the chart's eight horizontal
    // divisions; the channel axes keep their own colours.
    void SetGridColor(int32_t colour);
    // The X axis with its numbers and title, and the zoom rectangle.
    void SetAxisColor(int32_t colour);
    // Shows or hides a channel's curve together with its axis.
    void SetChannelVisible(int index, bool visible);
    // The wear window's curve settings: point marks on the samples, and steps instead of a line.
    void SetChannelPointsVisible(int index, bool visible);
    void SetChannelStepMode(int index, bool steps);

    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    // The chart's rectangle in its parent's coordinates; right and bottom lie just outside it.
    void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Axis titles come as Windows-1251 text; the QString forms take text as it is. A plain string
    // literal must say which it is.
    void SetChannelAxisLabel(int index, const QByteArray& title);
    void SetChannelAxisLabel(int index, const QString& title);
    void SetChannelAxisLabel(int index, const char* title) = delete;
    void SetXAxisLabel(const QByteArray& title);
    void SetXAxisLabel(const QString& title);
    void SetXAxisLabel(const char* title) = delete;
    // Replaces the X label handler; an empty handler keeps the control's numeric labels.
    void SetXAxisLabelHandler(AxisLabelHandler handler);

    double GetXMin() const;
    double GetXMax() const;
    bool IsXZoomed() const;
    double GetChannelMin(int index) const;
    double GetChannelMax(int index) const;
    bool IsChannelZoomed(int index) const;
    bool IsChannelVisible(int index) const;
    int32_t GetChannelColor(int index) const;
    int32_t GetAxisCount() const;
    QCustomPlot* GetControl() const;

    void ZoomX(int32_t minimum, int32_t maximum);
    // The base range of a channel's axis, shown while the axis neither autoscales nor is zoomed.
    void SetChannelMin(int index, double value);
    void SetChannelMax(int index, double value);
    void ZoomChannel(int index, double minimum, double maximum);
    // Returns X and every channel axis to their base ranges, as a double click does.
    void UnzoomAll();

    // Sizes the chart to the image and draws it into the image as it stands (ranges, zoom and
    // visibility included), over whatever the image holds.
    void CopyToImage(QImage& image);

    // The label the constructor installs: "Cu" and x truncated toward zero ("Cu12" for 12.7).
    static void DefaultXAxisLabel(double x, QString& label);

private:
    struct AxisRange {
        double Min = 0.0;
        double Max = 100.0;
        bool AutoScale = false;
        bool Zoomed = false;
        double ZoomMin = 0.0;
        double ZoomMax = 0.0;
        // The range of the data last given, shown while the axis autoscales.
        bool HasData = false;
        double DataMin = 0.0;
        double DataMax = 0.0;
    };
    struct Channel {
        ChannelCurve* Curve = nullptr;
        QCPAxis* Axis = nullptr;
        QSharedPointer<ChannelTicker> Ticker;
        AxisRange Range;
        int32_t Colour = 0;
        int32_t Count = 0;
        QString Title;
    };

    void SetUpChart();
    void SetUpAxes();
    void ConnectMouse();
    Channel* Find(int index);
    const Channel* Find(int index) const;
    void PaintChannel(Channel& channel, int32_t colour);
    QCPRange XRange() const;
    static QCPRange CurrentRange(const AxisRange& range);
    void ApplyRanges();
    void ApplyAxisStyle();
    void LayOut();
    int AxisStyleFor(int width) const;
    void Refresh();
    void ZoomToRect(const QRect& dragged);

    std::unique_ptr<CurveStack> Curves;
    QPointer<QCustomPlot> Chart;
    QSharedPointer<SampleTicker> XTicker;
    std::vector<Channel> Channels;
    AxisRange X;
    int AxisStyle = -1;
};
