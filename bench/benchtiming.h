#pragma once

#include <functional>

// The fastest of runs timings of work, in milliseconds; after, when given, runs after each timing,
// outside it (to put back what the work changed).
double BestMilliseconds(int runs, const std::function<void()>& work, const std::function<void()>& after = {});
