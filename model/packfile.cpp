// The older recorder 51-30: headerless files of fixed-size big-endian records, one per sample.

#include "tvrkfile.h"

#include "cp1251.h"
#include "filereader.h"
#include "packchannels.h"
#include "progress.h"
#include "vrkdatetime.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

// SSE2 is part of every x86-64 processor; elsewhere the plain loops decode alone.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VRK_PACK_SSE2 1
#endif

namespace {

// Where one record kind keeps its values: after the marker and the time, the 32-bit values of the
// channels WideIds, then a run of 16-bit values of the channels 2 onward.
struct PackLayout {
    uint8_t Marker;
    qsizetype RecordSize;
    int Wide;
    int32_t WideIds[4];
    qsizetype NarrowOffset;
    int Narrow;
};

constexpr qsizetype WideOffset = 4;
constexpr PackLayout Layout40{KindPack40, 40, 2, {0, 1}, 12, 14};
constexpr PackLayout Layout52{KindPack52, 52, 4, {0, 1, 18, 19}, 20, 16};

constexpr int ProgressStep = 100;
// A block's records and the values decoded from them (20 channels of 2048 values, 160 KiB) stay in
// the second-level cache while they are worked on; the file is read in pieces of whole blocks of
// about 256 KiB, large enough that the system calls cost next to nothing.
constexpr int BlockRecords = 2048;
constexpr qsizetype PieceBytes = 256 * 1024;
constexpr int TableRowsMax = 20;
// Thousandths of a litre.
constexpr int32_t SummedScale = 1000;

// Where a block's values go, channel by channel, indexed by channel id.
struct BlockValues {
    int32_t* Channel[TableRowsMax];
};

template <const PackLayout& L> void decodePlain(const uchar* records, int from, int count, BlockValues& out) {
    for (int f = 0; f < L.Wide; ++f) {
        int32_t* to = out.Channel[L.WideIds[f]];
        for (int t = from; t < count; ++t)
            to[t] = qFromBigEndian<int32_t>(records + t * L.RecordSize + WideOffset + 4 * f);
    }
    for (int f = 0; f < L.Narrow; ++f) {
        int32_t* to = out.Channel[2 + f];
        for (int t = from; t < count; ++t)
            to[t] = qFromBigEndian<int16_t>(records + t * L.RecordSize + L.NarrowOffset + 2 * f);
    }
}

#ifdef VRK_PACK_SSE2
// A channel's values lie a record apart, which no compiler turns into vector loads; here eight
// records at a time are loaded whole and turned around in the registers, so that each store writes
// four values of one channel.

__m128i load(const uchar* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void store(int32_t* at, __m128i values) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), values);
}

// A big-endian 16-bit value doubled into both halves of a 32-bit lane: shifted up by a byte, its low
// byte lies on top of its high byte, and the shift back down spreads the sign.
__m128i widenBigEndian16(__m128i doubled) {
    return _mm_srai_epi32(_mm_slli_epi32(doubled, 8), 16);
}

__m128i swapBytes32(__m128i values) {
    const __m128i halves = _mm_shufflehi_epi16(_mm_shufflelo_epi16(values, 0xB1), 0xB1);
    return _mm_or_si128(_mm_slli_epi16(halves, 8), _mm_srli_epi16(halves, 8));
}

// Four records' eight 16-bit values at `at`: two rounds of interleaving leave each vector with two
// channels of the four records.
template <qsizetype RecordSize> void interleave16(const uchar* at, __m128i pairs[4]) {
    const __m128i r0 = load(at), r1 = load(at + RecordSize);
    const __m128i r2 = load(at + 2 * RecordSize), r3 = load(at + 3 * RecordSize);
    const __m128i low01 = _mm_unpacklo_epi16(r0, r1), high01 = _mm_unpackhi_epi16(r0, r1);
    const __m128i low23 = _mm_unpacklo_epi16(r2, r3), high23 = _mm_unpackhi_epi16(r2, r3);
    pairs[0] = _mm_unpacklo_epi32(low01, low23);
    pairs[1] = _mm_unpackhi_epi32(low01, low23);
    pairs[2] = _mm_unpacklo_epi32(high01, high23);
    pairs[3] = _mm_unpackhi_epi32(high01, high23);
}

