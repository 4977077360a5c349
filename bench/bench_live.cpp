// One live poll of 22 channels (parse, store, table row count, chart append) after an eight-hour
// shift of polls, against the first polls of the same window, and the chart's repaint at that length.

#include "tfrmrecord.h"
#include "tvrkdoc.h"

#include <QApplication>
#include <qcustomplot.h>
#include <QTableWidget>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Channels = 22;
constexpr int ShiftPolls = 8 * 3600;
constexpr int Timed = 500;
constexpr int Repaints = 50;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// The fastest tenth of a run of timings stands for it: a machine busy with other work slows some
// runs down, never one up.
double fastTenth(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 10, values.end());
    return values[values.size() / 10];
}

QByteArray listReply(const std::function<QByteArray(int)>& item) {
    QByteArray reply;
    for (int c = 0; c < Channels; ++c)
        reply += item(c) + ';';
    return reply;
}

// Channel c at poll n: swings of one to four hours with a little noise, as a rig's depth, loads and
// pressures move over a shift.
double channelValue(int n, int c) {
    const double swing = 100.0 * std::sin(2 * M_PI * n / (3600.0 * (1 + c % 4)) + c);
    const double noise = double((uint32_t(n) * 2654435761u + uint32_t(c) * 40503u) >> 24) / 64.0 - 2.0;
    return swing + noise + 10.0 * c;
}

// The reply to "GetValues" of poll n, one second after the one before.
QByteArray valuesReply(int n) {
    const int64_t stamp = 737864ll * (1ll << 32) + int64_t(n % 86400) * 1000;
    return QByteArray::number(stamp) + ';' +
           listReply([n](int c) { return QByteArray::number(channelValue(n, c), 'f', 3); });
}

void learnChannels(TfrmRecord& window) {
    window.State = TfrmRecord::rsWaitCount;
    window.ProcessReply(QByteArray::number(Channels));
    window.ProcessReply(listReply([](int c) { return "Channel " + QByteArray::number(c); }));
    window.ProcessReply(listReply([](int c) { return QByteArray::number(c + 1); }));
    window.ProcessReply(listReply([](int c) { return QByteArray(c % 3 == 0 ? "2" : "7"); }));
    window.ProcessReply(listReply([](int) { return QByteArray("bar"); }));
    for (int c = 0; c < Channels; ++c)
        window.lvLeft->item(c, 0)->setCheckState(Qt::Checked);
}

// Times polls one by one; the window's drawing between them runs untimed, as the event loop runs it.
double timePolls(TfrmRecord& window, int& next) {
    std::vector<double> spent;
    for (int i = 0; i < Timed; ++i) {
        const QByteArray reply = valuesReply(next++);
        const auto begin = Clock::now();
        window.ProcessReply(reply);
        spent.push_back(millisecondsSince(begin));
        QApplication::processEvents();
    }
    return fastTenth(spent);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TVrkDoc doc;
    doc.Files.push_back(std::make_unique<TVrkFile>(&doc));
    TfrmRecord window(nullptr);
    window.SetFile(doc.Files[0].get(), 0);
    window.show();
    learnChannels(window);
    QApplication::processEvents();

    int next = 0;
    const double first = timePolls(window, next);
    while (next < ShiftPolls) {
        window.ProcessReply(valuesReply(next++));
        if (next % 1000 == 0) QApplication::processEvents();
    }
    const double shift = timePolls(window, next);

    window.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    std::vector<double> repaint;
    for (int i = 0; i < Repaints; ++i) {
        const auto begin = Clock::now();
        window.pScope->replot(QCustomPlot::rpImmediateRefresh);
        repaint.push_back(millisecondsSince(begin));
    }

    std::printf("live poll of %d channels, first polls:        %8.4f ms\n", Channels, first);
    std::printf("live poll after %d polls:                  %8.4f ms  (%.2fx the first, bar 2x)\n",
                doc.Files[0]->SampleCount() - Timed, shift, shift / first);
    std::printf("chart repaint of %d channels x %d points:  %8.2f ms  (bar 16 ms)\n", Channels,
                window.ScopeChannel(0)->dataCount(), fastTenth(repaint));
    return 0;
}
