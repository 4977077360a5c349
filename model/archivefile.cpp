// The archive file *.avrk: one zlib stream whose content is the document record, with every
// recording, channel, report page, label and repair written field by field, integers little-endian.
// The records' readers and writers, the loader, the saver and their progress live here together.

#include "archivethreads.h"
#include "arrayfiller.h"
#include "bytestream.h"
#include "paralleldeflater.h"
#include "progress.h"
#include "safesavefile.h"
#include "tvrkdoc.h"
#include "vrkerror.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr char Magic[] = "VRKARCHIVE_XVTA_KORVENT";
constexpr int32_t MagicLength = 23;

// zlib works through the file in blocks of this size, and progress is reported once per block.
constexpr qsizetype BlockSize = 64 * 1024;

// Groups nest their members' records inside their own. Real archives nest a level or two; a file that
// claims hundreds of levels is refused before the reader's recursion can exhaust the stack.
constexpr int MaxGroupDepth = 256;

// The smallest size of each record, with every text and reserve empty and every count 0: a count
// that promises more records than the rest of the content could hold is refused before anything is
// allocated for it.
constexpr int64_t MinRecordingBytes = 83;
constexpr int64_t MinChannelBytes = 66;
constexpr int64_t MinReportPageBytes = 46;
constexpr int64_t MinLabelBytes = 37;
constexpr int64_t MinRepairBytes = 48;
constexpr int64_t TimeBytes = 3;
constexpr int64_t SampleBytes = 4;
constexpr int64_t AxisViewBytes = 22;

// The operation under way and the size its progress runs to, shared by the loader or saver and
// TVrkDoc::ArchiveProgress; one archive is opened or saved at a time.
enum class ArchiveOperation { Opening, Saving };
ArchiveOperation progressOperation = ArchiveOperation::Opening;
qint64 progressTotal = 0;

// The progress window counts in int; a total beyond its range is scaled down.
int progressUnits(qint64 value) {
    int shift = 0;
    while ((progressTotal >> shift) > INT_MAX)
        ++shift;
    return int(value >> shift);
}

void readAxisViews(std::vector<stcAXISVIEW>& views, ByteReader& stream) {
    const int32_t count = StreamReadInt(stream);
    stream.requireCount(count, AxisViewBytes);
    const char* bytes = stream.take(qsizetype(count) * AxisViewBytes);
    views.resize(size_t(count));
    for (stcAXISVIEW& view : views) {
        std::memcpy(view.Spare.data(), bytes, 4);
        view.Min = qFromLittleEndian<double>(bytes + 4);
        view.Max = qFromLittleEndian<double>(bytes + 12);
        view.Visible = uint8_t(bytes[20]);
        view.Zoomed = uint8_t(bytes[21]);
        bytes += AxisViewBytes;
    }
}

void writeAxisViews(const std::vector<stcAXISVIEW>& views, ByteWriter& stream) {
    StreamWriteInt(int32_t(views.size()), stream);
    for (const stcAXISVIEW& view : views) {
        char bytes[AxisViewBytes];
        std::memcpy(bytes, view.Spare.data(), 4);
        qToLittleEndian<double>(view.Min, bytes + 4);
        qToLittleEndian<double>(view.Max, bytes + 12);
        bytes[20] = char(view.Visible);
        bytes[21] = char(view.Zoomed);
        stream.write(bytes, AxisViewBytes);
    }
}

// Each item joins its list before it is read, so that the arrays it hands on to be filled on other
// threads belong to the loaded lists, which outlive the filling, also when the reading fails.
template <typename T, typename OwnerType>
void readList(std::vector<std::unique_ptr<T>>& list, OwnerType* owner, int64_t minBytes, ByteReader& stream) {
    const int32_t count = StreamReadInt(stream);
    stream.requireCount(count, minBytes);
    list.clear();
    list.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        list.push_back(std::make_unique<T>(owner));
        list.back()->ReadFrom(stream);
    }
}

template <typename T> void writeList(const std::vector<std::unique_ptr<T>>& list, ByteWriter& stream) {
    StreamWriteInt(int32_t(list.size()), stream);
    for (const auto& item : list)
        item->WriteTo(stream);
}

[[noreturn]] void refuseDepth(const QString& path) {
    throw VrkError(QStringLiteral("Архив \"%1\" не может быть обработан: группы вложены глубже %2 уровней.")
                       .arg(path)
                       .arg(MaxGroupDepth));
}

