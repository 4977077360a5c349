/*
 * A Qt Test suite that drives the main window TfrmMain only through its named QActions, its
 * widgets and a few public members, never by calling its command handlers. ScriptedBoxes answers
 * message boxes from a queue and records each one asked, ScriptedDialogs answers common file
 * dialogs from queued paths and records each request, and OnNextModal hands the next modal dialog
 * to a callback. Each test must queue its answers and register its callback before triggering the
 * action, because the dialogs open and close inside the trigger call. Helpers write recorder files
 * into the temporary folder and flatten the tree and list widgets into string lists for
 * comparison.
 */
#include "appinfo.h"
#include "filetree.h"
#include "operationfixture.h"
#include "packfixture.h"
#include "tfrmmain.h"
#include "tvrkdoc.h"
#include "windowscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Expected both as the start dialog's title and as the name an untitled archive shows in the
// status panel and in the save question.
const QString NewArchive = QStringLiteral("Новый архив");

// Expected text of the save question for the given archive name; the tests pass NewArchive because
// every archive they ask about is untitled.
QString SaveQuestion(const QString& fileName) {
    return QStringLiteral("Файл установки ") + fileName +
           QStringLiteral(" был изменен.\nСохранить изменения?");
}

// An operation file of the newer recorder with two channels and three records.
QByteArray OperationFile(int firstValue = 1) {
    // The content does not depend on the file name: tests below write the same bytes under several
    // names, and the node texts still differ, so those texts come from the name.
    OperationFixture::File file;
    // Each channel entry gives two numbers, a name and a unit, in the order OperationFixture::File
    // takes them.
    file.Channels = {{1, 4, QStringLiteral("Глубина"), QStringLiteral("м")},
                     {5, 7, QStringLiteral("Давление"), QStringLiteral("МПа")}};
    // Three records on the same day at times 36000000, 36001000 and 36002000, whose first channel
    // holds firstValue, firstValue + 1 and firstValue + 2; with firstValue 50 the first sample is
    // 50, which the replacement test checks.
    for (int i = 0; i < 3; ++i)
        file.Records.push_back(
            {(36000 + i) * 1000, OperationFixture::Day9August2017, {double(firstValue + i), 0.5}});
    // OperationFixture::file serialises the description into the bytes written to disk.
    return OperationFixture::file(file);
}

// Three records in the Records40 layout, all with Hour 10 and Seconds 0, 1 and 2; every other
// field keeps its default value.
QByteArray PackFile() {
    std::vector<PackFixture::Record> records(3);
    for (int i = 0; i < 3; ++i) {
        records[size_t(i)].Hour = 10;
        records[size_t(i)].Second = uint8_t(i);
    }
    return PackFixture::file(PackFixture::Layout::Records40, records);
}

// Flattens two levels only: each top-level text, followed by its children's texts indented by two
// spaces, so a group holding one member gives {"group", "  member"}. Deeper levels are not
// visited.
QStringList NodeTexts(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = tree->topLevelItem(i);
        texts << node->text(0);
        for (int j = 0; j < node->childCount(); ++j)
            texts << QStringLiteral("  ") + node->child(j)->text(0);
    }
    return texts;
}

// Joins the first three columns with '|'; for a repair entered today from 100 to 120 the row reads
// today's date followed by "|100|120".
QStringList RowTexts(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        rows << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
    }
    return rows;
}

} // namespace

// Each test gets a fresh temporary folder, fresh scripted boxes and dialogs and a fresh main
// window from init; cleanup tears them down in a fixed order.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // A Qt Test slot run before every test function, so no state carries over from one test to the
    // next.
    void init();
    // Run after every test function, including one that failed part way.
    void cleanup();

    void startsWithStartDialog();
    void startDialogCancelKeepsFolderButStoresFlag();
    void menuAndActions();
    void saveQuestionAnswers_data();
    void saveQuestionAnswers();
    void saveQuestionYesWithCancelledNameKeepsArchive();
    void openAsksTwice();
    void closingAsks();
    void exitAsksLikeClosing();
    void saveAndReopenShowsTreeAndRepairs();
    void saveOnOpenedArchiveWritesItsOwnPath();
    void damagedArchiveShowsErrorAndLeavesEmptyArchive_data();
    void damagedArchiveShowsErrorAndLeavesEmptyArchive();
    void addOlderRecorderFiles();
    void addOperationFilesAskOnDuplicate();
    void duplicateAnsweredYesReplacesAndClosesWindows();
    void upperCaseExtensionAddsNothing();
    void cancelledFileKindAddsNothing();
    void deleteRecordingClosesOnlyItsWindows();
    void deleteMemberNodeDoesNothing();
    void dropIntoGroup();
    void treeContextMenuCreatesGroup();
    void repairsAddRefuseDelete();
    void settingsDialogFromMainWindow();
    void windowActions();
    void liveRecordingCommands();

private:
    // Adds one operation file through the UI, taking the same steps a user would.
    void addOperationFile(const QString& name, int firstValue = 1);
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Looks the action up by its object name; a name that does not exist gives nullptr, which the
    // callers dereference without a check.
    QAction* action(const char* name) const { return Window->findChild<QAction*>(QString::fromLatin1(name)); }
    // Marks the archive as changed, so that the next New, Open, Exit or close asks the save
    // question.
    void modify() { Window->Doc->Modified = 1; }

    // The folder every written fixture file and saved archive goes into; it is deleted in cleanup.
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TfrmMain> Window;
    std::unique_ptr<ScriptedBoxes> Boxes;
    std::unique_ptr<ScriptedDialogs> Dialogs;
};

