/*
 * Tests how TAppConfig reads, defaults and saves its [Config] section, and the IniFile beneath it,
 * against real files in a temporary folder. Each test writes or removes a file, builds a config on
 * it, then checks the fields or the lines left on disk. A config writes its file when destroyed,
 * so several checks run only after a scope closes.
 */
#include "cp1251.h"
#include "inifile.h"
#include "tappconfig.h"

#include <QtTest>

class TestAppConfig : public QObject {
    Q_OBJECT
private slots:
    void defaultsWrittenInOrder();
    void valuesRead_data();
    void valuesRead();
    void missingKeyTakesItsDefault();
    void emptyTitleStaysEmpty();
    void changedSettingsSurviveARestart();
    void unrelatedLinesSurvive();
    void unwritableFileDoesNotThrow();
    void iniUpdatesInPlaceAndAppendsToItsSection();
    void defaultPathReplacesTheExtension();

private:
    QString write(const QByteArray& content);
    // Shared by every test, so each call of write() overwrites the same settings.ini.
    QTemporaryDir Dir;
};

QString TestAppConfig::write(const QByteArray& content) {
    const QString path = Dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

namespace {

QStringList linesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Blank lines are dropped, so the counts and indexes below ignore them.
    return Cp1251::toUnicode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

void TestAppConfig::defaultsWrittenInOrder() {
    const QString path = Dir.filePath(QStringLiteral("fresh.ini"));
    // Removing the file first makes every key come from the defaults.
    QFile::remove(path);
    { TAppConfig config(path); }
    const QStringList lines = linesOf(path);
    // One section line, 11 colour keys, 22 pairs of channel keys and 7 trailing keys: 1 + 11 + 44
    // + 7 = 63.
    QCOMPARE(lines.size(), 63);
    QCOMPARE(lines[0], QStringLiteral("[Config]"));
    const QStringList head = {
        "VeiwScopeColor=16777215",  "VeiwDataColor=16777215",   "VeiwGridColor=12632256",
        "VeiwZeroColor=12632256",   "VeiwAxisColor=0",          "ReportScopeColor=16777215",
        "ReportDataColor=16777215", "ReportGridColor=12632256", "ReportZeroColor=12632256",
        "ReportAxisColor=0",        "RunoutColor=16711680"};
    QCOMPARE(lines.mid(1, 11), head);
    const int colours[22] = {0x000080, 0x008000, 0x800000, 0x008080, 0x808000, 0x800080, 0x0000FF, 0x00FF00,
                             0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x000080, 0x008000, 0x800000, 0x008080,
                             0x808000, 0x800080, 0x0000FF, 0x00FF00, 0x008080, 0x808000};
    for (int i = 0; i < 22; ++i) {
        QCOMPARE(lines[12 + 2 * i], QStringLiteral("ColorsChannel%1=%2").arg(i).arg(colours[i]));
        QCOMPARE(lines[13 + 2 * i], QStringLiteral("VisibleChannel%1=1").arg(i));
    }
    const QStringList tail = {QStringLiteral("RunoutReportTitle=График износа трубы"),
                              "RunoutUnit=100",
                              "RunoutMul=1",
                              "RunoutLineType=1",
                              "bRunoutPointShow=0",
                              "bShowTubeNameInRunoutReport=0",
                              "bShowStartDialog=1"};
    QCOMPARE(lines.mid(56), tail);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Checks the raw bytes of the file, so the title's encoding on disk is tested and not only its
    // decoded text.
    QVERIFY(file.readAll().contains(QByteArray("RunoutReportTitle=\xc3\xf0\xe0\xf4\xe8\xea")));
}

void TestAppConfig::valuesRead_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("runoutUnit");
    QTest::addColumn<bool>("startDialog");
    // A value that is not a whole 32-bit number keeps the default 100; 0x prefixes, signs, blanks
    // and key case are accepted; a flag is false only for 0.
    QTest::newRow("decimal") << QByteArray("RunoutUnit=250") << 250 << true;
    QTest::newRow("hexadecimal") << QByteArray("RunoutUnit=0x20") << 32 << true;
    QTest::newRow("not a number") << QByteArray("RunoutUnit=abc") << 100 << true;
    QTest::newRow("trailing letters") << QByteArray("RunoutUnit=12abc") << 100 << true;
    QTest::newRow("negative") << QByteArray("RunoutUnit=-7") << -7 << true;
    QTest::newRow("beyond 32 bits") << QByteArray("RunoutUnit=99999999999") << 100 << true;
    QTest::newRow("blanks around") << QByteArray("RunoutUnit =  42 ") << 42 << true;
    QTest::newRow("key case") << QByteArray("runoutunit=43") << 43 << true;
    QTest::newRow("flag 7 is true") << QByteArray("bShowStartDialog=7") << 100 << true;
    QTest::newRow("flag 0 is false") << QByteArray("bShowStartDialog=0") << 100 << false;
    QTest::newRow("flag not a number") << QByteArray("bShowStartDialog=no") << 100 << true;
}

void TestAppConfig::valuesRead() {
    QFETCH(QByteArray, line);
    QFETCH(int, runoutUnit);
    QFETCH(bool, startDialog);
    // One key per file, so the other field shows its default: 100 for RunoutUnit and true for the
    // dialog flag.
    const QString path = write("[Config]\r\n" + line + "\r\n");
    TAppConfig config(path);
    QCOMPARE(config.RunoutUnit, runoutUnit);
    QCOMPARE(config.bShowStartDialog, startDialog);
}

void TestAppConfig::missingKeyTakesItsDefault() {
    QByteArray content = "[Config]\r\n";
    for (int i = 0; i < 22; ++i)
        if (i != 5)
            content += "ColorsChannel" + QByteArray::number(i) + "=" + QByteArray::number(1000 + i) + "\r\n";
    TAppConfig config(write(content));
    // Channel 5 is absent and takes its default, while its neighbours keep their file values.
    QCOMPARE(config.ColorsChannel[5], 0x800080);
    QCOMPARE(config.ColorsChannel[4], 1004);
    QCOMPARE(config.ColorsChannel[21], 1021);
    QCOMPARE(config.RunoutColor, 0xFF0000);
}

void TestAppConfig::emptyTitleStaysEmpty() {
    {
        TAppConfig config(write("[Config]\r\nRunoutReportTitle=\r\n"));
        QVERIFY(config.RunoutReportTitle.isEmpty());
    }
    // The empty title is saved back as an empty value rather than replaced by the default title.
    QVERIFY(
        linesOf(Dir.filePath(QStringLiteral("settings.ini"))).contains(QStringLiteral("RunoutReportTitle=")));
    TAppConfig config(write(QByteArray("[Config]\r\nRunoutReportTitle=\xc8\xe7\xed\xee\xf1\r\n")));
    QCOMPARE(Cp1251::toUnicode(config.RunoutReportTitle), QStringLiteral("Износ"));
}

void TestAppConfig::changedSettingsSurviveARestart() {
    const QString path = Dir.filePath(QStringLiteral("restart.ini"));
    QFile::remove(path);
    {
        TAppConfig config(path);
        config.bRunoutPointShow = true;
        config.ColorsChannel[21] = 0x123456;
        config.VisibleChannel[3] = false;
        config.RunoutReportTitle = Cp1251::fromUnicode(u"Труба №1");
        config.VeiwZeroColor = -1;
    }
    TAppConfig config(path);
    QVERIFY(config.bRunoutPointShow);
    QCOMPARE(config.ColorsChannel[21], 0x123456);
    QVERIFY(!config.VisibleChannel[3]);
    // Channel 4 was left unchanged, so it keeps its default of visible.
    QVERIFY(config.VisibleChannel[4]);
    QCOMPARE(Cp1251::toUnicode(config.RunoutReportTitle), QStringLiteral("Труба №1"));
    QCOMPARE(config.VeiwZeroColor, -1);
}

void TestAppConfig::unrelatedLinesSurvive() {
    const QString path =
        write("; comment\r\n[Other]\r\nKey=kept\r\n\r\n[Config]\r\nForeign=1\r\nRunoutUnit=5\r\n\r\n"
              "[Tail]\r\nX=y\r\n");
    { TAppConfig config(path); }
    const QStringList lines = linesOf(path);
    // linesOf drops blank lines, so the first six non-blank lines must come through unchanged.
    QCOMPARE(lines.mid(0, 6),
             QStringList({"; comment", "[Other]", "Key=kept", "[Config]", "Foreign=1", "RunoutUnit=5"}));
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"[Tail]", "X=y"}));
    // The existing RunoutUnit line is updated in place, not duplicated.
    QCOMPARE(lines.count(QStringLiteral("RunoutUnit=5")), 1);
    // Every key of the settings lands in "Config", before the next section.
    const qsizetype tail = lines.indexOf(QStringLiteral("[Tail]"));
    QCOMPARE(lines.indexOf(QStringLiteral("bShowStartDialog=1")), tail - 1);
    // Three lines before [Config], the section line, the foreign key, and the 62 settings keys.
    QCOMPARE(tail, 3 + 1 + 1 + 62);
}