void readRecording(TVrkFile& file, ByteReader& stream, int depth) {
    if (depth > MaxGroupDepth) refuseDepth(stream.sourceName());
    StreamReadText(file.DisplayName, stream);
    StreamReadText(file.FileName, stream);
    StreamReadText(file.CopyPath, stream);
    StreamReadText(file.Master, stream);
    StreamReadText(file.Team, stream);
    StreamReadText(file.Well, stream);
    StreamReadText(file.Pad, stream);
    StreamReadText(file.Prim, stream);
    StreamReadDate(file.Date, stream);
    file.UsedForWear = stream.readByte();
    file.Kind = stream.readByte();
    ReadReserve(file.Reserve, stream);

    const int32_t samples = StreamReadInt(stream);
    stream.requireCount(samples, TimeBytes);
    static_assert(sizeof(stcVRKTIME) == TimeBytes && sizeof(stcVRKDATE) == 4);
    stream.takeBlock(qsizetype(samples) * TimeBytes, qsizetype(samples) * (TimeBytes + 4),
                     [&file](const char* bytes, qsizetype size) {
                         file.Times.resize(size_t(size / TimeBytes));
                         if (size > 0) std::memcpy(file.Times.data(), bytes, size_t(size));
                         // The archive keeps no per-sample dates; every sample reads back with the
                         // zero date.
                         file.Dates.assign(file.Times.size(), stcVRKDATE{});
                     });

    readList(file.Channels, &file, MinChannelBytes, stream);
    readList(file.ReportPages, &file, MinReportPageBytes, stream);
    readList(file.Labels, &file, MinLabelBytes, stream);

    const int32_t members = StreamReadInt(stream);
    stream.requireCount(members, MinRecordingBytes);
    file.ClearSubFiles();
    file.SubFiles.reserve(size_t(members));
    for (int32_t i = 0; i < members; ++i) {
        // Members belong to the document, like their group.
        file.SubFiles.push_back(std::make_unique<TVrkFile>(file.Owner));
        readRecording(*file.SubFiles.back(), stream, depth + 1);
    }
    file.Modified = 0;
}

void writeRecording(TVrkFile& file, ByteWriter& stream) {
    StreamWriteText(file.DisplayName, stream);
    StreamWriteText(file.FileName, stream);
    StreamWriteText(file.CopyPath, stream);
    StreamWriteText(file.Master, stream);
    StreamWriteText(file.Team, stream);
    StreamWriteText(file.Well, stream);
    StreamWriteText(file.Pad, stream);
    StreamWriteText(file.Prim, stream);
    StreamWriteDate(file.Date, stream);
    stream.writeByte(file.UsedForWear);
    stream.writeByte(file.Kind);
    WriteReserve(file.Reserve, stream);

    StreamWriteInt(int32_t(file.Times.size()), stream);
    stream.write(file.Times.data(), qsizetype(file.Times.size()) * TimeBytes);

    writeList(file.Channels, stream);
    writeList(file.ReportPages, stream);
    writeList(file.Labels, stream);

    StreamWriteInt(int32_t(file.SubFiles.size()), stream);
    for (const auto& member : file.SubFiles)
        writeRecording(*member, stream);
    file.Modified = 0;
}

// Upper bounds of the records' sizes, so that the content is allocated once: a text never converts
// to more bytes than it has UTF-16 units. The walk also refuses a nesting of groups deeper than a
// load would accept, so that no archive is written that could not be opened again.
qsizetype textSize(const QString& text) {
    return 4 + text.size();
}
qsizetype textSize(const QByteArray& text) {
    return 4 + text.size();
}

qsizetype reserveSize(const stcVRKRESERVE& reserve) {
    return textSize(reserve.Text) + 4 + 4 + 8 + 1 + 4 + SampleBytes * qsizetype(reserve.Values.size());
}