// Eight consecutive 16-bit values of eight records, to the channels first to first + 7 at t.
template <qsizetype RecordSize> void narrow8(const uchar* at, BlockValues& out, int first, int t) {
    __m128i front[4], back[4];
    interleave16<RecordSize>(at, front);
    interleave16<RecordSize>(at + 4 * RecordSize, back);
    for (int k = 0; k < 4; ++k) {
        store(out.Channel[first + 2 * k] + t, widenBigEndian16(_mm_unpacklo_epi16(front[k], front[k])));
        store(out.Channel[first + 2 * k] + t + 4, widenBigEndian16(_mm_unpacklo_epi16(back[k], back[k])));
        store(out.Channel[first + 2 * k + 1] + t, widenBigEndian16(_mm_unpackhi_epi16(front[k], front[k])));
        store(out.Channel[first + 2 * k + 1] + t + 4, widenBigEndian16(_mm_unpackhi_epi16(back[k], back[k])));
    }
}

// The 32-bit values of four records, to their channels at t.
template <const PackLayout& L> void wide4(const uchar* at, BlockValues& out, int t) {
    constexpr qsizetype S = L.RecordSize;
    if constexpr (L.Wide == 4) {
        const __m128i r0 = load(at), r1 = load(at + S), r2 = load(at + 2 * S), r3 = load(at + 3 * S);
        const __m128i low01 = _mm_unpacklo_epi32(r0, r1), high01 = _mm_unpackhi_epi32(r0, r1);
        const __m128i low23 = _mm_unpacklo_epi32(r2, r3), high23 = _mm_unpackhi_epi32(r2, r3);
        store(out.Channel[L.WideIds[0]] + t, swapBytes32(_mm_unpacklo_epi64(low01, low23)));
        store(out.Channel[L.WideIds[1]] + t, swapBytes32(_mm_unpackhi_epi64(low01, low23)));
        store(out.Channel[L.WideIds[2]] + t, swapBytes32(_mm_unpacklo_epi64(high01, high23)));
        store(out.Channel[L.WideIds[3]] + t, swapBytes32(_mm_unpackhi_epi64(high01, high23)));
    } else {
        static_assert(L.Wide == 2);
        auto load8 = [](const uchar* from) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
        };
        const __m128i low01 = _mm_unpacklo_epi32(load8(at), load8(at + S));
        const __m128i low23 = _mm_unpacklo_epi32(load8(at + 2 * S), load8(at + 3 * S));
        store(out.Channel[L.WideIds[0]] + t, swapBytes32(_mm_unpacklo_epi64(low01, low23)));
        store(out.Channel[L.WideIds[1]] + t, swapBytes32(_mm_unpackhi_epi64(low01, low23)));
    }
}
#endif

// The first count records at `records`, all of them used, into their channels' values.
template <const PackLayout& L> void decodeBlock(const uchar* records, int count, BlockValues& out) {
    int t = 0;
#ifdef VRK_PACK_SSE2
    // The run of 14 or 16 values is taken as two overlapping runs of eight; the overlap is written
    // twice with the same values.
    constexpr qsizetype secondRun = L.NarrowOffset + 2 * (L.Narrow - 8);
    for (; t + 8 <= count; t += 8) {
        const uchar* at = records + t * L.RecordSize;
        wide4<L>(at + WideOffset, out, t);
        wide4<L>(at + 4 * L.RecordSize + WideOffset, out, t + 4);
        narrow8<L.RecordSize>(at + L.NarrowOffset, out, 2, t);
        narrow8<L.RecordSize>(at + secondRun, out, 2 + L.Narrow - 8, t);
    }
#endif
    decodePlain<L>(records, t, count, out);
}

