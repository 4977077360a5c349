// The wear histogram of an archive of 500 recordings, each of 18 000 samples running down to 3 000 m
// and back, with ten repairs, against one pass that sums every depth sample of the same archive.

#include "tvrkdoc.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Recordings = 500;
constexpr int Samples = 18000;
constexpr int32_t Bottom = 30000; // 3 000 m at scale 10
constexpr int Repairs = 10;
constexpr int Runs = 7;

stcVRKDATE dayOf(int index) {
    // Thirty days to a month is enough to keep the dates apart and in order.
    return stcVRKDATE{uint16_t(2017 + index / 360), uint8_t(1 + index / 30 % 12), uint8_t(1 + index % 30)};
}

void fillArchive(TVrkDoc& doc) {
    for (int r = 0; r < Recordings; ++r) {
        auto file = std::make_unique<TVrkFile>(&doc);
        file->Kind = KindPack40;
        file->Date = dayOf(r);
        file->Times.resize(Samples);
        for (int i = 0; i < Samples; ++i)
            file->Times[size_t(i)] = stcVRKTIME{uint8_t(8 + i / 3600), uint8_t(i / 60 % 60), uint8_t(i % 60)};
        auto depth = std::make_unique<TVrkChannel>(file.get());
        depth->Id = 0;
        depth->Scale = 10;
        depth->Samples.resize(Samples);
        const int half = Samples / 2;
        for (int i = 0; i < Samples; ++i) {
            const int64_t along = i < half ? i : Samples - 1 - i;
            depth->Samples[size_t(i)] = int32_t(along * Bottom / (half - 1));
        }
        file->Channels.push_back(std::move(depth));
        doc.Files.push_back(std::move(file));
    }
    for (int k = 0; k < Repairs; ++k) {
        auto repair = std::make_unique<TVrkRepair>(&doc);
        repair->Date = dayOf(k * Recordings / Repairs + Recordings / Repairs / 2);
        repair->Start = 100 + 250 * k;
        repair->Stop = repair->Start + 5;
        doc.Repairs.push_back(std::move(repair));
    }
}

double bestOf(const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < Runs; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace

int main() {
    TVrkDoc doc;
    fillArchive(doc);
    const stcVRKDATE limit{9999, 12, 31};

    std::vector<int32_t> hist;
    const double wear = bestOf([&] { doc.BuildWear(hist, limit); });

    int64_t sum = 0;
    const double pass = bestOf([&] {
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