// The scripts exist before the window is built, so anything it asks while it opens is already
// answered by them.
void TestMainWindow::init() {
    Dir = std::make_unique<QTemporaryDir>();
    Boxes = std::make_unique<ScriptedBoxes>();
    Dialogs = std::make_unique<ScriptedDialogs>();
    Window = OpenMainWindow(Dir->path());
    QVERIFY(Window);
}

void TestMainWindow::cleanup() {
    // Clears the changed flag first, so that tearing the window down leaves it no unsaved changes
    // to ask about with no answer queued.
    if (Window && Window->Doc) Window->Doc->Modified = 0;
    // The window goes first while the scripted boxes and dialogs it may call still exist; the
    // folder goes last, after nothing refers to its files any more.
    Window.reset();
    Dialogs.reset();
    Boxes.reset();
    Dir.reset();
}

// Returns the written file's full path, or an empty string when the file cannot be opened or fewer
// bytes than given are written.
QString TestMainWindow::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = Dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return path;
}

void TestMainWindow::addOperationFile(const QString& name, int firstValue) {
    // Queues the path for the file dialog that aAddFile opens.
    Dialogs->AcceptPaths({writeFile(name, OperationFile(firstValue))});
    // Accepts the file-kind dialog with its preselected choice, which the file dialog's title
    // shows to be the newer recorder.
    OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    action("aAddFile")->trigger();
}

// Builds its own window from an ini that turns the start dialog on, so the fixture's window is
// dropped first.
void TestMainWindow::startsWithStartDialog() {
    Window.reset();
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("vrkarchive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Config]\r\nbShowStartDialog=1\r\n");
    ini.close();
    // Starts as a non-empty marker, so an empty value later proves the callback ran and found the
    // folder field empty.
    QString shownFolder = QStringLiteral("unset");
    bool startDialogShown = false;
    // Registered before the window exists because the start dialog only appears after show.
    OnNextModal([&](QWidget* dialog) {
        startDialogShown = dialog->windowTitle() == NewArchive;
        shownFolder = dialog->findChild<QLineEdit*>(QStringLiteral("edTempFolderPath"))->text();
        dialog->findChild<QLineEdit*>(QStringLiteral("edTempFolderPath"))->setText(dir.path());
        static_cast<QDialog*>(dialog)->accept();
    });
    TfrmMain window(ini.fileName());
    window.show();
    // Right after show there is no document yet; the start dialog comes later, so the wait allows
    // up to three seconds.
    QVERIFY(!window.Doc);
    QTRY_VERIFY_WITH_TIMEOUT(window.Doc != nullptr && startDialogShown, 3000);
    // The folder typed into the start dialog becomes the archive's copy folder.
    QTRY_COMPARE(window.Doc->CopyFolder, dir.path());
    QVERIFY(shownFolder.isEmpty());
    QCOMPARE(window.Doc->Modified, uint8_t(0));
    QCOMPARE(window.StatusPanel->text(), NewArchive);
    QCOMPARE(window.tvFiles->topLevelItemCount(), 0);
    QCOMPARE(window.lvRepairs->topLevelItemCount(), 0);
}

// Rejecting the start dialog discards the typed folder, yet the unchecked box is still taken into
// the configuration.
void TestMainWindow::startDialogCancelKeepsFolderButStoresFlag() {
    Window->AppConfig.bShowStartDialog = true;
    OnNextModal([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("edTempFolderPath"))->setText(QStringLiteral("/tmp"));
        dialog->findChild<QCheckBox*>(QStringLiteral("сbShowStartDialog"))->setChecked(false);
        static_cast<QDialog*>(dialog)->reject();
    });
    action("aNewDoc")->trigger();
    QVERIFY(Window->Doc->CopyFolder.isEmpty());
    QVERIFY(!Window->AppConfig.bShowStartDialog);
}

// Checks the menu bar, the Archive menu with each separator shown as "-", tooltips, and the
// enabled and visible states with nothing selected and no child windows open.
void TestMainWindow::menuAndActions() {
    QStringList bar;
    for (QAction* menu : Window->menuBar()->actions())
        bar << menu->text();
    QCOMPARE(bar, (QStringList{QStringLiteral("Архив"), QStringLiteral("Файл ВРК"), QStringLiteral("Ремонт"),
                               QStringLiteral("?")}));
    QStringList archive;
    for (QAction* item : Window->menuBar()->actions().first()->menu()->actions())
        archive << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(archive,
             (QStringList{QStringLiteral("Новый"), QStringLiteral("Открыть..."), QStringLiteral("-"),
                          QStringLiteral("Сохранить"), QStringLiteral("Сохранить как..."),
                          QStringLiteral("-"), QStringLiteral("График износа трубы..."), QStringLiteral("-"),
                          QStringLiteral("Установки..."), QStringLiteral("-"), QStringLiteral("Выход")}));
    QCOMPARE(action("aAddFile")->toolTip(), QStringLiteral("Добавить файл ВРК в архив"));
    QCOMPARE(action("aDelRepair")->toolTip(), QStringLiteral("Удалить данные о ремонте трубы"));
    // Deleting a file or a repair needs a selected row, and window arrangement needs a child
    // window, so all three start disabled.
    QVERIFY(!action("aDelFile")->isEnabled());
    QVERIFY(!action("aDelRepair")->isEnabled());
    QVERIFY(!action("WindowCascade1")->isEnabled());
    QVERIFY(Window->findChild<QWidget*>(QStringLiteral("tbtnAddFile"))->isVisible());
    QVERIFY(!Window->findChild<QWidget*>(QStringLiteral("tbtnAddGroup"))->isVisible());
    QVERIFY(!Window->findChild<QWidget*>(QStringLiteral("ToolBar2"))->isVisible());
    QCOMPARE(Window->pcLeft->tabText(0), QStringLiteral("Файлы ВРК"));
    QCOMPARE(Window->pcLeft->tabText(1), QStringLiteral("Ремонты"));
    QCOMPARE(Window->lvRepairs->headerItem()->text(1), QStringLiteral("Начало отрезка, м"));
}

