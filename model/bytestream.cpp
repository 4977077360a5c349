#include "bytestream.h"

#include "vrkerror.h"

#include <QtEndian>

#include <cstring>
#include <limits>

void ByteWriter::writeInt32Block(const int32_t* values, qsizetype count) {
    if (count <= 0) return;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        write(values, count * qsizetype(sizeof(int32_t)));
    } else {
        const qsizetype start = Data.size();
        Data.resize(start + count * 4);
        qToLittleEndian<int32_t>(values, count, Data.data() + start);
    }
}

ByteReader::ByteReader(const char* bytes, qsizetype size, QString sourceName)
    : Bytes(bytes), Size(size), Name(std::move(sourceName)) {}

ByteReader::ByteReader(const QByteArray& bytes, QString sourceName)
    : ByteReader(bytes.constData(), bytes.size(), std::move(sourceName)) {}

ByteReader::ByteReader(Source* source, QString sourceName) : Name(std::move(sourceName)), Feed(source) {}

void ByteReader::rebase(const char* bytes, qsizetype size, qsizetype position) {
    Bytes = bytes;
    Size = size;
    Pos = position;
}

void ByteReader::fail(const QString& what) const {
    if (Name.isEmpty()) throw VrkError(QStringLiteral("Данные повреждены: %1.").arg(what));
    throw VrkError(QStringLiteral("Файл \"%1\" повреждён: %2.").arg(Name, what));
}

void ByteReader::need(int64_t count) {
    if (count > Size - Pos && Feed && count <= std::numeric_limits<qsizetype>::max())
        Feed->fill(*this, count);
    if (count < 0 || count > Size - Pos) fail(QStringLiteral("данные обрываются раньше, чем ожидалось"));
}

void ByteReader::requireCount(int64_t count, int64_t bytesEach) {
    if (count < 0) fail(QStringLiteral("отрицательное число элементов (%1)").arg(count));
    if (bytesEach <= 0 || count <= int64_t(Size - Pos) / bytesEach) return;
    if (Feed && count <= std::numeric_limits<qsizetype>::max() / bytesEach)
        Feed->fill(*this, count * bytesEach);
    if (count > int64_t(Size - Pos) / bytesEach)
        fail(QStringLiteral("число элементов (%1) больше, чем вмещают оставшиеся данные").arg(count));
}

void ByteReader::read(void* bytes, qsizetype count) {
    need(count);
    if (count > 0) std::memcpy(bytes, Bytes + Pos, size_t(count));
    Pos += count;
}

uint8_t ByteReader::readByte() {
    need(1);
    return uint8_t(Bytes[Pos++]);
}

const char* ByteReader::take(qsizetype count) {
    need(count);
    const char* at = Bytes + Pos;
    Pos += count;
    return at;
}

void ByteReader::readInt32Block(int32_t* values, qsizetype count) {
    if (count <= 0) return;
    requireCount(count, 4);
    qFromLittleEndian<int32_t>(Bytes + Pos, count, values);
    Pos += count * 4;
}
