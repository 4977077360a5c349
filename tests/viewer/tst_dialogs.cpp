/*
 * Tests the layout, presets and closing behaviour of dialogs built directly instead of through
 * menus, plus how the file dialogs list their filters. One DialogHost, made in initTestCase, lasts
 * the whole test case. Its Window is the parent the dialogs take, and its AppConfig and Doc are
 * read when a dialog is constructed, so tests set them just before building one. answerFolder
 * replaces the folder browser with a scripted answer, and cleanup removes it after each test.
 * fileDialogListsTheCaptions runs a real QFileDialog through CommonDialogs::SaveFile and inspects
 * it before rejecting it.
 */
#include "appinfo.h"
#include "commondialogs.h"
#include "dialogbanner.h"
#include "dialoghost.h"
#include "tfrmabout.h"
#include "tfrmfileselect.h"
#include "tfrmmain.h"
#include "tfrmrepair.h"
#include "tfrmstart.h"
#include "tupdown.h"
#include "tvrkdoc.h"
#include "windowscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

// The start, file-kind, repair and about dialogs of the main window's commands, and the file dialogs'
// filters.
class TestDialogs : public QObject {
    Q_OBJECT
private:
    // Shared by every test and released in cleanupTestCase.
    std::unique_ptr<DialogHost> host;

    // Answers the folder browser with a folder, or cancels it when folder is empty; keeps the titles.
    void answerFolder(const QString& folder) {
        // The list is shared between the answerer and folderTitles, so a test can read the titles
        // after the answerer has run. Each request adds one entry, an empty one when it was not a
        // folder choice.
        auto titles = std::make_shared<QStringList>();
        CommonDialogs::SetAnswerer([folder, titles](const CommonDialogs::Request& request) {
            titles->append(request.Type == CommonDialogs::Request::ChooseFolder ? request.Title : QString());
            CommonDialogs::Answer answer;
            // An empty folder answers as Cancel with no paths.
            answer.Accepted = !folder.isEmpty();
            if (answer.Accepted) answer.Paths = {folder};
            return answer;
        });
        folderTitles = titles;
    }
    std::shared_ptr<QStringList> folderTitles;

private slots:
    void initTestCase() {
        host = std::make_unique<DialogHost>();
        QVERIFY(host->Ready());
    }
    void cleanupTestCase() { host.reset(); }
    // Clears any scripted answerer so the next test does not get the last test's answers.
    void cleanup() { CommonDialogs::SetAnswerer({}); }

    void startDialogLooksAsDesigned() {
        TfrmStart dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Новый архив"));
        QCOMPARE(dialog.size(), QSize(569, 171));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // Built without a parent, the dialog still ends up parented to the host's main window.
        QCOMPARE(dialog.parentWidget(), host->Window.get());
        auto* top = dialog.findChild<DialogBanner*>(QStringLiteral("pTop"));
        QVERIFY(top);
        QCOMPARE(top->height(), 71);
        QCOMPARE(top->imIcon->size(), QSize(64, 64));
        QCOMPARE(top->imBk->size(), top->size());
        QVERIFY(top->Label2->wordWrap());
        QVERIFY(top->Label2->text().contains(QStringLiteral("будет автоматически  создана в этой папке.")));
        QCOMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("сbShowStartDialog"))->text(),
                 QStringLiteral("Выводить это окно при создании нового документа (рекомендуется)"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->text(), QStringLiteral("ОК"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnPath"))->text(),
                 QStringLiteral("Путь..."));
    }

    void startDialogPresets_data() {
        QTest::addColumn<bool>("showStartDialog");
        QTest::addColumn<QString>("copyFolder");
        QTest::newRow("new archive, flag on") << true << QString();
        QTest::newRow("folder set, flag off") << false << QStringLiteral("/data/копии ВРК");
    }
    void startDialogPresets() {
        QFETCH(bool, showStartDialog);
        QFETCH(QString, copyFolder);
        // Set before construction because the dialog reads both when it is built: the checkbox
        // from the flag, the edit from the document's copy folder.
        host->Window->AppConfig.bShowStartDialog = showStartDialog;
        host->Window->Doc->CopyFolder = copyFolder;
        TfrmStart dialog;
        QCOMPARE(dialog.cbShowStartDialog->isChecked(), showStartDialog);
        QCOMPARE(dialog.edTempFolderPath->text(), copyFolder);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edTempFolderPath")), dialog.edTempFolderPath);
        // Later tests build start dialogs that expect the document to have no folder.
        host->Window->Doc->CopyFolder.clear();
    }