// Each row gives the button pressed and whether the archive is then replaced by an empty one; Yes
// and No both replace, and only Cancel keeps it.
void TestMainWindow::saveQuestionAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes saves, then a new archive") << int(QMessageBox::Yes) << true;
    QTest::newRow("no discards") << int(QMessageBox::No) << true;
    QTest::newRow("cancel keeps everything") << int(QMessageBox::Cancel) << false;
}

void TestMainWindow::saveQuestionAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    // Adding a file marks the archive as changed, so aNewDoc asks first.
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 1);
    TVrkDoc* before = Window->Doc;
    const QString saved = Dir->filePath(QStringLiteral("saved.avrk"));
    // The queued path is consumed only on Yes, whose save dialog it answers; the saved file
    // therefore exists only in that row.
    Dialogs->AcceptPaths({saved});
    Boxes->Answers = {QMessageBox::StandardButton(answer)};
    action("aNewDoc")->trigger();
    QCOMPARE(Boxes->Asked.size(), 1);
    QCOMPARE(Boxes->Asked[0].Caption, QStringLiteral("Сохранение данных"));
    QCOMPARE(Boxes->Asked[0].Text, SaveQuestion(NewArchive));
    QCOMPARE(Boxes->Asked[0].Icon, QMessageBox::Question);
    QCOMPARE(Boxes->Asked[0].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(Window->tvFiles->topLevelItemCount(), replaced ? 0 : 1);
    QCOMPARE(QFile::exists(saved), answer == QMessageBox::Yes);
    if (!replaced) {
        // Cancel keeps the very same document object, still marked as changed.
        QCOMPARE(Window->Doc, before);
        QCOMPARE(Window->Doc->Modified, uint8_t(1));
    }
    // A new archive without changes is replaced without a question.
    action("aNewDoc")->trigger();
    // After a replacement the new archive is unchanged and no second question comes, so the count
    // stays 1; after Cancel the archive is still changed and is asked about again, giving 2.
    QCOMPARE(Boxes->Asked.size(), replaced ? 1 : 2);
}

// Yes followed by a cancelled save dialog neither saves nor replaces: the archive keeps its file,
// its changed flag and its untitled name.
void TestMainWindow::saveQuestionYesWithCancelledNameKeepsArchive() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    Boxes->Answers = {QMessageBox::Yes};
    Dialogs->Cancel();
    action("aNewDoc")->trigger();
    // The last file request was the save dialog that Yes opened.
    QCOMPARE(Dialogs->Asked.last().Type, CommonDialogs::Request::Save);
    QCOMPARE(Dialogs->Asked.last().Title, QStringLiteral("Сохранение файла архива"));
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 1);
    QCOMPARE(Window->Doc->Modified, uint8_t(1));
    QCOMPARE(Window->StatusPanel->text(), NewArchive);
}

void TestMainWindow::openAsksTwice() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    // Cancel before the file dialog.
    Boxes->Answers = {QMessageBox::Cancel};
    action("aOpenDoc")->trigger();
    // The single request is the one addOperationFile made, so Cancel stopped aOpenDoc before its
    // file dialog.
    QCOMPARE(Dialogs->Asked.size(), 1);
    // The second question, after the file dialog, is answered Cancel.
    Boxes->Answers = {QMessageBox::Yes, QMessageBox::Cancel};
    const QString saved = Dir->filePath(QStringLiteral("a.avrk"));
    // Two paths are queued: the first answers the save dialog opened by Yes, the second the open
    // dialog, so the archive just saved is the one reopened.
    Dialogs->AcceptPaths({saved});
    Dialogs->AcceptPaths({saved});
    modify();
    action("aOpenDoc")->trigger();
    // Yes saved the archive, which then counted as not modified: no second question.
    QCOMPARE(Boxes->Asked.size(), 2);
    QCOMPARE(Window->Doc->FileName, saved);
    modify();
    // Only the first answer is used, which gives the count of 3 below.
    Boxes->Answers = {QMessageBox::No, QMessageBox::Cancel};
    Dialogs->AcceptPaths({saved});
    action("aOpenDoc")->trigger();
    // No discarded the archive before the file dialog; the second question finds none to ask about.
    QCOMPARE(Boxes->Asked.size(), 3);
    QCOMPARE(Window->Doc->FileName, saved);
    // The reopened archive holds the one file that was saved with it.
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 1);
    QCOMPARE(Window->StatusPanel->text(), saved);
}

// Cancel makes close() return false and leaves the window visible; No lets it close, after a
// second identical question.
void TestMainWindow::closingAsks() {
    modify();
    Boxes->Answers = {QMessageBox::Cancel};
    QVERIFY(!Window->close());
    QVERIFY(Window->isVisible());
    Boxes->Answers = {QMessageBox::No};
    QVERIFY(Window->close());
    QCOMPARE(Boxes->Asked.size(), 2);
    QCOMPARE(Boxes->Asked[1].Text, SaveQuestion(NewArchive));
}

