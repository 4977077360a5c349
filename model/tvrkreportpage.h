#pragma once

#include "vrkrecords.h"

#include <QByteArray>

#include <array>
#include <vector>

class ByteReader;
class ByteWriter;
class TVrkFile;

// The stored view of one Y axis of a report page; 22 bytes in the archive.
struct stcAXISVIEW {
    std::array<uint8_t, 4> Spare{};
    double Min = 0.0;
    double Max = 0.0;
    uint8_t Visible = 0;
    uint8_t Zoomed = 0;
};

// A stored chart view of a recording: the X range and one axis view per Y axis.
class TVrkReportPage {
public:
    explicit TVrkReportPage(TVrkFile* owner);
    ~TVrkReportPage();
    TVrkReportPage(const TVrkReportPage&) = delete;
    TVrkReportPage& operator=(const TVrkReportPage&) = delete;

    void ReadFrom(ByteReader& stream);
    void WriteTo(ByteWriter& stream) const;

    TVrkFile* Owner;
    int32_t XMin = -1;
    int32_t XMax = -1;
    uint8_t XZoomed = 0;
    QByteArray SpareText1;
    QByteArray SpareText2;
    stcVRKRESERVE Reserve;
    std::vector<stcAXISVIEW> AxisViews;
};
