#include "paralleldeflater.h"

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The history a deflate stream may refer back to: all a piece needs of the content before it.
constexpr qsizetype DictionarySize = 32 * 1024;
// The two-byte zlib header of window bits 15 and the default level, as zlib itself writes it.
constexpr char ZlibHeader[] = {'\x78', '\x9c'};

struct Piece {
    qsizetype Index = -1;
    QByteArray Bytes;
    uLong Adler = 1;
};

qsizetype pieceStart(qsizetype index) {
    return index * ParallelDeflater::PieceSize;
}

qsizetype pieceEnd(QByteArrayView content, qsizetype index) {
    return std::min(content.size(), pieceStart(index + 1));
}

// One thread's raw deflate stream, reset for every piece it deflates.
class PieceStream {
public:
    PieceStream() {
        if (deflateInit2(&Zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~PieceStream() { deflateEnd(&Zs); }
    PieceStream(const PieceStream&) = delete;
    PieceStream& operator=(const PieceStream&) = delete;

    void deflatePiece(QByteArrayView content, qsizetype count, Piece& piece) {
        const qsizetype from = pieceStart(piece.Index);
        const qsizetype to = pieceEnd(content, piece.Index);
        const auto* bytes = reinterpret_cast<const Bytef*>(content.data());
        const bool last = piece.Index == count - 1;
        if (deflateReset(&Zs) != Z_OK) throw std::bad_alloc();
        const qsizetype primer = std::min(from, DictionarySize);
        if (primer > 0 && deflateSetDictionary(&Zs, bytes + from - primer, uInt(primer)) != Z_OK)
            throw std::bad_alloc();
        piece.Adler = adler32_z(1, bytes + from, size_t(to - from));

        piece.Bytes.resize(qsizetype(deflateBound(&Zs, uLong(to - from))) + 16);
        Zs.next_in = const_cast<Bytef*>(bytes + from);
        Zs.avail_in = uInt(to - from);
        Zs.next_out = reinterpret_cast<Bytef*>(piece.Bytes.data());
        Zs.avail_out = uInt(piece.Bytes.size());
        // All but the last piece end with an empty stored block, which leaves them on a byte boundary
        // with the stream still open for the next piece.
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            const int code = deflate(&Zs, flush);
            if (code == Z_STREAM_ERROR) throw std::bad_alloc();
            if (last ? code == Z_STREAM_END : Zs.avail_out > 0) break;
            const qsizetype used = piece.Bytes.size() - qsizetype(Zs.avail_out);
            piece.Bytes.resize(2 * piece.Bytes.size());
            Zs.next_out = reinterpret_cast<Bytef*>(piece.Bytes.data() + used);
            Zs.avail_out = uInt(piece.Bytes.size() - used);
        }
        piece.Bytes.resize(piece.Bytes.size() - qsizetype(Zs.avail_out));
    }

private:
    z_stream Zs{};
};

// Threads that deflate the pieces in order of their numbers, each keeping no more than a few pieces
// ahead of the one the caller waits for, so that the pieces held at once stay few.
class PieceWorkers {
public:
    PieceWorkers(QByteArrayView content, qsizetype count, int threads)
        : Content(content), Count(count), Slots(size_t(2 * threads)) {
        try {
            for (int t = 0; t < threads; ++t)
                Threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked still deflate every piece; with none the caller deflates alone.
        }
    }
    ~PieceWorkers() { stop(); }
    PieceWorkers(const PieceWorkers&) = delete;
    PieceWorkers& operator=(const PieceWorkers&) = delete;

    bool started() const { return !Threads.empty(); }

    // Waits for piece index, the one after the last piece taken.
    Piece take(qsizetype index) {
        std::unique_lock lock(Mutex);
        Piece& slot = Slots[size_t(index) % Slots.size()];
        Deflated.wait(lock, [&] { return slot.Index == index || Error; });
        if (Error) std::rethrow_exception(Error);
        Piece piece = std::move(slot);
        slot = Piece{};
        Taken = index + 1;
        lock.unlock();
        Freed.notify_all();
        return piece;
    }

private:
    void work() {
        try {
            PieceStream stream;
            for (;;) {
                Piece piece;
                {
                    std::unique_lock lock(Mutex);
                    Freed.wait(lock, [&] {
                        return Stopping || Next >= Count || Next < Taken + qsizetype(Slots.size());
                    });
                    if (Stopping || Next >= Count) return;
                    piece.Index = Next++;
                }
                stream.deflatePiece(Content, Count, piece);
                {
                    std::lock_guard lock(Mutex);
                    Slots[size_t(piece.Index) % Slots.size()] = std::move(piece);
                }
                Deflated.notify_all();
            }
        } catch (...) {
            {
                std::lock_guard lock(Mutex);
                if (!Error) Error = std::current_exception();
                Stopping = true;
            }
            Deflated.notify_all();
            Freed.notify_all();
        }
    }

    void stop() {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Freed.notify_all();
        for (std::thread& thread : Threads)
            thread.join();
    }

    QByteArrayView Content;
    qsizetype Count;
    std::vector<Piece> Slots;
    std::vector<std::thread> Threads;
    std::mutex Mutex;
    std::condition_variable Deflated;
    std::condition_variable Freed;
    qsizetype Next = 0;
    qsizetype Taken = 0;
    bool Stopping = false;
    std::exception_ptr Error;
};

} // namespace

void ParallelDeflater::Deflate(QByteArrayView content, int threads, const Sink& sink) {
    // An empty content is one piece too: the stream's final block.
    const qsizetype count = std::max<qsizetype>(1, (content.size() + PieceSize - 1) / PieceSize);
    sink(QByteArrayView(ZlibHeader, 2), 0, 0);
    uLong adler = 1;
    const auto deliver = [&](const Piece& piece) {
        const qsizetype from = pieceStart(piece.Index);
        const qsizetype to = pieceEnd(content, piece.Index);
        adler = adler32_combine(adler, piece.Adler, z_off_t(to - from));
        sink(piece.Bytes, from, to);
    };

    std::optional<PieceWorkers> workers;
    threads = int(std::clamp<qsizetype>(threads, 1, count));
    if (threads > 1) workers.emplace(content, count, threads);
    if (workers && workers->started()) {
        for (qsizetype i = 0; i < count; ++i)
            deliver(workers->take(i));
    } else {
        PieceStream stream;
        Piece piece;
        for (qsizetype i = 0; i < count; ++i) {
            piece.Index = i;
            stream.deflatePiece(content, count, piece);
            deliver(piece);
        }
    }

    char trailer[4];
    qToBigEndian<uint32_t>(uint32_t(adler), trailer);
    sink(QByteArrayView(trailer, 4), content.size(), content.size());
}
