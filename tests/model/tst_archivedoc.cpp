/*
 * Tests TVrkDoc's document model: a new document's defaults, and AddFile copying a picked file
 * into CopyFolder (or into "Arhive" beside the program when that folder is missing or empty) and
 * decoding operation files. It also covers FindFile's lookup, RemoveFile and the repair list, and
 * AddArchiveFolder joining numbered "_File.strg" pieces into one recording. Each test builds its
 * inputs under the fixture's temporary directory with WriteBytes and Piece, then checks the
 * document's Files, Repairs and Modified flag. Adds that fail are expected to throw VrkError
 * naming the picked path and to leave Files and Modified as they were.
 */
#include "archivefixture.h"
#include "operationfixture.h"
#include "tvrkdoc.h"
#include "vrkerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveFixture;

namespace {

// Native separator, used to build each expected CopyPath the way AddFile joins folder and name; a
// CopyFolder that already ends with it yields two separators in a row.
const QString Sep = QDir::separator();

// Piece k of a recorder archive folder: three records whose values tell the piece and the record.
QByteArray Piece(int k) {
    // Two channels with ids 1 and 2, each record's values being +v and -v for v = 100k + j.
    OperationFixture::File piece;
    piece.Channels = {{1, 4, QStringLiteral("Глубина"), QStringLiteral("м")},
                      {2, 4, QStringLiteral("Вес"), QStringLiteral("т")}};
    // Record j of piece k is stamped (36000 + 60k + j) seconds, times 1000; for k = 2, j = 0 that
    // is 36120 s, 10:02:00, holding values 200 and -200.
    for (int j = 0; j < 3; ++j)
        piece.Records.push_back({(36000 + 60 * k + j) * 1000,
                                 OperationFixture::Day9August2017,
                                 {double(100 * k + j), double(-(100 * k + j))}});
    return OperationFixture::file(piece);
}

} // namespace

// Each private slot is run by QTest in declaration order; data slots feed the rows of the slot of
// the same name without the suffix.
class TestArchiveDoc : public QObject {
    Q_OBJECT

private slots:
    void newDocument();
    void addFileCopyFolder_data();
    void addFileCopyFolder();
    void addFileReplacesCopy();
    void addFileOfMissingFileLeavesNothing();
    void addFileDecodesOperationFile();
    void addFileOfDamagedOperationFileLeavesNothing();
    void findFileMatchesCase();
    void removeFile();
    void repairs();
    void addArchiveFolder_data();
    void addArchiveFolder();
    void addArchiveFolderWithDamagedPiece();

private:
    // One temporary directory for the whole test object, removed with it; each test works in its
    // own subfolder (copies, replace, missing, decode, damaged, remove) so files never collide.
    QTemporaryDir Dir;
};

void TestArchiveDoc::newDocument() {
    // A document constructed with no arguments is untitled, unmodified, version 1, named "Новый
    // архив", with every text and list empty.
    TVrkDoc doc;
    QCOMPARE(doc.Untitled, uint8_t(1));
    QCOMPARE(doc.Modified, uint8_t(0));
    QCOMPARE(doc.Version, 1);
    QCOMPARE(doc.FileName, QStringLiteral("Новый архив"));
    QVERIFY(doc.TubeName.isEmpty() && doc.CopyFolder.isEmpty() && doc.SpareText.isEmpty());
    QVERIFY(doc.Files.empty() && doc.Repairs.empty());
}

void TestArchiveDoc::addFileCopyFolder_data() {
    QTest::addColumn<QString>("copyFolder");
    QTest::addColumn<QString>("expectedFolder");
    const QString existing = Dir.filePath(QStringLiteral("copies"));
    QDir().mkpath(existing);
    // The folder AddFile is expected to fall back on when CopyFolder names a folder that does not
    // exist or is empty.
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Arhive");
    QTest::newRow("existing folder") << existing << existing;
    // The test appends Sep again when building the expected path, so this row expects the doubled
    // separator to be kept.
    QTest::newRow("folder ending with the separator") << existing + Sep << existing + Sep;
    // "nowhere" is never created, so the fallback applies.
    QTest::newRow("missing folder") << Dir.filePath(QStringLiteral("nowhere")) << besideProgram;
    QTest::newRow("no folder") << QString() << besideProgram;
}