    void startDialogWithoutArchiveShowsNoFolder() {
        // The document is put back right after construction, before any assertion, so a failure
        // cannot leave the window without a document.
        TVrkDoc* doc = std::exchange(host->Window->Doc, nullptr);
        TfrmStart dialog;
        host->Window->Doc = doc;
        QVERIFY(dialog.edTempFolderPath->text().isEmpty());
    }

    void startDialogFolderBrowser() {
        TfrmStart dialog;
        dialog.edTempFolderPath->setText(QStringLiteral("old"));
        // Cancelling the browser must keep the edit's text, and the browser is asked exactly once,
        // with this title.
        answerFolder(QString());
        QTest::mouseClick(dialog.btnPath, Qt::LeftButton);
        QCOMPARE(dialog.edTempFolderPath->text(), QStringLiteral("old"));
        QCOMPARE(*folderTitles, QStringList{QStringLiteral("Укажите папку для копий файлов архива.")});

        answerFolder(QStringLiteral("/srv/vrk/копии"));
        QTest::mouseClick(dialog.btnPath, Qt::LeftButton);
        // The accepted folder is shown in native separators.
        QCOMPARE(dialog.edTempFolderPath->text(), QDir::toNativeSeparators(QStringLiteral("/srv/vrk/копии")));
    }

    void fileKindDialogOpens() {
        TfrmFileSelect dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавление файлов в архив"));
        QCOMPARE(dialog.size(), QSize(570, 285));
        // Operation files are selected by default, and the archive choice is hidden.
        QVERIFY(dialog.rbFile5140->isChecked());
        QVERIFY(dialog.rbFile5130->isVisible());
        QVERIFY(!dialog.rbArch5140->isVisible());
        QVERIFY(dialog.btnOk->isDefault());
        QCOMPARE(dialog.rbFile5140->text(), QStringLiteral("Файлы операций  ВРК51-40"));
        QCOMPARE(dialog.rbFile5130->text(), QStringLiteral("Файлы ВРК51-30 ( 14, 16 каналов )"));
        QCOMPARE(dialog.rbArch5140->text(), QStringLiteral("Файлы архива  ВРК51-40"));
        QCOMPARE(dialog.pTop->Label2->text(),
                 QStringLiteral("Пожалуйста, выберите тип данных, которые следует добавить в архив."));
    }

