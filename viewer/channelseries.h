#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The samples of one chart curve as the chart keeps them: its own copy of the raw 32-bit samples, so
// that nothing the recording goes through (samples appended, channels rebuilt) reaches a chart while it
// draws, and the minima and maxima of blocks of them, over a few levels of ever coarser blocks, so that
// the extremes of any run of samples cost a few dozen steps however long the run is. Charts handed
// equal samples share one series, so the charts of one recording hold its samples once.
class ChannelSeries {
public:
    // The series of the count samples at data: one that a chart already holds when its samples equal
    // these byte for byte, otherwise a new one. count must be at least 1. Window thread only.
    static std::shared_ptr<const ChannelSeries> Share(const int32_t* data, int32_t count);

    ChannelSeries(const ChannelSeries&) = delete;
    ChannelSeries& operator=(const ChannelSeries&) = delete;

    int32_t Count() const { return SampleCount; }
    int32_t Sample(int32_t index) const { return Samples[size_t(index)]; }
    // The smallest and the largest of the samples first to last - 1; first < last.
    void Extremes(int32_t first, int32_t last, int32_t& minimum, int32_t& maximum) const;
    // Asks the processor to fetch the samples around index, and their block's extremes, ahead of use.
    void Prefetch(int32_t index) const;
    int32_t Minimum() const { return Smallest; }
    int32_t Maximum() const { return Largest; }

    // Samples per block of the finest level, and blocks of a level per block of the next.
    static constexpr int32_t BlockSamples = 64;
    static constexpr int32_t LevelBlocks = 16;

private:
    struct Extreme {
        int32_t Min;
        int32_t Max;
    };

    ChannelSeries(const int32_t* data, int32_t count);
    void CopyBlocks(const int32_t* data, size_t firstBlock, size_t lastBlock);
    bool Holds(const int32_t* data, int32_t count) const;

    std::unique_ptr<int32_t[]> Samples;
    int32_t SampleCount = 0;
    // Levels[0] holds the extremes of each block of BlockSamples samples (the last one may be shorter),
    // Levels[l + 1] those of each LevelBlocks entries of Levels[l].
    std::vector<std::vector<Extreme>> Levels;
    int32_t Smallest = 0;
    int32_t Largest = 0;
};
