#include "tappconfig.h"
#include "tvrkdoc.h"
#include "vrkdatetime.h"

#include <algorithm>
#include <array>

// Every x86-64 processor has SSE2; elsewhere the plain loops do all the work.
#if defined(__SSE2__) || defined(_M_X64)
#define VRK_WEAR_SSE2 1
#include <emmintrin.h>
#endif

namespace {

// A depth sample of this magnitude or more is no position on any pipe (100 km at 0.1 m a bin): it
// neither grows the histogram nor is walked, so one damaged sample cannot make it gigabytes long.
constexpr int64_t MaxWearBins = 1'000'000;

constexpr int32_t DefaultRunoutUnit = 100;

// Bins on each side of a repair's joint that get the joint value: 1 m.
constexpr int64_t JointReach = 10;

int64_t magnitude(int64_t value) {
    return value < 0 ? -value : value;
}

const TVrkChannel* depthChannel(const TVrkFile& file) {
    switch (file.Kind) {
    case KindOperationCC:
    case KindOperationCD:
        return file.ChannelById(4);
    case KindPack40:
    case KindPack52:
        return file.ChannelById(0);
    default:
        return nullptr;
    }
}

// The largest magnitude among the samples below MaxWearBins (0 for none), given the smallest and the
// largest sample.
int64_t largestDepth(const SampleArray& samples, int32_t lowest, int32_t highest) {
    const int64_t m = std::max(magnitude(lowest), magnitude(highest));
    if (m < MaxWearBins) return m;
    int64_t bounded = 0;
    for (const int32_t sample : samples) {
        const int64_t size = magnitude(sample);
        if (size < MaxWearBins) bounded = std::max(bounded, size);
    }
    return bounded;
}

// The smallest and the largest of a channel's samples, of which there is at least one. The depth
// channels of a whole archive pass through here before they are walked, so on x86 it goes four
// samples at a time (SSE2 has no 32-bit minimum or maximum: a comparison picks the lanes).
void sampleRange(const SampleArray& samples, int32_t& lowest, int32_t& highest) {
    const int32_t* values = samples.data();
    const size_t n = samples.size();
    lowest = highest = values[0];
    size_t i = 0;
#ifdef VRK_WEAR_SSE2
    if (n >= 4) {
        __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
        __m128i high = low;
        for (i = 4; i + 4 <= n; i += 4) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
            const __m128i below = _mm_cmpgt_epi32(low, next);
            low = _mm_or_si128(_mm_and_si128(below, next), _mm_andnot_si128(below, low));
            const __m128i above = _mm_cmpgt_epi32(next, high);
            high = _mm_or_si128(_mm_and_si128(above, next), _mm_andnot_si128(above, high));
        }
        std::array<int32_t, 4> lanes;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()), low);
        lowest = *std::min_element(lanes.begin(), lanes.end());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()), high);
        highest = *std::max_element(lanes.begin(), lanes.end());
    }
#endif
    for (; i < n; ++i) {
        lowest = std::min(lowest, values[i]);
        highest = std::max(highest, values[i]);
    }
}

int32_t jointValue() {
    const TAppConfig* config = InstalledAppConfig();
    const int64_t unit = config ? config->RunoutUnit : DefaultRunoutUnit;
    return int32_t(unit * 20 / 100);
}

#ifdef VRK_WEAR_SSE2
// Whether all eight samples from j on keep the walk from prev going in direction Dir without
// reaching the length (edge is len - 1 deeper, -(len - 1) shallower): each is compared with the one
// before it, the first with prev.
template <int Dir> bool runGoesOn(const int32_t* samples, size_t j, int32_t prev, __m128i edge) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + j + 4));
    const __m128i beforeA = _mm_or_si128(_mm_slli_si128(a, 4), _mm_cvtsi32_si128(prev));
    const __m128i beforeB = _mm_or_si128(_mm_slli_si128(b, 4), _mm_srli_si128(a, 12));
    __m128i off;
    if constexpr (Dir > 0)
        off = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(beforeA, a), _mm_cmpgt_epi32(beforeB, b)),
                           _mm_or_si128(_mm_cmpgt_epi32(a, edge), _mm_cmpgt_epi32(b, edge)));
    else
        off = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(a, beforeA), _mm_cmpgt_epi32(b, beforeB)),
                           _mm_or_si128(_mm_cmpgt_epi32(edge, a), _mm_cmpgt_epi32(edge, b)));
    return _mm_movemask_epi8(off) == 0;
}
#endif