// Exit behaves like closing: with the archive changed it asks and Cancel keeps the window; once
// unchanged it closes without asking.
void TestMainWindow::exitAsksLikeClosing() {
    modify();
    Boxes->Answers = {QMessageBox::Cancel};
    action("aExit")->trigger();
    QVERIFY(Window->isVisible());
    QCOMPARE(Boxes->Asked.size(), 1);
    Window->Doc->Modified = 0;
    action("aExit")->trigger();
    QVERIFY(!Window->isVisible());
    QCOMPARE(Boxes->Asked.size(), 1);
}

void TestMainWindow::saveAndReopenShowsTreeAndRepairs() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    action("aAddGroup")->trigger();
    // Enters two repairs, first from 300 to 320 and then from 100 to 120, so the list shows entry
    // order.
    for (int start : {300, 100}) {
        OnNextModal([start](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edStart"))->setText(QString::number(start));
            dialog->findChild<QLineEdit*>(QStringLiteral("edStop"))->setText(QString::number(start + 20));
            static_cast<QDialog*>(dialog)->accept();
        });
        action("aAddRepair")->trigger();
    }
    const QStringList nodes = NodeTexts(Window->tvFiles);
    const QStringList rows = RowTexts(Window->lvRepairs);
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(rows.size(), 2);
    const QString path = Dir->filePath(QStringLiteral("archive.avrk"));
    Dialogs->AcceptPaths({path});
    // The untitled archive's Save opens the save dialog, answered with path; saving then clears
    // the changed flag and shows the path.
    action("aSaveDoc")->trigger();
    QCOMPARE(Window->StatusPanel->text(), path);
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
    // The filters exactly as the save dialog received them.
    QCOMPARE(Dialogs->Asked.last().Filters, (QStringList{QStringLiteral("Файлы ВРК Архив (*.avrk) (*.avrk)"),
                                                         QStringLiteral("Все файлы (*)")}));

    // The archive was just saved, so New replaces it without a question.
    action("aNewDoc")->trigger();
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 0);
    Dialogs->AcceptPaths({path});
    action("aOpenDoc")->trigger();
    QCOMPARE(Dialogs->Asked.last().Title, QStringLiteral("Открытие файла архива"));
    QCOMPARE(NodeTexts(Window->tvFiles), nodes);
    QCOMPARE(RowTexts(Window->lvRepairs), rows);
    // section(…, 1) drops the date and keeps the rest: the first row is still the 300 to 320
    // repair, entered first, so reopening kept the entry order.
    QCOMPARE(rows.first().section(QLatin1Char('|'), 1), QStringLiteral("300|320"));
    QCOMPARE(Window->StatusPanel->text(), path);
    QCOMPARE(Window->pcLeft->currentIndex(), 0);
    // No message box was shown during saving, replacing or reopening.
    QCOMPARE(Boxes->Asked.size(), 0);
}

// Save As gives the archive its path; a later Save writes to that path without opening another
// dialog.
void TestMainWindow::saveOnOpenedArchiveWritesItsOwnPath() {
    const QString path = Dir->filePath(QStringLiteral("own.avrk"));
    Dialogs->AcceptPaths({path});
    action("aSaveDocAs")->trigger();
    const int dialogs = int(Dialogs->Asked.size());
    action("aAddGroup")->trigger();
    action("aSaveDoc")->trigger();
    QCOMPARE(Dialogs->Asked.size(), dialogs);
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
    // A separate document read from disk confirms that the saved archive contains the one group.
    TVrkDoc reread;
    QVERIFY(reread.LoadFromFile(path));
    QCOMPARE(int(reread.Files.size()), 1);
}

// Each row gives the bytes of a damaged archive and a fragment the error text must contain.
void TestMainWindow::damagedArchiveShowsErrorAndLeavesEmptyArchive_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    const QString notAnArchive = QStringLiteral("не является архивом программы ВРК Архив");
    QTest::newRow("plain text") << QByteArray("this is not an archive at all") << notAnArchive;
    QTest::newRow("another program's zlib data")
        << qCompress(QByteArray("some other data")).mid(4) << notAnArchive;
    // The same bare zlib stream built around the archive's own text, then cut by three bytes so
    // decompression runs out of input.
    const QByteArray archive = qCompress(QByteArray("\x17\0\0\0", 4) + "VRKARCHIVE_XVTA_KORVENT").mid(4);
    QTest::newRow("archive cut short")
        << archive.left(archive.size() - 3) << QStringLiteral("повреждён: ошибка распаковки (файл обрезан)");
}

void TestMainWindow::damagedArchiveShowsErrorAndLeavesEmptyArchive() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    // Builds up an open view and a repair first, so the test can show that a failed open clears
    // both.
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(0));
    action("aShowFile")->trigger();
    QCOMPARE(Window->MdiArea()->subWindowList().size(), 1);
    Window->Doc->AddRepair(stcVRKDATE{2017, 8, 9}, 300, 320);
    // The repair went into the document directly, so the list is refilled by hand to show it.
    Window->FillRepairList();
    QCOMPARE(Window->lvRepairs->topLevelItemCount(), 1);
    // Clears the changed flag so the only message box is the error, not a save question.
    Window->Doc->Modified = 0;
    const QString damaged = writeFile(QStringLiteral("damaged.avrk"), bytes);
    Dialogs->AcceptPaths({damaged});
    action("aOpenDoc")->trigger();
    QCOMPARE(Boxes->Asked.size(), 1);
    QCOMPARE(Boxes->Asked[0].Caption, QStringLiteral("ВРК Архив 4.0.3"));
    QCOMPARE(Boxes->Asked[0].Icon, QMessageBox::Critical);
    QVERIFY2(Boxes->Asked[0].Text.contains(damaged), qPrintable(Boxes->Asked[0].Text));
    QVERIFY2(Boxes->Asked[0].Text.contains(told), qPrintable(Boxes->Asked[0].Text));
    QVERIFY(Window->Doc);
    // The window keeps a usable, untitled, empty archive rather than no document, even though the
    // status panel shows the damaged file's path.
    QCOMPARE(Window->Doc->Untitled, uint8_t(1));
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 0);
    QCOMPARE(Window->lvRepairs->topLevelItemCount(), 0);
    // Waited for rather than checked at once, since the views may go away a little later.
    QTRY_VERIFY(Window->MdiArea()->subWindowList().isEmpty());
    QCOMPARE(Window->StatusPanel->text(), damaged);
    // The empty archive is usable.
    action("aAddGroup")->trigger();
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 1);
}

