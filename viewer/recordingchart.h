#pragma once

#include <QString>

#include <cstdint>

class TAppConfig;
class TScope;
class TVrkFile;

// What the graph frame's chart and the report frame's page chart share: one hidden channel per
// channel of the recording, coloured from the settings and titled "name, unit", over an X axis
// labelled with the times of the samples.
namespace RecordingChart {

// The colour of channel index: its slot of the settings, channels from 22 on taking slot index
// modulo 22; black without settings.
int32_t ChannelColour(const TAppConfig* config, int index);

// Adds every channel of the file to the chart, hidden and without autoscaling, reporting each one
// with progressText to the progress window. A channel is drawn with the samples it has, at most the
// recording's sample count; one without samples keeps its axis and draws no curve.
void AddChannels(TScope& scope, const TVrkFile& file, const TAppConfig* config, const QString& progressText);

// The label of the X tick at x: the time of the sample x truncated toward zero, empty when that is
// not a sample of the file.
QString TimeLabel(const TVrkFile* file, double x);

} // namespace RecordingChart