void TestArchiveDoc::addFileCopyFolder() {
    QFETCH(QString, copyFolder);
    QFETCH(QString, expectedFolder);
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Arhive");
    // Recorded before AddFile runs so that the cleanup at the end removes the fallback folder only
    // if this run created it.
    const bool madeHere = !QFileInfo::exists(besideProgram);

    const QString source = Dir.filePath(QStringLiteral("src/2017_08_09_10_20_30_1.vrk2"));
    QDir().mkpath(QFileInfo(source).path());
    WriteBytes(source, "database bytes");
    TVrkDoc doc;
    doc.CopyFolder = copyFolder;
    // AddFile returns a raw pointer into the unique_ptr it stores in doc.Files; the pointer stays
    // valid only while that entry remains.
    TVrkFile* file = doc.AddFile(source, 2);

    QCOMPARE(doc.Files.size(), size_t(1));
    QCOMPARE(doc.Files.front().get(), file);
    QCOMPARE(file->Owner, &doc);
    QCOMPARE(file->FileName, QStringLiteral("2017_08_09_10_20_30_1.vrk2"));
    QCOMPARE(file->CopyPath, expectedFolder + Sep + file->FileName);
    QCOMPARE(ReadBytes(file->CopyPath), QByteArray("database bytes"));
    QCOMPARE(doc.Modified, uint8_t(1));
    // Using the fallback folder does not write it back into CopyFolder.
    QCOMPARE(doc.CopyFolder, copyFolder);
    // A database file is copied and entered without contents.
    QVERIFY(file->Channels.empty() && file->Times.empty() && file->DisplayName.isEmpty());
    // The source is copied, not moved.
    QVERIFY(QFileInfo::exists(source));

    if (madeHere) QDir(besideProgram).removeRecursively();
}

void TestArchiveDoc::addFileReplacesCopy() {
    const QString folder = Dir.filePath(QStringLiteral("replace"));
    QDir().mkpath(folder + QStringLiteral("/src"));
    const QString source = folder + QStringLiteral("/src/a.vrk2");
    // The old copy is longer than the new source, so a copy that overwrote bytes without
    // truncating would leave a tail and fail the exact comparison below.
    WriteBytes(folder + QStringLiteral("/a.vrk2"), "an older copy, longer than the new one");
    WriteBytes(source, "new");
    TVrkDoc doc;
    doc.CopyFolder = folder;
    doc.AddFile(source, 2);
    QCOMPARE(ReadBytes(folder + QStringLiteral("/a.vrk2")), QByteArray("new"));

    // Adding the copy itself again leaves it as it is.
    TVrkFile* again = doc.AddFile(folder + QStringLiteral("/a.vrk2"), 2);
    QCOMPARE(ReadBytes(again->CopyPath), QByteArray("new"));
    // The same copy added twice gives two entries; AddFile does not refuse duplicates.
    QCOMPARE(doc.Files.size(), size_t(2));
}

void TestArchiveDoc::addFileOfMissingFileLeavesNothing() {
    const QString folder = Dir.filePath(QStringLiteral("missing"));
    QDir().mkpath(folder);
    const QString source = Dir.filePath(QStringLiteral("no such file.vrk"));
    // Both starting values of Modified are tried, to show that a failed add neither sets nor
    // clears the flag.
    for (const uint8_t modified : {uint8_t(0), uint8_t(1)}) {
        TVrkDoc doc;
        doc.CopyFolder = folder;
        doc.Modified = modified;
        try {
            doc.AddFile(source, 1);
            QFAIL("a missing file was added");
        } catch (const VrkError& error) {
            // The message must name the source path the caller passed.
            QVERIFY2(error.message().contains(source), qPrintable(error.message()));
        }
        QVERIFY(doc.Files.empty());
        QCOMPARE(doc.Modified, modified);
    }
}

