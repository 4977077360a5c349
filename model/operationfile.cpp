// The newer recorder 51-40: operation files of a 16-byte header, a table of channel descriptors and
// time-stamped records of one 32-bit value per channel, all little-endian.

#include "tvrkfile.h"

#include "channelscale.h"
#include "cp1251.h"
#include "filereader.h"
#include "progress.h"
#include "vrkdatetime.h"
#include "vrkerror.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

// SSE2 is part of every x86-64 processor; elsewhere the plain loops decode alone.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VRK_OPERATION_SSE2 1
#endif

namespace {

struct OperationSignature {
    uint32_t Signature;
    uint8_t Kind;
};

constexpr OperationSignature Signatures[] = {
    {0xCCCCCCCCu, KindOperationCC},
    {0xCCCCCCCDu, KindOperationCD},
    {0xCCCCCCC4u, KindOperationC4},
};

constexpr qsizetype HeaderSize = 16;
constexpr qsizetype DescriptorSize = 256;
constexpr qsizetype NameOffset = 8;
constexpr qsizetype NameUnits = 116;
constexpr qsizetype UnitOffset = 240;
constexpr qsizetype UnitUnits = 8;
// Two unused bytes, the milliseconds of the day and the day number come before the value slots.
constexpr qsizetype RecordFixedSize = 12;
constexpr qsizetype StampTimeOffset = 2;
constexpr qsizetype StampDateOffset = 6;
constexpr qsizetype SlotsOffset = 10;
// A block's records and its decoded values stay in the second-level cache while they are worked
// on; the file is read in pieces of whole blocks of about 256 KiB.
constexpr uint32_t BlockRecords = 2048;
constexpr qsizetype PieceBytes = 256 * 1024;
// Records of which four slots' values are decoded at a time, 25 KiB of records of 22 channels.
constexpr uint32_t KernelRecords = 256;

uint32_t readUInt32(const uchar* at) {
    return qFromLittleEndian<uint32_t>(at);
}
int32_t readInt32(const uchar* at) {
    return qFromLittleEndian<int32_t>(at);
}

// A file that breaks the layout anywhere is refused as a whole, naming the file and what is wrong.
[[noreturn]] void refuse(const QString& path, const QString& reason) {
    throw VrkError(QStringLiteral("Файл \"%1\" не является файлом операций ВРК51-40 или повреждён: %2.")
                       .arg(QDir::toNativeSeparators(path), reason));
}

// The day of the records read last, whose date is worked out only when the day changes; 0, which
// is no valid day, until the first record has been read.
struct StampDay {
    int32_t Number = 0;
    stcVRKDATE Date;
};

// A record's time stamp: its date and its hour, minute and second. The hour, minute and second go
// as one store of four bytes into the times, the next time overwriting the fourth.
void readStamp(const uchar* record, size_t index, const QString& path, StampDay& day, uchar* time,
               stcVRKDATE& date) {
    const TTimeStamp stamp{readInt32(record + StampTimeOffset), readInt32(record + StampDateOffset)};
    if (!IsValidTimeStamp(stamp))
        refuse(path, QStringLiteral("недопустимая отметка времени в записи %1 (%2 мс, день %3)")
                         .arg(index + 1)
                         .arg(stamp.Time)
                         .arg(stamp.Date));
    if (stamp.Date != day.Number) {
        stcVRKTIME unused;
        TimeStampToDateAndTime(day.Date, unused, stamp);
        day.Number = stamp.Date;
    }
    date = day.Date;
    // The milliseconds lie within the day: unsigned, they divide by constants without a division.
    const uint32_t seconds = uint32_t(stamp.Time) / 1000;
    const uint32_t minutes = seconds / 60;
    qToLittleEndian<uint32_t>(minutes / 60 | (minutes % 60) << 8 | (seconds % 60) << 16, time);
}

#ifdef VRK_OPERATION_SSE2
// (x * multiplier) >> shift in each 32-bit lane, the product taken in 64 bits, as a compiler divides
// by a constant; shift is at least 32.
__m128i divideLanes(__m128i x, uint32_t multiplier, int shift) {
    const __m128i factor = _mm_set1_epi32(int(multiplier));
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(x, factor), shift);
    const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), factor), shift);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

__m128i times60(__m128i x) {
    return _mm_sub_epi32(_mm_slli_epi32(x, 6), _mm_slli_epi32(x, 2));
}
#endif

