/*
 * Keeps a shared thread count, negatives held at zero; zero means one thread per core, and never
 * fewer than one.
 */
#include "archivethreads.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

std::atomic<int> setting{0};

} // namespace

namespace ArchiveThreads {

void Set(int count) {
    setting = std::max(0, count);
}

int Count() {
    const int count = setting;
    return count > 0 ? count : int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace ArchiveThreads
