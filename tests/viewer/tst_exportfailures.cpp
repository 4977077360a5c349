#include "archivefixture.h"
#include "commondialogs.h"
#include "filesizelimit.h"
#include "pagesheets.h"
#include "tfrmtable.h"
#include "tvrkdoc.h"
#include "vrkerror.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace ArchiveFixture;

namespace {

TVrkFile* AddRecording(TVrkDoc& doc) {
    auto file = std::make_unique<TVrkFile>(&doc);
    const int samples = 3000;
    for (int k = 0; k < samples; ++k)
        file->Times.push_back(stcVRKTIME{uint8_t(8 + k / 3600), uint8_t(k / 60 % 60), uint8_t(k % 60)});
    file->Dates.assign(size_t(samples), stcVRKDATE{});
    for (int c = 0; c < 3; ++c) {
        auto channel = std::make_unique<TVrkChannel>(file.get());
        channel->Name = QStringLiteral("Канал %1").arg(c);
        channel->Scale = 10;
        for (int k = 0; k < samples; ++k)
            channel->Samples.push_back(k * (c + 1) - 1000);
        file->Channels.push_back(std::move(channel));
    }
    doc.Files.push_back(std::move(file));
    return doc.Files.back().get();
}

// A page picture with enough in it that its sheet spans several of the file's buffers.
QImage Picture() {
    QImage picture(PageSheets::PictureWidth, PageSheets::PictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int x = 0; x < picture.width(); x += 3)
        painter.fillRect(x, (x * 37) % picture.height(), 2, 40, QColor::fromHsv(x % 360, 200, 200));
    return picture;
}

void Export(const QString& writer, const QString& path, TVrkFile* file) {
    if (writer == QLatin1String("CSV")) {
        TfrmTable frame;
        frame.SetFile(file);
        CommonDialogs::SetAnswerer([path](const CommonDialogs::Request&) {
            return CommonDialogs::Answer{true, {path}, 0};
        });
        frame.aCSVExportExecute();
        CommonDialogs::SetAnswerer({});
    } else {
        PageSheets::WritePdf(path, {Picture(), Picture()});
    }
}

} // namespace

// The exports write through a temporary file beside their target: a write that fails at any byte, the
// last buffered ones included, raises the error naming the file and leaves the old file as it was.
class TestExportFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oldFileKept_data();
    void oldFileKept();
};

void TestExportFailures::initTestCase() {
    if (!FileSizeLimit::Available()) QSKIP("file sizes cannot be limited on this platform");
}

void TestExportFailures::oldFileKept_data() {
    FileSizeLimit::AddRows({QStringLiteral("CSV"), QStringLiteral("PDF")});
}

void TestExportFailures::oldFileKept() {
    QFETCH(QString, writer);
    QFETCH(int, cut);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("target"));
    QDir().mkpath(folder);
    TVrkDoc doc;
    TVrkFile* file = AddRecording(doc);
    const QString extension =
        writer == QLatin1String("CSV") ? QStringLiteral(".csv") : QStringLiteral(".pdf");
    const QString measure = dir.filePath(QStringLiteral("measure") + extension);
    Export(writer, measure, file);
    const qint64 size = QFileInfo(measure).size();
    // More than the 16 KiB that the file buffers, so that a cut in the last bytes fails only at the flush.
    QVERIFY2(size > 20000, qPrintable(QString::number(size)));

    const QString path = folder + QStringLiteral("/выгрузка") + extension;
    const QByteArray old = "the old file, which must survive";
    WriteBytes(path, old);
    try {
        FileSizeLimit limit(FileSizeLimit::LimitFor(FileSizeLimit::Cut(cut), size));
        Export(writer, path, file);
        QFAIL("an export that could not be written was taken as done");
    } catch (const VrkError& error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
    }
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(FolderEntries(folder), QStringList{QFileInfo(path).fileName()});
}

QTEST_MAIN(TestExportFailures)
#include "tst_exportfailures.moc"