void TestAppConfig::unwritableFileDoesNotThrow() {
    const QString path = Dir.filePath(QStringLiteral("missing-folder/settings.ini"));
    auto* config = new TAppConfig(path);
    // A missing folder makes Save return false, and deleting the config, which saves again, must
    // neither throw nor create the file.
    QVERIFY(!config->Save());
    delete config;
    QVERIFY(!QFile::exists(path));
}

void TestAppConfig::iniUpdatesInPlaceAndAppendsToItsSection() {
    // LF line ends and a quoted value, so the test sees quotes stripped on reading and line ends
    // kept on saving.
    const QString path = write("[A]\nx=1\n[Config]\ny=\"quoted\"\n");
    IniFile ini(path);
    // Section and key names match regardless of case.
    QCOMPARE(ini.value(QStringLiteral("config"), QStringLiteral("Y")).value(), QStringLiteral("quoted"));
    // x exists only in [A], so a lookup in Config finds nothing.
    QVERIFY(!ini.value(QStringLiteral("Config"), QStringLiteral("x")).has_value());
    ini.setValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    // A new section is appended at the end of the file, and its non-ASCII value is saved as one
    // byte per character.
    ini.setValue(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("Ёж"));
    QVERIFY(ini.save());
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Lines keep the file's own line ends.
    QCOMPARE(file.readAll(), QByteArray("[A]\nx=2\nz=3\n[Config]\ny=\"quoted\"\n[New]\nk=\xa8\xe6\n"));
}

void TestAppConfig::defaultPathReplacesTheExtension() {
    const QString path = TAppConfig::DefaultIniPath();
    // The ini file takes the test executable's name with its extension replaced by .ini, in the
    // executable's folder.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("tst_appconfig.ini"));
    QCOMPARE(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath());
}

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
