/*
 * Shortens number texts for display and picks the smallest or largest of a run of values.
 */
#include "vrknumbers.h"

QString TrimNumberText(const QString& text) {
    QString copy = text;
    // Only a text with a separator loses zeros, so "100" keeps them.
    if (copy.contains(QLatin1Char('.')) || copy.contains(QLatin1Char(','))) {
        for (qsizetype i = copy.size() - 1; i >= 0; --i) {
            const QChar c = copy[i];
            if (c == QLatin1Char('0')) {
                copy[i] = QLatin1Char(' ');
                continue;
            }
            if (c == QLatin1Char('.') || c == QLatin1Char(',')) copy[i] = QLatin1Char(' ');
            // Anything else ends the scan, a trailing blank too: "12.50 " keeps its zero and only
            // loses the blank.
            break;
        }
    }
    qsizetype begin = 0, end = copy.size();
    // Every character with a code of 32 or below counts as a blank.
    while (begin < end && copy[begin].unicode() <= 32)
        ++begin;
    while (end > begin && copy[end - 1].unicode() <= 32)
        --end;
    return copy.mid(begin, end - begin);
}

namespace {

template <typename T, typename Better> T pick(const T* values, int count, Better better) {
    if (count <= 0) return T(0);
    T result = values[0];
    for (int i = 1; i < count; ++i)
        if (better(values[i], result)) result = values[i];
    return result;
}

} // namespace

int32_t MinOfInts(const int32_t* values, int count) {
    return pick(values, count, [](int32_t a, int32_t b) { return a < b; });
}

int32_t MaxOfInts(const int32_t* values, int count) {
    return pick(values, count, [](int32_t a, int32_t b) { return a > b; });
}

double MinOfDoubles(const double* values, int count) {
    return pick(values, count, [](double a, double b) { return a < b; });
}

double MaxOfDoubles(const double* values, int count) {
    return pick(values, count, [](double a, double b) { return a > b; });
}
