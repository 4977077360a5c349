/*
 * Checks that ParallelDeflater::Deflate produces one zlib stream whose bytes do not depend on the
 * thread count, and that its sink receives the pieces in order. Content builds repeatable input of
 * three kinds from fixed seeds, and the Deflate helper joins every sink call into one stream. The
 * tests compare these streams across 1, 2 and 8 threads and decompress them with plain zlib. They
 * also record the ranges passed to the sink, and throw from the sink to see that the failure
 * reaches the caller.
 */
#include "paralleldeflater.h"

#include <QRandomGenerator>
#include <QTest>

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace {

// Any kind other than the two named keeps the zero-filled array, which is how the "zeros" rows get
// their input. Fixed seeds give every call the same bytes, so streams from separate calls can be
// compared byte for byte.
QByteArray Content(const QString& kind, qsizetype size) {
    QByteArray bytes(size, '\0');
    if (kind == QStringLiteral("random")) {
        QRandomGenerator random(13);
        for (char& byte : bytes)
            byte = char(random.generate());
    } else if (kind == QStringLiteral("samples")) {
        // Slowly drifting little-endian integers with some noise, as a recording's channels are.
        QRandomGenerator random(17);
        int32_t level = 1000;
        // Writes one 4-byte value per step, so when size is not a multiple of four the last one to
        // three bytes stay zero. bounded(5) gives 0 to 4, so each step moves the level by -2 to
        // +2.
        for (qsizetype i = 0; i + 4 <= size; i += 4) {
            level += int32_t(random.bounded(5)) - 2;
            std::memcpy(bytes.data() + i, &level, 4);
        }
    }
    return bytes;
}

// Ignores the range arguments and appends each piece as it arrives, so the result is the whole
// stream only if the sink is called in stream order.
QByteArray Deflate(const QByteArray& content, int threads) {
    QByteArray stream;
    ParallelDeflater::Deflate(content, threads,
                           [&](QByteArrayView bytes, qsizetype, qsizetype) { stream.append(bytes); });
    return stream;
}

} // namespace

class TestParallelDeflater : public QObject {
    Q_OBJECT

private slots:
    void sameStreamOnAnyThreads_data();
    void sameStreamOnAnyThreads();
    void sinkSeesThePiecesInOrder();
    void failingSinkStopsTheThreads();
};

void TestParallelDeflater::sameStreamOnAnyThreads_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qsizetype>("size");
    constexpr qsizetype piece = ParallelDeflater::PieceSize;
    // The sizes cover no input, input inside one piece, exactly one piece, one piece plus a
    // one-byte second piece, and 38 pieces of which the last is partial.
    for (const char* kind : {"zeros", "random", "samples"}) {
        QTest::addRow("%s, empty", kind) << QString::fromLatin1(kind) << qsizetype(0);
        QTest::addRow("%s, smaller than a piece", kind) << QString::fromLatin1(kind) << qsizetype(1000);
        QTest::addRow("%s, one piece", kind) << QString::fromLatin1(kind) << piece;
        QTest::addRow("%s, one piece and a byte", kind) << QString::fromLatin1(kind) << piece + 1;
        QTest::addRow("%s, many pieces", kind) << QString::fromLatin1(kind) << 37 * piece + 4321;
    }
}

void TestParallelDeflater::sameStreamOnAnyThreads() {
    QFETCH(QString, kind);
    QFETCH(qsizetype, size);
    const QByteArray content = Content(kind, size);
    // The single-threaded stream is the reference that the multi-threaded ones must equal byte for
    // byte.
    const QByteArray single = Deflate(content, 1);
    QCOMPARE(Deflate(content, 2), single);
    QCOMPARE(Deflate(content, 8), single);

    // Any zlib reads it back whole, with its check.
    QByteArray back(size + 1, Qt::Uninitialized);
    // The buffer holds one byte more than the content, so it is never zero-sized. A stream that
    // inflates to more than size bytes either fails uncompress or yields a longer length, and the
    // comparison below then fails.
    uLongf length = uLongf(back.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(back.data()), &length,
                        reinterpret_cast<const Bytef*>(single.constData()), uLong(single.size())),
             Z_OK);
    back.resize(qsizetype(length));
    QVERIFY(back == content);
    // Besides decoding correctly, the stream must open with this fixed two-byte zlib header.
    QCOMPARE(single.left(2), QByteArray::fromHex("789c"));
}

void TestParallelDeflater::sinkSeesThePiecesInOrder() {
    constexpr qsizetype piece = ParallelDeflater::PieceSize;
    const QByteArray content = Content(QStringLiteral("samples"), 5 * piece + 10);
    // 5 * piece + 10 bytes make five full pieces and a sixth of ten bytes. The header and the
    // check reach the sink as empty ranges at 0 and at the end.
    QList<std::pair<qsizetype, qsizetype>> ranges;
    ParallelDeflater::Deflate(content, 4, [&](QByteArrayView, qsizetype from, qsizetype to) {
        ranges.append({from, to});
    });
    // The header, six pieces, the check.
    const QList<std::pair<qsizetype, qsizetype>> expected = {{0, 0},
                                                             {0, piece},
                                                             {piece, 2 * piece},
                                                             {2 * piece, 3 * piece},
                                                             {3 * piece, 4 * piece},
                                                             {4 * piece, 5 * piece},
                                                             {5 * piece, 5 * piece + 10},
                                                             {5 * piece + 10, 5 * piece + 10}};
    QCOMPARE(ranges, expected);
}

void TestParallelDeflater::failingSinkStopsTheThreads() {
    // 64 pieces give the eight threads far more work than the four sink calls consume.
    const QByteArray content = Content(QStringLiteral("random"), 64 * ParallelDeflater::PieceSize);
    int pieces = 0;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             ParallelDeflater::Deflate(content, 8, [&](QByteArrayView, qsizetype, qsizetype) {
                                 // Given the header call that comes first, the fourth call carries
                                 // the third piece. The std::runtime_error thrown there must come
                                 // out of Deflate.
                                 if (++pieces == 4) throw std::runtime_error("disk full");
                             }));
    // Exactly four calls: no further piece may reach the sink after it has thrown.
    QCOMPARE(pieces, 4);
}

QTEST_GUILESS_MAIN(TestParallelDeflater)
#include "tst_paralleldeflater.moc"
