#pragma once

#include "vrkrecords.h"

#include <cstdint>

class TVrkFile;
class TVrkRepair;

// One entry of the time-ordered list of what changes the wear histogram: a recording's bends or a
// repair's cut.
struct stcWEAREVENT {
    stcVRKDATE date;
    stcVRKTIME time;
    int32_t kind = 0; // 0 a recording, 1 a repair
    void* item = nullptr;
};
