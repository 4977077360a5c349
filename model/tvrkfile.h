#pragma once

#include "tvrkchannel.h"
#include "tvrklabel.h"
#include "tvrkreportpage.h"
#include "vrkrecords.h"

#include <QString>

#include <memory>
#include <vector>

class ByteReader;
class ByteWriter;
class FileReader;
class TVrkDoc;

// One recording of a recorder, or a group of recordings (kind 0xFF) that owns its members and holds
// their data joined one after the other.
class TVrkFile {
public:
    explicit TVrkFile(TVrkDoc* owner);
    ~TVrkFile();
    TVrkFile(const TVrkFile&) = delete;
    TVrkFile& operator=(const TVrkFile&) = delete;

    // Null at or past the end; a negative index raises the index error.
    TVrkChannel* GetChannel(int index) const;
    TVrkReportPage* GetReportPage(int index) const;
    TVrkLabel* GetLabel(int index) const;
    TVrkFile* GetSubFile(int index) const;
    TVrkChannel* ChannelById(int32_t id) const;
    stcVRKTIME* SampleTime(int index);

    int SampleCount() const { return int(Times.size()); }
    int ChannelCount() const { return int(Channels.size()); }
    int ReportPageCount() const { return int(ReportPages.size()); }

    void ClearChannels();
    void ClearReportPages();
    void ClearLabels();
    void ClearSubFiles();

    // 0 when this recording starts earlier than the other, 1 at the same second, 2 later; 1 when
    // either has no samples.
    int CompareStart(const TVrkFile& other) const;
    // Called on a group: joins the file's samples behind the group's and takes the file over as a
    // member, leaving the entry empty for the caller to remove from its list. False, with nothing
    // changed, for a file that cannot join the group.
    bool MergeIntoGroup(std::unique_ptr<TVrkFile>& entry);

    // Archive record.
    void ReadFrom(ByteReader& stream);
    void WriteTo(ByteWriter& stream);

    // Older recorder 51-30.
    bool LoadPackFile(const QString& path);
    // Both read the whole open file from its start.
    bool ReadRecords40(FileReader& file);
    bool ReadRecords52(FileReader& file);
    void AddSummedFlow(int32_t id);
    void ParseDateName(const QString& path);

    // Newer recorder 51-40.
    bool LoadOperationFile(const QString& path);
    // Raises VrkError, naming path, for a file that breaks the layout or holds an invalid time stamp.
    bool ReadOperationBody(FileReader& file, const QString& path);
    void ParseStampName(const QString& path);
    bool AppendFile(const QString& path);
    bool LoadDatabaseFile(const QString& path);

    uint8_t Modified = 0;
    TVrkDoc* Owner;
    QString DisplayName;
    QString FileName;
    QString CopyPath;
    QString Master;
    QString Team;
    QString Well;
    QString Pad;
    QString Prim;
    stcVRKDATE Date;
    uint8_t UsedForWear = 1;
    uint8_t Kind = 0;
    stcVRKRESERVE Reserve;
    std::vector<stcVRKTIME> Times;
    std::vector<stcVRKDATE> Dates;
    std::vector<std::unique_ptr<TVrkChannel>> Channels;
    std::vector<std::unique_ptr<TVrkReportPage>> ReportPages;
    std::vector<std::unique_ptr<TVrkLabel>> Labels;
    std::vector<std::unique_ptr<TVrkFile>> SubFiles;
};

// Kinds of recordings.
constexpr uint8_t KindPack40 = 0xAA;
constexpr uint8_t KindPack52 = 0xBB;
constexpr uint8_t KindOperationCC = 0xCC;
constexpr uint8_t KindOperationCD = 0xCD;
constexpr uint8_t KindOperationC4 = 0xC4;
constexpr uint8_t KindGroup = 0xFF;
