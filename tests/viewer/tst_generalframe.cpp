/*
 * Tests TfrmGeneral, the frame that shows a recording's text fields in line edits, writes each
 * typed change back into the TVrkFile and sets the document's Modified mark. Every test gets a
 * fresh TVrkDoc and a shown frame from init, and cleanup deletes both. AddRecording fills a file
 * with fixed values and three channels. fieldOf maps an edit's object name to the file member that
 * edit writes, so that one data-driven test can type into any field and check the matching member.
 */
#include "tfrmgeneral.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QtTest>

class TestGeneralFrame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingShowsTheRecordingAndMarksNothing();
    void typingWritesThroughAndMarks_data();
    void typingWritesThroughAndMarks();
    void typingAndDeletingKeepsTheMark();
    void comparisonIsExact();
    void otherSendersDoNothing();
    void typedLengthIsLimited_data();
    void typedLengthIsLimited();
    void longerStoredValueShowsWholeAndOnlyShrinks();
    void wearCheckBox();
    void nullRecording();

private:
    // Appends a file to Doc, which keeps ownership; the returned pointer stays valid until cleanup
    // deletes Doc.
    TVrkFile* AddRecording();
    QLineEdit* Edit(const char* name) const;

    TVrkDoc* Doc = nullptr;
    TfrmGeneral* Frame = nullptr;
};

