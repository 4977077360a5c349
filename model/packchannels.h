#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// One row of the older recorder's fixed channel tables: the channel's id, its name with the unit
// after a comma (Windows-1251 bytes), its scale divider and its type.
struct stcVRK_CHANNEL_DESC {
    int32_t Id;
    QByteArray Name;
    int32_t Scale;
    int32_t Type;
};

// The channels of the 40-byte records (marker 0xAA) and of the 52-byte records (marker 0xBB); row i
// has the id i, and the first 16 rows of both tables are the same.
extern const std::array<stcVRK_CHANNEL_DESC, 16> PackChannels16;
extern const std::array<stcVRK_CHANNEL_DESC, 20> PackChannels20;