// Adds the same older recorder file twice, choosing the older kind in the file-kind dialog each
// time.
void TestMainWindow::addOlderRecorderFiles() {
    const QString file = writeFile(QStringLiteral("090817AB.015"), PackFile());
    for (int run = 0; run < 2; ++run) {
        OnNextModal([](QWidget* dialog) {
            dialog->findChild<QRadioButton*>(QStringLiteral("rbFile5130"))->setChecked(true);
            static_cast<QDialog*>(dialog)->accept();
        });
        Dialogs->AcceptPaths({file});
        action("aAddFile")->trigger();
    }
    const CommonDialogs::Request& request = Dialogs->Asked.last();
    QCOMPARE(request.Type, CommonDialogs::Request::OpenMany);
    QCOMPARE(request.Title, QStringLiteral("Добавление файла ВРК 51-30"));
    // Eleven filters: one general pattern, nine per-year patterns from 2010 at index 1 to 2018 at
    // index 9, and "all files" last.
    QCOMPARE(request.Filters.size(), 11);
    QCOMPARE(request.Filters[0], QStringLiteral("ВРК51-30 (*.0?? *.1?? *.2?? *.3?? *.4?? *.5?\?)"));
    QCOMPARE(request.Filters[1],
             QStringLiteral("MLFiles ВРК51-30_2010г (????10??.0?? ????10??.1?? ????10??.2?? "
                            "????10??.3?? ????10??.4?? ????10??.5?\?)"));
    QVERIFY(request.Filters[9].startsWith(QStringLiteral("MLFiles ВРК51-30_2018г (????18??.0??")));
    QCOMPARE(request.Filters[10], QStringLiteral("Все файлы (*)"));
    // The same file twice gives two recordings, without a question.
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 2);
    QCOMPARE(int(Window->Doc->Files.size()), 2);
    QCOMPARE(Boxes->Asked.size(), 0);
    QCOMPARE(Window->Doc->Modified, uint8_t(1));
    QCOMPARE(Window->tvFiles->topLevelItem(0)->text(0), Window->Doc->Files[0]->DisplayName);
}

// The node text is taken from the date and time in the file name: 2017_08_09_10_20_30 shows as 09
// авг 2017 10:20:30.
void TestMainWindow::addOperationFilesAskOnDuplicate() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_2.vrk"));
    QCOMPARE(Dialogs->Asked.last().Title, QStringLiteral("Добавление файла ВРК 51-40"));
    QCOMPARE(Dialogs->Asked.last().Filters, QStringList{QStringLiteral("ВРК51-40 (*.vrk *.vrk2)")});
    QCOMPARE(Window->tvFiles->topLevelItem(0)->text(0), QStringLiteral("09 авг 2017 10:20:30"));
    // Three at once, the second already in the archive, answered No: only the first is added.
    const QString first = writeFile(QStringLiteral("2017_08_09_11_00_00_1.vrk"), OperationFile());
    const QString second = Dir->filePath(QStringLiteral("2017_08_09_10_20_30_2.vrk"));
    const QString third = writeFile(QStringLiteral("2017_08_09_12_00_00_3.vrk"), OperationFile());
    // One No is enough; the comparison below also shows the third file missing.
    Boxes->Answers = {QMessageBox::No};
    Dialogs->AcceptPaths({first, second, third});
    OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    action("aAddFile")->trigger();
    QCOMPARE(Boxes->Asked.size(), 1);
    QCOMPARE(Boxes->Asked[0].Text, QStringLiteral("Файл уже добавлен в архив. Перезаписать?"));
    QCOMPARE(Boxes->Asked[0].Caption, QStringLiteral("ВРК Архив 4.0.3"));
    QCOMPARE(Boxes->Asked[0].Icon, QMessageBox::Information);
    QCOMPARE(Boxes->Asked[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(NodeTexts(Window->tvFiles),
             (QStringList{QStringLiteral("09 авг 2017 10:20:30"), QStringLiteral("09 авг 2017 11:00:00")}));
}

// Yes replaces the earlier recording of the same name: its window closes, the replacement carries
// the new content and goes to the end of the tree.
void TestMainWindow::duplicateAnsweredYesReplacesAndClosesWindows() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"), 1);
    addOperationFile(QStringLiteral("2017_08_09_11_00_00_1.vrk"), 1);
    TVrkFile* old = Window->Doc->Files[0].get();
    // A QPointer becomes null once the sub-window it points to is deleted, which is how the
    // closing is checked.
    QPointer<QMdiSubWindow> view = Window->AddRecordingWindow(new QWidget, old);
    Boxes->Answers = {QMessageBox::Yes};
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"), 50);
    QVERIFY(view.isNull());
    QCOMPARE(int(Window->Doc->Files.size()), 2);
    // The new recording is appended as the last node.
    QCOMPARE(NodeTexts(Window->tvFiles),
             (QStringList{QStringLiteral("09 авг 2017 11:00:00"), QStringLiteral("09 авг 2017 10:20:30")}));
    // The replacement's first sample is firstValue 50, taken from the new content.
    QCOMPARE(Window->Doc->Files[1]->Channels[0]->Samples[0], 50);
}