qsizetype recordingSize(const TVrkFile& file, const QString& path, int depth) {
    if (depth > MaxGroupDepth) refuseDepth(path);
    qsizetype size = textSize(file.DisplayName) + textSize(file.FileName) + textSize(file.CopyPath) +
                     textSize(file.Master) + textSize(file.Team) + textSize(file.Well) + textSize(file.Pad) +
                     textSize(file.Prim) + 4 + 1 + 1 + reserveSize(file.Reserve);
    size += 4 + TimeBytes * qsizetype(file.Times.size());
    size += 4 + 4 + 4 + 4;
    for (const auto& channel : file.Channels)
        size += textSize(channel->Name) + textSize(channel->Unit) + 4 + 4 + 4 + 1 + 8 + 8 +
                reserveSize(channel->Reserve) + 4 + SampleBytes * qsizetype(channel->Samples.size());
    for (const auto& page : file.ReportPages)
        size += 4 + 4 + 1 + textSize(page->SpareText1) + textSize(page->SpareText2) + 4 +
                AxisViewBytes * qsizetype(page->AxisViews.size()) + reserveSize(page->Reserve);
    for (const auto& label : file.Labels)
        size += 4 + 4 + textSize(label->Text) + reserveSize(label->Reserve);
    for (const auto& member : file.SubFiles)
        size += recordingSize(*member, path, depth + 1);
    return size;
}

// The faults an inflater can find, as the user is told of them.
enum class InflateFault { CutShort, Damaged, BadCheck };

[[noreturn]] void failInflate(const QString& path, InflateFault fault) {
    static const QString reasons[] = {QStringLiteral("файл обрезан"), QStringLiteral("данные повреждены"),
                                      QStringLiteral("неверная контрольная сумма")};
    throw VrkError(QStringLiteral("Архив \"%1\" повреждён: ошибка распаковки (%2).")
                       .arg(QDir::toNativeSeparators(path), reasons[int(fault)]));
}

[[noreturn]] void failIsal(int code, const QString& path) {
    failInflate(path, code == ISAL_INCORRECT_CHECKSUM ? InflateFault::BadCheck : InflateFault::Damaged);
}

// The two header bytes by zlib's own rules for window bits 15, which refuse a raw deflate stream, a
// gzip stream, a window above 32 KiB and a preset dictionary: such a file is no archive of this program.
void checkZlibHeader(const uchar* header, const QString& path) {
    const bool zlib = (header[0] * 256 + header[1]) % 31 == 0 && (header[0] & 0x0F) == Z_DEFLATED &&
                      (header[0] >> 4) + 8 <= 15 && !(header[1] & 0x20);
    if (!zlib) throw VrkError(TVrkDoc::NotAnArchiveText(path));
}

// The content of an archive file, inflated once and only as far as the reader has asked, into a
// window that holds the field being read and what follows it: the recordings are made while the file
// is still being inflated, so the content is never held whole beside the recordings made from it.
// The window grows only when it is full of content, so a count can never make it larger than what
// the file really holds. A stream that is damaged, cut short or no zlib stream at all raises the
// error; one whose header is wrong does so before the first block's progress is shown. ISA-L's
// inflater does the work, several times as fast as zlib's, checking the Adler-32 at the end.
class ArchiveInput : public ByteReader::Source {
public:
    ArchiveInput(const TVrkDoc& doc, const QString& path)
        : Doc(doc), File(path), Path(path), State(std::make_unique<inflate_state>()) {
        if (!File.open(QIODevice::ReadOnly))
            throw VrkError(QStringLiteral("Не удаётся открыть файл \"%1\" для чтения.").arg(path));
        isal_inflate_init(State.get());
        State->crc_flag = ISAL_ZLIB;
        progressOperation = ArchiveOperation::Opening;
        progressTotal = File.size();
        Block.resize(BlockSize);
        Window.resize(4 * BlockSize);
    }
    ArchiveInput(const ArchiveInput&) = delete;
    ArchiveInput& operator=(const ArchiveInput&) = delete;

    void fill(ByteReader& reader, qsizetype count) override {
        qsizetype start = reader.position();
        if (start > 0 && start + count > Window.size()) {
            std::memmove(Window.data(), Window.constData() + start, size_t(Filled - start));
            Filled -= start;
            start = 0;
        }
        while (Filled - start < count && !StreamEnded) {
            if (Filled == Window.size()) Window.resize(Window.size() * 2);
            inflateStep();
        }
        reader.rebase(Window.constData(), Filled, start);
    }
    void fillBlock(QByteArrayView bytes, qsizetype touched,
                   const std::function<void(const char*, qsizetype)>& fill) override {
        Filler.Post(bytes, touched, fill);
    }
    bool ended() const { return StreamEnded; }

