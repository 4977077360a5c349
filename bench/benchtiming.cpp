/*
 * Times work runs times with the steady clock and keeps the smallest, calling after outside each
 * timing. With runs zero or less it answers 1e300.
 */
#include "benchtiming.h"

#include <algorithm>
#include <chrono>

double BestMilliseconds(int runs, const std::function<void()>& work, const std::function<void()>& after) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;
        best = std::min(best, spent.count());
        if (after) after();
    }
    return best;
}