void TestArchiveDoc::addFileDecodesOperationFile() {
    const QString folder = Dir.filePath(QStringLiteral("decode"));
    QDir().mkpath(folder + QStringLiteral("/src"));
    const QString source = folder + QStringLiteral("/src/2017_08_09_10_20_30_1.vrk");
    WriteBytes(source, Piece(0));
    TVrkDoc doc;
    doc.CopyFolder = folder;
    // With second argument 1 and a .vrk file, AddFile decodes the copy into channels and samples,
    // unlike the argument 2 above.
    TVrkFile* file = doc.AddFile(source, 1);
    QCOMPARE(ReadBytes(file->CopyPath), Piece(0));
    QCOMPARE(file->Kind, KindOperationCC);
    QCOMPARE(file->ChannelCount(), 2);
    QCOMPARE(file->SampleCount(), 3);
    // The display name is built from the file name's stamp: 2017_08_09_10_20_30 gives "09 авг 2017
    // 10:20:30".
    QCOMPARE(file->DisplayName, QStringLiteral("09 авг 2017 10:20:30"));
    QCOMPARE(doc.Modified, uint8_t(1));
}

void TestArchiveDoc::addFileOfDamagedOperationFileLeavesNothing() {
    const QString folder = Dir.filePath(QStringLiteral("damaged"));
    QDir().mkpath(folder + QStringLiteral("/src"));
    const QString source = folder + QStringLiteral("/src/2017_08_09_10_20_30_1.vrk");
    // The second record's day number 0 is no time stamp.
    QByteArray bytes = Piece(0);
    // Written once and reused for both Modified values below.
    OperationFixture::patchUInt32(bytes, OperationFixture::recordsOffset(2) + 20 + 6, 0);
    WriteBytes(source, bytes);
    for (const uint8_t modified : {uint8_t(0), uint8_t(1)}) {
        TVrkDoc doc;
        doc.CopyFolder = folder;
        doc.Modified = modified;
        try {
            doc.AddFile(source, 1);
            QFAIL("a damaged operation file was added");
        } catch (const VrkError& error) {
            // The file the user picked, not its copy beside the others.
            const QString copy = QDir::toNativeSeparators(folder + Sep + QFileInfo(source).fileName());
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(source)), qPrintable(error.message()));
            QVERIFY2(!error.message().contains(copy), qPrintable(error.message()));
            // The message must also carry the decoder's reason, with the record number matching
            // the patched second record.
            QVERIFY2(error.message().contains(QStringLiteral("отметка времени в записи 2")),
                     qPrintable(error.message()));
        }
        QVERIFY(doc.Files.empty());
        QCOMPARE(doc.Modified, modified);
    }
}

void TestArchiveDoc::findFileMatchesCase() {
    TVrkDoc doc;
    // Two names differ only in case, so "data.vrk" must be found at index 2 and not at the earlier
    // "Data.vrk"; "A.vrk" finds nothing.
    for (const char* name : {"a.vrk", "Data.vrk", "data.vrk"}) {
        doc.Files.push_back(std::make_unique<TVrkFile>(&doc));
        doc.Files.back()->FileName = QString::fromLatin1(name);
    }
    QCOMPARE(doc.FindFile(QStringLiteral("data.vrk")), doc.Files[2].get());
    QCOMPARE(doc.FindFile(QStringLiteral("Data.vrk")), doc.Files[1].get());
    QCOMPARE(doc.FindFile(QStringLiteral("A.vrk")), nullptr);
    QCOMPARE(doc.FindFile(QStringLiteral("b.vrk")), nullptr);
}

