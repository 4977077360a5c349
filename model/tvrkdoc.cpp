#include "tvrkdoc.h"

#include "safesavefile.h"
#include "vrkerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString PieceSuffix = QStringLiteral("_File.strg");

// The folder that receives the copies: the document's copy folder when it names an existing folder,
// otherwise "Arhive" beside the executable, made when missing.
QString ChooseCopyFolder(const QString& copyFolder) {
    if (!copyFolder.isEmpty() && QFileInfo(copyFolder).isDir()) return copyFolder;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Arhive");
    QDir().mkpath(folder);
    return folder;
}

// Copies the file, replacing an earlier copy of that name only once the new one is complete.
void CopyRecorderFile(const QString& source, const QString& target) {
    // A file added from the copy folder itself is its own copy already.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(target).canonicalFilePath()) return;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw VrkError(QStringLiteral("Не удаётся открыть файл \"%1\" для чтения.").arg(source));
    SafeSaveFile out(target);
    const auto fail = [&] {
        throw VrkError(QStringLiteral("Не удаётся скопировать файл \"%1\" в \"%2\".").arg(source, target));
    };
    if (!out.open(QIODevice::WriteOnly)) fail();
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0) fail();
        if (got == 0) break;
        if (out.write(block.constData(), got) != got) fail();
    }
    if (!out.Commit()) fail();
}

// Reads the copy of an added file with the reader of its kind: 0 older recorder, 1 operation file,
// 2 operation database.
void Decode(TVrkFile& file, const QString& copy, int kind) {
    switch (kind) {
    case 0:
        file.LoadPackFile(copy);
        break;
    case 1:
        file.LoadOperationFile(copy);
        break;
    case 2:
        file.LoadDatabaseFile(copy);
        break;
    default:
        break;
    }
}

template <typename T> bool RemoveFromList(std::vector<std::unique_ptr<T>>& list, const T* item) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [item](const std::unique_ptr<T>& entry) { return entry.get() == item; });
    if (!item || found == list.end()) return false;
    list.erase(found);
    return true;
}

} // namespace

TVrkDoc::TVrkDoc() : FileName(QStringLiteral("Новый архив")) {}

TVrkDoc::~TVrkDoc() {
    Files.clear();
    Repairs.clear();
}

TVrkFile* TVrkDoc::AddFile(const QString& path, int kind) {
    Files.push_back(std::make_unique<TVrkFile>(this));
    TVrkFile* file = Files.back().get();
    try {
        const QString name = QFileInfo(path).fileName();
        // The folder text is kept as the user gave it, so a folder ending with the separator gives
        // the separator twice.
        const QString copyPath = ChooseCopyFolder(CopyFolder) + QDir::separator() + name;
        CopyRecorderFile(path, copyPath);
        file->FileName = name;
        file->CopyPath = copyPath;
        try {
            Decode(*file, copyPath, kind);
        } catch (const VrkError& error) {
            // The user knows the file by the name they picked, not by its copy.
            throw error.naming(copyPath, path);
        }
    } catch (...) {
        // A file that could not be copied or read leaves no recording behind.
        RemoveFromList(Files, file);
        throw;
    }
    Modified = 1;
    return file;
}

TVrkFile* TVrkDoc::FindFile(const QString& name) const {
    for (const auto& file : Files)
        if (file->FileName == name) return file.get();
    return nullptr;
}

bool TVrkDoc::RemoveFile(TVrkFile* file) {
    if (!RemoveFromList(Files, file)) return false;
    Modified = 1;
    return true;
}

bool TVrkDoc::FindRepair(const stcVRKDATE& date, int32_t start, int32_t stop) const {
    for (const auto& repair : Repairs) {
        if (repair->Date.Year == date.Year && repair->Date.Day == date.Day &&
            repair->Date.Month == date.Month && repair->Start == start && repair->Stop == stop)
            return true;
    }
    return false;
}

TVrkRepair* TVrkDoc::AddRepair(const stcVRKDATE& date, int32_t start, int32_t stop) {
    auto repair = std::make_unique<TVrkRepair>(this);
    repair->Date = date;
    repair->Start = start;
    repair->Stop = stop;
    Repairs.push_back(std::move(repair));
    Modified = 1;
    return Repairs.back().get();
}

bool TVrkDoc::RemoveRepair(TVrkRepair* repair) {
    if (!RemoveFromList(Repairs, repair)) return false;
    Modified = 1;
    return true;
}

void TVrkDoc::AddArchiveFolder(QList<TVrkFile*>& list, const QString& folder) {
    // The pieces are read from the highest number down to 0; numbers after a gap are never looked at.
    QStringList pieces;
    for (int i = 0;; ++i) {
        const QString piece = folder + QDir::separator() + QString::number(i) + PieceSuffix;
        if (!QFileInfo::exists(piece)) break;
        pieces.prepend(piece);
    }
    if (pieces.isEmpty()) return;

    auto file = std::make_unique<TVrkFile>(this);
    file->LoadOperationFile(pieces.front());
    file->DisplayName = QStringLiteral("Архив");
    for (qsizetype i = 1; i < pieces.size(); ++i)
        file->AppendFile(pieces[i]);
    Files.push_back(std::move(file));
    list.append(Files.back().get());
}
