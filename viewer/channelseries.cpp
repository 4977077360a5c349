#include "channelseries.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

namespace {

constexpr int CacheLine = 64;
constexpr int BlockBytes = ChannelSeries::BlockSamples * int(sizeof(int32_t));

// Samples read to tell two runs of samples apart before comparing them whole.
constexpr int32_t FingerprintSamples = 33;

// The series that charts hold, weakly: a series lives as long as the last chart that draws it.
struct Held {
    std::weak_ptr<const ChannelSeries> Series;
    int32_t Count;
    uint64_t Fingerprint;
};

std::vector<Held>& HeldSeries() {
    static std::vector<Held> held;
    return held;
}

uint64_t Fingerprint(const int32_t* data, int32_t count) {
    uint64_t hash = 1469598103934665603ull ^ uint64_t(count);
    for (int32_t i = 0; i < FingerprintSamples; ++i) {
        const int64_t at = int64_t(count - 1) * i / (FingerprintSamples - 1);
        hash = (hash ^ uint32_t(data[at])) * 1099511628211ull;
    }
    return hash;
}

// Fresh memory costs more to touch the first time than to fill, and all cores touch it faster than
// one, so a long series is copied, and compared, in parts on as many threads; a shorter one is not
// worth a thread.
constexpr size_t SmallestPart = size_t(1) << 18;

void OnAllCores(size_t count, const std::function<void(size_t, size_t)>& work) {
    const size_t cores = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    const size_t parts = std::clamp<size_t>(count / SmallestPart, 1, cores);
    const size_t share = (count + parts - 1) / parts;
    std::vector<std::thread> helpers;
    size_t from = share;
    try {
        for (; from < count; from += share)
            helpers.emplace_back(work, from, std::min(count, from + share));
    } catch (const std::system_error&) {
        // What no helper took is done here.
    }
    work(0, std::min(count, share));
    if (from < count) work(from, count);
    for (std::thread& helper : helpers)
        helper.join();
}

template <typename Take> void Scan(const int32_t* values, int64_t first, int64_t last, Take take) {
    for (int64_t i = first; i < last; ++i)
        take(values[i], values[i]);
}

} // namespace

std::shared_ptr<const ChannelSeries> ChannelSeries::Share(const int32_t* data, int32_t count) {
    std::vector<Held>& held = HeldSeries();
    held.erase(std::remove_if(held.begin(), held.end(), [](const Held& h) { return h.Series.expired(); }),
               held.end());
    const uint64_t fingerprint = Fingerprint(data, count);
    for (const Held& h : held) {
        if (h.Count != count || h.Fingerprint != fingerprint) continue;
        std::shared_ptr<const ChannelSeries> series = h.Series.lock();
        if (series && series->Holds(data, count)) return series;
    }
    std::shared_ptr<const ChannelSeries> series(new ChannelSeries(data, count));
    held.push_back(Held{series, count, fingerprint});
    return series;
}

ChannelSeries::ChannelSeries(const int32_t* data, int32_t count)
    : Samples(new int32_t[size_t(count)]), SampleCount(count) {
    const size_t blocks = (size_t(count) + BlockSamples - 1) / BlockSamples;
    Levels.emplace_back(blocks);
    // Each block is the part's in which it begins.
    OnAllCores(size_t(count), [this, data](size_t from, size_t to) {
        CopyBlocks(data, (from + BlockSamples - 1) / BlockSamples, (to + BlockSamples - 1) / BlockSamples);
    });
    while (Levels.back().size() > size_t(LevelBlocks)) {
        const std::vector<Extreme>& below = Levels.back();
        std::vector<Extreme> level((below.size() + LevelBlocks - 1) / LevelBlocks);
        for (size_t b = 0; b < level.size(); ++b) {
            const size_t first = b * LevelBlocks;
            const size_t last = std::min(below.size(), first + LevelBlocks);
            Extreme e = below[first];
            for (size_t i = first + 1; i < last; ++i) {
                e.Min = std::min(e.Min, below[i].Min);
                e.Max = std::max(e.Max, below[i].Max);
            }
            level[b] = e;
        }
        Levels.push_back(std::move(level));
    }
    Smallest = Levels.back()[0].Min;
    Largest = Levels.back()[0].Max;
    for (const Extreme& e : Levels.back()) {
        Smallest = std::min(Smallest, e.Min);
        Largest = std::max(Largest, e.Max);
    }
}

