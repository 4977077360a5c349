// The older recorder 51-30: headerless files of fixed-size big-endian records, one per sample.

#include "tvrkfile.h"

#include "cp1251.h"
#include "packchannels.h"
#include "progress.h"
#include "vrkdatetime.h"
#include "wholefile.h"

#include <QFileInfo>
#include <QtEndian>

#include <span>
#include <type_traits>

namespace {

// Where one record kind keeps its values: the 32-bit values at the given offsets go to the given
// channel ids, then a run of 16-bit values to the channels 2 onward.
struct PackLayout {
    uint8_t Marker;
    qsizetype RecordSize;
    std::span<const stcVRK_CHANNEL_DESC> Table;
    int Wide;
    qsizetype WideOffsets[4];
    int32_t WideIds[4];
    qsizetype NarrowOffset;
    int Narrow;
};

const PackLayout Layout40{KindPack40, 40, PackChannels16, 2, {4, 8}, {0, 1}, 12, 14};
const PackLayout Layout52{KindPack52, 52, PackChannels20, 4, {4, 8, 12, 16}, {0, 1, 18, 19}, 20, 16};

constexpr int ProgressStep = 100;
constexpr int BlockRecords = 512;

int32_t readInt32(const uchar* at) {
    return qFromBigEndian<int32_t>(at);
}
int32_t readInt16(const uchar* at) {
    return qFromBigEndian<int16_t>(at);
}

bool readRecords(TVrkFile& file, QByteArrayView bytes, const PackLayout& layout) {
    const qsizetype n = bytes.size() / layout.RecordSize;
    if (n < 1) return false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());

    qsizetype usedCount = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (data[i * layout.RecordSize] == layout.Marker) ++usedCount;

    // The values go to the channels made here, even should the recording hold older ones.
    const size_t first = file.Channels.size();
    for (const stcVRK_CHANNEL_DESC& row : layout.Table) {
        auto channel = std::make_unique<TVrkChannel>(&file);
        channel->Samples.resize(size_t(usedCount));
        channel->Name = Cp1251::toUnicode(row.Name);
        channel->Id = row.Id;
        channel->Scale = row.Scale;
        channel->Type = row.Type;
        file.Channels.push_back(std::move(channel));
    }
    file.Times.resize(size_t(usedCount));
    auto samplesOf = [&](int32_t id) { return file.Channels[first + size_t(id)]->Samples.data(); };
    int32_t* wide[4] = {};
    for (int f = 0; f < layout.Wide; ++f)
        wide[f] = samplesOf(layout.WideIds[f]);
    int32_t* narrow[16] = {};
    for (int f = 0; f < layout.Narrow; ++f)
        narrow[f] = samplesOf(2 + f);

    // The records are taken in blocks: the used ones of a block are found first, then each channel
    // gets its values of the block in one tight loop over memory that stays in the cache.
    const QString progressText = QStringLiteral("Открытие файла: ") + file.FileName;
    stcVRKTIME* times = file.Times.data();
    const uchar* used[BlockRecords];
    size_t k = 0;
    for (qsizetype i = 0; i < n;) {
        int count = 0;
        for (; i < n && count < BlockRecords; ++i) {
            const uchar* record = data + i * layout.RecordSize;
            if (record[0] != layout.Marker) continue;
            times[k + size_t(count)] = stcVRKTIME{record[1], record[2], record[3]};
            used[count++] = record;
            if (i % ProgressStep == 0) Progress::Show(progressText, 0, int(n), int(i));
        }
        for (int f = 0; f < layout.Wide; ++f) {
            int32_t* out = wide[f] + k;
            const qsizetype offset = layout.WideOffsets[f];
            for (int t = 0; t < count; ++t)
                out[t] = readInt32(used[t] + offset);
        }
        for (int f = 0; f < layout.Narrow; ++f) {
            int32_t* out = narrow[f] + k;
            const qsizetype offset = layout.NarrowOffset + 2 * f;
            for (int t = 0; t < count; ++t)
                out[t] = readInt16(used[t] + offset);
        }
        k += size_t(count);
    }
    return true;
}

} // namespace

