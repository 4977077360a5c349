// Decoding a day's recorder file of either model, against reading the same file into memory and
// filling freshly allocated arrays of the decoded recording's size.

#include "tvrkfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Records = 86400;
constexpr int Runs = 25;

// One record a second: depth runs the pipe in and out, speed follows it, pressures and flows
// wander with some noise, as a day of work on a well would give them.
QByteArray packFile() {
    QRandomGenerator random(30);
    QByteArray bytes(qsizetype(Records) * 52, '\0');
    for (int i = 0; i < Records; ++i) {
        uchar* record = reinterpret_cast<uchar*>(bytes.data()) + qsizetype(i) * 52;
        const double phase = i / 3600.0;
        record[0] = 0xBB;
        record[1] = uchar(i / 3600);
        record[2] = uchar(i / 60 % 60);
        record[3] = uchar(i % 60);
        qToBigEndian<int32_t>(int32_t(20000 * (1 - std::cos(phase))), record + 4);
        qToBigEndian<int32_t>(int32_t(300 * std::sin(phase)), record + 8);
        qToBigEndian<int32_t>(int32_t(400 + random.bounded(100)), record + 12);
        qToBigEndian<int32_t>(int32_t(random.bounded(50)), record + 16);
        for (int k = 0; k < 16; ++k)
            qToBigEndian<int16_t>(int16_t(100 * k + random.bounded(200) - 100), record + 20 + 2 * k);
    }
    return bytes;
}

QByteArray operationFile() {
    constexpr int channels = 22;
    constexpr qsizetype recordSize = 12 + 4 * channels;
    constexpr qsizetype recordsAt = 16 + 256 * channels;
    QRandomGenerator random(40);
    QByteArray bytes(recordsAt + recordSize * Records, '\0');
    uchar* data = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<uint32_t>(0xCCCCCCCCu, data);
    qToLittleEndian<uint32_t>(channels, data + 4);
    qToLittleEndian<uint32_t>(uint32_t(recordSize), data + 8);
    qToLittleEndian<uint32_t>(Records, data + 12);
    auto isFloat = [](int j) { return j < 8; };
    for (int j = 0; j < channels; ++j) {
        uchar* descriptor = data + 16 + 256 * j;
        qToLittleEndian<int32_t>(j, descriptor);
        qToLittleEndian<int32_t>(isFloat(j) ? 7 : 4, descriptor + 4);
        const QString name = QStringLiteral("Канал %1").arg(j);
        for (qsizetype c = 0; c < name.size(); ++c)
            qToLittleEndian<char16_t>(name[c].unicode(), descriptor + 8 + 2 * c);
        qToLittleEndian<char16_t>(u'м', descriptor + 240);
    }
    for (int i = 0; i < Records; ++i) {
        uchar* record = data + recordsAt + recordSize * i;
        // The day starts at 06:00 and runs over midnight into the next day.
        const int64_t ms = 6 * 3600000LL + int64_t(i) * 1000 + 250;
        qToLittleEndian<int32_t>(int32_t(ms % 86400000), record + 2);
        qToLittleEndian<int32_t>(736550 + int32_t(ms / 86400000), record + 6);
        for (int j = 0; j < channels; ++j) {
            uchar* slot = record + 10 + 4 * j;
            if (isFloat(j))
                qToLittleEndian<uint32_t>(
                    std::bit_cast<uint32_t>(float(100 * std::sin(i / 1000.0 + j) + random.generateDouble())),
                    slot);
            else
                qToLittleEndian<int32_t>(int32_t(random.bounded(10000)), slot);
        }
    }
    return bytes;
}

// The arrays a decoded recording holds, by their lengths.
struct Shape {
    std::vector<size_t> Channels;
    size_t Times = 0;
    size_t Dates = 0;
};

// What any decoder must do: read the file into memory and fill freshly allocated arrays of the
// decoded recording's size. The arrays are handed back to be freed once the clock has stopped.
void readAndFill(const QString& path, const Shape& shape, std::vector<std::vector<int32_t>>& channels,
                 std::vector<stcVRKTIME>& times, std::vector<stcVRKDATE>& dates) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty()) std::abort();
    for (const size_t samples : shape.Channels)
        channels.emplace_back(samples);
    times.resize(shape.Times);
    dates.resize(shape.Dates);
}

// Runs of the baseline and of the decoder take turns, so that both meet the same conditions; freeing
// what a run made is not part of it and happens after the clock has stopped.
void measure(const char* label, const QString& path, bool (TVrkFile::*load)(const QString&)) {
    Shape shape;
    {
        TVrkFile file(nullptr);
        if (!(file.*load)(path)) std::abort();
        for (const auto& channel : file.Channels)
            shape.Channels.push_back(channel->Samples.size());
        shape.Times = file.Times.size();
        shape.Dates = file.Dates.size();
    }
    double baseline = 1e300;
    double decode = 1e300;
    for (int r = 0; r < Runs; ++r) {
        {
            std::vector<std::vector<int32_t>> channels;
            std::vector<stcVRKTIME> times;
            std::vector<stcVRKDATE> dates;
            QElapsedTimer timer;
            timer.start();
            readAndFill(path, shape, channels, times, dates);
            baseline = std::min(baseline, timer.nsecsElapsed() / 1e6);
        }
        auto file = std::make_unique<TVrkFile>(nullptr);
        file->FileName = QStringLiteral("bench");
        QElapsedTimer timer;
        timer.start();
        if (!(file.get()->*load)(path)) std::abort();
        decode = std::min(decode, timer.nsecsElapsed() / 1e6);
    }
    size_t samples = 0;
    for (const size_t count : shape.Channels)
        samples += count;
    std::printf(
        "decode %s: %.2f ms, read and fill %.2f ms: ratio %.2f (bar 2) (%zu samples of %zu channels)\n",
        label, decode, baseline, decode / baseline, samples, shape.Channels.size());
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("090817AB.000"));
    const QString operation = dir.filePath(QStringLiteral("2017_08_09_06_00_00_1.vrk"));
    if (!dir.isValid() || !write(pack, packFile()) || !write(operation, operationFile())) {
        std::fprintf(stderr, "cannot write the benchmark files\n");
        return 1;
    }
    measure("51-30", pack, &TVrkFile::LoadPackFile);
    measure("51-40", operation, &TVrkFile::LoadOperationFile);
    return 0;
}
