#pragma once

#include "tvrkfile.h"

#include <memory>

class TVrkDoc;

// Recordings like the recorders make them, for the benchmarks: a trip of the pipe into the well and
// out again at one sample a second, the depth going down and up, the speed following it, the
// pressures, load and flow drifting slowly with a little noise. The same index gives the same data.
std::unique_ptr<TVrkFile> MakeBenchRecording(TVrkDoc* doc, int index, int samples, int channels);

// The archive of the wear benchmarks: Recordings recordings of the older recorder, one a day, each
// running down to Bottom (raw depth at scale 10) and back in Samples samples, and Repairs repairs
// spread over the days.
namespace WearArchive {
constexpr int Recordings = 500;
constexpr int Samples = 18000;
constexpr int32_t Bottom = 30000; // 3 000 m at scale 10
constexpr int Repairs = 10;
} // namespace WearArchive
void FillWearArchive(TVrkDoc& doc);
