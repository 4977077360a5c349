#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The channel scale rule of the newer recorder, shared by its operation files and live recording:
// floating-point channels (type 7) are stored as whole numbers times their scale divider.

constexpr int32_t FloatChannelType = 7;

// 100 for a floating-point channel with id 5, 10 for any other floating-point channel, 1 otherwise.
constexpr int32_t ChannelScale(int32_t type, int32_t id) {
    if (type != FloatChannelType) return 1;
    return id == 5 ? 100 : 10;
}

// The stored sample of a floating-point value: value times scale, truncated toward zero. A product
// that is not a number counts 0, one outside the 32-bit range is held at its nearer end.
inline int32_t ScaledSample(double value, int32_t scale) {
    const double product = value * double(scale);
    if (std::isnan(product)) return 0;
    return int32_t(std::clamp(product, -2147483648.0, 2147483647.0));
}