// The copy and the finest level are made in one pass, each block summed up while it is fresh in the
// cache.
void ChannelSeries::CopyBlocks(const int32_t* data, size_t firstBlock, size_t lastBlock) {
    for (size_t b = firstBlock; b < lastBlock; ++b) {
        const size_t first = b * BlockSamples;
        const size_t last = std::min(size_t(SampleCount), first + BlockSamples);
        std::memcpy(Samples.get() + first, data + first, (last - first) * sizeof(int32_t));
        int32_t lo = Samples[first];
        int32_t hi = lo;
        for (size_t i = first + 1; i < last; ++i) {
            lo = std::min(lo, Samples[i]);
            hi = std::max(hi, Samples[i]);
        }
        Levels[0][b] = Extreme{lo, hi};
    }
}

bool ChannelSeries::Holds(const int32_t* data, int32_t count) const {
    if (count != Count()) return false;
    std::atomic<bool> equal{true};
    OnAllCores(size_t(count), [this, data, &equal](size_t from, size_t to) {
        if (equal.load(std::memory_order_relaxed) &&
            std::memcmp(Samples.get() + from, data + from, (to - from) * sizeof(int32_t)) != 0)
            equal.store(false, std::memory_order_relaxed);
    });
    return equal.load();
}

void ChannelSeries::Prefetch(int32_t index) const {
    const int32_t block = index / BlockSamples;
    const char* samples = reinterpret_cast<const char*>(Samples.get() + size_t(block) * BlockSamples);
    const char* extremes = reinterpret_cast<const char*>(Levels[0].data() + block);
#if defined(__GNUC__) || defined(__clang__)
    for (int line = 0; line < BlockBytes; line += CacheLine)
        __builtin_prefetch(samples + line);
    __builtin_prefetch(extremes);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    for (int line = 0; line < BlockBytes; line += CacheLine)
        _mm_prefetch(samples + line, _MM_HINT_T0);
    _mm_prefetch(extremes, _MM_HINT_T0);
#else
    (void)samples;
    (void)extremes;
#endif
}

// The run is read sample by sample up to its first whole block and from its last one on; in between,
// each level gives the blocks that do not fill a block of the next, and the next level the rest.
void ChannelSeries::Extremes(int32_t first, int32_t last, int32_t& minimum, int32_t& maximum) const {
    int32_t lo = Samples[size_t(first)];
    int32_t hi = lo;
    const auto take = [&lo, &hi](int32_t min, int32_t max) {
        lo = std::min(lo, min);
        hi = std::max(hi, max);
    };
    int64_t a = (int64_t(first) + BlockSamples - 1) / BlockSamples;
    int64_t b = int64_t(last) / BlockSamples;
    if (a >= b) {
        Scan(Samples.get(), first, last, take);
    } else {
        Scan(Samples.get(), first, a * BlockSamples, take);
        Scan(Samples.get(), b * BlockSamples, last, take);
        for (size_t level = 0;; ++level) {
            const std::vector<Extreme>& entries = Levels[level];
            const int64_t up = (a + LevelBlocks - 1) / LevelBlocks;
            const int64_t upEnd = b / LevelBlocks;
            const bool coarser = level + 1 < Levels.size() && up < upEnd;
            const int64_t wholeFrom = coarser ? up * LevelBlocks : b;
            const int64_t wholeTo = coarser ? upEnd * LevelBlocks : b;
            for (int64_t i = a; i < wholeFrom; ++i)
                take(entries[size_t(i)].Min, entries[size_t(i)].Max);
            for (int64_t i = wholeTo; i < b; ++i)
                take(entries[size_t(i)].Min, entries[size_t(i)].Max);
            if (!coarser) break;
            a = up;
            b = upEnd;
        }
    }
    minimum = lo;
    maximum = hi;
}
