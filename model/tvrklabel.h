#pragma once

#include "vrkrecords.h"

#include <QByteArray>

class ByteReader;
class ByteWriter;
class TVrkFile;

// A label of a recording: kept in the archive, read back, and otherwise left untouched.
class TVrkLabel {
public:
    explicit TVrkLabel(TVrkFile* owner);
    ~TVrkLabel();
    TVrkLabel(const TVrkLabel&) = delete;
    TVrkLabel& operator=(const TVrkLabel&) = delete;

    void ReadFrom(ByteReader& stream);
    void WriteTo(ByteWriter& stream) const;

    TVrkFile* Owner;
    int32_t Value1 = -1;
    int32_t Value2 = -1;
    QByteArray Text;
    stcVRKRESERVE Reserve;
};
