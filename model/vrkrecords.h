#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class ByteReader;
class ByteWriter;

// A calendar date as recordings, samples and repairs carry it; stored as its 4 raw bytes.
struct stcVRKDATE {
    uint16_t Year = 0;
    uint8_t Month = 0;
    uint8_t Day = 0;
};

// A time of day; stored as its 3 raw bytes.
struct stcVRKTIME {
    uint8_t Hour = 0;
    uint8_t Minute = 0;
    uint8_t Second = 0;
};

static_assert(sizeof(stcVRKTIME) == 3, "times move as blocks of 3 bytes");

// A reserve block that every archive object carries and stores, and that nothing interprets.
struct stcVRKRESERVE {
    QString Text;
    int32_t Value1 = 0;
    int32_t Value2 = 0;
    uint8_t Flag = 0;
    std::array<uint8_t, 8> Data{};
    std::vector<int32_t> Values;
};

// A moment as the recorders count it: milliseconds since midnight, then the day number with
// 1 January 0001 as day 1.
struct TTimeStamp {
    int32_t Time = 0;
    int32_t Date = 0;
};

// Counted texts and integers in archive streams: a signed 32-bit little-endian byte count, then the
// bytes. Byte texts go as they are; Unicode texts through the system ANSI code page.
void StreamWriteInt(int32_t value, ByteWriter& stream);
int32_t StreamReadInt(ByteReader& stream);
void StreamWriteAnsi(const QByteArray& text, ByteWriter& stream);
void StreamReadAnsi(QByteArray& text, ByteReader& stream);
void StreamWriteText(const QString& text, ByteWriter& stream);
void StreamReadText(QString& text, ByteReader& stream);
void WriteReserve(const stcVRKRESERVE& reserve, ByteWriter& stream);
void ReadReserve(stcVRKRESERVE& reserve, ByteReader& stream);

void StreamWriteDate(const stcVRKDATE& date, ByteWriter& stream);
void StreamReadDate(stcVRKDATE& date, ByteReader& stream);
void StreamWriteTime(const stcVRKTIME& time, ByteWriter& stream);
void StreamReadTime(stcVRKTIME& time, ByteReader& stream);