// A file with an upper-case .VRK extension is not added and asks nothing.
void TestMainWindow::upperCaseExtensionAddsNothing() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    Window->Doc->Modified = 0;
    addOperationFile(QStringLiteral("2017_08_09_11_00_00_1.VRK"));
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 1);
    QCOMPARE(Boxes->Asked.size(), 0);
    // A duplicate answered Yes goes, and nothing replaces it.
    const QString upper = writeFile(QStringLiteral("2017_08_09_10_20_30_1.VRK"), OperationFile());
    // Renaming the stored recording makes the upper-case file count as its duplicate.
    Window->Doc->Files[0]->FileName = QStringLiteral("2017_08_09_10_20_30_1.VRK");
    Boxes->Answers = {QMessageBox::Yes};
    Dialogs->AcceptPaths({upper});
    OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    action("aAddFile")->trigger();
    // Yes removed the old recording, and the upper-case file was still not added, so the tree is
    // empty.
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 0);
    QVERIFY(Window->Doc->Files.empty());
}

// Rejecting the file-kind dialog stops before any file request; accepting it and then cancelling
// the file dialog makes one request and changes nothing.
void TestMainWindow::cancelledFileKindAddsNothing() {
    OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    action("aAddFile")->trigger();
    QCOMPARE(Dialogs->Asked.size(), 0);
    // Cancel in the open dialog changes nothing either.
    OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    Dialogs->Cancel();
    action("aAddFile")->trigger();
    QCOMPARE(Dialogs->Asked.size(), 1);
    QVERIFY(Window->Doc->Files.empty());
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
}

// Both recordings come from one file and share a display name, so their windows must be found by
// the recording object and not by its name.
void TestMainWindow::deleteRecordingClosesOnlyItsWindows() {
    const QString file = writeFile(QStringLiteral("090817AB.015"), PackFile());
    for (int run = 0; run < 2; ++run) {
        OnNextModal([](QWidget* dialog) {
            dialog->findChild<QRadioButton*>(QStringLiteral("rbFile5130"))->setChecked(true);
            static_cast<QDialog*>(dialog)->accept();
        });
        Dialogs->AcceptPaths({file});
        action("aAddFile")->trigger();
    }
    TVrkFile* first = Window->Doc->Files[0].get();
    TVrkFile* second = Window->Doc->Files[1].get();
    QCOMPARE(first->DisplayName, second->DisplayName);
    QPointer<QMdiSubWindow> firstView = Window->AddRecordingWindow(new QWidget, first);
    QPointer<QMdiSubWindow> secondView = Window->AddRecordingWindow(new QWidget, second);
    QCOMPARE(Window->FindRecordingWindow(first), firstView.data());
    QCOMPARE(Window->FindRecordingWindow(second), secondView.data());
    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(0));
    QVERIFY(action("aDelFile")->isEnabled());
    action("aDelFile")->trigger();
    // Deleting the first recording closes only its own window.
    QVERIFY(firstView.isNull());
    QVERIFY(!secondView.isNull());
    QCOMPARE(int(Window->Doc->Files.size()), 1);
    QCOMPARE(Window->Doc->Files[0].get(), second);
}

void TestMainWindow::deleteMemberNodeDoesNothing() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    action("aAddGroup")->trigger();
    QTreeWidgetItem* recording = Window->tvFiles->topLevelItem(0);
    QTreeWidgetItem* group = Window->tvFiles->topLevelItem(1);
    // Calls the drop handler directly instead of simulating a mouse drag.
    Window->tvFiles->Dropped(recording, group);
    QCOMPARE(group->childCount(), 1);
    // After the drop the group is the document's first entry and the recording sits inside it as a
    // member.
    TVrkFile* member = Window->Doc->Files[0]->SubFiles[0].get();
    QPointer<QMdiSubWindow> memberView = Window->AddRecordingWindow(new QWidget, member);
    Window->tvFiles->setCurrentItem(group->child(0));
    // Deleting with a member node selected removes nothing and leaves its window open.
    action("aDelFile")->trigger();
    QCOMPARE(group->childCount(), 1);
    QVERIFY(!memberView.isNull());
    // Deleting the group closes the windows of its members.
    Window->tvFiles->setCurrentItem(group);
    action("aDelFile")->trigger();
    QVERIFY(memberView.isNull());
    QVERIFY(Window->Doc->Files.empty());
}

