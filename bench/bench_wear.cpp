// The wear histogram of an archive of 500 recordings, each of 18 000 samples running down to 3 000 m
// and back, with ten repairs, against one pass that sums every depth sample of the same archive.

#include "benchrecordings.h"
#include "benchtiming.h"
#include "tvrkdoc.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Runs = 7;

} // namespace

int main() {
    TVrkDoc doc;
    FillWearArchive(doc);
    const stcVRKDATE limit{9999, 12, 31};

    std::vector<int32_t> hist;
    const double wear = BestMilliseconds(Runs, [&] { doc.BuildWear(hist, limit); });

    int64_t sum = 0;
    const double pass = BestMilliseconds(Runs, [&] {
        int64_t total = 0;
        for (const auto& file : doc.Files)
            for (const int32_t sample : file->ChannelById(0)->Samples)
                total += sample;
        sum += total;
    });

    int64_t bends = 0;
    for (const int32_t bin : hist)
        bends += bin;
    std::printf("wear: %.1f ms, sum pass %.1f ms, ratio %.2f (%zu bins, %lld in all; checksum %lld)\n", wear,
                pass, wear / pass, hist.size(), static_cast<long long>(bends), static_cast<long long>(sum));
    return 0;
}