    // The content may go on after the last record; it is inflated and ignored, so that the stream's
    // end and its check are verified wherever in the file they lie. The reader is done with the window.
    void finish() {
        while (!StreamEnded) {
            Filled = 0;
            inflateStep();
        }
        Filler.Wait();
    }

private:
    void readBlock() {
        const qint64 got = File.read(Block.data(), BlockSize);
        if (got < 0) throw VrkError(QStringLiteral("Не удаётся прочитать файл \"%1\".").arg(Path));
        if (Read == 0) {
            if (got < 2) failInflate(Path, InflateFault::CutShort);
            checkZlibHeader(reinterpret_cast<const uchar*>(Block.constData()), Path);
        }
        InputEnded = got == 0;
        State->next_in = reinterpret_cast<uint8_t*>(Block.data());
        State->avail_in = uint32_t(got);
        Read += got;
    }

    void inflateStep() {
        if (State->avail_in == 0 && !InputEnded) readBlock();
        const uint32_t input = State->avail_in;
        State->next_out = reinterpret_cast<uint8_t*>(Window.data() + Filled);
        State->avail_out = uint32_t(std::min<qsizetype>(Window.size() - Filled, qsizetype(1) << 30));
        const uint32_t room = State->avail_out;
        const int code = isal_inflate(State.get());
        Filled += room - State->avail_out;
        if (code != ISAL_DECOMP_OK) failIsal(code, Path);
        StreamEnded = State->block_state == ISAL_BLOCK_FINISH;
        // With the whole file read, a step that yields nothing means the stream was cut short.
        if (!StreamEnded && State->avail_out == room && State->avail_in == input)
            failInflate(Path, InputEnded ? InflateFault::CutShort : InflateFault::Damaged);
        reportBlock();
    }

    // Once for each block used up, and at the stream's end for the part of the last block it took.
    void reportBlock() {
        const qint64 consumed = Read - State->avail_in;
        if ((State->avail_in == 0 || StreamEnded) && consumed > Reported) {
            Reported = consumed;
            Doc.ArchiveProgress(consumed);
        }
    }

    const TVrkDoc& Doc;
    QFile File;
    QString Path;
    std::unique_ptr<inflate_state> State;
    QByteArray Block;
    qint64 Read = 0;
    qint64 Reported = 0;
    QByteArray Window;
    qsizetype Filled = 0;
    bool InputEnded = false;
    bool StreamEnded = false;
    // Last, so that the fills under way end before anything they fill from goes.
    ArrayFiller Filler{ArchiveThreads::Count()};
};

// Everything a load reads, kept apart from the document until the whole content has been read.
struct LoadedArchive {
    int32_t Version = 1;
    QString TubeName;
    QString CopyFolder;
    QString SpareText;
    stcVRKRESERVE Reserve;
    std::vector<std::unique_ptr<TVrkFile>> Files;
    std::vector<std::unique_ptr<TVrkRepair>> Repairs;
};

// While the file is still being inflated its progress stands for the lists' too, so the texts follow
// each other as "Открытие", then the lists, without alternating.
bool readArchive(TVrkDoc* doc, const QString& path, LoadedArchive& loaded) {
    ArchiveInput in(*doc, path);
    ByteReader stream(&in, path);
    in.fill(stream, 4 + MagicLength);
    if (stream.remaining() < 4 + MagicLength || StreamReadInt(stream) != MagicLength ||
        std::memcmp(stream.take(MagicLength), Magic, MagicLength) != 0) {
        // Only an intact stream is another program's data; damage that reached the first bytes of
        // the content is found where the stream goes on, or at its check.
        in.finish();
        return false;
    }

    loaded.Version = StreamReadInt(stream);
    StreamReadText(loaded.TubeName, stream);
    StreamReadText(loaded.CopyFolder, stream);
    StreamReadText(loaded.SpareText, stream);
    ReadReserve(loaded.Reserve, stream);

    const int32_t fileCount = StreamReadInt(stream);
    stream.requireCount(fileCount, MinRecordingBytes);
    loaded.Files.reserve(size_t(fileCount));
    for (int32_t i = 0; i < fileCount; ++i) {
        loaded.Files.push_back(std::make_unique<TVrkFile>(doc));
        loaded.Files.back()->ReadFrom(stream);
        if (in.ended()) Progress::Show(QStringLiteral("Загрузка списка файлов"), 0, fileCount, i);
    }

    const int32_t repairCount = StreamReadInt(stream);
    stream.requireCount(repairCount, MinRepairBytes);
    loaded.Repairs.reserve(size_t(repairCount));
    for (int32_t i = 0; i < repairCount; ++i) {
        loaded.Repairs.push_back(std::make_unique<TVrkRepair>(doc));
        loaded.Repairs.back()->ReadFrom(stream);
        if (in.ended()) Progress::Show(QStringLiteral("Загрузка списка ремонтов"), 0, repairCount, i);
    }
    in.finish();
    return true;
}

