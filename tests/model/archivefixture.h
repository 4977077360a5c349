#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// Helpers of the archive tests: the zlib container and the bytes of counted fields.
namespace ArchiveFixture {

// Little-endian int32, and a counted byte text.
QByteArray Int32(int32_t value);
QByteArray Counted(const QByteArray& bytes);
// The 25 bytes of an empty reserve block.
QByteArray EmptyReserve();

// The content of a zlib file (inflated whole, however long), and a file made of a content.
QByteArray ReadContent(const QString& path);
QByteArray Inflate(const QByteArray& zlibBytes);
void WriteArchive(const QString& path, const QByteArray& content);
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

} // namespace ArchiveFixture
