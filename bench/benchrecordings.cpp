/*
 * Builds synthetic recordings and the wear archive for the benchmarks. MakeBenchRecording draws
 * every value from a xorshift generator seeded by the index, so the same index gives the same
 * data. FillWearArchive adds the recordings and then the repairs to the document. Both take their
 * dates from dayOf.
 */
#include "benchrecordings.h"

#include "tvrkdoc.h"

#include <QString>

#include <cmath>
#include <cstdint>

namespace {

// A 64-bit xorshift generator. range answers next() modulo n, so n must be positive.
struct Random {
    uint64_t State;
    uint32_t next() {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return uint32_t(State);
    }
    int range(int n) { return int(next() % uint32_t(n)); }
};

} // namespace

std::unique_ptr<TVrkFile> MakeBenchRecording(TVrkDoc* doc, int index, int samples, int channels) {
    auto file = std::make_unique<TVrkFile>(doc);
    // The index is added to the seed, so each recording draws its own values.
    Random random{0x9E3779B97F4A7C15ull + uint64_t(index)};
    file->DisplayName = QStringLiteral("09 авг 2017 08:00:00 #%1").arg(index);
    file->FileName = QStringLiteral("2017_08_09_08_00_00_%1.vrk").arg(index);
    file->CopyPath = QStringLiteral("C:\\ВРК\\Arhive\\") + file->FileName;
    file->Master = QStringLiteral("Иванов И. И.");
    file->Well = QString::number(1000 + index);
    file->Date = {2017, 8, 9};
    file->Kind = KindOperationCC;
    file->Times.resize(size_t(samples));
    file->Dates.assign(size_t(samples), stcVRKDATE{2017, 8, 9});
    for (int i = 0; i < samples; ++i) {
        // The clock starts at 08:00:00 and wraps at midnight: sample 57600 gives s = 0, which is
        // 00:00:00.
        const int s = (8 * 3600 + i) % 86400;
        file->Times[size_t(i)] = {uint8_t(s / 3600), uint8_t(s / 60 % 60), uint8_t(s % 60)};
    }
    // The bottom depth is 150000..299999 cm.
    const double bottom = 150000.0 + random.range(150000); // centimetres
    for (int c = 0; c < channels; ++c) {
        auto channel = std::make_unique<TVrkChannel>(file.get());
        channel->Id = c + 1;
        channel->Name = QStringLiteral("Канал %1").arg(c + 1);
        channel->Unit = c == 0 ? QStringLiteral("м") : QStringLiteral("атм");
        channel->Type = 7;
        channel->Scale = c == 4 ? 100 : 10;
        channel->Samples.resize(size_t(samples));
        // Each drifting channel starts at a level of 0..1999.
        int32_t level = random.range(2000);
        for (int i = 0; i < samples; ++i) {
            const double t = double(i) / samples;
            int32_t value;
            if (c == 0) {
                // The depth is a triangle: 0 at the start, bottom at the middle, back to 0 at the
                // end, with noise of -1..1.
                value = int32_t(bottom * (1.0 - std::fabs(2.0 * t - 1.0))) + random.range(3) - 1;
            } else if (c == 1) {
                // The speed is a constant magnitude, 2 × bottom / samples × 10. It is positive
                // going down and negative coming up, with noise of -2..2. For a bottom of 200000
                // over 10000 samples the magnitude is 400.
                value = (t < 0.5 ? 1 : -1) * int32_t(2.0 * bottom / samples * 10) + random.range(5) - 2;
            } else {
                // A random walk: about one sample in eight moves the level by -2..2. A sine of
                // amplitude 50 is added that makes c % 5 + 1 periods over the recording.
                if (random.range(8) == 0) level += random.range(5) - 2;
                value = level + int32_t(50.0 * std::sin(t * 6.283 * (c % 5 + 1)));
            }
            channel->Samples[size_t(i)] = value;
        }
        file->Channels.push_back(std::move(channel));
    }
    return file;
}

namespace {

stcVRKDATE dayOf(int index) {
    // Thirty days to a month is enough to keep the dates apart and in order.
    return stcVRKDATE{uint16_t(2017 + index / 360), uint8_t(1 + index / 30 % 12), uint8_t(1 + index % 30)};
}

} // namespace

void FillWearArchive(TVrkDoc& doc) {
    const int recordings = WearArchive::Recordings;
    const int samples = WearArchive::Samples;
    const int32_t bottom = WearArchive::Bottom;
    const int repairs = WearArchive::Repairs;
    for (int r = 0; r < recordings; ++r) {
        auto file = std::make_unique<TVrkFile>(&doc);
        file->Kind = KindPack40;
        file->Date = dayOf(r);
        file->Times.resize(size_t(samples));
        for (int i = 0; i < samples; ++i)
            file->Times[size_t(i)] = stcVRKTIME{uint8_t(8 + i / 3600), uint8_t(i / 60 % 60), uint8_t(i % 60)};
        auto depth = std::make_unique<TVrkChannel>(file.get());
        depth->Id = 0;
        depth->Scale = 10;
        depth->Samples.resize(size_t(samples));
        const int half = samples / 2;
        for (int i = 0; i < samples; ++i) {
            // along climbs from 0 to half - 1 and falls back. With 18000 samples, both i = 8999
            // and i = 9000 reach Bottom, and i = 17999 gives 0.
            const int64_t along = i < half ? i : samples - 1 - i;
            depth->Samples[size_t(i)] = int32_t(along * bottom / (half - 1));
        }
        file->Channels.push_back(std::move(depth));
        doc.Files.push_back(std::move(file));
    }
    for (int k = 0; k < repairs; ++k) {
        auto repair = std::make_unique<TVrkRepair>(&doc);
        // The dates sit in the middle of each block of recordings / repairs days. For 500 and 10
        // that is indices 25, 75, … 475. Each repair spans 5 from its start.
        repair->Date = dayOf(k * recordings / repairs + recordings / repairs / 2);
        repair->Start = 100 + 250 * k;
        repair->Stop = repair->Start + 5;
        doc.Repairs.push_back(std::move(repair));
    }
}