// The time stamps of a block's records into times and dates. Four records at a time while they are
// valid and of the day before; any other four go record by record.
void readStamps(const uchar* block, uint32_t count, qsizetype stride, uint32_t firstIndex,
                const QString& path, StampDay& day, stcVRKTIME* times, stcVRKDATE* dates) {
    auto* timeBytes = reinterpret_cast<uchar*>(times);
    uint32_t t = 0;
#ifdef VRK_OPERATION_SSE2
    static_assert(sizeof(stcVRKDATE) == 4);
    for (; t + 4 <= count; t += 4) {
        const uchar* at = block + qsizetype(t) * stride + StampTimeOffset;
        auto load8 = [](const uchar* from) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
        };
        const __m128i stamps01 = _mm_unpacklo_epi32(load8(at), load8(at + stride));
        const __m128i stamps23 = _mm_unpacklo_epi32(load8(at + 2 * stride), load8(at + 3 * stride));
        const __m128i ms = _mm_unpacklo_epi64(stamps01, stamps23);
        const __m128i days = _mm_unpackhi_epi64(stamps01, stamps23);
        const __m128i fit = _mm_and_si128(_mm_cmpgt_epi32(ms, _mm_set1_epi32(-1)),
                                          _mm_cmpgt_epi32(_mm_set1_epi32(MSecsPerDay), ms));
        if (day.Number < 1 ||
            _mm_movemask_epi8(_mm_and_si128(fit, _mm_cmpeq_epi32(days, _mm_set1_epi32(day.Number)))) !=
                0xFFFF) {
            for (uint32_t k = t; k < t + 4; ++k)
                readStamp(block + qsizetype(k) * stride, size_t(firstIndex) + k, path, day,
                          timeBytes + sizeof(stcVRKTIME) * k, dates[k]);
            continue;
        }
        int32_t date;
        std::memcpy(&date, &day.Date, sizeof date);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dates + t), _mm_set1_epi32(date));
        // Seconds, minutes and hours by the multipliers of 1000 and 60 of 32-bit division.
        const __m128i seconds = divideLanes(ms, 0x10624DD3u, 38);
        const __m128i minutes = divideLanes(seconds, 0x88888889u, 37);
        const __m128i hours = divideLanes(minutes, 0x88888889u, 37);
        const __m128i packed =
            _mm_or_si128(_mm_or_si128(hours, _mm_slli_epi32(_mm_sub_epi32(minutes, times60(hours)), 8)),
                         _mm_slli_epi32(_mm_sub_epi32(seconds, times60(minutes)), 16));
        // Lane by lane out of the register: a store of the whole and loads of its parts would wait
        // for the store to reach the cache.
        qToLittleEndian<uint32_t>(uint32_t(_mm_cvtsi128_si32(packed)), timeBytes + sizeof(stcVRKTIME) * t);
        qToLittleEndian<uint32_t>(uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(packed, 1))),
                                  timeBytes + sizeof(stcVRKTIME) * (t + 1));
        qToLittleEndian<uint32_t>(uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(packed, 2))),
                                  timeBytes + sizeof(stcVRKTIME) * (t + 2));
        qToLittleEndian<uint32_t>(uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(packed, 3))),
                                  timeBytes + sizeof(stcVRKTIME) * (t + 3));
    }
#endif
    for (; t < count; ++t)
        readStamp(block + qsizetype(t) * stride, size_t(firstIndex) + t, path, day,
                  timeBytes + sizeof(stcVRKTIME) * t, dates[t]);
}

// Channel j's values of the first count records at `block`, from value slot j, to out[j]; a channel
// of floating-point values has its scale in floatScales, any other 0.
void decodePlain(const uchar* block, uint32_t from, uint32_t count, qsizetype stride, uint32_t channelCount,
                 const int32_t* floatScales, int32_t* const* out) {
    for (uint32_t j = 0; j < channelCount; ++j) {
        const uchar* slot = block + SlotsOffset + 4 * qsizetype(j);
        int32_t* to = out[j];
        if (const int32_t scale = floatScales[j]) {
            for (uint32_t t = from; t < count; ++t)
                to[t] = ScaledSample(std::bit_cast<float>(readUInt32(slot + t * stride)), scale);
        } else {
            for (uint32_t t = from; t < count; ++t)
                to[t] = readInt32(slot + t * stride);
        }
    }
}