// Follows the walk from sample j on while it keeps going in direction Dir (1 deeper, -1 shallower),
// passing over the samples it skips; returns the index of the sample that turns it back, or n.
// A sample is walked when its magnitude lies below len; in direction 1 it goes on when
// prev <= cur < len, in direction -1 when -len < cur <= prev, each a single unsigned comparison.
// Where the vector unit can, long stretches that go on are passed eight samples at a time.
template <int Dir> size_t followRun(const int32_t* samples, size_t j, size_t n, int64_t len, int64_t& prev) {
#ifdef VRK_WEAR_SSE2
    // prev and the edge are compared as 32-bit lanes.
    const bool vector = len <= INT32_MAX;
    const __m128i edge = _mm_set1_epi32(int32_t(Dir * (len - 1)));
#endif
    for (;;) {
#ifdef VRK_WEAR_SSE2
        if (vector)
            for (; j + 8 <= n && runGoesOn<Dir>(samples, j, int32_t(prev), edge); j += 8)
                prev = samples[j + 7];
#endif
        for (const size_t stop = std::min(j + 8, n); j < stop; ++j) {
            const int64_t cur = samples[j];
            const bool onward = Dir > 0 ? uint64_t(cur - prev) < uint64_t(len - prev)
                                        : uint64_t(prev - cur) < uint64_t(prev + len);
            if (onward) {
                prev = cur;
                continue;
            }
            if (cur > -len && cur < len) return j;
        }
        if (j == n) return n;
    }
}

// The bends of consecutive recordings, kept as a difference array over the signed raw depth and
// folded into the histogram only when its bins are needed (before a repair, and at the end), so a
// recording costs its samples and not the distance its pipe travelled. The histogram must not be
// shortened between Add and Resolve. A move between depths a and b
// adds 1 to every position from the lower up to the higher one, excluded: +1 at the lower, -1 at the
// higher. Summed over a walk, only the depths where it turns, starts or ends keep anything.
class BendCounter {
public:
    void Add(std::vector<int32_t>& hist, const TVrkFile& file);
    void Resolve(std::vector<int32_t>& hist);

private:
    void Cover(int64_t len);
    void Put(int64_t depth, int32_t value) { diff[size_t(depth + reach)] += uint32_t(value); }

    // Unsigned, so that the sums wrap instead of overflowing; they come back exact as int32.
    std::vector<uint32_t> diff;
    // diff holds the depths -reach to reach.
    int64_t reach = 0;
    // The smallest depth written since the last Resolve.
    int64_t lowest = 0;
    bool pending = false;
};

void BendCounter::Add(std::vector<int32_t>& hist, const TVrkFile& file) {
    const TVrkChannel* channel = depthChannel(file);
    if (!channel || channel->Samples.empty()) return;
    const SampleArray& samples = channel->Samples;
    int32_t smallest = 0;
    int32_t largest = 0;
    sampleRange(samples, smallest, largest);
    const int64_t m = largestDepth(samples, smallest, largest);
    if (m > int64_t(hist.size())) hist.resize(size_t(m), 0);
    const int64_t len = int64_t(hist.size());
    if (len == 0) return;
    Cover(len);
    // A channel shorter than the recording is walked as far as it goes.
    const size_t n = std::min(size_t(file.SampleCount()), samples.size());
    if (n < 2) return;

    // The first sample is walked from without being tested; its part of a move that lies at or past
    // the histogram's length is dropped, which is what starting from the nearest end does.
    int64_t prev = std::clamp<int64_t>(samples[0], -(len - 1), len);
    size_t j = 1;
    for (; j < n; ++j) {
        const int64_t cur = samples[j];
        if (magnitude(cur) < len && cur != prev) break;
    }
    if (j == n) return;
    int dir = samples[j] > prev ? 1 : -1;
    Put(prev, dir);
    prev = samples[j++];
    while (j < n) {
        j = dir > 0 ? followRun<1>(samples.data(), j, n, len, prev)
                    : followRun<-1>(samples.data(), j, n, len, prev);
        if (j == n) break;
        Put(prev, -2 * dir);
        dir = -dir;
        prev = samples[j++];
    }
    Put(prev, -dir);

    // Every depth written is a walked sample or the start, none below the smallest sample.
    const int64_t bottom = std::max<int64_t>(smallest, -(len - 1));
    lowest = pending ? std::min(lowest, bottom) : bottom;
    pending = true;
}

void BendCounter::Resolve(std::vector<int32_t>& hist) {
    if (!pending) return;
    pending = false;
    // Add covers every length the histogram has grown to.
    const int64_t len = std::min(int64_t(hist.size()), reach);
    uint32_t* at = diff.data() + reach;
    uint32_t count = 0;
    int64_t k = lowest;
    for (; k < 0; ++k) {
        count += at[k];
        at[k] = 0;
        hist[size_t(-k)] = int32_t(uint32_t(hist[size_t(-k)]) + count);
    }
    for (; k < len; ++k) {
        count += at[k];
        at[k] = 0;
        hist[size_t(k)] = int32_t(uint32_t(hist[size_t(k)]) + count);
    }
    // A walk that started at the length ends its first move there.
    at[len] = 0;
}

void BendCounter::Cover(int64_t len) {
    if (len <= reach) return;
    std::vector<uint32_t> wider(size_t(2 * len + 1), 0);
    if (pending) std::copy(diff.begin(), diff.end(), wider.begin() + (len - reach));
    diff.swap(wider);
    reach = len;
}

} // namespace

