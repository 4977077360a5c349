/*
 * Builds recordings in memory for the view tests. AddRecording gives a new TVrkFile a date, one
 * time stamp per sample from TimeOf and a TVrkChannel per Channel description, then moves it into
 * the document's Files and returns a raw pointer to it. AddRamps is AddRecording with channels
 * made by Ramp. AddPage hangs a report page on an existing file in the same way. The returned
 * pointers stay valid for as long as the document or file owns the entries.
 */
#include "recordingfixture.h"

#include "tvrkdoc.h"
#include "tvrkfile.h"

#include <memory>

namespace RecordingFixture {

stcVRKTIME TimeOf(int k) {
    // Seconds are counted from 08:05:09 (29109 s), so k = 51 gives 08:06:00; hours wrap at 24, so
    // k = 57291 gives 00:00:00.
    const int second = 8 * 3600 + 5 * 60 + 9 + k;
    return stcVRKTIME{uint8_t(second / 3600 % 24), uint8_t(second / 60 % 60), uint8_t(second % 60)};
}

std::vector<int32_t> Ramp(int count, int32_t from, int32_t step) {
    std::vector<int32_t> values(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        values[size_t(k)] = from + k * step;
    return values;
}

TVrkFile* AddRecording(TVrkDoc& doc, int samples, const std::vector<Channel>& channels,
                       const QString& displayName) {
    // The file and each channel are created with their parent pointer before being moved into the
    // owning list.
    auto file = std::make_unique<TVrkFile>(&doc);
    file->DisplayName = displayName;
    file->Date = stcVRKDATE{2017, 8, 9};
    for (int k = 0; k < samples; ++k)
        file->Times.push_back(TimeOf(k));
    for (const Channel& fixture : channels) {
        auto channel = std::make_unique<TVrkChannel>(file.get());
        channel->Name = fixture.Name;
        channel->Unit = fixture.Unit;
        channel->Scale = fixture.Scale;
        channel->Samples.assign(fixture.Samples.begin(), fixture.Samples.end());
        file->Channels.push_back(std::move(channel));
    }
    doc.Files.push_back(std::move(file));
    return doc.Files.back().get();
}

TVrkFile* AddRamps(TVrkDoc& doc, int samples, int count) {
    std::vector<Channel> channels;
    for (int c = 0; c < count; ++c)
        channels.push_back(
            {QStringLiteral("Канал %1").arg(c + 1), QStringLiteral("ед"), 1, Ramp(samples, 100 * c, c + 1)});
    return AddRecording(doc, samples, channels);
}

TVrkReportPage* AddPage(TVrkFile& file, int32_t xMin, int32_t xMax,
                        const std::vector<std::pair<double, double>>& visibleRanges) {
    auto page = std::make_unique<TVrkReportPage>(&file);
    page->XMin = xMin;
    page->XMax = xMax;
    page->XZoomed = 1;
    for (const auto& [min, max] : visibleRanges) {
        stcAXISVIEW view;
        view.Min = min;
        view.Max = max;
        // One view per range given, each visible, in the order given.
        view.Visible = 1;
        page->AxisViews.push_back(view);
    }
    file.ReportPages.push_back(std::move(page));
    return file.ReportPages.back().get();
}

} // namespace RecordingFixture
