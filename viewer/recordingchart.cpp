/*
 * Fills a chart with a recording's channels and turns X tick values into sample times. AddChannels
 * adds each channel with its settings colour, at most the recording's sample count of its values,
 * and a "name, unit" axis label, updating the progress window after each one. TimeLabel maps a
 * tick value back to a sample of the file.
 */
#include "recordingchart.h"

#include "cp1251.h"
#include "progress.h"
#include "tappconfig.h"
#include "tscope.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"

#include <algorithm>
#include <cmath>

namespace RecordingChart {

int32_t ChannelColour(const TAppConfig* config, int index) {
    // Without settings, or for a negative index, the result is 0. With 22 slots, channel 23 takes
    // slot 23 % 22 = 1.
    if (!config || index < 0) return 0;
    return config->ColorsChannel[size_t(index % TAppConfig::ChannelSlots)];
}

void AddChannels(TScope& scope, const TVrkFile& file, const TAppConfig* config, const QString& progressText) {
    const int count = file.ChannelCount();
    // A negative sample count counts as 0, so every channel is then added without samples.
    const size_t samples = size_t(std::max(0, file.SampleCount()));
    for (int i = 0; i < count; ++i) {
        const TVrkChannel& channel = *file.Channels[size_t(i)];
        // A shorter channel draws only its own samples, and a longer one is cut to the count: 1000
        // samples against a count of 800 draws 800. With none, a null pointer and a length of 0
        // are passed.
        const size_t drawn = std::min(samples, channel.Samples.size());
        // The wrapper plots raw values for a scale below 2, so a scale of 0 divides by nothing.
        scope.AddChannel(ChannelColour(config, i), drawn ? channel.Samples.data() : nullptr, channel.Scale,
                         int32_t(drawn), false, false);
        scope.SetChannelAxisLabel(i, channel.Name + QStringLiteral(", ") + channel.Unit);
        Progress::Show(progressText, 0, count, i);
    }
}

QString TimeLabel(const TVrkFile* file, double x) {
    if (!file || !std::isfinite(x)) return QString();
    // A tick between samples takes the earlier sample's time, so x 12.7 labels sample 12.
    const double index = std::trunc(x);
    // Anything outside 0 to SampleCount − 1 gets an empty label, so ticks beyond either end stay
    // blank.
    if (index < 0.0 || index >= double(file->SampleCount())) return QString();
    return Cp1251::toUnicode(TimeToText(&file->Times[size_t(index)]));
}

} // namespace RecordingChart