#ifdef VRK_OPERATION_SSE2
// A channel's values lie a record apart, which no compiler turns into vector loads; here four
// records' values of four slots are loaded at once and turned around in the registers, so that
// each store writes four values of one channel.

__m128i load(const uchar* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Four single-precision values times the scale, truncated toward zero, as ScaledSample takes them.
// The products are exact in double precision. The conversion gives the least 32-bit number for a
// product below the range, which is what it must give, and also for one above it and for a value
// that is not a number: those are held at the greatest number first, and not-a-number then becomes 0.
__m128i scaled4(__m128i bits, int32_t scale) {
    const __m128 values = _mm_castsi128_ps(bits);
    const __m128d scales = _mm_set1_pd(double(scale));
    const __m128d greatest = _mm_set1_pd(2147483647.0);
    auto convert = [&](__m128d two) {
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_mul_pd(two, scales), greatest));
    };
    const __m128i samples = _mm_unpacklo_epi64(convert(_mm_cvtps_pd(values)),
                                               convert(_mm_cvtps_pd(_mm_movehl_ps(values, values))));
    return _mm_andnot_si128(_mm_castps_si128(_mm_cmpunord_ps(values, values)), samples);
}
#endif

#ifdef VRK_OPERATION_SSE2
// Four slots' values of a run of records, a multiple of four, to their channels from t on. Which of
// the four are floating-point is a constant of the loop, one loop for each of the 16 ways.
template <int FloatMask>
void decodeFour(const uchar* at, qsizetype stride, uint32_t t, uint32_t end, const int32_t* floatScales,
                int32_t* const* out) {
    for (; t < end; t += 4) {
        const uchar* const record = at + qsizetype(t) * stride;
        const __m128i r0 = load(record), r1 = load(record + stride);
        const __m128i r2 = load(record + 2 * stride), r3 = load(record + 3 * stride);
        const __m128i low01 = _mm_unpacklo_epi32(r0, r1), high01 = _mm_unpackhi_epi32(r0, r1);
        const __m128i low23 = _mm_unpacklo_epi32(r2, r3), high23 = _mm_unpackhi_epi32(r2, r3);
        const __m128i columns[4] = {_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                                    _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
        for (int k = 0; k < 4; ++k) {
            const __m128i values = FloatMask >> k & 1 ? scaled4(columns[k], floatScales[k]) : columns[k];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[k] + t), values);
        }
    }
}

using DecodeFour = void (*)(const uchar*, qsizetype, uint32_t, uint32_t, const int32_t*, int32_t* const*);

template <int... FloatMasks>
constexpr std::array<DecodeFour, 16> decodersOfFour(std::integer_sequence<int, FloatMasks...>) {
    return {decodeFour<FloatMasks>...};
}

constexpr std::array<DecodeFour, 16> DecodersOfFour = decodersOfFour(std::make_integer_sequence<int, 16>{});
#endif

void decodeSlots(const uchar* block, uint32_t count, qsizetype stride, uint32_t channelCount,
                 const int32_t* floatScales, int32_t* const* out) {
    uint32_t done = 0;
#ifdef VRK_OPERATION_SSE2
    // Slots are taken four at a time, each four over a run of records that stays in the first-level
    // cache; with a count that is no multiple of four the last four overlap the ones before, whose
    // values are written twice, the same both times.
    if (channelCount >= 4) {
        done = count / 4 * 4;
        for (uint32_t runFirst = 0; runFirst < done; runFirst += KernelRecords) {
            const uint32_t runEnd = std::min(done, runFirst + KernelRecords);
            for (uint32_t j = 0; j < channelCount; j += 4) {
                const uint32_t first = std::min(j, channelCount - 4);
                int floatMask = 0;
                for (int k = 0; k < 4; ++k)
                    floatMask |= floatScales[first + k] ? 1 << k : 0;
                DecodersOfFour[size_t(floatMask)](block + SlotsOffset + 4 * qsizetype(first), stride,
                                                  runFirst, runEnd, floatScales + first, out + first);
            }
        }
    }
#endif
    decodePlain(block, done, count, stride, channelCount, floatScales, out);
}