// Hides the progress however the operation leaves.
struct ProgressHider {
    ~ProgressHider() { Progress::Hide(); }
};

// The stream goes to the file in blocks of 64 KiB; each whole block written reports how far into the
// content it reaches, in proportion within the piece it ends in.
class BlockWriter {
public:
    BlockWriter(const TVrkDoc& doc, SafeSaveFile& file, const QString& path)
        : Doc(doc), File(file), Path(path) {
        Block.resize(BlockSize);
    }

    void write(QByteArrayView bytes, qsizetype contentFrom, qsizetype contentTo) {
        for (qsizetype done = 0; done < bytes.size();) {
            const qsizetype part = std::min(bytes.size() - done, BlockSize - Used);
            std::memcpy(Block.data() + Used, bytes.data() + done, size_t(part));
            Used += part;
            done += part;
            if (Used < BlockSize) continue;
            writeOut();
            const qsizetype within = ((contentTo - contentFrom) * done + bytes.size() - 1) / bytes.size();
            Doc.ArchiveProgress(contentFrom + within);
        }
    }

    // The last block, shorter than the others, is written without a report of its own.
    void finish() {
        if (Used > 0) writeOut();
        if (!File.Commit()) fail();
    }

private:
    void writeOut() {
        if (File.write(Block.constData(), Used) != Used) fail();
        Used = 0;
    }
    [[noreturn]] void fail() const {
        throw VrkError(QStringLiteral("Не удаётся записать файл \"%1\".").arg(Path));
    }

    const TVrkDoc& Doc;
    SafeSaveFile& File;
    const QString& Path;
    QByteArray Block;
    qsizetype Used = 0;
};

void writeCompressed(const TVrkDoc& doc, const QByteArray& content, const QString& path) {
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw VrkError(QStringLiteral("Не удаётся создать файл \"%1\".").arg(path));
    progressOperation = ArchiveOperation::Saving;
    progressTotal = content.size();
    BlockWriter writer(doc, file, path);
    try {
        ParallelDeflater::Deflate(
            content, ArchiveThreads::Count(),
            [&](QByteArrayView bytes, qsizetype from, qsizetype to) { writer.write(bytes, from, to); });
    } catch (const std::bad_alloc&) {
        throw VrkError(QStringLiteral("Не удаётся сжать архив \"%1\": недостаточно памяти.").arg(path));
    }
    writer.finish();
}

} // namespace

QString TVrkDoc::NotAnArchiveText(const QString& path) {
    return QStringLiteral("Файл \"%1\" не является архивом программы ВРК Архив.")
        .arg(QDir::toNativeSeparators(path));
}

void TVrkDoc::ArchiveProgress(qint64 position) const {
    const QString text = progressOperation == ArchiveOperation::Opening ? QStringLiteral("Открытие")
                                                                        : QStringLiteral("Сохранение");
    Progress::Show(text, 0, progressUnits(progressTotal), progressUnits(position));
}

bool TVrkDoc::LoadFromFile(const QString& path) {
    ProgressHider hider;
    LoadedArchive loaded;
    if (!readArchive(this, path, loaded)) return false;
    Version = loaded.Version;
    TubeName = std::move(loaded.TubeName);
    CopyFolder = std::move(loaded.CopyFolder);
    SpareText = std::move(loaded.SpareText);
    Reserve = std::move(loaded.Reserve);
    Files = std::move(loaded.Files);
    Repairs = std::move(loaded.Repairs);
    FileName = path;
    Untitled = 0;
    Modified = 0;
    return true;
}