void TestMainWindow::dropIntoGroup() {
    addOperationFile(QStringLiteral("2017_08_09_10_20_30_1.vrk"));
    const QString pack = writeFile(QStringLiteral("090817AB.015"), PackFile());
    OnNextModal([](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("rbFile5130"))->setChecked(true);
        static_cast<QDialog*>(dialog)->accept();
    });
    Dialogs->AcceptPaths({pack});
    action("aAddFile")->trigger();
    action("aAddGroup")->trigger();
    action("aAddGroup")->trigger();
    Window->Doc->Modified = 0;
    // Top-level order: operation recording, older recording, then two empty groups.
    FileTree* tree = Window->tvFiles;
    QTreeWidgetItem* operation = tree->topLevelItem(0);
    QTreeWidgetItem* older = tree->topLevelItem(1);
    QTreeWidgetItem* group = tree->topLevelItem(2);
    QTreeWidgetItem* otherGroup = tree->topLevelItem(3);

    // A recording may go onto a group or into empty space, but not onto another recording, and a
    // group may not go into a group.
    QVERIFY(tree->AcceptsDrop(operation, group));
    QVERIFY(!tree->AcceptsDrop(operation, older));
    QVERIFY(tree->AcceptsDrop(operation, nullptr));
    QVERIFY(!tree->AcceptsDrop(group, otherGroup));

    tree->Dropped(operation, group);
    QCOMPARE(group->childCount(), 1);
    QCOMPARE(tree->topLevelItemCount(), 3);
    // The group shows its document entry's display name, no longer the default group name, once it
    // has a member.
    QCOMPARE(group->text(0), Window->Doc->Files[1]->DisplayName);
    QVERIFY(group->text(0) != QStringLiteral("Новая группа"));
    QCOMPARE(Window->Doc->Modified, uint8_t(1));

    // Another kind than the group's first member is refused; so is a member or a group being dropped.
    Window->Doc->Modified = 0;
    // Each of these drops is refused and leaves both groups and the changed flag as they were.
    tree->Dropped(older, group);
    QCOMPARE(group->childCount(), 1);
    QVERIFY(!tree->AcceptsDrop(group->child(0), otherGroup));
    tree->Dropped(group->child(0), otherGroup);
    tree->Dropped(group, otherGroup);
    QCOMPARE(otherGroup->childCount(), 0);
    // Onto a member node nothing happens.
    QVERIFY(tree->AcceptsDrop(older, group->child(0)));
    tree->Dropped(older, group->child(0));
    QCOMPARE(group->childCount(), 1);
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
}

// The tree's context menu holds only aAddGroup; a right-click shows it and clicking its item
// creates a group.
void TestMainWindow::treeContextMenuCreatesGroup() {
    FileTree* tree = Window->tvFiles;
    auto* popupMenu1 = Window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    QVERIFY(popupMenu1);
    QCOMPARE(popupMenu1->actions(), QList<QAction*>{action("aAddGroup")});
    QVERIFY(action("aAddGroup")->isVisible());
    const QPoint at(20, 20);
    // Sends the event with both the viewport position and its global position, as a real
    // right-click would.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &rightClick);
    QTRY_VERIFY(popupMenu1->isVisible());
    QAction* item = popupMenu1->actions().first();
    QCOMPARE(item->text(), QStringLiteral("Создать группу"));
    // Clicks at the middle of the item's own rectangle inside the menu.
    QTest::mouseClick(popupMenu1, Qt::LeftButton, {}, popupMenu1->actionGeometry(item).center());
    QTRY_VERIFY(!popupMenu1->isVisible());
    QCOMPARE(NodeTexts(tree), QStringList{QStringLiteral("Новая группа")});
    QCOMPARE(int(Window->Doc->Files.size()), 1);
    QCOMPARE(Window->Doc->Files[0]->Kind, uint8_t(KindGroup));
    QCOMPARE(Window->Doc->Modified, uint8_t(1));
}

void TestMainWindow::repairsAddRefuseDelete() {
    // Queues a repair dialog that gets the given start and stop and is accepted, then triggers
    // aAddRepair.
    const auto enter = [this](int start, int stop) {
        OnNextModal([start, stop](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edStart"))->setText(QString::number(start));
            dialog->findChild<QLineEdit*>(QStringLiteral("edStop"))->setText(QString::number(stop));
            static_cast<QDialog*>(dialog)->accept();
        });
        action("aAddRepair")->trigger();
    };
    enter(100, 120);
    // New repairs are dated today, shown as dd.MM.yyyy.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(RowTexts(Window->lvRepairs), QStringList{today + QStringLiteral("|100|120")});
    QCOMPARE(Window->Doc->Modified, uint8_t(1));
    // The same start and stop again is refused with a box and adds no row; a different stop, as in
    // 100 to 130, is accepted.
    enter(100, 120);
    QCOMPARE(Boxes->Asked.size(), 1);
    QCOMPARE(Boxes->Asked[0].Text, QStringLiteral("Ремонт с такими параметрами уже существует в архиве."));
    QCOMPARE(Boxes->Asked[0].Caption, QStringLiteral("ВРК Архив"));
    QCOMPARE(Window->lvRepairs->topLevelItemCount(), 1);
    enter(100, 130);
    QCOMPARE(Window->lvRepairs->topLevelItemCount(), 2);

    // Cancel adds nothing and leaves the modified flag.
    Window->Doc->Modified = 0;
    OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    action("aAddRepair")->trigger();
    QCOMPARE(Window->lvRepairs->topLevelItemCount(), 2);
    QCOMPARE(Window->Doc->Modified, uint8_t(0));

    // aDelRepair stays disabled until a row is selected.
    QVERIFY(!action("aDelRepair")->isEnabled());
    Window->lvRepairs->setCurrentItem(Window->lvRepairs->topLevelItem(0));
    QVERIFY(action("aDelRepair")->isEnabled());
    action("aDelRepair")->trigger();
    // Deleting the selected first row leaves only the 100 to 130 repair and marks the archive as
    // changed.
    QCOMPARE(RowTexts(Window->lvRepairs), QStringList{today + QStringLiteral("|100|130")});
    QCOMPARE(int(Window->Doc->Repairs.size()), 1);
    QCOMPARE(Window->Doc->Repairs[0]->Stop, 130);
    QCOMPARE(Window->Doc->Modified, uint8_t(1));
}

