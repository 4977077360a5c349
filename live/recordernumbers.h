#pragma once

#include "vrkrecords.h"

#include <QStringView>

#include <cstdint>
#include <limits>

// Integers and time stamps as the recorder writes them in its replies.

// A decimal integer: leading blanks, an optional sign, digits and nothing after them; anything
// else, or a value outside the type, is no integer and gives the fallback.
template <typename T> T ReadRecorderInteger(QStringView text, T fallback) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    if (i == text.size()) return fallback;
    // Accumulated negatively, so that the most negative value of the type fits too.
    constexpr T lowest = std::numeric_limits<T>::min();
    T value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return fallback;
        const T digit = T(c - u'0');
        if (value < (lowest + digit) / 10) return fallback;
        value = T(value * 10 - digit);
    }
    if (!negative && value == lowest) return fallback;
    return negative ? value : T(-value);
}

// A stamp's low 32 bits are the milliseconds of the day, its high 32 bits the day number.
inline TTimeStamp SplitRecorderStamp(int64_t stamp) {
    const uint64_t bits = uint64_t(stamp);
    TTimeStamp result;
    result.Time = int32_t(uint32_t(bits & 0xFFFFFFFFu));
    result.Date = int32_t(uint32_t(bits >> 32));
    return result;
}
