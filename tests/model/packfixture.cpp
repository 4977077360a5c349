/*
 * Serialises records into headerless files of fixed-size big-endian records, 40 or 52 bytes each,
 * concatenated in order.
 */
#include "packfixture.h"

#include <QFile>
#include <QtEndian>

namespace PackFixture {

namespace {

void putInt32(QByteArray& bytes, qsizetype offset, int32_t value) {
    qToBigEndian<int32_t>(value, bytes.data() + offset);
}

void putInt16(QByteArray& bytes, qsizetype offset, int32_t value) {
    // Only the low 16 bits of the value are kept, so 70000 is stored as 4464.
    qToBigEndian<int16_t>(int16_t(value), bytes.data() + offset);
}

} // namespace

QByteArray record(Layout layout, const Record& record) {
    const bool wide = layout == Layout::Records52;
    QByteArray bytes(wide ? 52 : 40, '\0');
    bytes[0] = char(record.Marker);
    bytes[1] = char(record.Hour);
    bytes[2] = char(record.Minute);
    bytes[3] = char(record.Second);
    putInt32(bytes, 4, record.Values[0]);
    putInt32(bytes, 8, record.Values[1]);
    if (wide) {
        putInt32(bytes, 12, record.Values[18]);
        putInt32(bytes, 16, record.Values[19]);
    }
    // Wide records hold four 32-bit values at bytes 4 to 19 and channels 2 to 17 from byte 20;
    // narrow ones hold two at 4 to 11 and channels 2 to 15 from byte 12, filling 52 and 40 bytes
    // exactly.
    const qsizetype run = wide ? 20 : 12;
    const int narrow = wide ? 16 : 14;
    for (int k = 0; k < narrow; ++k)
        putInt16(bytes, run + 2 * k, record.Values[size_t(2 + k)]);
    return bytes;
}

QByteArray file(Layout layout, const std::vector<Record>& records) {
    QByteArray bytes;
    for (const Record& r : records)
        bytes += record(layout, r);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace PackFixture
