/*
 * Reaches a recording's child lists by index, finds a channel by its id, compares start times, and
 * joins recordings into a group. All index lookups share itemAt, so every list answers alike: a
 * negative index raises VrkError, and an index at or past the end gives null. MergeIntoGroup
 * checks the incoming file fully before it touches the group. On the first member it copies that
 * member's header and channel layout. On every member it appends the times, dates and samples,
 * then takes the member over.
 */
#include "tvrkfile.h"

#include "vrkdatetime.h"
#include "vrkerror.h"

#include <algorithm>

namespace {

// With three items, index 2 gives the last one, 3 gives null, and -1 raises VrkError.
template <typename T> T* itemAt(const std::vector<std::unique_ptr<T>>& list, int index) {
    if (index < 0) throw VrkError(QStringLiteral("Индекс списка вне допустимого диапазона (%1).").arg(index));
    return size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

} // namespace

TVrkFile::TVrkFile(TVrkDoc* owner) : Owner(owner) {}

TVrkFile::~TVrkFile() {
    ClearChannels();
    ClearReportPages();
    ClearLabels();
    ClearSubFiles();
}

TVrkChannel* TVrkFile::GetChannel(int index) const {
    return itemAt(Channels, index);
}
TVrkReportPage* TVrkFile::GetReportPage(int index) const {
    return itemAt(ReportPages, index);
}
TVrkLabel* TVrkFile::GetLabel(int index) const {
    return itemAt(Labels, index);
}
TVrkFile* TVrkFile::GetSubFile(int index) const {
    return itemAt(SubFiles, index);
}

TVrkChannel* TVrkFile::ChannelById(int32_t id) const {
    for (const auto& channel : Channels)
        if (channel && channel->Id == id) return channel.get();
    return nullptr;
}

// The returned pointer points into Times and stays valid only until Times reallocates.
stcVRKTIME* TVrkFile::SampleTime(int index) {
    if (index < 0)
        throw VrkError(QStringLiteral("Индекс отсчёта вне допустимого диапазона (%1).").arg(index));
    return size_t(index) < Times.size() ? &Times[size_t(index)] : nullptr;
}

void TVrkFile::ClearChannels() {
    Channels.clear();
}
void TVrkFile::ClearReportPages() {
    ReportPages.clear();
}
void TVrkFile::ClearLabels() {
    Labels.clear();
}
void TVrkFile::ClearSubFiles() {
    SubFiles.clear();
}

int TVrkFile::CompareStart(const TVrkFile& other) const {
    // The comparison uses the recording's Date with its first sample time; the Dates list plays no
    // part.
    if (Times.empty() || other.Times.empty()) return 1;
    return CompareDateTime(Date, Times.front(), other.Date, other.Times.front());
}

bool TVrkFile::MergeIntoGroup(std::unique_ptr<TVrkFile>& entry) {
    TVrkFile* file = entry.get();
    // A file that would leave the group half changed is refused before anything changes: without
    // samples, of another kind than the first member, or with another number of channels.
    if (!file || file == this || file->Times.empty()) return false;
    if (!SubFiles.empty()) {
        if (SubFiles.front()->Kind != file->Kind) return false;
        if (file->Channels.size() != Channels.size()) return false;
    }
    for (const auto& channel : file->Channels)
        if (!channel || channel->Samples.size() < file->Times.size()) return false;

    // The first member sets the group's header and empties the group's samples. Channels are
    // copied without their samples, so later members are joined by position, not by id.
    if (SubFiles.empty()) {
        DisplayName = QStringLiteral("Группа_") + file->DisplayName;
        Master = file->Master;
        Team = file->Team;
        Well = file->Well;
        Pad = file->Pad;
        Prim = file->Prim;
        Date = file->Date;
        Times.clear();
        Dates.clear();
        ClearChannels();
        for (const auto& source : file->Channels) {
            auto channel = std::make_unique<TVrkChannel>(this);
            channel->Id = source->Id;
            channel->Name = source->Name;
            channel->Type = source->Type;
            channel->Unit = source->Unit;
            channel->Scale = source->Scale;
            channel->SpareFlag = source->SpareFlag;
            channel->SpareData1 = source->SpareData1;
            channel->SpareData2 = source->SpareData2;
            channel->Reserve = source->Reserve;
            Channels.push_back(std::move(channel));
        }
    }

    const size_t n = file->Times.size();
    // Earlier members may have come without dates; the group keeps one date per sample, zero where
    // a member gave none, as an archive reload gives them.
    Dates.resize(Times.size());
    Times.insert(Times.end(), file->Times.begin(), file->Times.end());
    const size_t datesGiven = std::min(n, file->Dates.size());
    Dates.insert(Dates.end(), file->Dates.begin(), file->Dates.begin() + ptrdiff_t(datesGiven));
    // Example: a group of 100 samples with 40 dates, joined by a member of 50 samples with 30
    // dates, ends with 150 of each; the gaps of 60 and 20 are filled with default dates.
    Dates.resize(Times.size());
    for (size_t i = 0; i < Channels.size(); ++i) {
        const auto& samples = file->Channels[i]->Samples;
        // Only the first n samples of each member channel are taken; any samples beyond the
        // member's sample times are dropped.
        Channels[i]->Samples.insert(Channels[i]->Samples.end(), samples.begin(),
                                    samples.begin() + ptrdiff_t(n));
    }

    SubFiles.push_back(std::move(entry));
    return true;
}