namespace {

// Returns a pointer to the member that the named edit writes: edCluster goes to Well and edHole to
// Pad. Any name not listed, edPrim included, falls through to Prim.
QString TVrkFile::*fieldOf(const QString& edit) {
    if (edit == QLatin1String("edMaster")) return &TVrkFile::Master;
    if (edit == QLatin1String("edTeam")) return &TVrkFile::Team;
    if (edit == QLatin1String("edCluster")) return &TVrkFile::Well;
    if (edit == QLatin1String("edHole")) return &TVrkFile::Pad;
    return &TVrkFile::Prim;
}

// Types text as the keyboard would, letters of any alphabet included.
void typeText(QWidget* widget, const QString& text) {
    // Each character is sent as a key event with Qt::Key_unknown and the character as its text, so
    // the edit inserts it as typed input whatever the keyboard layout.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

void TestGeneralFrame::init() {
    Doc = new TVrkDoc;
    Frame = new TfrmGeneral;
    Frame->show();
}

// The frame goes first because it holds a pointer to a file that Doc owns; this order keeps the
// frame from outliving that file.
void TestGeneralFrame::cleanup() {
    delete Frame;
    delete Doc;
}

TVrkFile* TestGeneralFrame::AddRecording() {
    auto file = std::make_unique<TVrkFile>(Doc);
    file->Master = QStringLiteral("Иванов");
    file->Team = QStringLiteral("12");
    file->Well = QStringLiteral("1044");
    file->Pad = QStringLiteral("7");
    file->Prim = QStringLiteral("Спуск ГНКТ");
    for (int i = 0; i < 3; ++i)
        file->Channels.push_back(std::make_unique<TVrkChannel>(file.get()));
    Doc->Files.push_back(std::move(file));
    return Doc->Files.back().get();
}

QLineEdit* TestGeneralFrame::Edit(const char* name) const {
    return Frame->findChild<QLineEdit*>(QLatin1String(name));
}

void TestGeneralFrame::openingShowsTheRecordingAndMarksNothing() {
    TVrkFile* file = AddRecording();
    // The flag is cleared before SetFile so the box opens unticked, and the checks below show that
    // opening writes nothing back into the file or the mark.
    file->UsedForWear = 0;
    Frame->SetFile(file);
    QCOMPARE(Frame->File, file);
    QCOMPARE(Frame->findChild<QGroupBox*>(QStringLiteral("gbGeneral"))->title(), QStringLiteral("Общие"));
    QCOMPARE(Edit("edMaster")->text(), QStringLiteral("Иванов"));
    QCOMPARE(Edit("edTeam")->text(), QStringLiteral("12"));
    QCOMPARE(Edit("edCluster")->text(), QStringLiteral("1044"));
    QCOMPARE(Edit("edHole")->text(), QStringLiteral("7"));
    QCOMPARE(Edit("edPrim")->text(), QStringLiteral("Спуск ГНКТ"));
    QLineEdit* channels = Edit("edChannelsNum");
    QCOMPARE(channels->text(), QStringLiteral("3"));
    QVERIFY(channels->isReadOnly());
    // Masking keeps only the horizontal bits, so any vertical alignment flag does not affect the
    // comparison.
    QCOMPARE(channels->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    auto* wear = Frame->findChild<QCheckBox*>(QStringLiteral("chbUsedForHistoCalc"));
    QCOMPARE(wear->text(), QStringLiteral("Учитывать данные файла при расчете износа трубы"));
    QVERIFY(!wear->isChecked());
    QCOMPARE(file->UsedForWear, uint8_t(0));
    QCOMPARE(Doc->Modified, uint8_t(0));

    // A second opening with the wear flag on ticks the box, and still marks nothing.
    TfrmGeneral second;
    file->UsedForWear = 1;
    second.SetFile(file);
    QVERIFY(second.chbUsedForHistoCalc->isChecked());
    QCOMPARE(Doc->Modified, uint8_t(0));
}

void TestGeneralFrame::typingWritesThroughAndMarks_data() {
    QTest::addColumn<QString>("edit");
    for (const char* name : {"edMaster", "edTeam", "edCluster", "edHole", "edPrim"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestGeneralFrame::typingWritesThroughAndMarks() {
    QFETCH(QString, edit);
    TVrkFile* file = AddRecording();
    Frame->SetFile(file);
    QLineEdit* target = Frame->findChild<QLineEdit*>(edit);
    const QString before = file->*fieldOf(edit);
    // Focus and the cursor at the end make the typed letter append, so the expected value is the
    // old text followed by "ж".
    target->setFocus();
    target->end(false);
    typeText(target, QStringLiteral("ж"));
    QCOMPARE(file->*fieldOf(edit), before + QStringLiteral("ж"));
    QCOMPARE(Doc->Modified, uint8_t(1));
    // The other fields are untouched.
    for (const QString& other : {QStringLiteral("edMaster"), QStringLiteral("edPrim")})
        if (other != edit) QCOMPARE(file->*fieldOf(other), Frame->findChild<QLineEdit*>(other)->text());
}

void TestGeneralFrame::typingAndDeletingKeepsTheMark() {
    TVrkFile* file = AddRecording();
    Frame->SetFile(file);
    QLineEdit* master = Frame->edMaster;
    master->end(false);
    typeText(master, QStringLiteral("а"));
    QCOMPARE(file->Master, QStringLiteral("Иванова"));
    // Backspace brings the text back to its stored value, yet Modified stays 1: the mark is not
    // cleared when the value returns to what it was.
    QTest::keyClick(master, Qt::Key_Backspace);
    QCOMPARE(file->Master, QStringLiteral("Иванов"));
    QCOMPARE(Doc->Modified, uint8_t(1));
}

void TestGeneralFrame::comparisonIsExact() {
    TVrkFile* file = AddRecording();
    Frame->SetFile(file);
    // Setting the text it already holds leaves the mark off, while a difference only in letter
    // case counts as a change and is written through.
    Frame->edMaster->setText(QStringLiteral("Иванов"));
    QCOMPARE(Doc->Modified, uint8_t(0));
    Frame->edMaster->setText(QStringLiteral("ИВАНОВ"));
    QCOMPARE(file->Master, QStringLiteral("ИВАНОВ"));
    QCOMPARE(Doc->Modified, uint8_t(1));
}

void TestGeneralFrame::otherSendersDoNothing() {
    TVrkFile* file = AddRecording();
    Frame->SetFile(file);
    QLineEdit stranger;
    stranger.setObjectName(QStringLiteral("edSomething"));
    stranger.setText(QStringLiteral("x"));
    // edMasterChange is called directly with senders it must ignore: an edit with an unknown name,
    // the read-only channel count, the checkbox and null.
    Frame->edMasterChange(&stranger);
    Frame->edChannelsNum->setText(QStringLiteral("99"));
    Frame->edMasterChange(Frame->edChannelsNum);
    Frame->edMasterChange(Frame->chbUsedForHistoCalc);
    Frame->edMasterChange(nullptr);
    // An object that is not an edit does nothing even under an edit's name.
    QObject named;
    named.setObjectName(QStringLiteral("edMaster"));
    Frame->edMasterChange(&named);
    QCOMPARE(file->Master, QStringLiteral("Иванов"));
    QCOMPARE(Doc->Modified, uint8_t(0));
}

void TestGeneralFrame::typedLengthIsLimited_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("limit");
    // Only these three edits are checked, with limits of 18, 18 and 80 characters.
    QTest::newRow("edMaster") << "edMaster" << 18;
    QTest::newRow("edHole") << "edHole" << 18;
    QTest::newRow("edPrim") << "edPrim" << 80;
}

void TestGeneralFrame::typedLengthIsLimited() {
    QFETCH(QString, edit);
    QFETCH(int, limit);
    TVrkFile* file = AddRecording();
    file->*fieldOf(edit) = QString();
    Frame->SetFile(file);
    QLineEdit* target = Frame->findChild<QLineEdit*>(edit);
    // Typing five characters past the limit shows that the extra keys are dropped both in the edit
    // and in the stored field.
    QTest::keyClicks(target, QString(limit + 5, QLatin1Char('9')));
    QCOMPARE(target->text().size(), limit);
    QCOMPARE(file->*fieldOf(edit), QString(limit, QLatin1Char('9')));
}

void TestGeneralFrame::longerStoredValueShowsWholeAndOnlyShrinks() {
    TVrkFile* file = AddRecording();
    // At 28 characters this name is longer than the master edit's 18-character limit, and the
    // 100-character note is longer than the 80 of edPrim.
    const QString master = QStringLiteral("Константинопольский-Заречный");
    const QString note(100, QLatin1Char('n'));
    file->Master = master;
    file->Prim = note;
    Frame->SetFile(file);
    QCOMPARE(Frame->edMaster->text(), master);
    QCOMPARE(Frame->edPrim->text(), note);
    QCOMPARE(Doc->Modified, uint8_t(0));

    Frame->edMaster->end(false);
    // While the text is over the limit, typed letters are refused, so the stored value and the
    // mark stay unchanged.
    typeText(Frame->edMaster, QStringLiteral("ий"));
    QCOMPARE(file->Master, master);
    QCOMPARE(Doc->Modified, uint8_t(0));
    QTest::keyClick(Frame->edMaster, Qt::Key_Backspace);
    QCOMPARE(file->Master, master.chopped(1));
    // After one Backspace the text is 27 characters, still over 18, so X is refused too; only the
    // deletion was written.
    QTest::keyClick(Frame->edMaster, Qt::Key_X);
    QCOMPARE(file->Master, master.chopped(1));
    QCOMPARE(Doc->Modified, uint8_t(1));
}

void TestGeneralFrame::wearCheckBox() {
    TVrkFile* file = AddRecording();
    Frame->SetFile(file);
    QCheckBox* wear = Frame->chbUsedForHistoCalc;
    // A recording from AddRecording leaves UsedForWear at its default, and the box opens ticked
    // for it.
    QVERIFY(wear->isChecked());
    QTest::mouseClick(wear, Qt::LeftButton, {}, wear->rect().center());
    QCOMPARE(file->UsedForWear, uint8_t(0));
    QCOMPARE(Doc->Modified, uint8_t(1));
    // Clicking back restores the flag, but Modified stays 1.
    QTest::mouseClick(wear, Qt::LeftButton, {}, wear->rect().center());
    QCOMPARE(file->UsedForWear, uint8_t(1));
    QCOMPARE(Doc->Modified, uint8_t(1));
}

void TestGeneralFrame::nullRecording() {
    // With no file, typing and toggling must neither write anywhere nor mark the document.
    Frame->SetFile(nullptr);
    QCOMPARE(Frame->File, nullptr);
    typeText(Frame->edMaster, QStringLiteral("абв"));
    Frame->chbUsedForHistoCalc->toggle();
    QCOMPARE(Doc->Modified, uint8_t(0));
}

QTEST_MAIN(TestGeneralFrame)
#include "tst_generalframe.moc"
