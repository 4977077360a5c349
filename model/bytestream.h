#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "samplearray.h"

#include <cstdint>
#include <functional>
#include <vector>

// Replaces values by the count little-endian integers at bytes, which may lie at any alignment.
void AssignLittleEndianInt32s(std::vector<int32_t>& values, const char* bytes, qsizetype count);
void AssignLittleEndianInt32s(SampleArray& values, const char* bytes, qsizetype count);

// A byte stream being written: the archive content is built in memory, field after field.
class ByteWriter {
public:
    ByteWriter() = default;

    void reserve(qsizetype size) { Data.reserve(size); }
    // Reserves size bytes and touches their memory on the given number of threads first: fresh memory
    // is touched far faster on all cores than by the writes that then fill it on one.
    void reserveTouched(qsizetype size, int threads);
    void write(const void* bytes, qsizetype count) { Data.append(static_cast<const char*>(bytes), count); }
    void writeByte(uint8_t value) { Data.append(char(value)); }
    // Signed 32-bit integers, little-endian, in one block.
    void writeInt32Block(const int32_t* values, qsizetype count);

    qsizetype size() const { return Data.size(); }
    const QByteArray& data() const { return Data; }
    QByteArray take() { return std::move(Data); }

private:
    QByteArray Data;
};

// A byte stream being read, over bytes held in memory. It knows how many bytes remain, and refuses
// with the project's error (naming the source) any read or count that promises more than that.
// A reader may be fed by a source that produces its bytes as they are asked for (an archive being
// inflated), so that the whole of them never needs to be held at once.
class ByteReader {
public:
    class Source {
    public:
        virtual ~Source() = default;
        // Makes at least count bytes after the reader's position available, fewer only when the
        // bytes end first, and moves the reader onto them with rebase().
        virtual void fill(ByteReader& reader, qsizetype count) = 0;
        // Runs fill on a block of the bytes it made available, touching that much fresh memory; a
        // source may run it later, on a thread of its own, so long as it is done when the source is.
        virtual void fillBlock(QByteArrayView bytes, [[maybe_unused]] qsizetype touched,
                               const std::function<void(const char*, qsizetype)>& fill) {
            fill(bytes.data(), bytes.size());
        }
    };

    ByteReader(const char* bytes, qsizetype size, QString sourceName = QString());
    explicit ByteReader(const QByteArray& bytes, QString sourceName = QString());
    ByteReader(Source* source, QString sourceName);

    // For a source: the bytes now held, the reader's position among them.
    void rebase(const char* bytes, qsizetype size, qsizetype position);

    qsizetype position() const { return Pos; }
    qsizetype size() const { return Size; }
    // Of the bytes held now; a source may have more.
    qsizetype remaining() const { return Size - Pos; }
    bool atEnd() const { return Pos >= Size; }
    const QString& sourceName() const { return Name; }

    // Reads exactly count bytes; refuses when fewer remain.
    void read(void* bytes, qsizetype count);
    uint8_t readByte();
    // Replaces values by count signed 32-bit integers, little-endian, read as one block; refuses a
    // count that is negative or more than remains. The source may fill them later (fillBlock).
    void readInt32Block(std::vector<int32_t>& values, int64_t count);
    void readInt32Block(SampleArray& values, int64_t count);
    // Hands the next size bytes to fill, which fills an array of touched bytes from them; refuses when
    // fewer remain. The source may run it later (fillBlock).
    void takeBlock(qsizetype size, qsizetype touched,
                   const std::function<void(const char*, qsizetype)>& fill);
    // A view of the next count bytes, consumed; refuses when fewer remain.
    const char* take(qsizetype count);

    // Refuses a count that is negative or whose elements, each at least bytesEach long, cannot fit
    // into what remains.
    void requireCount(int64_t count, int64_t bytesEach);

    [[noreturn]] void fail(const QString& what) const;

private:
    void need(int64_t count);

    const char* Bytes = nullptr;
    qsizetype Size = 0;
    qsizetype Pos = 0;
    QString Name;
    Source* Feed = nullptr;
};
