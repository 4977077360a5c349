/*
 * Gives a channel's smallest and largest raw sample through the MinOfInts and MaxOfInts helpers,
 * and appends another channel's samples to its own.
 */
#include "tvrkchannel.h"

#include "vrkerror.h"
#include "vrknumbers.h"

namespace {

// Both extremes need at least one sample; an empty channel raises VrkError instead.
void requireSamples(const SampleArray& samples) {
    if (samples.empty())
        throw VrkError(QStringLiteral("Индекс отсчёта вне допустимого диапазона: канал без отсчётов."));
}

} // namespace

TVrkChannel::TVrkChannel(TVrkFile* owner) : Owner(owner) {}

TVrkChannel::~TVrkChannel() {
    Owner = nullptr;
}

int32_t TVrkChannel::MinSample() const {
    requireSamples(Samples);
    return MinOfInts(Samples.data(), int(Samples.size()));
}

int32_t TVrkChannel::MaxSample() const {
    requireSamples(Samples);
    return MaxOfInts(Samples.data(), int(Samples.size()));
}

void TVrkChannel::AppendSamples(const TVrkChannel& other) {
    Samples.insert(Samples.end(), other.Samples.begin(), other.Samples.end());
}
