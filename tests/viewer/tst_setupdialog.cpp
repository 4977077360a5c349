/*
 * Checks the settings dialog TfrmSetup through one DialogHost whose main window holds the
 * application settings and the open archive. The dialog reads both on construction and writes them
 * back when OK is clicked. Before every test, init puts unusual values into both, so a control
 * left at its design value fails the loading checks, and verifyPresetsKept can prove nothing was
 * written. Message boxes are captured with ScriptedBoxes, and the folder and colour pickers are
 * answered through CommonDialogs::SetAnswerer, which cleanup removes after each test. The tests
 * depend on the host created once in initTestCase and on the window's document pointer being
 * non-null, except in the one test that clears and restores it.
 */
#include "commondialogs.h"
#include "cp1251.h"
#include "dialoghost.h"
#include "tbuttoncolor.h"
#include "tfrmmain.h"
#include "tfrmsetup.h"
#include "tvrkdoc.h"
#include "windowscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

// The settings dialog: what it loads from the archive and the settings, what OK stores and marks,
// and that Cancel stores nothing.
class TestSetupDialog : public QObject {
    Q_OBJECT
private:
    // Created once for the whole run and shared by every test, so each test starts from what init
    // sets rather than from a fresh window.
    std::unique_ptr<DialogHost> host;

    // Both accessors reach through the host's main window; the loading and storing checks show the
    // dialog reads and writes these same objects.
    TAppConfig& config() { return host->Window->AppConfig; }
    // Dereferences the window's document pointer, so it must not be called while that pointer is
    // null, as it is for a while in withoutArchiveOnlySettingsAreStored.
    TVrkDoc& doc() { return *host->Window->Doc; }

    // Settings and an archive unlike the defaults, so that a control left at its design value shows.
    void presetValues() {
        // RunoutUnit is shown in edMul and RunoutMul selects the cboRunoutunit item, as
        // loadsArchiveAndSettings checks; index 0 is the first of the two items.
        config().RunoutUnit = 37;
        config().RunoutMul = 0;
        config().RunoutColor = 0x123456;
        config().bRunoutPointShow = true;
        config().RunoutLineType = 0;
        config().RunoutReportTitle = Cp1251::fromUnicode(QStringLiteral("Износ НКТ"));
        config().bShowTubeNameInRunoutReport = true;
        config().bShowStartDialog = false;
        doc().TubeName = QStringLiteral("НКТ-1");
        doc().CopyFolder = QStringLiteral("/data/копии");
        // Modified starts at 0 so any test can tell whether OK marked the archive.
        doc().Modified = 0;
    }

