#pragma once

#include <QByteArray>
#include <QString>

// The whole content of a file in one read; a file that cannot be opened or read raises VrkError
// naming it.
QByteArray ReadWholeFile(const QString& path);
