// The newer recorder 51-40: operation files of a 16-byte header, a table of channel descriptors and
// time-stamped records of one 32-bit value per channel, all little-endian.

#include "tvrkfile.h"

#include "channelscale.h"
#include "cp1251.h"
#include "progress.h"
#include "vrkdatetime.h"
#include "vrkerror.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <bit>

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
constexpr uint32_t BlockRecords = 256;

uint32_t readUInt32(const uchar* at) {
    return qFromLittleEndian<uint32_t>(at);
}
int32_t readInt32(const uchar* at) {
    return qFromLittleEndian<int32_t>(at);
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

// A file that breaks the layout anywhere is refused as a whole, naming the file and what is wrong.
[[noreturn]] void refuse(const QString& path, const QString& reason) {
    throw VrkError(QStringLiteral("Файл \"%1\" не является файлом операций ВРК51-40 или повреждён: %2.")
                       .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

bool TVrkFile::LoadOperationFile(const QString& path) {
    const QByteArray bytes = ReadWholeFile(path);
    bool result = false;
    if (bytes.size() >= 4) {
        const uint32_t signature = readUInt32(reinterpret_cast<const uchar*>(bytes.constData()));
        for (const OperationSignature& known : Signatures) {
            if (known.Signature != signature) continue;
            Kind = known.Kind;
            try {
                result = ReadOperationBody(bytes, path);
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

bool TVrkFile::ReadOperationBody(QByteArrayView file, const QString& path) {
    // Everything is read into local lists first and handed to the recording only when the last
    // record has been read, so that a refused file leaves the recording as it was.
    if (file.size() < HeaderSize) refuse(path, QStringLiteral("файл короче своего заголовка"));
    const auto* data = reinterpret_cast<const uchar*>(file.data());
    const uint32_t channelCount = readUInt32(data + 4);
    const uint32_t recordSize = readUInt32(data + 8);
    const uint32_t recordCount = readUInt32(data + 12);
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
    if (recordsStart > file.size()) refuse(path, QStringLiteral("таблица каналов обрывается"));
    if (int64_t(recordCount) > (file.size() - recordsStart) / int64_t(recordSize))
        refuse(path, QStringLiteral("записей (%1) больше, чем помещается в файле").arg(recordCount));

    std::vector<std::unique_ptr<TVrkChannel>> channels;
    channels.reserve(channelCount);
    for (uint32_t j = 0; j < channelCount; ++j) {
        const uchar* descriptor = data + HeaderSize + DescriptorSize * qsizetype(j);
        auto channel = std::make_unique<TVrkChannel>(this);
        channel->Id = readInt32(descriptor);
        channel->Type = readInt32(descriptor + 4);
        if (!readFixedText(descriptor + NameOffset, NameUnits, channel->Name))
            refuse(path, QStringLiteral("имя канала %1 не завершено нулём").arg(j + 1));
        if (!readFixedText(descriptor + UnitOffset, UnitUnits, channel->Unit))
            refuse(path, QStringLiteral("единица канала %1 не завершена нулём").arg(j + 1));
        channel->Scale = ChannelScale(channel->Type, channel->Id);
        channel->Samples.resize(recordCount);
        channels.push_back(std::move(channel));
    }

    std::vector<stcVRKTIME> times(recordCount);
    std::vector<stcVRKDATE> dates(recordCount);
    std::vector<int32_t*> samples(channelCount);
    std::vector<int32_t> floatScales(channelCount);
    for (uint32_t j = 0; j < channelCount; ++j) {
        samples[j] = channels[j]->Samples.data();
        floatScales[j] = channels[j]->Type == FloatChannelType ? channels[j]->Scale : 0;
    }

    // The records are taken in blocks that stay in the cache: the time stamps of a block first, then
    // each channel's values of the block in one tight loop.
    const qsizetype stride = qsizetype(recordSize);
    TTimeStamp previous{-1, -1};
    stcVRKDATE previousDate;
    for (uint32_t begin = 0; begin < recordCount; begin += BlockRecords) {
        const uint32_t count = std::min<uint32_t>(BlockRecords, recordCount - begin);
        const uchar* block = data + recordsStart + int64_t(begin) * stride;
        for (uint32_t t = 0; t < count; ++t) {
            const uchar* record = block + t * stride;
            const TTimeStamp stamp{readInt32(record + StampTimeOffset), readInt32(record + StampDateOffset)};
            const size_t r = begin + t;
            if (!IsValidTimeStamp(stamp))
                refuse(path, QStringLiteral("недопустимая отметка времени в записи %1 (%2 мс, день %3)")
                                 .arg(r + 1)
                                 .arg(stamp.Time)
                                 .arg(stamp.Date));
            // Records follow each other within a day; its date is worked out once.
            if (stamp.Date == previous.Date) {
                dates[r] = previousDate;
                times[r] = stcVRKTIME{uint8_t(stamp.Time / 3600000), uint8_t(stamp.Time / 60000 % 60),
                                      uint8_t(stamp.Time / 1000 % 60)};
            } else {
                TimeStampToDateAndTime(dates[r], times[r], stamp);
                previous = stamp;
                previousDate = dates[r];
            }
        }
        for (uint32_t j = 0; j < channelCount; ++j) {
            const uchar* slot = block + SlotsOffset + 4 * qsizetype(j);
            int32_t* out = samples[j] + begin;
            if (const int32_t scale = floatScales[j]) {
                for (uint32_t t = 0; t < count; ++t)
                    out[t] = ScaledSample(std::bit_cast<float>(readUInt32(slot + t * stride)), scale);
            } else {
                for (uint32_t t = 0; t < count; ++t)
                    out[t] = readInt32(slot + t * stride);
            }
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