    // Clicking OK with valid fields accepts the dialog; a refused field would leave it open and
    // fail this comparison.
    void clickOk(TfrmSetup& dialog) {
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Checks every value presetValues wrote, including the archive's Modified flag, so a stray
    // store by OK or Cancel fails here.
    void verifyPresetsKept() {
        QCOMPARE(config().RunoutUnit, 37);
        QCOMPARE(config().RunoutMul, 0);
        QCOMPARE(config().RunoutColor, 0x123456);
        QCOMPARE(config().bRunoutPointShow, true);
        QCOMPARE(config().RunoutLineType, 0);
        QCOMPARE(Cp1251::toUnicode(config().RunoutReportTitle), QStringLiteral("Износ НКТ"));
        QCOMPARE(config().bShowTubeNameInRunoutReport, true);
        QCOMPARE(config().bShowStartDialog, false);
        QCOMPARE(doc().TubeName, QStringLiteral("НКТ-1"));
        QCOMPARE(doc().CopyFolder, QStringLiteral("/data/копии"));
        QCOMPARE(int(doc().Modified), 0);
    }

private slots:
    void initTestCase() {
        host = std::make_unique<DialogHost>();
        // Ready fails the run early if the host window could not be set up, since every test
        // relies on it.
        QVERIFY(host->Ready());
    }
    void cleanupTestCase() { host.reset(); }
    void init() { presetValues(); }
    // Several tests install answerers that capture their locals by reference; removing the
    // answerer after each test keeps a later dialog from calling into a finished test's frame.
    void cleanup() { CommonDialogs::SetAnswerer({}); }

    void tabsAndFrame() {
        TfrmSetup dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Установки"));
        QCOMPARE(dialog.size(), QSize(527, 367));
        // Equal minimum and maximum sizes make the dialog fixed at 527 by 367.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.pcSetup->count(), 2);
        QCOMPARE(dialog.pcSetup->widget(0)->objectName(), QStringLiteral("tsDoc"));
        QCOMPARE(dialog.pcSetup->tabText(0), QStringLiteral("Архив"));
        // The second page's object name is the same text as its tab caption.
        QCOMPARE(dialog.pcSetup->widget(1)->objectName(), QStringLiteral("Износ"));
        QCOMPARE(dialog.pcSetup->tabText(1), QStringLiteral("Износ"));
        QCOMPARE(dialog.findChild<QGroupBox*>(QStringLiteral("gbYAxisType"))->title(),
                 QStringLiteral("Шкала износа"));
        QCOMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("сbShowStartDialog"))->text(),
                 QStringLiteral("Выводить окно выбора папки при создании нового архива ( рекомендуется)"));
        QCOMPARE(dialog.btnOk->text(), QStringLiteral("ОК"));
        QCOMPARE(dialog.btnPath->text(), QStringLiteral("..."));
        const QStringList units{QStringLiteral("Перегибы"), QStringLiteral("%")};
        const QStringList types{QStringLiteral("Линия"), QStringLiteral("Шаг")};
        // Item order matters: the stored settings are item indices, 0 for the first text and 1 for
        // the second.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(dialog.cboRunoutunit->itemText(i), units[i]);
            QCOMPARE(dialog.cboType->itemText(i), types[i]);
        }
    }

    void loadsArchiveAndSettings() {
        // The dialog fills DateTime with the current time while it is constructed, so its value
        // must fall between the two readings taken around it.
        const QDateTime before = QDateTime::currentDateTime();
        TfrmSetup dialog;
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(dialog.edMul->text(), QStringLiteral("37"));
        QCOMPARE(dialog.cboRunoutunit->currentIndex(), 0);
        QCOMPARE(dialog.btnRunoutColor->SymbolColor(), 0x123456);
        QVERIFY(dialog.chPointShow->isChecked());
        QCOMPARE(dialog.cboType->currentIndex(), 0);
        QCOMPARE(dialog.edRunoutReportTitle->text(), QStringLiteral("Износ НКТ"));
        QCOMPARE(dialog.edTubeName->text(), QStringLiteral("НКТ-1"));
        QVERIFY(dialog.cbShowTubeNameInRunoutReport->isChecked());
        QCOMPARE(dialog.edTempFolderPath->text(), QStringLiteral("/data/копии"));
        QVERIFY(!dialog.cbShowStartDialog->isChecked());
        // The lower bound drops the milliseconds of before, so a dialog time kept only to whole
        // seconds still passes: a before of 10:00:00.750 gives a bound of 10:00:00.000.
        QVERIFY(dialog.DateTime->dateTime() >= before.addMSecs(-before.time().msec()));
        QVERIFY(dialog.DateTime->dateTime() <= after);
        QVERIFY(dialog.DateTime->calendarPopup());
        // Loading alone must not mark the archive.
        QCOMPARE(int(doc().Modified), 0);
    }

    void okWithoutChangeStoresTheOldValues() {
        TfrmSetup dialog;
        // Storing the loaded values back must round-trip every one, the title through the CP1251
        // conversion included.
        clickOk(dialog);
        verifyPresetsKept();
    }

    void okStoresEveryControl() {
        TfrmSetup dialog;
        dialog.edMul->setText(QStringLiteral("250"));
        dialog.cboRunoutunit->setCurrentIndex(1);
        dialog.btnRunoutColor->SetSymbolColor(0x00FF00);
        dialog.chPointShow->setChecked(false);
        dialog.cboType->setCurrentIndex(1);
        dialog.edRunoutReportTitle->setText(QStringLiteral("Отчёт №5"));
        dialog.cbShowTubeNameInRunoutReport->setChecked(false);
        dialog.cbShowStartDialog->setChecked(true);
        clickOk(dialog);
        // The edit text 250 goes to RunoutUnit and the combo index 1 to RunoutMul.
        QCOMPARE(config().RunoutUnit, 250);
        QCOMPARE(config().RunoutMul, 1);
        QCOMPARE(config().RunoutColor, 0x00FF00);
        QCOMPARE(config().bRunoutPointShow, false);
        QCOMPARE(config().RunoutLineType, 1);
        // The title is compared as stored bytes, so the check covers the encoding OK applies and
        // not only a round trip.
        QCOMPARE(config().RunoutReportTitle, QByteArray("\xCE\xF2\xF7\xB8\xF2 \xB9\x35"));
        QCOMPARE(config().bShowTubeNameInRunoutReport, false);
        QCOMPARE(config().bShowStartDialog, true);
        // Only settings changed, so the archive stays unmarked.
        QCOMPARE(int(doc().Modified), 0);
    }

    void reportTitleOutsideTheCodePage() {
        TfrmSetup dialog;
        dialog.edRunoutReportTitle->setText(QStringLiteral("Износ 漢"));
        clickOk(dialog);
        // A character with no place in the code page is stored as a question mark, while the rest
        // of the title is kept.
        QCOMPARE(config().RunoutReportTitle, Cp1251::fromUnicode(QStringLiteral("Износ ?")));
    }

    // A number the setting cannot hold is refused by OK, which names the field and leaves the dialog
    // open on the wear tab with nothing stored.
    void bendsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("refused");
        // Empty or non-numeric text stores 100 rather than keeping the preset 37; values up to the
        // largest 32-bit signed number, leading zeros allowed, are stored as read.
        QTest::newRow("cleared") << "" << 100 << false;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("leading zeros") << "007" << 7 << false;
        QTest::newRow("pasted text") << "abc" << 100 << false;
        QTest::newRow("largest") << "2147483647" << 2147483647 << false;
        QTest::newRow("largest after zeros") << "0002147483647" << 2147483647 << false;
        // Anything above 2147483647, however many digits, is refused, and RunoutUnit keeps the
        // preset 37.
        QTest::newRow("one beyond 32 bits") << "2147483648" << 37 << true;
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << 37 << true;
        // The edit filters typed keys, but setText places -5 directly, and OK stores it unchanged.
        QTest::newRow("negative loaded from the settings") << "-5" << -5 << false;
    }
    void bendsText() {
        QFETCH(QString, text);
        QFETCH(int, stored);
        QFETCH(bool, refused);
        // Constructed before the dialog so every message box the dialog raises is recorded instead
        // of shown.
        ScriptedBoxes boxes;
        TfrmSetup dialog;
        // Starting on the archive tab lets the test show that a refusal switches to the wear tab.
        dialog.pcSetup->setCurrentIndex(0);
        // The dialog must be shown for its visibility after OK and its focus widget to mean
        // anything.
        dialog.show();
        dialog.edMul->setText(text);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        // An accepted dialog hides; a refused one stays visible.
        QCOMPARE(dialog.isVisible(), refused);
        QCOMPARE(config().RunoutUnit, stored);
        QCOMPARE(boxes.Asked.size(), refused ? 1 : 0);
        if (!refused) return;
        QCOMPARE(boxes.Asked[0].Text,
                 QStringLiteral("Число в поле \"Количество перегибов для 100% износа\" слишком велико. "
                                "Наибольшее допустимое значение: 2147483647."));
        QCOMPARE(boxes.Asked[0].Caption, QStringLiteral("ВРК Архив"));
        QCOMPARE(boxes.Asked[0].Icon, QMessageBox::Warning);
        // Index 1 is the wear tab, which holds edMul.
        QCOMPARE(dialog.pcSetup->currentIndex(), 1);
        QCOMPARE(dialog.focusWidget(), dialog.edMul);
        // The whole offending text is selected, ready to be typed over.
        QCOMPARE(dialog.edMul->selectedText(), text);
        // Nothing else is stored on refusal: RunoutMul keeps its preset 0.
        QCOMPARE(config().RunoutMul, 0);
        QCOMPARE(int(doc().Modified), 0);
    }

    void bendsEditTakesDigitsOnly() {
        TfrmSetup dialog;
        dialog.edMul->selectAll();
        // Typing keeps only the digits of 1x5.0, giving 150.
        QTest::keyClicks(dialog.edMul, QStringLiteral("1x5.0"));
        QCOMPARE(dialog.edMul->text(), QStringLiteral("150"));
        QVERIFY(dialog.edMul->alignment() & Qt::AlignRight);
    }

    void listIndexOutsideItsList_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("lineType");
        // Both indices lie outside the two items, one past the end and one below zero.
        QTest::newRow("past the end") << 2 << 5;
        QTest::newRow("negative") << -1 << -7;
    }
    void listIndexOutsideItsList() {
        QFETCH(int, unit);
        QFETCH(int, lineType);
        config().RunoutMul = unit;
        config().RunoutLineType = lineType;
        TfrmSetup dialog;
        // An index outside the list leaves the combo with no current item and empty text.
        QCOMPARE(dialog.cboRunoutunit->currentIndex(), -1);
        QVERIFY(dialog.cboRunoutunit->currentText().isEmpty());
        QCOMPARE(dialog.cboType->currentIndex(), -1);
        clickOk(dialog);
        // OK then stores -1, the combo's index for no selection, for both settings.
        QCOMPARE(config().RunoutMul, -1);
        QCOMPARE(config().RunoutLineType, -1);
    }

    void archiveChangesMarkTheDocument_data() {
        QTest::addColumn<QString>("tubeName");
        QTest::addColumn<QString>("copyFolder");
        QTest::addColumn<bool>("modified");
        // The comparison is case-sensitive, so changing only the letter case marks the archive.
        QTest::newRow("letter case of the tube name") << "нкт-1"
                                                      << "/data/копии" << true;
        QTest::newRow("another copy folder") << "НКТ-1"
                                             << "/data/копии2" << true;
        QTest::newRow("tube name cleared") << ""
                                           << "/data/копии" << true;
        // Setting the same text again leaves the archive unmarked, so marking depends on a changed
        // value and not on an edit.
        QTest::newRow("retyped as it was") << "НКТ-1"
                                           << "/data/копии" << false;
    }
    void archiveChangesMarkTheDocument() {
        QFETCH(QString, tubeName);
        QFETCH(QString, copyFolder);
        QFETCH(bool, modified);
        TfrmSetup dialog;
        dialog.edTubeName->setText(tubeName);
        dialog.edTempFolderPath->setText(copyFolder);
        clickOk(dialog);
        QCOMPARE(doc().TubeName, tubeName);
        QCOMPARE(doc().CopyFolder, copyFolder);
        QCOMPARE(bool(doc().Modified), modified);
    }

    void cancelStoresNothing() {
        // Accepts every picker: the folder becomes /srv/другая and the colour is inverted,
        // 0x123456 turning into 0xEDCBA9, so both pickers change their controls before Cancel.
        CommonDialogs::SetAnswerer([](const CommonDialogs::Request& request) {
            CommonDialogs::Answer answer;
            answer.Accepted = true;
            answer.Paths = {QStringLiteral("/srv/другая")};
            answer.Colour = request.Colour ^ 0xFFFFFF;
            return answer;
        });
        TfrmSetup dialog;
        dialog.pcSetup->setCurrentIndex(0);
        QTest::mouseClick(dialog.btnPath, Qt::LeftButton);
        // The chosen path is shown with the platform's native separators.
        QCOMPARE(dialog.edTempFolderPath->text(), QDir::toNativeSeparators(QStringLiteral("/srv/другая")));
        QTest::mouseClick(dialog.btnRunoutColor, Qt::LeftButton);
        dialog.edTubeName->setText(QStringLiteral("НКТ-2"));
        dialog.edMul->setText(QStringLiteral("5"));
        dialog.cboRunoutunit->setCurrentIndex(1);
        dialog.cboType->setCurrentIndex(1);
        dialog.chPointShow->setChecked(false);
        dialog.cbShowStartDialog->setChecked(true);
        dialog.cbShowTubeNameInRunoutReport->setChecked(false);
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Neither the picked values nor the typed ones reach the settings or the archive.
        verifyPresetsKept();
    }

    void folderBrowser() {
        QStringList titles;
        bool accept = false;
        CommonDialogs::SetAnswerer([&](const CommonDialogs::Request& request) {
            // Records the title of each folder request, or an empty string for any other kind, and
            // accepts only once accept is set.
            titles << (request.Type == CommonDialogs::Request::ChooseFolder ? request.Title : QString());
            CommonDialogs::Answer answer;
            answer.Accepted = accept;
            if (accept) answer.Paths = {QStringLiteral("/mnt/флешка")};
            return answer;
        });
        TfrmSetup dialog;
        QTest::mouseClick(dialog.btnPath, Qt::LeftButton);
        // A cancelled browse keeps the folder already in the field.
        QCOMPARE(dialog.edTempFolderPath->text(), QStringLiteral("/data/копии"));
        accept = true;
        QTest::mouseClick(dialog.btnPath, Qt::LeftButton);
        QCOMPARE(dialog.edTempFolderPath->text(), QDir::toNativeSeparators(QStringLiteral("/mnt/флешка")));
        // Both requests, the cancelled one and the accepted one, carry the same title.
        QCOMPARE(titles, QStringList(2, QStringLiteral("Укажите папку для копий файлов архива.")));
        clickOk(dialog);
        QCOMPARE(doc().CopyFolder, QDir::toNativeSeparators(QStringLiteral("/mnt/флешка")));
        // A changed copy folder marks the archive.
        QCOMPARE(int(doc().Modified), 1);
    }

    void colourButtonPicksAColour() {
        QList<int32_t> presets;
        bool accept = false;
        CommonDialogs::SetAnswerer([&](const CommonDialogs::Request& request) {
            // Each request carries the button's current colour as the starting choice.
            presets << request.Colour;
            CommonDialogs::Answer answer;
            answer.Accepted = accept;
            answer.Colour = 0x0000FF;
            return answer;
        });
        TfrmSetup dialog;
        QTest::mouseClick(dialog.btnRunoutColor, Qt::LeftButton);
        // A cancelled pick leaves the button's colour unchanged, so the second request also starts
        // from 0x123456.
        QCOMPARE(dialog.btnRunoutColor->SymbolColor(), 0x123456);
        accept = true;
        QTest::mouseClick(dialog.btnRunoutColor, Qt::LeftButton);
        QCOMPARE(dialog.btnRunoutColor->SymbolColor(), 0x0000FF);
        QCOMPARE(presets, (QList<int32_t>{0x123456, 0x123456}));
        clickOk(dialog);
        QCOMPARE(config().RunoutColor, 0x0000FF);
    }

    void withoutArchiveOnlySettingsAreStored() {
        // Takes the archive out of the window so the dialog is built with no document; it is put
        // back below.
        TVrkDoc* archive = std::exchange(host->Window->Doc, nullptr);
        {
            // The inner block ends the dialog while the document is still absent.
            TfrmSetup dialog;
            // With no archive, the tube name field starts empty.
            QVERIFY(dialog.edTubeName->text().isEmpty());
            dialog.edTubeName->setText(QStringLiteral("НКТ-3"));
            dialog.edMul->setText(QStringLiteral("12"));
            clickOk(dialog);
        }
        // Restored before doc() is used again and before later tests, which share the host.
        host->Window->Doc = archive;
        QCOMPARE(config().RunoutUnit, 12);
        // The typed name НКТ-3 was stored nowhere.
        QCOMPARE(doc().TubeName, QStringLiteral("НКТ-1"));
    }
};

QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
