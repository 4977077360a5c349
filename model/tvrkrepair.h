#pragma once

#include "vrkrecords.h"

#include <QByteArray>

class ByteReader;
class ByteWriter;
class TVrkDoc;

// One pipe repair: the section between Start and Stop, in metres from the well side, was cut out of
// the pipe, the repair ending on Date.
class TVrkRepair {
public:
    explicit TVrkRepair(TVrkDoc* owner);
    ~TVrkRepair();
    TVrkRepair(const TVrkRepair&) = delete;
    TVrkRepair& operator=(const TVrkRepair&) = delete;

    // 0 earlier than the other repair, 1 the same second, 2 later.
    int CompareTo(const TVrkRepair& other) const;

    void ReadFrom(ByteReader& stream);
    void WriteTo(ByteWriter& stream) const;

    TVrkDoc* Owner;
    int32_t Start = 0;
    int32_t Stop = 0;
    stcVRKDATE Date;
    stcVRKTIME Time;
    int32_t SpareValue = 0;
    QByteArray SpareText;
    stcVRKRESERVE Reserve;
};