bool TVrkDoc::SaveToFile(const QString& path) {
    ProgressHider hider;
    ByteWriter stream;
    {
        qsizetype size = 4 + MagicLength + 4 + textSize(TubeName) + textSize(CopyFolder) +
                         textSize(SpareText) + reserveSize(Reserve) + 4 + 4;
        for (const auto& file : Files)
            size += recordingSize(*file, path, 0);
        for (const auto& repair : Repairs)
            size += 4 + 4 + 4 + 4 + 3 + textSize(repair->SpareText) + reserveSize(repair->Reserve);
        stream.reserveTouched(size, ArchiveThreads::Count());
    }
    StreamWriteInt(MagicLength, stream);
    stream.write(Magic, MagicLength);
    StreamWriteInt(Version, stream);
    StreamWriteText(TubeName, stream);
    StreamWriteText(CopyFolder, stream);
    StreamWriteText(SpareText, stream);
    WriteReserve(Reserve, stream);

    const int fileCount = int(Files.size());
    StreamWriteInt(fileCount, stream);
    for (int i = 0; i < fileCount; ++i) {
        Files[size_t(i)]->WriteTo(stream);
        Progress::Show(QStringLiteral("Сохранение списка файлов"), 0, fileCount, i);
    }
    const int repairCount = int(Repairs.size());
    StreamWriteInt(repairCount, stream);
    for (int i = 0; i < repairCount; ++i) {
        Repairs[size_t(i)]->WriteTo(stream);
        Progress::Show(QStringLiteral("Сохранение списка ремонтов"), 0, repairCount, i);
    }

    writeCompressed(*this, stream.data(), path);
    FileName = path;
    Untitled = 0;
    Modified = 0;
    return true;
}

void TVrkFile::ReadFrom(ByteReader& stream) {
    readRecording(*this, stream, 0);
}

void TVrkFile::WriteTo(ByteWriter& stream) {
    writeRecording(*this, stream);
}

void TVrkChannel::ReadFrom(ByteReader& stream) {
    StreamReadText(Name, stream);
    StreamReadText(Unit, stream);
    Id = StreamReadInt(stream);
    Scale = StreamReadInt(stream);
    Type = StreamReadInt(stream);
    SpareFlag = stream.readByte();
    stream.read(SpareData1.data(), qsizetype(SpareData1.size()));
    stream.read(SpareData2.data(), qsizetype(SpareData2.size()));
    ReadReserve(Reserve, stream);
    stream.readInt32Block(Samples, StreamReadInt(stream));
}

void TVrkChannel::WriteTo(ByteWriter& stream) const {
    StreamWriteText(Name, stream);
    StreamWriteText(Unit, stream);
    StreamWriteInt(Id, stream);
    StreamWriteInt(Scale, stream);
    StreamWriteInt(Type, stream);
    stream.writeByte(SpareFlag);
    stream.write(SpareData1.data(), qsizetype(SpareData1.size()));
    stream.write(SpareData2.data(), qsizetype(SpareData2.size()));
    WriteReserve(Reserve, stream);
    StreamWriteInt(int32_t(Samples.size()), stream);
    stream.writeInt32Block(Samples.data(), qsizetype(Samples.size()));
}

void TVrkReportPage::ReadFrom(ByteReader& stream) {
    XMin = StreamReadInt(stream);
    XMax = StreamReadInt(stream);
    XZoomed = stream.readByte();
    StreamReadAnsi(SpareText1, stream);
    StreamReadAnsi(SpareText2, stream);
    readAxisViews(AxisViews, stream);
    ReadReserve(Reserve, stream);
}

void TVrkReportPage::WriteTo(ByteWriter& stream) const {
    StreamWriteInt(XMin, stream);
    StreamWriteInt(XMax, stream);
    stream.writeByte(XZoomed);
    StreamWriteAnsi(SpareText1, stream);
    StreamWriteAnsi(SpareText2, stream);
    writeAxisViews(AxisViews, stream);
    WriteReserve(Reserve, stream);
}

void TVrkLabel::ReadFrom(ByteReader& stream) {
    Value1 = StreamReadInt(stream);
    Value2 = StreamReadInt(stream);
    StreamReadAnsi(Text, stream);
    ReadReserve(Reserve, stream);
}

void TVrkLabel::WriteTo(ByteWriter& stream) const {
    StreamWriteInt(Value1, stream);
    StreamWriteInt(Value2, stream);
    StreamWriteAnsi(Text, stream);
    WriteReserve(Reserve, stream);
}

void TVrkRepair::ReadFrom(ByteReader& stream) {
    Start = StreamReadInt(stream);
    Stop = StreamReadInt(stream);
    SpareValue = StreamReadInt(stream);
    StreamReadDate(Date, stream);
    StreamReadTime(Time, stream);
    StreamReadAnsi(SpareText, stream);
    ReadReserve(Reserve, stream);
}

void TVrkRepair::WriteTo(ByteWriter& stream) const {
    StreamWriteInt(Start, stream);
    StreamWriteInt(Stop, stream);
    StreamWriteInt(SpareValue, stream);
    StreamWriteDate(Date, stream);
    StreamWriteTime(Time, stream);
    StreamWriteAnsi(SpareText, stream);
    WriteReserve(Reserve, stream);
}
