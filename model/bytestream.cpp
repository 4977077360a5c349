/*
 * Moves archive content as bytes in both directions. ByteWriter appends fields to one QByteArray,
 * and can touch a large reservation on several threads before the writes fill it. ByteReader reads
 * from a window of bytes that a Source may refill when need or requireCount finds it short; the
 * source answers with rebase. Integer blocks and other arrays go through takeBlock, which hands
 * the bytes to a fill callback at once, or to the source's fillBlock, which may run it later.
 */
#include "bytestream.h"

#include "vrkerror.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>

void ByteWriter::writeInt32Block(const int32_t* values, qsizetype count) {
    if (count <= 0) return;
    // On a little-endian host the integers already lie in memory as they are stored, so they are
    // appended as raw bytes.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        write(values, count * qsizetype(sizeof(int32_t)));
    } else {
        const qsizetype start = Data.size();
        Data.resize(start + count * 4);
        qToLittleEndian<int32_t>(values, count, Data.data() + start);
    }
}

void ByteWriter::reserveTouched(qsizetype size, int threads) {
    if (size <= Data.capacity()) return;
    Data.reserve(size);
    const qsizetype start = Data.size();
    Data.resize(size);
    char* bytes = Data.data();
    // Rounded up so that the shares cover the whole range: start 0, size 100000 and 4 threads give
    // 25000, helpers at 25000, 50000 and 75000, and the caller takes 0 to 25000.
    const qsizetype share = (size - start + threads - 1) / std::max(threads, 1);
    const auto touch = [=](qsizetype from) {
        const qsizetype to = std::min(size, from + share);
        // One write every 4096 bytes touches each 4 KiB page once.
        for (qsizetype at = from; at < to; at += 4096)
            bytes[at] = 0;
    };
    std::vector<std::thread> helpers;
    try {
        for (qsizetype from = start + share; from < size; from += share)
            helpers.emplace_back(touch, from);
    } catch (const std::system_error&) {
        // The writes touch what no helper did.
    }
    // The caller touches the first share itself while the helpers run, and all of them are joined
    // before the size is restored.
    touch(start);
    for (std::thread& helper : helpers)
        helper.join();
    // The capacity stays; only the size goes back.
    Data.resize(start);
}

ByteReader::ByteReader(const char* bytes, qsizetype size, QString sourceName)
    : Bytes(bytes), Size(size), Name(std::move(sourceName)) {}

ByteReader::ByteReader(const QByteArray& bytes, QString sourceName)
    : ByteReader(bytes.constData(), bytes.size(), std::move(sourceName)) {}

ByteReader::ByteReader(Source* source, QString sourceName) : Name(std::move(sourceName)), Feed(source) {}

// Pos counts from the new bytes, not from the start of the stream.
void ByteReader::rebase(const char* bytes, qsizetype size, qsizetype position) {
    Bytes = bytes;
    Size = size;
    Pos = position;
}

void ByteReader::fail(const QString& what) const {
    if (Name.isEmpty()) throw VrkError(QStringLiteral("Данные повреждены: %1.").arg(what));
    throw VrkError(QStringLiteral("Файл \"%1\" повреждён: %2.").arg(Name, what));
}

// The feed is asked only when the window is short and the count fits a qsizetype; the check after
// it fails on a negative count or on bytes the source could not supply. With Size 100, Pos 90 and
// count 20, the source is asked for 20.
void ByteReader::need(int64_t count) {
    if (count > Size - Pos && Feed && count <= std::numeric_limits<qsizetype>::max())
        Feed->fill(*this, count);
    if (count < 0 || count > Size - Pos) fail(QStringLiteral("данные обрываются раньше, чем ожидалось"));
}

void ByteReader::requireCount(int64_t count, int64_t bytesEach) {
    if (count < 0) fail(QStringLiteral("отрицательное число элементов (%1)").arg(count));
    // Dividing the remaining bytes, rather than multiplying the count, keeps a huge count from
    // overflowing: count 2^40 with 4 bytes each and 1000 remaining fails, since 1000 / 4 = 250.
    if (bytesEach <= 0 || count <= int64_t(Size - Pos) / bytesEach) return;
    if (Feed && count <= std::numeric_limits<qsizetype>::max() / bytesEach)
        Feed->fill(*this, count * bytesEach);
    if (count > int64_t(Size - Pos) / bytesEach)
        fail(QStringLiteral("число элементов (%1) больше, чем вмещают оставшиеся данные").arg(count));
}

void ByteReader::read(void* bytes, qsizetype count) {
    need(count);
    // With a count of zero the copy is skipped, since Bytes may still be null.
    if (count > 0) std::memcpy(bytes, Bytes + Pos, size_t(count));
    Pos += count;
}

uint8_t ByteReader::readByte() {
    need(1);
    return uint8_t(Bytes[Pos++]);
}

// The pointer lies in the window held now; a later read that makes the source rebase replaces that
// window.
const char* ByteReader::take(qsizetype count) {
    need(count);
    const char* at = Bytes + Pos;
    Pos += count;
    return at;
}

namespace {

// The little-endian integers of a byte block of any alignment, read one by one as a vector is made of
// them, so that the vector is filled in one pass instead of being cleared to zeros first.
struct LittleEndianInt32s {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = int32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int32_t;

    const char* At;

    // qFromLittleEndian reads the four bytes at any alignment.
    int32_t operator*() const { return qFromLittleEndian<int32_t>(At); }
    LittleEndianInt32s& operator++() {
        At += 4;
        return *this;
    }
    LittleEndianInt32s& operator--() {
        At -= 4;
        return *this;
    }
    LittleEndianInt32s& operator+=(difference_type n) {
        At += 4 * n;
        return *this;
    }
    // A distance in elements, together with the random-access category, lets assign size the
    // vector once before it copies.
    difference_type operator-(const LittleEndianInt32s& other) const { return (At - other.At) / 4; }
    bool operator==(const LittleEndianInt32s& other) const { return At == other.At; }
};

} // namespace

// bytes must hold 4 * count bytes.
void AssignLittleEndianInt32s(std::vector<int32_t>& values, const char* bytes, qsizetype count) {
    values.assign(LittleEndianInt32s{bytes}, LittleEndianInt32s{bytes + 4 * count});
}

void AssignLittleEndianInt32s(SampleArray& values, const char* bytes, qsizetype count) {
    values.assign(LittleEndianInt32s{bytes}, LittleEndianInt32s{bytes + 4 * count});
}

template <typename Values> void ReadInt32BlockInto(ByteReader& reader, Values& values, int64_t count) {
    // After this check count * 4 cannot exceed what remains, so the products below fit a
    // qsizetype.
    reader.requireCount(count, 4);
    // The fill may run after this call returns, so values must stay alive until the source is
    // done.
    reader.takeBlock(qsizetype(count) * 4, qsizetype(count) * 4,
                     [&values](const char* bytes, qsizetype size) {
                         AssignLittleEndianInt32s(values, bytes, size / 4);
                     });
}

void ByteReader::readInt32Block(std::vector<int32_t>& values, int64_t count) {
    ReadInt32BlockInto(*this, values, count);
}

void ByteReader::readInt32Block(SampleArray& values, int64_t count) {
    ReadInt32BlockInto(*this, values, count);
}

void ByteReader::takeBlock(qsizetype size, qsizetype touched,
                           const std::function<void(const char*, qsizetype)>& fill) {
    need(size);
    if (Feed)
        Feed->fillBlock(QByteArrayView(Bytes + Pos, size), touched, fill);
    else
        fill(Bytes + Pos, size);
    Pos += size;
}
