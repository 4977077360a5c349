/*
 * Checks that three writers (saving an archive, saving the settings and copying a recorder file
 * into the copy folder) keep an existing target intact and leave no other entry in its folder when
 * a file size limit cuts the write short. The test is skipped where no limit can be set, and it
 * fetches a writer name and a cut from each data row. Each row first measures the full size of an
 * unlimited write, then plants the old bytes at the target and repeats the write under a limit
 * derived from that size and the cut. The checks read the target and the folder only after the
 * limit's scope has ended.
 */
#include "archivefixture.h"
#include "filesizelimit.h"
#include "tappconfig.h"
#include "tvrkdoc.h"
#include "vrkerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

using namespace ArchiveFixture;

namespace {

// Bytes that do not compress, so that an archive of them spans many blocks.
QByteArray Noise(qsizetype size) {
    // The bytes are uninitialized here, but the fill below covers size / 4 words, which is all of
    // them when size is a multiple of 4, as both callers pass.
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same noise on every run, so archive sizes are repeatable.
    QRandomGenerator random(11);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

void AddNoisyRecording(TVrkDoc& doc) {
    auto file = std::make_unique<TVrkFile>(&doc);
    file->DisplayName = QStringLiteral("09 авг 2017 10:20:30");
    // The file then ends in a short block, which reaches the file only when the last buffered bytes
    // are flushed.
    const int samples = 50900;
    file->Times.assign(size_t(samples), stcVRKTIME{10, 20, 30});
    file->Dates.assign(size_t(samples), stcVRKDATE{});
    // Four bytes per sample: 50900 samples give 203600 bytes, which is the count the memcpy below
    // copies.
    const QByteArray noise = Noise(4 * samples);
    auto channel = std::make_unique<TVrkChannel>(file.get());
    channel->Name = QStringLiteral("Глубина");
    channel->Samples.resize(size_t(samples));
    std::memcpy(channel->Samples.data(), noise.constData(), size_t(noise.size()));
    file->Channels.push_back(std::move(channel));
    doc.Files.push_back(std::move(file));
}

} // namespace

// Every writer of the model writes through a temporary file beside its target; a write that fails at
// any byte, the last buffered ones included, leaves the old file as it was and nothing beside it.
class TestWriteFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oldFileKept_data();
    void oldFileKept();
};

void TestWriteFailures::initTestCase() {
    if (!FileSizeLimit::Available()) QSKIP("file sizes cannot be limited on this platform");
}

void TestWriteFailures::oldFileKept_data() {
    FileSizeLimit::AddRows(
        {QStringLiteral("archive"), QStringLiteral("settings"), QStringLiteral("recorder file copy")});
}

void TestWriteFailures::oldFileKept() {
    QFETCH(QString, writer);
    QFETCH(int, cut);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("target"));
    QDir().mkpath(folder);
    const QByteArray old = "the old file, which must survive";

    if (writer == QLatin1String("archive")) {
        const QString path = folder + QStringLiteral("/архив.avrk");
        TVrkDoc doc;
        AddNoisyRecording(doc);
        // An unlimited save to a separate file gives the archive's full size, from which the limit
        // for each cut is derived.
        QVERIFY(doc.SaveToFile(dir.filePath(QStringLiteral("measure.avrk"))));
        const qint64 size = QFileInfo(dir.filePath(QStringLiteral("measure.avrk"))).size();
        // This guards the layout the rows rely on: more than 196608 bytes, ending in a partial 64
        // KiB block of 3000 to 16383 bytes. For example, 200000 bytes leaves 3392 and passes.
        QVERIFY(size > 3 * 65536 && size % 65536 > 3000 && size % 65536 < 16384);
        // These are set before the failing save so that the checks after it can show it changed
        // none of them.
        doc.FileName = path;
        doc.Modified = 1;
        WriteBytes(path, old);
        try {
            // The limit is scoped to the try block, so it ends with the save attempt whether or
            // not the save throws.
            FileSizeLimit limit(FileSizeLimit::LimitFor(FileSizeLimit::Cut(cut), size));
            doc.SaveToFile(path);
            QFAIL("a save that could not be written was taken as done");
        } catch (const VrkError& error) {
            // The error must name the target path.
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        QCOMPARE(doc.FileName, path);
        QCOMPARE(doc.Modified, uint8_t(1));
        QCOMPARE(doc.Untitled, uint8_t(0));
        QCOMPARE(ReadBytes(path), old);
        // The folder must hold only the target, so no temporary file may be left beside it.
        QCOMPARE(FolderEntries(folder), QStringList{QStringLiteral("архив.avrk")});
    } else if (writer == QLatin1String("settings")) {
        const QString path = folder + QStringLiteral("/vrkarchive.ini");
        const QString measure = dir.filePath(QStringLiteral("measure.ini"));
        { TAppConfig written(measure); }
        const qint64 size = QFileInfo(measure).size();
        WriteBytes(path, old);
        TAppConfig config(path);
        config.RunoutColor = 0x123456;
        {
            FileSizeLimit limit(FileSizeLimit::LimitFor(FileSizeLimit::Cut(cut), size));
            // This writer reports failure through its return value rather than by throwing.
            QVERIFY(!config.Save());
        }
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(FolderEntries(folder), QStringList{QStringLiteral("vrkarchive.ini")});
    } else {
        const QString source = dir.filePath(QStringLiteral("2017_08_09_10_20_30_1.vrk2"));
        const QByteArray bytes = Noise(200000);
        WriteBytes(source, bytes);
        const QString copy = folder + QStringLiteral("/2017_08_09_10_20_30_1.vrk2");
        WriteBytes(copy, old);
        TVrkDoc doc;
        doc.CopyFolder = folder;
        try {
            // The limit is derived from the 200000 bytes of the source, which is the size a
            // complete copy would have.
            FileSizeLimit limit(FileSizeLimit::LimitFor(FileSizeLimit::Cut(cut), bytes.size()));
            doc.AddFile(source, 2);
            QFAIL("a copy that could not be written was taken as done");
        } catch (const VrkError& error) {
            QVERIFY2(error.message().contains(source), qPrintable(error.message()));
        }
        // A failed copy adds no file and leaves the document unmodified.
        QVERIFY(doc.Files.empty());
        QCOMPARE(doc.Modified, uint8_t(0));
        QCOMPARE(ReadBytes(copy), old);
        QCOMPARE(FolderEntries(folder), QStringList{QFileInfo(copy).fileName()});
    }
}

QTEST_GUILESS_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