    // Three choices times five ways to close gives 15 rows. Every way, Cancel, Escape and the
    // close box included, is expected to leave FileKind at the chosen kind: 2, 1 or 3.
    void fileKindOnEveryClose_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("fileKind");
        QTest::addColumn<int>("result");
        const QList<std::pair<QString, int>> choices{{QStringLiteral("rbFile5140"), 2},
                                                     {QStringLiteral("rbFile5130"), 1},
                                                     {QStringLiteral("rbArch5140"), 3}};
        const QList<std::pair<QString, int>> ways{{QStringLiteral("ok"), QDialog::Accepted},
                                                  {QStringLiteral("enter"), QDialog::Accepted},
                                                  {QStringLiteral("cancel"), QDialog::Rejected},
                                                  {QStringLiteral("escape"), QDialog::Rejected},
                                                  {QStringLiteral("close box"), QDialog::Rejected}};
        for (const auto& [choice, kind] : choices)
            for (const auto& [way, result] : ways)
                QTest::addRow("%s, %s", qPrintable(choice), qPrintable(way))
                    << choice << way << kind << result;
    }
    void fileKindOnEveryClose() {
        QFETCH(QString, choice);
        QFETCH(QString, way);
        QFETCH(int, fileKind);
        QFETCH(int, result);
        TfrmFileSelect dialog;
        dialog.show();
        // The window must be exposed before the mouse and key events are sent.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QRadioButton*>(choice)->setChecked(true);
        if (way == QLatin1String("ok"))
            QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        else if (way == QLatin1String("enter"))
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (way == QLatin1String("cancel"))
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        else if (way == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.FileKind, fileKind);
    }

    void repairDialogDefaults() {
        const QDateTime before = QDateTime::currentDateTime();
        TfrmRepair dialog;
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Новый ремонт"));
        QCOMPARE(dialog.size(), QSize(438, 157));
        // The lower bound drops before's milliseconds, which allows the picker to hold the time
        // without them.
        QVERIFY(dialog.DateTime->dateTime() >= before.addMSecs(-before.time().msec()));
        QVERIFY(dialog.DateTime->dateTime() <= after);
        QVERIFY(dialog.DateTime->calendarPopup());
        QCOMPARE(dialog.RepairDate(), after.date());
        QCOMPARE(dialog.StartText(), QStringLiteral("0"));
        QCOMPARE(dialog.StopText(), QStringLiteral("0"));
        QVERIFY(dialog.edStart->alignment() & Qt::AlignRight);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                 QStringLiteral("Начало отрезка трубы со стороны скважины , м:"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("Конец отрезка трубы со стороны скважины , м:"));
    }

    // A width or height of -1 means that size is not checked, because only positive values are
    // compared.
    void repairDialogPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Label1") << "Label1" << QRect(14, 16, -1, -1);
        QTest::newRow("DateTime") << "DateTime" << QRect(278, 12, 152, -1);
        QTest::newRow("Label2") << "Label2" << QRect(14, 48, -1, -1);
        QTest::newRow("edStart") << "edStart" << QRect(278, 45, 135, -1);
        QTest::newRow("Label3") << "Label3" << QRect(14, 80, -1, -1);
        QTest::newRow("edStop") << "edStop" << QRect(278, 77, 135, -1);
        QTest::newRow("Bevel1") << "Bevel1" << QRect(14, 104, 416, -1);
        QTest::newRow("btnOk") << "btnOk" << QRect(271, 122, 75, 25);
        QTest::newRow("btnCancel") << "btnCancel" << QRect(355, 122, 75, 25);
    }
    void repairDialogPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        TfrmRepair dialog;
        const QWidget* control = dialog.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->pos(), place.topLeft());
        if (place.width() > 0) QCOMPARE(control->width(), place.width());
        if (place.height() > 0) QCOMPARE(control->height(), place.height());
    }

    void repairEditsTakeDigitsOnly() {
        TfrmRepair dialog;
        // Selecting all first makes the typed characters replace the "0". Of "1a2-,5" only the
        // digits 1, 2 and 5 remain.
        dialog.edStart->selectAll();
        QTest::keyClicks(dialog.edStart, QStringLiteral("1a2-,5"));
        QCOMPARE(dialog.StartText(), QStringLiteral("125"));
    }

    // Up stops at 100 and Down stops at 0, while a typed value above 100 still steps down by one:
    // 150 gives 149. Text too long to read as a number is left as it is, and empty text counts as
    // 0, so Up gives "1".
    void repairUpDownSteps_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("stepped");
        QTest::newRow("up from 0") << "0" << +1 << "1";
        QTest::newRow("down at 0") << "0" << -1 << "0";
        QTest::newRow("up at 100") << "100" << +1 << "100";
        QTest::newRow("down from 100") << "100" << -1 << "99";
        QTest::newRow("down from a typed 150") << "150" << -1 << "149";
        QTest::newRow("up from a typed 500") << "500" << +1 << "500";
        QTest::newRow("up at the largest number") << "2147483647" << +1 << "2147483647";
        QTest::newRow("up from digits too many to read")
            << "99999999999999999999" << +1 << "99999999999999999999";
        QTest::newRow("up from empty") << "" << +1 << "1";
    }
    void repairUpDownSteps() {
        QFETCH(QString, typed);
        QFETCH(int, direction);
        QFETCH(QString, stepped);
        TfrmRepair dialog;
        dialog.edStop->setText(typed);
        // The up-down has exactly two tool buttons, told apart by their arrow type.
        const auto buttons = dialog.UpDown2->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 2);
        for (QToolButton* button : buttons)
            if (button->arrowType() == (direction > 0 ? Qt::UpArrow : Qt::DownArrow))
                QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(dialog.StopText(), stepped);
        // Stepping the stop field must leave the start field at "0".
        QCOMPARE(dialog.StartText(), QStringLiteral("0"));
    }

    void repairValuesBeyondTheRangeStayAsTyped() {
        TfrmRepair dialog;
        dialog.edStart->selectAll();
        QTest::keyClicks(dialog.edStart, QStringLiteral("2500"));
        QCOMPARE(dialog.StartText(), QStringLiteral("2500"));
        // The Up key in edStop steps it like the button does, from "0" to "1" to "2". Meanwhile
        // the start field keeps 2500 although it is beyond Up's limit.
        QTest::keyClick(dialog.edStop, Qt::Key_Up);
        QTest::keyClick(dialog.edStop, Qt::Key_Up);
        QCOMPARE(dialog.StopText(), QStringLiteral("2"));
    }

    // Each filter of a file dialog reads as its caption, once, while its masks still filter.
    void fileDialogListsTheCaptions_data() {
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QStringList>("shown");
        QStringList older{QStringLiteral("ВРК51-30")};
        QStringList olderText{QStringLiteral("ВРК51-30|*.0??;*.1??;*.2??;*.3??;*.4??;*.5??")};
        for (int year = 2010; year <= 2018; ++year) {
            const QString caption = QStringLiteral("MLFiles ВРК51-30_%1г").arg(year);
            older << caption;
            olderText << caption + QStringLiteral("|????%1??.0??;????%1??.5??").arg(year % 100);
        }
        older << QStringLiteral("Все файлы");
        olderText << QStringLiteral("Все файлы|*.*");
        QTest::newRow("archive") << QStringLiteral("Файлы ВРК Архив (*.avrk)|*.avrk|Все файлы|*.*")
                                 << QStringList{QStringLiteral("Файлы ВРК Архив (*.avrk)"),
                                                QStringLiteral("Все файлы")};
        QTest::newRow("older recorder") << olderText.join(QLatin1Char('|')) << older;
        QTest::newRow("operation files")
            << QStringLiteral("ВРК51-40|*.vrk;*.vrk2") << QStringList{QStringLiteral("ВРК51-40")};
        QTest::newRow("csv") << QStringLiteral("Файлы Excel(*.csv)|*.csv|Все файлы(*.*)|*.*")
                             << QStringList{QStringLiteral("Файлы Excel(*.csv)"),
                                            QStringLiteral("Все файлы(*.*)")};
        // The trailing space of "Acrobat " is not shown.
        QTest::newRow("pdf") << QStringLiteral("Acrobat |*.pdf") << QStringList{QStringLiteral("Acrobat")};
    }
    void fileDialogListsTheCaptions() {
        QFETCH(QString, filterText);
        QFETCH(QStringList, shown);
        QStringList listed;
        QStringList filters;
        int selected = -1;
        // Catches the QFileDialog that SaveFile opens, reads its filter combo, name filters and
        // current filter, then rejects it so SaveFile returns.
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            for (int i = 0; i < types->count(); ++i)
                listed << types->itemText(i);
            filters = dialog->nameFilters();
            selected = types->currentIndex();
            dialog->reject();
        });
        QVERIFY(
            CommonDialogs::SaveFile(nullptr, QStringLiteral("Сохранение"), filterText, QString()).isEmpty());
        QCOMPARE(listed, shown);
        // The dialog's name filters must match what CommonDialogs::NameFilters makes from the same
        // text, so the masks still filter.
        QCOMPARE(filters, CommonDialogs::NameFilters(filterText));
        QCOMPARE(selected, 0);
    }

    void aboutBox() {
        TfrmAbout about;
        QCOMPARE(about.size(), QSize(356, 278));
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(about.lblVer->text(), AppTitle);
        QCOMPARE(about.lblVer->pos(), QPoint(4, 235));
        QVERIFY(about.lblVer->font().bold());
        QCOMPARE(about.lblVer->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        QCOMPARE(about.Label1->pos(), QPoint(4, 254));
        QVERIFY(!about.Label1->text().isEmpty());
        QCOMPARE(about.imBk->geometry(), QRect(0, -2, 355, 231));
        QCOMPARE(about.btnOk->geometry(), QRect(270, 241, 75, 26));
        QCOMPARE(about.btnOk->text(), QStringLiteral("ОК"));
        about.show();
        // Clicking OK closes the frameless box with mrClose as its result.
        QTest::mouseClick(about.btnOk, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(TfrmAbout::mrClose));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
