/*
 * Lays out a whole operation file in memory from a File description: header fields, one fixed-size
 * descriptor per slot, then fixed-size records, every number little-endian. recordsOffset and
 * patchUInt32 let tests damage a built file at known offsets.
 */
#include "operationfixture.h"

#include <QFile>
#include <QtEndian>

#include <bit>

namespace OperationFixture {

namespace {

void putText(QByteArray& bytes, qsizetype offset, const QString& text, qsizetype units) {
    // One unit is kept for the ending 0, which the zero-filled buffer already holds; a longer text
    // is cut to units - 1 characters.
    const qsizetype length = std::min(text.size(), units - 1);
    for (qsizetype i = 0; i < length; ++i)
        qToLittleEndian<char16_t>(text[i].unicode(), bytes.data() + offset + 2 * i);
}

} // namespace

qsizetype recordsOffset(uint32_t slotCount) {
    return HeaderSize + DescriptorSize * qsizetype(slotCount);
}

void patchUInt32(QByteArray& bytes, qsizetype offset, uint32_t value) {
    qToLittleEndian<uint32_t>(value, bytes.data() + offset);
}

QByteArray file(const File& file) {
    // A nonzero Slots overrides the slot count, while the header still stores the real channel
    // count.
    const uint32_t slotCount = file.Slots ? file.Slots : uint32_t(file.Channels.size());
    // 12 fixed bytes plus 4 per slot: 3 slots give 24 bytes per record.
    const qsizetype recordSize = 12 + 4 * qsizetype(slotCount);
    QByteArray bytes(recordsOffset(slotCount) + recordSize * qsizetype(file.Records.size()), '\0');
    patchUInt32(bytes, 0, file.Signature);
    patchUInt32(bytes, 4, uint32_t(file.Channels.size()));
    patchUInt32(bytes, 8, uint32_t(recordSize));
    patchUInt32(bytes, 12, uint32_t(file.Records.size()));
    // Channels beyond the slot count get no descriptor, and slots beyond the channels keep zeroed
    // descriptors.
    for (size_t j = 0; j < file.Channels.size() && j < slotCount; ++j) {
        const Channel& channel = file.Channels[j];
        const qsizetype at = HeaderSize + DescriptorSize * qsizetype(j);
        patchUInt32(bytes, at, uint32_t(channel.Id));
        patchUInt32(bytes, at + 4, uint32_t(channel.Type));
        putText(bytes, at + 8, channel.Name, 116);
        putText(bytes, at + 240, channel.Unit, 8);
    }
    for (size_t r = 0; r < file.Records.size(); ++r) {
        const Record& record = file.Records[r];
        const qsizetype at = recordsOffset(slotCount) + recordSize * qsizetype(r);
        patchUInt32(bytes, at + 2, uint32_t(record.Time));
        patchUInt32(bytes, at + 6, uint32_t(record.Day));
        for (size_t j = 0; j < record.Values.size() && j < slotCount; ++j) {
            const bool isFloat = j < file.Channels.size() && file.Channels[j].Type == 7;
            const double value = record.Values[j];
            // Type 7 channels store the float's bit pattern; all others store the value truncated
            // to a signed 32-bit integer, so 2.9 becomes 2 and -1 becomes FFFFFFFF.
            const uint32_t raw = isFloat ? std::bit_cast<uint32_t>(float(value)) : uint32_t(int32_t(value));
            patchUInt32(bytes, at + 10 + 4 * qsizetype(j), raw);
        }
    }
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace OperationFixture
