/*
 * Builds and reads archive test files: little-endian int32 fields, length-prefixed byte texts, and
 * whole files held as one zlib stream. ReadContent and WriteArchive join the raw file helpers to
 * inflate and compress, and file failures throw std::runtime_error.
 */
#include "archivefixture.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <stdexcept>

namespace ArchiveFixture {

QByteArray Int32(int32_t value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<int32_t>(value, bytes.data());
    return bytes;
}

// The count is the byte size, so for "abc" the result is 03 00 00 00 followed by the three bytes.
QByteArray Counted(const QByteArray& bytes) {
    return Int32(int32_t(bytes.size())) + bytes;
}

QByteArray EmptyReserve() {
    return QByteArray(25, '\0');
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read a fixture file");
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a fixture file");
}

QByteArray Inflate(const QByteArray& zlibBytes) {
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlibBytes.constData()));
    zs.avail_in = uInt(zlibBytes.size());
    QByteArray content;
    char block[65536];
    int code = Z_OK;
    // Inflates into a 64 KiB block until inflate stops returning Z_OK, appending what each pass
    // produced, so output of any length is collected.
    while (code == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(block);
        zs.avail_out = sizeof block;
        code = inflate(&zs, Z_NO_FLUSH);
        content.append(block, qsizetype(sizeof block - zs.avail_out));
    }
    inflateEnd(&zs);
    // A truncated or corrupt stream ends on another code and throws, after the stream's memory has
    // been released.
    if (code != Z_STREAM_END) throw std::runtime_error("not a whole zlib stream");
    return content;
}

QByteArray ReadContent(const QString& path) {
    return Inflate(ReadBytes(path));
}

void WriteArchive(const QString& path, const QByteArray& content) {
    // compressBound gives the largest possible packed size; compress2 writes the real size back
    // into size, which then trims the buffer.
    uLongf size = compressBound(uLong(content.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()),
              Z_DEFAULT_COMPRESSION);
    packed.resize(qsizetype(size));
    WriteBytes(path, packed);
}

} // namespace ArchiveFixture
