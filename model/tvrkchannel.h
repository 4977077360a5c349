#pragma once

#include "samplearray.h"
#include "vrkrecords.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class ByteReader;
class ByteWriter;
class TVrkFile;

// One channel of a recording: its name, unit, id, scale divider, type and raw samples, one per
// sample index of the recording; the physical value is the raw sample divided by the scale.
class TVrkChannel {
public:
    explicit TVrkChannel(TVrkFile* owner);
    ~TVrkChannel();
    TVrkChannel(const TVrkChannel&) = delete;
    TVrkChannel& operator=(const TVrkChannel&) = delete;

    // Both raise the range error for a channel without samples.
    int32_t MinSample() const;
    int32_t MaxSample() const;
    void AppendSamples(const TVrkChannel& other);

    void ReadFrom(ByteReader& stream);
    void WriteTo(ByteWriter& stream) const;

    TVrkFile* Owner;
    QString Name;
    QString Unit;
    int32_t Id = 0;
    int32_t Scale = 1;
    int32_t Type = 0;
    uint8_t SpareFlag = 0;
    std::array<uint8_t, 8> SpareData1{};
    std::array<uint8_t, 8> SpareData2{};
    stcVRKRESERVE Reserve;
    SampleArray Samples;
};
