#pragma once

#include "vrkrecords.h"

#include <QString>

#include <cstdint>
#include <vector>

class TVrkDoc;
class TVrkFile;
class TVrkReportPage;

// Recordings for the view's tests, built in code: one sample a second from 08:05:09 on 9 August 2017.
namespace RecordingFixture {

struct Channel {
    QString Name;
    QString Unit;
    int32_t Scale = 1;
    std::vector<int32_t> Samples;
};

// The time of sample k.
stcVRKTIME TimeOf(int k);
// count values from, from + step, ...
std::vector<int32_t> Ramp(int count, int32_t from, int32_t step);
// Appends to the archive a recording of samples times and the given channels.
TVrkFile* AddRecording(TVrkDoc& doc, int samples, const std::vector<Channel>& channels,
                       const QString& displayName = QStringLiteral("09 авг 2017 08:05:09"));
// count channels "Канал 1", ... of unit "ед", each a ramp over every sample.
TVrkFile* AddRamps(TVrkDoc& doc, int samples, int count);
// Appends a report page of the X range with one visible, unzoomed view per range given.
TVrkReportPage* AddPage(TVrkFile& file, int32_t xMin, int32_t xMax,
                        const std::vector<std::pair<double, double>>& visibleRanges);

} // namespace RecordingFixture