template <const PackLayout& L, size_t Rows>
bool readRecords(TVrkFile& file, FileReader& reader, const std::array<stcVRK_CHANNEL_DESC, Rows>& table) {
    static_assert(Rows == size_t(2 + L.Narrow + (L.Wide - 2)) && Rows <= TableRowsMax);
    const qint64 n = reader.Size() / L.RecordSize;
    if (n < 1) return false;

    // Which records are used is known only once each has been read, so every array is made ready
    // for all of them and filled in one pass; what a file with skipped records leaves unused is
    // handed back at the end.
    std::vector<std::unique_ptr<TVrkChannel>> channels;
    for (const stcVRK_CHANNEL_DESC& row : table) {
        auto channel = std::make_unique<TVrkChannel>(&file);
        channel->Samples.reserve(size_t(n));
        channel->Name = Cp1251::toUnicode(row.Name);
        channel->Id = row.Id;
        channel->Scale = row.Scale;
        channel->Type = row.Type;
        channels.push_back(std::move(channel));
    }
    std::vector<stcVRKTIME> times;
    times.reserve(size_t(n));

    const QString progressText = QStringLiteral("Открытие файла: ") + file.FileName;
    constexpr qint64 pieceRecords = PieceBytes / L.RecordSize / BlockRecords * BlockRecords;
    const qint64 pieceSize = std::min(n, pieceRecords) * L.RecordSize;
    const std::unique_ptr<uchar[]> piece(new uchar[size_t(pieceSize)]);
    // One spare time takes the fourth byte that the last time's store writes.
    stcVRKTIME blockTimes[BlockRecords + 1];
    reader.Seek(0);
    for (qint64 pieceFirst = 0; pieceFirst < n; pieceFirst += pieceRecords) {
        const qint64 pieceCount = std::min(pieceRecords, n - pieceFirst);
        reader.Read(piece.get(), pieceCount * L.RecordSize);
        for (qint64 blockFirst = 0; blockFirst < pieceCount; blockFirst += BlockRecords) {
            uchar* block = piece.get() + blockFirst * L.RecordSize;
            const int count = int(std::min<qint64>(BlockRecords, pieceCount - blockFirst));
            const qint64 i = pieceFirst + blockFirst;
            // The marker and the time of a record are its first four bytes: one load gives both,
            // and one store of four bytes per record writes each time, the next one overwriting the
            // spare fourth byte.
            int used = 0;
            uint32_t otherMarkers = 0;
            auto* timeBytes = reinterpret_cast<uchar*>(blockTimes);
            for (int t = 0; t < count; ++t) {
                const uint32_t head = qFromLittleEndian<uint32_t>(block + t * L.RecordSize);
                otherMarkers |= (head ^ L.Marker) & 0xFF;
                qToLittleEndian<uint32_t>(head >> 8, timeBytes + sizeof(stcVRKTIME) * size_t(t));
            }
            if (otherMarkers == 0) {
                used = count;
                for (qint64 at = (i + ProgressStep - 1) / ProgressStep * ProgressStep; at < i + count;
                     at += ProgressStep)
                    Progress::Show(progressText, 0, int(n), int(at));
            } else {
                // Records of another kind are dropped, the used ones after them moved up to close
                // the gap; a report falls only on a used record.
                for (int t = 0; t < count; ++t) {
                    const uchar* record = block + t * L.RecordSize;
                    if (record[0] != L.Marker) continue;
                    std::memcpy(&blockTimes[used], record + 1, sizeof(stcVRKTIME));
                    if ((i + t) % ProgressStep == 0) Progress::Show(progressText, 0, int(n), int(i + t));
                    if (used != t) std::memcpy(block + used * L.RecordSize, record, size_t(L.RecordSize));
                    ++used;
                }
            }
            // The arrays grow uncleared: decodeBlock writes every value of every channel of the block.
            BlockValues out{};
            for (size_t c = 0; c < channels.size(); ++c) {
                SampleArray& samples = channels[c]->Samples;
                samples.resize(samples.size() + size_t(used));
                out.Channel[c] = samples.data() + samples.size() - used;
            }
            decodeBlock<L>(block, used, out);
            times.insert(times.end(), blockTimes, blockTimes + used);
        }
    }
    if (qint64(times.size()) < n) {
        times.shrink_to_fit();
        for (auto& channel : channels)
            channel->Samples.shrink_to_fit();
    }

    // The values go to the channels made here, even should the recording hold older ones.
    for (auto& channel : channels)
        file.Channels.push_back(std::move(channel));
    file.Times = std::move(times);
    return true;
}

// The divider of the flow channels 18 and 19.
constexpr int32_t FlowScale = 10;

// One second's flow in thousandths of a litre: litres per minute times 1000, over 60, over the flow
// channel's divider. The product and the running sum wrap as 32-bit two's complement numbers, as the
// recorder's own software computes them; unsigned arithmetic keeps the wrapping well defined.
template <typename Scale> int32_t flowIncrement(int32_t flow, Scale sourceScale) {
    return int32_t(uint32_t(flow) * uint32_t(SummedScale)) / 60 / sourceScale;
}

#ifdef VRK_PACK_SSE2
// Four flows of divider 10 times 1000, wrapping: SSE2 has no 32-bit multiply, and 1000 is
// 1024 - 16 - 8.
__m128i times1000(__m128i flows) {
    return _mm_sub_epi32(_mm_slli_epi32(flows, 10),
                         _mm_add_epi32(_mm_slli_epi32(flows, 4), _mm_slli_epi32(flows, 3)));
}

