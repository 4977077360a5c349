#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Builds operation files of the newer recorder 51-40 for tests: a 16-byte header, one 256-byte
// descriptor per value slot, then the records, all little-endian.
namespace OperationFixture {

constexpr uint32_t SignatureCC = 0xCCCCCCCCu;
constexpr qsizetype HeaderSize = 16;
constexpr qsizetype DescriptorSize = 256;
// 9 August 2017 as a day number (1 January 0001 is day 1), and 10:20:30.500 in milliseconds.
constexpr int32_t Day9August2017 = 736550;
constexpr int32_t Time102030 = 37230500;

struct Channel {
    int32_t Id = 0;
    int32_t Type = 0;
    // Written as UTF-16LE with their ending 0 unit; at most 115 and 7 characters.
    QString Name;
    QString Unit;
};

struct Record {
    int32_t Time = Time102030;
    int32_t Day = Day9August2017;
    // One per value slot: a single-precision number for a channel of type 7, a signed 32-bit integer
    // for any other channel and for the slotCount beyond the channels; missing values are 0.
    std::vector<double> Values;
};

struct File {
    uint32_t Signature = SignatureCC;
    std::vector<Channel> Channels;
    // Value slotCount per record; 0 gives one slot per channel.
    uint32_t Slots = 0;
    std::vector<Record> Records;
};

QByteArray file(const File& file);
// Offset of the first record in a file of the given number of value slotCount.
qsizetype recordsOffset(uint32_t slotCount);
// Overwrites 4 bytes, little-endian; for damaging a header or a field in place.
void patchUInt32(QByteArray& bytes, qsizetype offset, uint32_t value);
// Writes the bytes to path, replacing any file there; false when that fails.
bool write(const QString& path, const QByteArray& bytes);

} // namespace OperationFixture