// The settings dialog always opens on its first tab; only a change to the archive's own data marks
// the archive as changed.
void TestMainWindow::settingsDialogFromMainWindow() {
    Window->Doc->TubeName = QStringLiteral("Труба");
    // Queues a callback that checks the tab, applies the edit and then presses OK or rejects, and
    // opens the dialog.
    const auto run = [this](const std::function<void(QWidget*)>& edit, bool ok) {
        OnNextModal([edit, ok](QWidget* dialog) {
            QCOMPARE(dialog->findChild<QTabWidget*>(QStringLiteral("pcSetup"))->currentIndex(), 0);
            edit(dialog);
            if (ok)
                QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("btnOk")), Qt::LeftButton);
            else
                static_cast<QDialog*>(dialog)->reject();
        });
        action("aSetupShow")->trigger();
    };
    // OK with the multiplier field empty still leaves RunoutUnit at 100 and the archive unchanged.
    run([](QWidget* dialog) { dialog->findChild<QLineEdit*>(QStringLiteral("edMul"))->clear(); }, true);
    QCOMPARE(Window->AppConfig.RunoutUnit, 100);
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
    // Cancel discards the typed 7.
    run(
        [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edMul"))->setText(QStringLiteral("7"));
        },
        false);
    QCOMPARE(Window->AppConfig.RunoutUnit, 100);
    // The tube name belongs to the archive, so OK stores it and marks the archive as changed.
    run(
        [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edTubeName"))->setText(QStringLiteral("труба"));
        },
        true);
    QCOMPARE(Window->Doc->TubeName, QStringLiteral("труба"));
    QCOMPARE(Window->Doc->Modified, uint8_t(1));
}

// Uses two plain child windows without a recording to test the window menu's arrangement commands.
void TestMainWindow::windowActions() {
    auto* first = new QWidget;
    first->setWindowTitle(QStringLiteral("a"));
    auto* second = new QWidget;
    second->setWindowTitle(QStringLiteral("b"));
    // A null recording is accepted; such a window belongs to no recording.
    Window->AddRecordingWindow(first, nullptr)->show();
    Window->AddRecordingWindow(second, nullptr)->show();
    QTRY_VERIFY(action("WindowCascade1")->isEnabled());
    // A maximised child shows its caption in the main window's, as MDI frames do, until restored.
    Window->MdiArea()->subWindowList().first()->showMaximized();
    QCOMPARE(Window->windowTitle(), AppTitle + QStringLiteral(" - [a]"));
    action("WindowArrange1")->trigger();
    QCOMPARE(Window->windowTitle(), AppTitle);
    for (QMdiSubWindow* sub : Window->MdiArea()->subWindowList())
        sub->showMinimized();
    // Arrange also brings every minimised child back.
    action("WindowArrange1")->trigger();
    for (QMdiSubWindow* sub : Window->MdiArea()->subWindowList())
        QVERIFY(!sub->isMinimized());
    action("WindowTileVertical1")->trigger();
    const QList<QMdiSubWindow*> subs = Window->MdiArea()->subWindowList();
    // After a vertical tile both windows share a top edge; after a horizontal tile they share a
    // left edge.
    QCOMPARE(subs[0]->geometry().top(), subs[1]->geometry().top());
    action("WindowTileHorizontal1")->trigger();
    QCOMPARE(subs[0]->geometry().left(), subs[1]->geometry().left());
    action("WindowClose1")->trigger();
    QTRY_VERIFY(Window->MdiArea()->subWindowList().isEmpty());
    // With no child windows left, the arrangement commands turn disabled again.
    QTRY_VERIFY(!action("WindowCascade1")->isEnabled());
}

// aNewFile starts live recordings: each is added empty and opens a live window, yet the archive
// stays unchanged.
void TestMainWindow::liveRecordingCommands() {
    const QDateTime before = QDateTime::currentDateTime();
    action("aNewFile")->trigger();
    action("aNewFile")->trigger();
    QCOMPARE(int(Window->Doc->Files.size()), 2);
    QCOMPARE(Window->tvFiles->topLevelItemCount(), 2);
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
    TVrkFile* first = Window->Doc->Files[0].get();
    TVrkFile* second = Window->Doc->Files[1].get();
    QVERIFY(first->Channels.empty() && first->Times.empty());
    QCOMPARE(first->Kind, uint8_t(0));
    // The recording's date is taken when it is created, so its year matches the current year.
    QCOMPARE(first->Date.Year, uint16_t(before.date().year()));
    // "15 дек 2026 12:34:56": the day, the month's abbreviation, the year and the time.
    const QRegularExpression name(QStringLiteral("^\\d\\d [а-я]{3} \\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(name.match(first->DisplayName).hasMatch(), qPrintable(first->DisplayName));
    // Two recordings made back to back still get different names.
    QVERIFY(first->DisplayName != second->DisplayName);
    QMdiSubWindow* live = Window->FindRecordingWindow(first);
    QVERIFY(live);
    QCOMPARE(live->windowTitle(), first->DisplayName);
    QCOMPARE(live->widget()->objectName(), QStringLiteral("frmRecord"));

    // "Просмотр" of a recording being recorded brings its live window forward.
    const int windows = int(Window->MdiArea()->subWindowList().size());
    Window->tvFiles->setCurrentItem(Window->tvFiles->topLevelItem(0));
    action("aShowFile")->trigger();
    QCOMPARE(int(Window->MdiArea()->subWindowList().size()), windows);
    QCOMPARE(Window->MdiArea()->activeSubWindow(), live);

    // Continuing a recording opens a live window on the selected one.
    live->close();
    // Deleted at once, so it is gone from the MDI area before the next command looks for it.
    delete live;
    // Continuing a recording opens a new live window on the selected first recording.
    action("aAddInFile")->trigger();
    QVERIFY(Window->FindRecordingWindow(first));
    // A new archive closes the live windows.
    action("aNewDoc")->trigger();
    QVERIFY(Window->MdiArea()->subWindowList().isEmpty());
}

// Builds the application object and runs every test slot above in order.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