void TVrkDoc::BuildWear(std::vector<int32_t>& hist, const stcVRKDATE& limitDate) const {
    hist.clear();
    std::vector<TVrkFile*> files;
    std::vector<TVrkRepair*> repairs;
    std::vector<stcWEAREVENT> events;
    CollectFiles(files, true, limitDate);
    CollectRepairs(repairs, limitDate);
    MergeEvents(events, files, repairs);

    // Bends of recordings that follow one another are gathered and folded in together; a repair
    // needs them in its bins before it cuts.
    BendCounter bends;
    for (const stcWEAREVENT& event : events) {
        if (event.kind == 1) {
            bends.Resolve(hist);
            ApplyRepair(hist, *static_cast<const TVrkRepair*>(event.item));
        } else {
            bends.Add(hist, *static_cast<const TVrkFile*>(event.item));
        }
    }
    bends.Resolve(hist);
}

void TVrkDoc::CollectFiles(std::vector<TVrkFile*>& list, bool wearOnly, const stcVRKDATE& limitDate) const {
    list.clear();
    for (const auto& entry : Files) {
        if (!entry) continue;
        if (entry->Kind != KindGroup) {
            InsertFileSorted(entry.get(), list, wearOnly, limitDate);
            continue;
        }
        // A group stands for its members, each with its own wear flag; the group's are not looked at.
        for (const auto& member : entry->SubFiles)
            if (member) InsertFileSorted(member.get(), list, wearOnly, limitDate);
    }
}

void TVrkDoc::InsertFileSorted(TVrkFile* file, std::vector<TVrkFile*>& list, bool wearOnly,
                               const stcVRKDATE& limitDate) const {
    if (CompareDate(file->Date, limitDate) == 2) return;
    if (wearOnly && (file->UsedForWear == 0 || file->SampleCount() <= 1)) return;
    // Before the first entry it starts strictly before, so equal starts keep the order they came in.
    const auto place = std::find_if(
        list.begin(), list.end(), [file](const TVrkFile* entry) { return file->CompareStart(*entry) == 0; });
    list.insert(place, file);
}

void TVrkDoc::CollectRepairs(std::vector<TVrkRepair*>& list, const stcVRKDATE& limitDate) const {
    list.clear();
    for (const auto& repair : Repairs) {
        if (!repair || CompareDate(repair->Date, limitDate) == 2) continue;
        const auto place = std::find_if(list.begin(), list.end(), [&repair](const TVrkRepair* entry) {
            return repair->CompareTo(*entry) == 0;
        });
        list.insert(place, repair.get());
    }
}

void TVrkDoc::MergeEvents(std::vector<stcWEAREVENT>& events, const std::vector<TVrkFile*>& files,
                          const std::vector<TVrkRepair*>& repairs) const {
    events.clear();
    // A recording without samples has no start to be placed by, and nothing to count.
    const auto addRecording = [&events](TVrkFile* file) {
        if (!file || file->Times.empty()) return;
        events.push_back(stcWEAREVENT{file->Date, file->Times.front(), 0, file});
    };
    for (TVrkFile* file : files) {
        if (!file) continue;
        // Only a group inside a group reaches this list; its members stand in its place.
        if (file->Kind == KindGroup) {
            for (const auto& member : file->SubFiles)
                addRecording(member.get());
        } else {
            addRecording(file);
        }
    }
    if (events.empty()) return;
    for (TVrkRepair* repair : repairs) {
        if (!repair) continue;
        const auto place = std::find_if(events.begin(), events.end(), [repair](const stcWEAREVENT& event) {
            return CompareDateTime(repair->Date, repair->Time, event.date, event.time) == 0;
        });
        events.insert(place, stcWEAREVENT{repair->Date, repair->Time, 1, repair});
    }
}

void TVrkDoc::AddFileBends(std::vector<int32_t>& hist, const TVrkFile& file) const {
    BendCounter bends;
    bends.Add(hist, file);
    bends.Resolve(hist);
}

void TVrkDoc::ApplyRepair(std::vector<int32_t>& hist, const TVrkRepair& repair) const {
    // Positions are whole metres from the well side; nothing of the pipe lies before 0.
    const int64_t a = std::max<int64_t>(int64_t(repair.Start) * 10, 0);
    const int64_t b = std::max<int64_t>(int64_t(repair.Stop) * 10, 0);
    if (b <= a) return;
    // The histogram reaches only as deep as the pipe has run so far, not to its end: a cut beyond it
    // takes out nothing worn, and only the joint's metre on the near side can lie within it.
    const int64_t len = int64_t(hist.size());
    if (a < len) hist.erase(hist.begin() + a, hist.begin() + std::min(b, len));
    if (a == 0) return;
    const int32_t joint = jointValue();
    const int64_t last = std::min(a + JointReach, int64_t(hist.size()));
    for (int64_t k = std::max<int64_t>(a - JointReach, 0); k < last; ++k)
        hist[size_t(k)] = joint;
}