void TestArchiveDoc::removeFile() {
    const QString folder = Dir.filePath(QStringLiteral("remove"));
    QDir().mkpath(folder + QStringLiteral("/src"));
    WriteBytes(folder + QStringLiteral("/src/x.vrk2"), "x");
    TVrkDoc doc;
    doc.CopyFolder = folder;
    TVrkFile* added = doc.AddFile(folder + QStringLiteral("/src/x.vrk2"), 2);

    // A group built by hand whose two members live in its SubFiles and not in doc.Files.
    auto group = std::make_unique<TVrkFile>(&doc);
    group->Kind = KindGroup;
    group->SubFiles.push_back(std::make_unique<TVrkFile>(&doc));
    group->SubFiles.push_back(std::make_unique<TVrkFile>(&doc));
    TVrkFile* member = group->SubFiles[0].get();
    TVrkFile* groupPointer = group.get();
    doc.Files.push_back(std::move(group));
    // Reset so that the refused removals below can be seen to leave it at 0.
    doc.Modified = 0;

    // A member is reached only through its group; a stranger not at all.
    TVrkFile stranger(&doc);
    QVERIFY(!doc.RemoveFile(member));
    QVERIFY(!doc.RemoveFile(&stranger));
    // Null is refused rather than dereferenced.
    QVERIFY(!doc.RemoveFile(nullptr));
    QCOMPARE(doc.Files.size(), size_t(2));
    QCOMPARE(doc.Modified, uint8_t(0));

    QVERIFY(doc.RemoveFile(groupPointer));
    QCOMPARE(doc.Files.size(), size_t(1));
    QCOMPARE(doc.Modified, uint8_t(1));
    // Taken before RemoveFile, which destroys the entry that `added` points to.
    const QString copy = added->CopyPath;
    QVERIFY(doc.RemoveFile(added));
    QVERIFY(doc.Files.empty());
    // Removing an entry leaves its copy on disk.
    QVERIFY(QFileInfo::exists(copy));
}

void TestArchiveDoc::repairs() {
    TVrkDoc doc;
    // The time of a new repair starts at zero; only date, start and stop are given.
    TVrkRepair* first = doc.AddRepair({2018, 3, 4}, 100, 250);
    QCOMPARE(doc.Modified, uint8_t(1));
    QCOMPARE(first->Owner, &doc);
    QCOMPARE(first->Start, 100);
    QCOMPARE(first->Stop, 250);
    QCOMPARE(first->Time.Hour + first->Time.Minute + first->Time.Second, 0);
    // Neither a duplicate nor an inverted section is refused.
    TVrkRepair* second = doc.AddRepair({2018, 3, 4}, 300, 200);
    QCOMPARE(doc.Repairs.size(), size_t(2));

    // The time of a repair is not compared.
    first->Time = {12, 30, 0};
    QVERIFY(doc.FindRepair({2018, 3, 4}, 100, 250));
    QVERIFY(!doc.FindRepair({2018, 4, 3}, 100, 250));
    QVERIFY(!doc.FindRepair({2018, 3, 4}, 100, 251));
    QVERIFY(!doc.FindRepair({2017, 3, 4}, 100, 250));
    first->Time = {};
    // With equal dates and starts 100 and 300, CompareTo gives 1; once the second repair is a day
    // later, first-to-second gives 0 and second-to-first gives 2.
    QCOMPARE(first->CompareTo(*second), 1);
    second->Date.Day = 5;
    QCOMPARE(first->CompareTo(*second), 0);
    QCOMPARE(second->CompareTo(*first), 2);

    doc.Modified = 0;
    TVrkRepair stranger(&doc);
    // Refusing a repair the document does not hold leaves Modified alone.
    QVERIFY(!doc.RemoveRepair(&stranger));
    QCOMPARE(doc.Modified, uint8_t(0));
    QVERIFY(doc.RemoveRepair(first));
    QCOMPARE(doc.Modified, uint8_t(1));
    QCOMPARE(doc.Repairs.size(), size_t(1));
    QCOMPARE(doc.Repairs.front().get(), second);
}

