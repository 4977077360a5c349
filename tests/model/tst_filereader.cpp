/*
 * Checks FileReader on a fixture file written into a temporary folder: that pieces read one after
 * another rebuild the whole file, that Position and Seek follow the reads, and that a file
 * shortened after opening raises VrkError.
 */
#include "filereader.h"
#include "vrkerror.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestFileReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir Dir;

    // Every call writes the same file name and truncates it, so each call replaces the previous
    // fixture; a failed open or short write aborts the whole run.
    QString writeFile(const QByteArray& bytes) {
        const QString path = Dir.filePath(QStringLiteral("record.000"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            qFatal("cannot write a fixture file");
        return path;
    }

private slots:
    void readsInPieces();
    void fileCutShortWhileRead();
};

void TestFileReader::readsInPieces() {
    // A varying pattern rather than one repeated byte, so a piece placed at a wrong offset shows
    // up in the final comparison.
    QByteArray bytes(100000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    FileReader reader(writeFile(bytes));
    QCOMPARE(reader.Size(), bytes.size());
    QByteArray read(bytes.size(), '\0');
    // Pieces of 30000 bytes give three full reads and a last one of 10000, so the final read is
    // shorter than the others.
    for (qsizetype at = 0; at < bytes.size(); at += 30000)
        reader.Read(read.data() + at, std::min<qsizetype>(30000, bytes.size() - at));
    QCOMPARE(read, bytes);
    QCOMPARE(reader.Position(), bytes.size());
    char two[2];
    // After the reads have reached the end, seeking back to 99998 reads exactly the last two
    // bytes.
    reader.Seek(99998);
    reader.Read(two, 2);
    QCOMPARE(QByteArray(two, 2), bytes.right(2));
}

void TestFileReader::fileCutShortWhileRead() {
    // The reader goes by the size the file had when it was opened: a file that another program cuts
    // short meanwhile raises the read error, naming the file, rather than leaving a piece unread.
    const QString path = writeFile(QByteArray(5000, 'x'));
    FileReader reader(path);
    QVERIFY(QFile::resize(path, 3000));
    QByteArray read(5000, '\0');
    // These first 2000 bytes lie inside the 3000 left after the cut, so only the second read
    // crosses the new end.
    reader.Read(read.data(), 2000);
    try {
        reader.Read(read.data() + 2000, 3000);
        QFAIL("a file cut short was read to the size it had");
    } catch (const VrkError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Не удалось прочитать файл \"%1\".").arg(QDir::toNativeSeparators(path)));
    }
}

QTEST_GUILESS_MAIN(TestFileReader)
#include "tst_filereader.moc"