// A UTF-16LE text of a fixed number of code units, ended by a 0 unit; false when no 0 unit ends it.
bool readFixedText(const uchar* at, qsizetype units, QString& text) {
    for (qsizetype i = 0; i < units; ++i) {
        if (qFromLittleEndian<char16_t>(at + 2 * i) != 0) continue;
        text.resize(i);
        for (qsizetype k = 0; k < i; ++k)
            text[k] = QChar(qFromLittleEndian<char16_t>(at + 2 * k));
        return true;
    }
    return false;
}

} // namespace

bool TVrkFile::LoadOperationFile(const QString& path) {
    FileReader reader(path);
    bool result = false;
    if (reader.Size() >= 4) {
        uchar start[4];
        reader.Read(start, 4);
        const uint32_t signature = readUInt32(start);
        for (const OperationSignature& known : Signatures) {
            if (known.Signature != signature) continue;
            Kind = known.Kind;
            try {
                result = ReadOperationBody(reader, path);
            } catch (...) {
                Progress::Hide();
                throw;
            }
            break;
        }
    }
    Progress::Hide();
    ParseStampName(path);
    return result;
}

bool TVrkFile::ReadOperationBody(FileReader& file, const QString& path) {
    // Everything is read into local lists first and handed to the recording only when the last
    // record has been read, so that a refused file leaves the recording as it was.
    if (file.Size() < HeaderSize) refuse(path, QStringLiteral("файл короче своего заголовка"));
    uchar header[HeaderSize];
    file.Seek(0);
    file.Read(header, HeaderSize);
    const uint32_t channelCount = readUInt32(header + 4);
    const uint32_t recordSize = readUInt32(header + 8);
    const uint32_t recordCount = readUInt32(header + 12);
    if (recordCount == 0) return false;
    if (recordSize < RecordFixedSize || (recordSize - RecordFixedSize) % 4 != 0)
        refuse(path, QStringLiteral("недопустимый размер записи (%1 байт)").arg(recordSize));
    const uint32_t slotCount = (recordSize - RecordFixedSize) / 4;
    if (channelCount > slotCount)
        refuse(path, QStringLiteral("каналов (%1) больше, чем значений в записи (%2)")
                         .arg(channelCount)
                         .arg(slotCount));
    // Counted in 64 bits, so that no header, however large its counts, can wrap the sums.
    const int64_t recordsStart = int64_t(HeaderSize) + int64_t(DescriptorSize) * slotCount;
    if (recordsStart > file.Size()) refuse(path, QStringLiteral("таблица каналов обрывается"));
    if (int64_t(recordCount) > (file.Size() - recordsStart) / int64_t(recordSize))
        refuse(path, QStringLiteral("записей (%1) больше, чем помещается в файле").arg(recordCount));

    // Only the channels' own descriptors are read; those of the further slots are passed over.
    std::vector<uchar> descriptors(size_t(DescriptorSize) * channelCount);
    file.Read(descriptors.data(), qint64(descriptors.size()));
    std::vector<std::unique_ptr<TVrkChannel>> channels;
    channels.reserve(channelCount);
    for (uint32_t j = 0; j < channelCount; ++j) {
        const uchar* descriptor = descriptors.data() + DescriptorSize * qsizetype(j);
        auto channel = std::make_unique<TVrkChannel>(this);
        channel->Id = readInt32(descriptor);
        channel->Type = readInt32(descriptor + 4);
        if (!readFixedText(descriptor + NameOffset, NameUnits, channel->Name))
            refuse(path, QStringLiteral("имя канала %1 не завершено нулём").arg(j + 1));
        if (!readFixedText(descriptor + UnitOffset, UnitUnits, channel->Unit))
            refuse(path, QStringLiteral("единица канала %1 не завершена нулём").arg(j + 1));
        channel->Scale = ChannelScale(channel->Type, channel->Id);
        channel->Samples.reserve(recordCount);
        channels.push_back(std::move(channel));
    }
    descriptors = {};

    std::vector<stcVRKTIME> times;
    std::vector<stcVRKDATE> dates;
    times.reserve(recordCount);
    dates.reserve(recordCount);
    std::vector<int32_t> floatScales(channelCount);
    for (uint32_t j = 0; j < channelCount; ++j)
        floatScales[j] = channels[j]->Type == FloatChannelType ? channels[j]->Scale : 0;

    // The records are read in pieces of whole blocks and each block is decoded while it is in the
    // cache: its time stamps first, then each channel's values of the block in one tight loop. The
    // arrays grow a block at a time, so that their fresh memory is written while it is in the cache.
    const qsizetype stride = qsizetype(recordSize);
    const uint32_t pieceRecords =
        uint32_t(std::max<qsizetype>(1, PieceBytes / stride / BlockRecords) * BlockRecords);
    const std::unique_ptr<uchar[]> piece(
        new uchar[size_t(std::min(recordCount, pieceRecords)) * size_t(stride)]);
    // One spare time takes the fourth byte that the last time's store writes.
    stcVRKTIME blockTimes[BlockRecords + 1];
    stcVRKDATE blockDates[BlockRecords];
    std::vector<int32_t*> out(channelCount);
    StampDay day;
    file.Seek(recordsStart);
    for (uint32_t pieceFirst = 0; pieceFirst < recordCount; pieceFirst += pieceRecords) {
        const uint32_t pieceCount = std::min(pieceRecords, recordCount - pieceFirst);
        file.Read(piece.get(), qint64(pieceCount) * stride);
        for (uint32_t blockFirst = 0; blockFirst < pieceCount; blockFirst += BlockRecords) {
            const uint32_t count = std::min<uint32_t>(BlockRecords, pieceCount - blockFirst);
            const uchar* block = piece.get() + qsizetype(blockFirst) * stride;
            readStamps(block, count, stride, pieceFirst + blockFirst, path, day, blockTimes, blockDates);
            times.insert(times.end(), blockTimes, blockTimes + count);
            dates.insert(dates.end(), blockDates, blockDates + count);
            // The arrays grow uncleared: decodeSlots writes every value of every channel of the block.
            for (uint32_t j = 0; j < channelCount; ++j) {
                SampleArray& samples = channels[j]->Samples;
                samples.resize(samples.size() + count);
                out[j] = samples.data() + samples.size() - count;
            }
            decodeSlots(block, count, stride, channelCount, floatScales.data(), out.data());
        }
    }

    for (auto& channel : channels)
        Channels.push_back(std::move(channel));
    Times = std::move(times);
    Dates = std::move(dates);
    return true;
}

