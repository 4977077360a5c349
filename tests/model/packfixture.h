#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Builds files of the older recorder 51-30 for tests: headerless runs of big-endian records of 40
// bytes (marker 0xAA) or 52 bytes (marker 0xBB).
namespace PackFixture {

enum class Layout { Records40, Records52 };

struct Record {
    // Byte 0 of the record; a record whose marker is not the file's own is skipped by the reader.
    uint8_t Marker = 0xAA;
    uint8_t Hour = 0;
    uint8_t Minute = 0;
    uint8_t Second = 0;
    // Indexed by channel id: ids 0 to 15 for 40-byte records, 0 to 19 for 52-byte records. Channels
    // 0 and 1 (and 18, 19) are 32-bit in the record, the others 16-bit (only their low 16 bits count).
    std::array<int32_t, 20> Values{};
};

QByteArray record(Layout layout, const Record& record);
QByteArray file(Layout layout, const std::vector<Record>& records);
// Writes the bytes to path, replacing any file there; false when that fails.
bool write(const QString& path, const QByteArray& bytes);

} // namespace PackFixture
