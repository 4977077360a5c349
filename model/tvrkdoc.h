#pragma once

#include "stcwearevent.h"
#include "tvrkfile.h"
#include "tvrkrepair.h"
#include "vrkrecords.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The archive document: the pipe's recordings and repairs, the copy folder of added recorder files,
// and the flags that tell whether it needs saving and whether it has a file yet.
class TVrkDoc {
public:
    TVrkDoc();
    ~TVrkDoc();
    TVrkDoc(const TVrkDoc&) = delete;
    TVrkDoc& operator=(const TVrkDoc&) = delete;

    // Recordings and repairs.
    TVrkFile* AddFile(const QString& path, int kind);
    TVrkFile* FindFile(const QString& name) const;
    bool RemoveFile(TVrkFile* file);
    bool FindRepair(const stcVRKDATE& date, int32_t start, int32_t stop) const;
    TVrkRepair* AddRepair(const stcVRKDATE& date, int32_t start, int32_t stop);
    bool RemoveRepair(TVrkRepair* repair);
    void AddArchiveFolder(QList<TVrkFile*>& list, const QString& folder);

    // Archive file. Loading returns false, with the document unchanged, for a file that is not an
    // archive; a file that cannot be read or written, or a damaged one, raises VrkError.
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path);
    // What the user is told of a file that is no archive of this program.
    static QString NotAnArchiveText(const QString& path);
    // Reports how far the archive being opened or saved has got.
    void ArchiveProgress(qint64 position) const;

    // Pipe-wear histogram: bend counts per 0.1 m of the pipe up to the report date.
    void BuildWear(std::vector<int32_t>& hist, const stcVRKDATE& limitDate) const;
    void CollectFiles(std::vector<TVrkFile*>& list, bool wearOnly, const stcVRKDATE& limitDate) const;
    void InsertFileSorted(TVrkFile* file, std::vector<TVrkFile*>& list, bool wearOnly,
                          const stcVRKDATE& limitDate) const;
    void CollectRepairs(std::vector<TVrkRepair*>& list, const stcVRKDATE& limitDate) const;
    void MergeEvents(std::vector<stcWEAREVENT>& events, const std::vector<TVrkFile*>& files,
                     const std::vector<TVrkRepair*>& repairs) const;
    void AddFileBends(std::vector<int32_t>& hist, const TVrkFile& file) const;
    void ApplyRepair(std::vector<int32_t>& hist, const TVrkRepair& repair) const;

    uint8_t Modified = 0;
    uint8_t Untitled = 1;
    int32_t Version = 1;
    QString FileName;
    QString TubeName;
    QString CopyFolder;
    QString SpareText;
    stcVRKRESERVE Reserve;
    std::vector<std::unique_ptr<TVrkFile>> Files;
    std::vector<std::unique_ptr<TVrkRepair>> Repairs;
};