void TVrkFile::ParseStampName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // An hour, minute or second that the name does not supply is 0.
    stcVRKTIME time;
    QString collected;
    int field = 0;
    for (qsizetype i = 0; i + 1 < name.size() && field < 6; ++i) {
        if (name[i] != QLatin1Char('_')) {
            collected += name[i];
            continue;
        }
        bool ok = false;
        const int number = collected.toInt(&ok, 10);
        const int value = ok ? number : 0;
        collected.clear();
        switch (field++) {
        case 0:
            Date.Year = uint16_t(value);
            break;
        case 1:
            Date.Month = uint8_t(value);
            break;
        case 2:
            Date.Day = uint8_t(value);
            break;
        case 3:
            time.Hour = uint8_t(value);
            break;
        case 4:
            time.Minute = uint8_t(value);
            break;
        default:
            time.Second = uint8_t(value);
            break;
        }
    }
    DisplayName =
        Cp1251::toUnicode(DateToText(Date, 1)) + QLatin1Char(' ') + Cp1251::toUnicode(TimeToText(&time));
}

bool TVrkFile::AppendFile(const QString& path) {
    auto piece = std::make_unique<TVrkFile>(nullptr);
    piece->LoadOperationFile(path);
    if (piece->Channels.size() != Channels.size() || piece->Times.empty()) return false;
    for (size_t i = 0; i < Channels.size(); ++i)
        if (!Channels[i] || !piece->Channels[i] || Channels[i]->Id != piece->Channels[i]->Id) return false;

    for (size_t i = 0; i < Channels.size(); ++i)
        Channels[i]->AppendSamples(*piece->Channels[i]);
    // A recording read from an archive or recorded live may hold fewer dates than samples; the
    // missing ones become the all-zero date, so the piece's dates land beside its own times.
    const size_t start = Times.size();
    Times.insert(Times.end(), piece->Times.begin(), piece->Times.end());
    Dates.resize(start);
    Dates.insert(Dates.end(), piece->Dates.begin(), piece->Dates.end());
    Dates.resize(Times.size());
    return true;
}

bool TVrkFile::LoadDatabaseFile(const QString&) {
    return false;
}