void TestArchiveDoc::addArchiveFolder_data() {
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<QList<int>>("expected"); // the first channel's samples; empty: nothing added
    // With pieces 0, 1 and 2 the highest piece's samples come first: 200-202, then 100-102, then
    // 0-2.
    QTest::newRow("pieces 0, 1, 2") << QList<int>{0, 1, 2}
                                    << QList<int>{200, 201, 202, 100, 101, 102, 0, 1, 2};
    // Joining stops at the first missing number, so piece 2 after the gap is left out.
    QTest::newRow("a gap after 0") << QList<int>{0, 2} << QList<int>{0, 1, 2};
    // Without piece 0 nothing is joined at all.
    QTest::newRow("no piece 0") << QList<int>{1} << QList<int>{};
    QTest::newRow("no piece") << QList<int>{} << QList<int>{};
}

void TestArchiveDoc::addArchiveFolder() {
    QFETCH(QList<int>, pieces);
    QFETCH(QList<int>, expected);
    // A fresh folder per row, so pieces written for one row are not seen by the next.
    QTemporaryDir folder;
    for (int k : pieces)
        WriteBytes(folder.filePath(QString::number(k) + QStringLiteral("_File.strg")), Piece(k));

    TVrkDoc doc;
    QList<TVrkFile*> added;
    doc.AddArchiveFolder(added, folder.path());
    // Joining a folder does not mark the document modified.
    QCOMPARE(doc.Modified, uint8_t(0));
    if (expected.isEmpty()) {
        QVERIFY(added.isEmpty());
        QVERIFY(doc.Files.empty());
        return;
    }
    QCOMPARE(added.size(), 1);
    QCOMPARE(doc.Files.size(), size_t(1));
    TVrkFile* file = added.front();
    QCOMPARE(doc.Files.front().get(), file);
    QCOMPARE(file->DisplayName, QStringLiteral("Архив"));
    // The joined recording stands for no single file, so it has no FileName and no CopyPath.
    QVERIFY(file->FileName.isEmpty() && file->CopyPath.isEmpty());

    QCOMPARE(file->ChannelCount(), 2);
    QCOMPARE(file->SampleCount(), int(expected.size()));
    const SampleArray samples(expected.begin(), expected.end());
    QCOMPARE(file->Channels[0]->Samples, samples);
    QCOMPARE(file->Dates.size(), samples.size());
    // The highest piece comes first: its first record is at 10:02:00.
    QCOMPARE(file->Times.front().Minute, uint8_t(pieces.size() == 3 ? 2 : 0));
}

// Piece 1 is cut to 550 bytes while pieces 0 and 2 are whole.
void TestArchiveDoc::addArchiveFolderWithDamagedPiece() {
    QTemporaryDir folder;
    for (int k : {0, 1, 2})
        WriteBytes(folder.filePath(QString::number(k) + QStringLiteral("_File.strg")), Piece(k));
    const QString damaged = folder.filePath(QStringLiteral("1_File.strg"));
    WriteBytes(damaged, Piece(1).left(550));

    TVrkDoc doc;
    QList<TVrkFile*> added;
    try {
        doc.AddArchiveFolder(added, folder.path());
        QFAIL("a folder with a damaged piece was joined");
    } catch (const VrkError& error) {
        // The whole folder is refused, with the damaged piece's native path in the message, and
        // nothing is added.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(damaged)), qPrintable(error.message()));
    }
    QVERIFY(added.isEmpty());
    QVERIFY(doc.Files.empty());
    QCOMPARE(doc.Modified, uint8_t(0));
}

// A QCoreApplication without a GUI is created before the tests run, which applicationDirPath
// needs.
QTEST_GUILESS_MAIN(TestArchiveDoc)
#include "tst_archivedoc.moc"
