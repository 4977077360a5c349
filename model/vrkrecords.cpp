/*
 * Writes and reads the fields of archive records as little-endian integers, counted texts and raw
 * date and time bytes. Each Read function takes its bytes in the same order as its Write
 * counterpart, so the two must change together.
 */
#include "vrkrecords.h"

#include "bytestream.h"
#include "cp1251.h"

#include <QtEndian>

void StreamWriteInt(int32_t value, ByteWriter& stream) {
    char bytes[4];
    qToLittleEndian<int32_t>(value, bytes);
    stream.write(bytes, 4);
}

int32_t StreamReadInt(ByteReader& stream) {
    return qFromLittleEndian<int32_t>(stream.take(4));
}

void StreamWriteAnsi(const QByteArray& text, ByteWriter& stream) {
    StreamWriteInt(int32_t(text.size()), stream);
    stream.write(text.constData(), text.size());
}

void StreamReadAnsi(QByteArray& text, ByteReader& stream) {
    const int32_t count = StreamReadInt(stream);
    // A count of 0 or below takes no bytes and leaves the text empty.
    if (count <= 0) {
        text.clear();
        return;
    }
    const char* bytes = stream.take(count);
    text = QByteArray(bytes, count);
}

void StreamWriteText(const QString& text, ByteWriter& stream) {
    StreamWriteAnsi(Cp1251::fromUnicode(text), stream);
}

void StreamReadText(QString& text, ByteReader& stream) {
    const int32_t count = StreamReadInt(stream);
    if (count <= 0) {
        text.clear();
        return;
    }
    text = Cp1251::toUnicode(QByteArrayView(stream.take(count), count));
}

void WriteReserve(const stcVRKRESERVE& reserve, ByteWriter& stream) {
    StreamWriteText(reserve.Text, stream);
    StreamWriteInt(reserve.Value1, stream);
    StreamWriteInt(reserve.Value2, stream);
    // The 8 Data bytes go without a count, their size fixed by the array.
    stream.write(reserve.Data.data(), qsizetype(reserve.Data.size()));
    stream.writeByte(reserve.Flag);
    // The count of Values is written before them, and ReadReserve reads it first to know how many
    // to take.
    StreamWriteInt(int32_t(reserve.Values.size()), stream);
    stream.writeInt32Block(reserve.Values.data(), qsizetype(reserve.Values.size()));
}

void ReadReserve(stcVRKRESERVE& reserve, ByteReader& stream) {
    StreamReadText(reserve.Text, stream);
    reserve.Value1 = StreamReadInt(stream);
    reserve.Value2 = StreamReadInt(stream);
    stream.read(reserve.Data.data(), qsizetype(reserve.Data.size()));
    reserve.Flag = stream.readByte();
    stream.readInt32Block(reserve.Values, StreamReadInt(stream));
}

void StreamWriteDate(const stcVRKDATE& date, ByteWriter& stream) {
    char bytes[4];
    // Year in bytes 0 and 1, low byte first, then month and day: 9 August 2017 gives E1 07 08 09.
    qToLittleEndian<uint16_t>(date.Year, bytes);
    bytes[2] = char(date.Month);
    bytes[3] = char(date.Day);
    stream.write(bytes, 4);
}

void StreamReadDate(stcVRKDATE& date, ByteReader& stream) {
    const char* bytes = stream.take(4);
    date.Year = qFromLittleEndian<uint16_t>(bytes);
    date.Month = uint8_t(bytes[2]);
    date.Day = uint8_t(bytes[3]);
}

void StreamWriteTime(const stcVRKTIME& time, ByteWriter& stream) {
    // Hour, minute and second take one byte each, matching the 3-byte size the header asserts.
    const char bytes[3] = {char(time.Hour), char(time.Minute), char(time.Second)};
    stream.write(bytes, 3);
}

void StreamReadTime(stcVRKTIME& time, ByteReader& stream) {
    const char* bytes = stream.take(3);
    time.Hour = uint8_t(bytes[0]);
    time.Minute = uint8_t(bytes[1]);
    time.Second = uint8_t(bytes[2]);
}
