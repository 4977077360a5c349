#pragma once

#include "tvrkfile.h"

#include <memory>

class TVrkDoc;

// Recordings like the recorders make them, for the benchmarks: a trip of the pipe into the well and
// out again at one sample a second, the depth going down and up, the speed following it, the
// pressures, load and flow drifting slowly with a little noise. The same index gives the same data.
std::unique_ptr<TVrkFile> MakeBenchRecording(TVrkDoc* doc, int index, int samples, int channels);

// The archive of the wear benchmarks: recordings of the older recorder, one a day, each running down
// to bottom (raw depth at scale 10) and back in samples samples, and repairs spread over the days.
void FillWearArchive(TVrkDoc& doc, int recordings, int samples, int32_t bottom, int repairs);
