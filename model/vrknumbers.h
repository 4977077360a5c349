#pragma once

#include <QString>

#include <cstdint>

// The short display form of a number text: trailing zeros after a full stop or comma dropped,
// then a trailing separator, then the outer blanks ("12.500" gives "12.5", "5." gives "5").
QString TrimNumberText(const QString& text);

// The smallest or largest of the first count elements; 0 when count is 0 or less.
int32_t MinOfInts(const int32_t* values, int count);
int32_t MaxOfInts(const int32_t* values, int count);
double MinOfDoubles(const double* values, int count);
double MaxOfDoubles(const double* values, int count);