// Four products over 600, truncated toward zero, which is over 60 and then over 10. As a compiler
// divides by a constant: the high half of the product with 0x1B4E81B5 (2^38 / 600, rounded up),
// shifted down by 6 more bits, plus 1 for a negative number. SSE2 multiplies only unsigned, so the
// signed high half is the unsigned one less the multiplier where the number is negative.
__m128i over600(__m128i products) {
    const __m128i multiplier = _mm_set1_epi32(0x1B4E81B5);
    const __m128i even = _mm_mul_epu32(products, multiplier);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(products, 32), multiplier);
    const __m128i high =
        _mm_or_si128(_mm_srli_epi64(even, 32), _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
    const __m128i signs = _mm_srai_epi32(products, 31);
    const __m128i signedHigh = _mm_sub_epi32(high, _mm_and_si128(signs, multiplier));
    return _mm_sub_epi32(_mm_srai_epi32(signedHigh, 6), signs);
}

// The running sums of four increments after the sum in every lane of carry.
__m128i runningSums(__m128i increments, __m128i carry) {
    increments = _mm_add_epi32(increments, _mm_slli_si128(increments, 4));
    increments = _mm_add_epi32(increments, _mm_slli_si128(increments, 8));
    return _mm_add_epi32(increments, carry);
}
#endif

// The running sum of the flows' increments, with a progress report every 100 samples. The usual
// divider 10 comes as a constant, so that the increments divide without a division, four at a time
// where the processor has vectors.
template <typename Scale>
void sumFlows(const SampleArray& flows, Scale sourceScale, const QString& progressText,
              SampleArray& summed) {
    const size_t count = flows.size();
    const int32_t* flow = flows.data();
    summed.reserve(count);
    uint32_t sum = 0;
    // The sums grow a block at a time, uncleared, and every one is written in place below.
    for (size_t blockFirst = 0; blockFirst < count; blockFirst += BlockRecords) {
        const size_t blockEnd = std::min<size_t>(count, blockFirst + BlockRecords);
        summed.resize(blockEnd);
        int32_t* to = summed.data();
        for (size_t first = blockFirst; first < blockEnd; first += ProgressStep) {
            Progress::Show(progressText, 0, int(count), int(first));
            const size_t end = std::min<size_t>(blockEnd, first + ProgressStep);
            size_t i = first;
#ifdef VRK_PACK_SSE2
            if constexpr (!std::is_same_v<Scale, int32_t>) {
                static_assert(Scale::value == 10);
                __m128i carry = _mm_set1_epi32(int(sum));
                for (; i + 4 <= end; i += 4) {
                    const __m128i flows4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flow + i));
                    const __m128i sums = runningSums(over600(times1000(flows4)), carry);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), sums);
                    carry = _mm_shuffle_epi32(sums, 0xFF);
                }
                sum = uint32_t(_mm_cvtsi128_si32(carry));
            }
#endif
            for (; i < end; ++i)
                to[i] = int32_t(sum += uint32_t(flowIncrement(flow[i], sourceScale)));
        }
    }
}

} // namespace

bool TVrkFile::LoadPackFile(const QString& path) {
    FileReader reader(path);
    const uint8_t previousKind = Kind;
    bool result = false;
    try {
        if (reader.Size() > 0) {
            uchar marker;
            reader.Read(&marker, 1);
            Kind = marker;
            if (Kind == KindPack40) {
                result = ReadRecords40(reader);
            } else if (Kind == KindPack52) {
                result = ReadRecords52(reader);
                if (result) {
                    AddSummedFlow(18);
                    AddSummedFlow(19);
                }
            }
        }
    } catch (...) {
        // A file that fails while it is read leaves the recording as it was.
        Kind = previousKind;
        Progress::Hide();
        throw;
    }
    Progress::Hide();
    if (result) ParseDateName(path);
    return result;
}

bool TVrkFile::ReadRecords40(FileReader& file) {
    return readRecords<Layout40>(*this, file, PackChannels16);
}

bool TVrkFile::ReadRecords52(FileReader& file) {
    return readRecords<Layout52>(*this, file, PackChannels20);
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
    channel->Scale = SummedScale;
    channel->Type = 3;

    // The older program paused 1 ms before each sample of positive flow; this pass does not: on a
    // recording of days it would hold the window for minutes, and it changes no value.
    const QString progressText = QStringLiteral("Обработка данных расхода: ") + source->Name;
    if (source->Scale == FlowScale)
        sumFlows(source->Samples, std::integral_constant<int32_t, FlowScale>{}, progressText,
                 channel->Samples);
    else
        sumFlows(source->Samples, source->Scale, progressText, channel->Samples);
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