bool TVrkFile::LoadPackFile(const QString& path) {
    const QByteArray bytes = ReadWholeFile(path);
    bool result = false;
    if (!bytes.isEmpty()) {
        Kind = uint8_t(bytes[0]);
        if (Kind == KindPack40) {
            result = ReadRecords40(bytes);
        } else if (Kind == KindPack52) {
            result = ReadRecords52(bytes);
            if (result) {
                AddSummedFlow(18);
                AddSummedFlow(19);
            }
        }
    }
    Progress::Hide();
    if (result) ParseDateName(path);
    return result;
}

bool TVrkFile::ReadRecords40(QByteArrayView file) {
    return readRecords(*this, file, Layout40);
}

bool TVrkFile::ReadRecords52(QByteArrayView file) {
    return readRecords(*this, file, Layout52);
}

void TVrkFile::AddSummedFlow(int32_t id) {
    int32_t newId;
    QString name;
    if (id == 18) {
        newId = 20;
        name = QStringLiteral("Суммарный расход 1, л");
    } else if (id == 19) {
        newId = 21;
        name = QStringLiteral("Суммарный расход 2, л");
    } else {
        return;
    }
    const TVrkChannel* source = ChannelById(id);
    if (!source || source->Scale == 0) return;

    auto channel = std::make_unique<TVrkChannel>(this);
    channel->Name = name;
    channel->Id = newId;
    channel->Scale = 1000;
    channel->Type = 3;
    const size_t count = source->Samples.size();
    channel->Samples.resize(count);

    // Each sample adds one second of flow (litres per minute over 60) in thousandths of a litre.
    // The product and the running sum wrap as 32-bit two's complement numbers, as the recorder's
    // own software computes them; unsigned arithmetic keeps the wrapping well defined.
    const QString progressText = QStringLiteral("Обработка данных расхода: ") + source->Name;
    const uint32_t scale = uint32_t(channel->Scale);
    const int32_t* flow = source->Samples.data();
    int32_t* summed = channel->Samples.data();
    // The flows' usual divider 10 is a constant of the loop, so that it divides without a division.
    // The older program paused 1 ms before each sample of positive flow; this pass does not: on a
    // recording of days it would hold the window for minutes, and it changes no value.
    auto sumUp = [&](auto sourceScale) {
        uint32_t sum = 0;
        for (size_t i = 0; i < count; ++i) {
            const int32_t product = int32_t(uint32_t(flow[i]) * scale);
            sum += uint32_t(product / 60 / sourceScale);
            summed[i] = int32_t(sum);
            if (i % ProgressStep == 0) Progress::Show(progressText, 0, int(count), int(i));
        }
    };
    if (source->Scale == 10)
        sumUp(std::integral_constant<int32_t, 10>{});
    else
        sumUp(source->Scale);
    Channels.push_back(std::move(channel));
}

void TVrkFile::ParseDateName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A name shorter than six characters counts its missing digits as 0, like any non-digit.
    auto digit = [&](qsizetype index) -> unsigned {
        if (index >= name.size()) return 0;
        const char16_t c = name[index].unicode();
        return c >= u'0' && c <= u'9' ? unsigned(c - u'0') : 0;
    };
    Date.Day = uint8_t(10 * digit(0) + digit(1));
    Date.Month = uint8_t(10 * digit(2) + digit(3));
    Date.Year = uint16_t(2000 + 10 * digit(4) + digit(5));
    const QString time =
        Times.empty() ? QStringLiteral("--:--:--") : Cp1251::toUnicode(TimeToText(&Times[0]));
    DisplayName = Cp1251::toUnicode(DateToText(Date, 1)) + QLatin1Char(' ') + time;
}
