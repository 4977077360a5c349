#pragma once

#include <QByteArrayView>

#include <functional>

// Deflates an archive's content into one standard zlib stream on several threads. The content is cut
// into pieces of a fixed size; each is deflated by itself at zlib's default level, primed with the
// 32 KiB of content before it, and ends on a byte boundary (the last one ends the stream), so that the
// pieces in order behind one zlib header, followed by the Adler-32 of the whole content, are the
// stream. Its bytes depend on the content alone, never on the number of threads.
class ParallelDeflater {
public:
    static constexpr qsizetype PieceSize = 256 * 1024;

    // Receives the stream in order: its bytes, and the part of the content they stand for.
    using Sink = std::function<void(QByteArrayView bytes, qsizetype contentFrom, qsizetype contentTo)>;

    // Deflates on the given number of threads. Raises std::bad_alloc when zlib finds no memory; what
    // the sink raises passes on, once every thread has stopped.
    static void Deflate(QByteArrayView content, int threads, const Sink& sink);
};
