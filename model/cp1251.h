#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The system ANSI code page, Windows-1251, in which archives, CSV files and settings hold their
// texts on every platform.
namespace Cp1251 {

// A character the code page cannot hold becomes "?".
QByteArray fromUnicode(QStringView text);
QString toUnicode(QByteArrayView bytes);

} // namespace Cp1251
