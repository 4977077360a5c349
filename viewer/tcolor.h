#pragma once

#include <QColor>

#include <cstdint>

// Colours are held as the 32-bit 0x00BBGGRR values of the settings and become QColor where drawn.
inline QColor ColorFromTColor(int32_t colour) {
    const uint32_t bgr = uint32_t(colour);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline int32_t TColorFromColor(const QColor& colour) {
    return int32_t(uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) |
                   (uint32_t(colour.blue()) << 16));
}
