/*
 * Tests how the main window's dialogs behave when driven only from the keyboard. Each test arms a
 * callback for the next modal dialog and then triggers the menu item that opens it. The callback
 * presses keys, saves what it saw into locals captured by reference, and rejects the dialog if it
 * is still open so the modal run ends. The assertions run only after the menu action returns. Qt
 * calls init and cleanup around every data row, so each row gets a fresh temporary folder,
 * scripted boxes and dialogs, and main window.
 */
#include "commondialogs.h"
#include "keyboardscript.h"
#include "messagebox.h"
#include "tfrmabout.h"
#include "tfrmchannelslist.h"
#include "tfrmmain.h"
#include "tfrmrepair.h"
#include "tfrmsetup.h"
#include "tfrmstart.h"
#include "tvrkdoc.h"
#include "tvrkrepair.h"
#include "vrkdatetime.h"
#include "windowscript.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Scans the requests the scripted common dialogs recorded and returns true if any of them was a
// folder chooser. This lets a test assert that Enter never opened the folder browser.
bool AskedForFolder(const ScriptedDialogs& dialogs) {
    for (const CommonDialogs::Request& request : dialogs.Asked)
        if (request.Type == CommonDialogs::Request::ChooseFolder) return true;
    return false;
}

// The date the repair dialog's picker shows after one step of a section from today.
QDate Stepped(const QString& how) {
    // Stepping the day section clamps at the month's last day instead of rolling over: on the 30th
    // of a 31-day month "day+1" gives the 31st, and on the 31st it stays the 31st. Any other value
    // of how means the picker was left at today.
    const QDate today = QDate::currentDate();
    if (how == QLatin1String("day+1"))
        return QDate(today.year(), today.month(), std::min(today.day() + 1, today.daysInMonth()));
    if (how == QLatin1String("year+1")) {
        // Day 1 is valid in every month, so this date gives daysInMonth of the target month. That
        // value clamps the day: February 29 stepped a year becomes February 28 of the next year.
        const QDate first(today.year() + 1, today.month(), 1);
        return QDate(first.year(), first.month(), std::min(today.day(), first.daysInMonth()));
    }
    return today;
}

} // namespace

// The dialogs of the main window as a user drives them from the keyboard: Enter is OK wherever the
// user types, Tab goes from one field to the next, and what is stored is what was typed.
class TestDialogKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterInEveryFieldIsOk_data();
    void enterInEveryFieldIsOk();
    void escapeStoresNothing_data();
    void escapeStoresNothing();
    void folderBrowserRunsFromItsButtonOnly_data();
    void folderBrowserRunsFromItsButtonOnly();
    void folderBrowserConfirmedAtOnceKeepsTheFolder();
    void tabOrder_data();
    void tabOrder();
    void repairStoresWhatWasTyped_data();
    void repairStoresWhatWasTyped();
    void enterInTheOtherDialogs_data();
    void enterInTheOtherDialogs();

private:
    // The copy folder of the document that init opened. Tests expect the settings dialog to leave
    // it unchanged, while a new document from "Новый" starts with no folder at all.
    QString copies() const { return Dir->filePath(QStringLiteral("copies")); }
    // Opens the dialog through its menu item ("start": "Архив" → "Новый" with the start dialog on,
    // "setup": "Архив" → "Установки...", "repair": "Ремонт" → "Добавить...") and drives it once shown.
    void RunDialog(const QString& dialog, const std::function<void(QDialog*)>& drive);

    // init recreates all four for every row and cleanup releases them in reverse order, so the
    // window is destroyed while the scripted boxes and dialogs still exist.
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<ScriptedBoxes> Boxes;
    std::unique_ptr<ScriptedDialogs> Dialogs;
    std::unique_ptr<TfrmMain> Window;
};

void TestDialogKeys::init() {
    Dir = std::make_unique<QTemporaryDir>();
    Boxes = std::make_unique<ScriptedBoxes>();
    Dialogs = std::make_unique<ScriptedDialogs>();
    // The window opens on the temporary folder, which is where copies() points.
    Window = OpenMainWindow(Dir->path());
    QVERIFY(Window);
    // Key presses only reach widgets of the active window, so the test waits until it is active.
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    // The tube name is set before Modified is cleared, so every test starts from an unmodified
    // document. That lets tests assert that cancelling, or confirming without a change, leaves
    // Modified at 0.
    Window->Doc->TubeName = QStringLiteral("НКТ-1");
    Window->Doc->Modified = 0;
}

void TestDialogKeys::cleanup() {
    // Modified is cleared before the reset so the window is destroyed holding an unmodified
    // document, whatever the test changed.
    if (Window && Window->Doc) Window->Doc->Modified = 0;
    Window.reset();
    Dialogs.reset();
    Boxes.reset();
    Dir.reset();
}

// The callback must be armed before the trigger because the dialog opens modally inside trigger().
// Trigger returns only once the callback has closed it.
void TestDialogKeys::RunDialog(const QString& dialog, const std::function<void(QDialog*)>& drive) {
    if (dialog == QLatin1String("start")) {
        // "Новый" shows the start dialog only when this flag is on.
        Window->AppConfig.bShowStartDialog = true;
        OnNextModalOf<TfrmStart>(drive);
        MenuItem(*Window, QStringLiteral("Архив"), QStringLiteral("Новый"))->trigger();
    } else if (dialog == QLatin1String("setup")) {
        OnNextModalOf<TfrmSetup>(drive);
        MenuItem(*Window, QStringLiteral("Архив"), QStringLiteral("Установки..."))->trigger();
    } else {
        OnNextModalOf<TfrmRepair>(drive);
        MenuItem(*Window, QStringLiteral("Ремонт"), QStringLiteral("Добавить..."))->trigger();
    }
}

// In each row, page 0 is the first tab and page 1 is the second ("Износ"), reached with Ctrl+Tab.
// The field column holds the object name Tab must reach. typed is text entered into that field
// before Enter, and an empty value means nothing is typed.
void TestDialogKeys::enterInEveryFieldIsOk_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The object name of a QTabWidget's own tab bar, so Tab stopping on the tab strip is covered
    // too.
    const QString tabBar = QStringLiteral("qt_tabwidget_tabbar");
    for (const char* field : {"edTempFolderPath", "сbShowStartDialog"})
        QTest::addRow("start: %s", field) << "start" << 0 << QString::fromUtf8(field) << QString();
    for (const QString& field : {tabBar, QStringLiteral("edTubeName"), QStringLiteral("edTempFolderPath"),
                                 QStringLiteral("сbShowStartDialog")})
        QTest::addRow("settings, Архив: %s", qPrintable(field)) << "setup" << 0 << field << QString();
    for (const QString& field :
         {tabBar, QStringLiteral("cboRunoutunit"), QStringLiteral("cboType"), QStringLiteral("chPointShow"),
          QStringLiteral("DateTime"), QStringLiteral("cbShowTubeNameInRunoutReport")})
        QTest::addRow("settings, Износ: %s", qPrintable(field)) << "setup" << 1 << field << QString();
    // The 250 typed into edMul is expected to come back as AppConfig.RunoutUnit.
    QTest::newRow("settings, Износ: edMul") << "setup" << 1 << "edMul"
                                            << "250";
    // The stored title is compared as bytes at the end of the test, not as a QString.
    QTest::newRow("settings, Износ: edRunoutReportTitle") << "setup" << 1 << "edRunoutReportTitle"
                                                          << "Износ НКТ-73";
}

// The user types the tube name (or the start dialog's folder), goes to the field and presses Enter:
// the dialog closes as by OK, with the copy folder as it was and no folder browser.
void TestDialogKeys::enterInEveryFieldIsOk() {
    QFETCH(QString, dialog);
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    const bool start = dialog == QLatin1String("start");
    // A folder under the temporary folder that does not exist yet. The start dialog must store it
    // exactly as typed.
    const QString folder = Dir->filePath(QStringLiteral("набранная папка"));
    bool reached = false;
    QString stuckAt;
    bool stillOpen = false;
    int result = -1;
    // The text is typed before moving to the tested field. This proves Enter in any field keeps
    // the earlier edit and does not lose it.
    const auto drive = [&](QDialog* shown) {
        if (start) {
            reached = TabTo(QStringLiteral("edTempFolderPath"));
            Type(folder);
        } else {
            reached = TabTo(QStringLiteral("edTubeName"));
            Type(QStringLiteral("Труба 7"));
        }
        if (page == 1) Press(Qt::Key_Tab, Qt::ControlModifier);
        // Once the first TabTo has failed, reached stays false even if the second one succeeds.
        reached = reached && TabTo(field);
        // Records where the keys went, the focused widget and its window's name, for the failure
        // message.
        if (!reached)
            stuckAt = Focused() + QStringLiteral(", the application's focus in ") +
                      (QApplication::focusWidget() ? QApplication::focusWidget()->window()->objectName()
                                                   : QStringLiteral("no window"));
        if (!typed.isEmpty()) Type(typed);
        Press(Qt::Key_Return);
        // Visibility and result are read right after Enter. If the dialog stayed open it is
        // rejected so the modal run ends and the assertions below can report. result stays -1 when
        // the callback never ran.
        stillOpen = shown->isVisible();
        result = shown->result();
        if (stillOpen) shown->reject();
    };
    RunDialog(dialog, drive);
    QVERIFY2(reached,
             qPrintable(QStringLiteral("Tab never reached %1; the keys went to %2").arg(field, stuckAt)));
    QVERIFY(!stillOpen);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!AskedForFolder(*Dialogs));
    // "Новый" makes a new document, so only its copy folder is checked. The tube name belongs to
    // the settings dialog.
    if (start) {
        QCOMPARE(Window->Doc->CopyFolder, folder);
        return;
    }
    QCOMPARE(Window->Doc->TubeName, QStringLiteral("Труба 7"));
    // OK must not have changed the folder even though Enter was pressed next to its browser
    // button.
    QCOMPARE(Window->Doc->CopyFolder, copies());
    if (field == QLatin1String("edMul")) QCOMPARE(Window->AppConfig.RunoutUnit, 250);
    if (field == QLatin1String("edRunoutReportTitle"))
        QCOMPARE(Window->AppConfig.RunoutReportTitle, QByteArray("\xc8\xe7\xed\xee\xf1 \xcd\xca\xd2-73"));
}

// One row per dialog: the start dialog, the settings dialog, and the repair dialog.
void TestDialogKeys::escapeStoresNothing_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("start") << "start";
    QTest::newRow("settings") << "setup";
    QTest::newRow("repair") << "repair";
}

void TestDialogKeys::escapeStoresNothing() {
    QFETCH(QString, dialog);
    bool closed = false;
    // Tab moves focus to whatever the next field is in each dialog and "12" is typed there. Escape
    // must still close the dialog with Rejected and store nothing.
    const auto drive = [&](QDialog* shown) {
        Press(Qt::Key_Tab);
        Type(QStringLiteral("12"));
        Press(Qt::Key_Escape);
        closed = !shown->isVisible() && shown->result() == QDialog::Rejected;
        if (!closed) shown->reject();
    };
    RunDialog(dialog, drive);
    QVERIFY(closed);
    // Escape must leave Modified at 0, add no repair, and leave the copy folder as it was: empty
    // for the new document from "Новый", copies() for the settings.
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
    QVERIFY(Window->Doc->Repairs.empty());
    if (dialog == QLatin1String("start")) QVERIFY(Window->Doc->CopyFolder.isEmpty());
    if (dialog == QLatin1String("setup")) QCOMPARE(Window->Doc->CopyFolder, copies());
}

void TestDialogKeys::folderBrowserRunsFromItsButtonOnly_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("start") << "start";
    QTest::newRow("settings") << "setup";
}

// Enter on the focused "Путь..." or "..." opens the browser at the folder the edit holds; back in the
// edit, Enter is OK.
void TestDialogKeys::folderBrowserRunsFromItsButtonOnly() {
    QFETCH(QString, dialog);
    const bool start = dialog == QLatin1String("start");
    bool openAfterBrowser = false;
    bool closedByEnter = false;
    const auto drive = [&](QDialog* shown) {
        // The start dialog's edit is empty for a new document, so it is first given the copy
        // folder in native form. The settings edit already holds that folder.
        if (start && TabTo(QStringLiteral("edTempFolderPath"))) Type(QDir::toNativeSeparators(copies()));
        // If the button cannot be reached, the dialog is rejected. The check that exactly one
        // request was made then fails.
        if (!TabTo(QStringLiteral("btnPath"))) return shown->reject();
        Press(Qt::Key_Return);
        // The browser must return to the dialog, not close it.
        openAfterBrowser = shown->isVisible();
        // Shift+Tab goes back to the edit, where Enter must accept the dialog instead of opening
        // the browser a second time.
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        Press(Qt::Key_Return);
        closedByEnter = !shown->isVisible() && shown->result() == QDialog::Accepted;
        if (shown->isVisible()) shown->reject();
    };
    RunDialog(dialog, drive);
    // Exactly one request proves that the second Enter, in the edit, did not ask for a folder.
    QCOMPARE(Dialogs->Asked.size(), 1);
    QCOMPARE(Dialogs->Asked[0].Type, CommonDialogs::Request::ChooseFolder);
    QCOMPARE(Dialogs->Asked[0].Title, QStringLiteral("Укажите папку для копий файлов архива."));
    QCOMPARE(Dialogs->Asked[0].Directory, copies());
    QVERIFY(openAfterBrowser);
    QVERIFY(closedByEnter);
    QCOMPARE(Window->Doc->CopyFolder, QDir::toNativeSeparators(copies()));
    // The settings dialog was confirmed with the folder it started with, so the document must stay
    // unmodified.
    if (!start) QCOMPARE(Window->Doc->Modified, uint8_t(0));
}

// The program's own folder browser, confirmed by Enter as it opens: the folder stays as it was.
void TestDialogKeys::folderBrowserConfirmedAtOnceKeepsTheFolder() {
    // Creating a subfolder makes the copy folder exist, with an entry in it, when the browser
    // opens on it.
    QVERIFY(QDir(copies()).mkpath(QStringLiteral("2017")));
    // Clearing the answerer leaves no scripted answer, so the nested callback below expects a real
    // QFileDialog.
    CommonDialogs::SetAnswerer({});
    QString browsedFrom;
    QString title;
    bool browserClosed = false;
    OnNextModalOf<TfrmSetup>([&](TfrmSetup* setup) {
        if (!TabTo(QStringLiteral("btnPath"))) return setup->reject();
        // Armed before Enter on the button, because the browser opens modally inside that key
        // press.
        OnNextModalOf<QFileDialog>([&](QFileDialog* browser) {
            browsedFrom = browser->directory().absolutePath();
            title = browser->windowTitle();
            Press(Qt::Key_Return);
            browserClosed = !browser->isVisible() && browser->result() == QDialog::Accepted;
            if (browser->isVisible()) browser->reject();
        });
        // Opens the browser. Its callback presses Enter at once, then Shift+Tab returns to the
        // edit and Enter confirms the settings.
        Press(Qt::Key_Return);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        Press(Qt::Key_Return);
        if (setup->isVisible()) setup->reject();
    });
    MenuItem(*Window, QStringLiteral("Архив"), QStringLiteral("Установки..."))->trigger();
    QCOMPARE(browsedFrom, copies());
    QCOMPARE(title, QStringLiteral("Укажите папку для копий файлов архива."));
    QVERIFY(browserClosed);
    // Confirming the browser straight away must give back the folder it opened on, so both the
    // copy folder and Modified are unchanged.
    QCOMPARE(Window->Doc->CopyFolder, copies());
    QCOMPARE(Window->Doc->Modified, uint8_t(0));
}

// In each row, stops lists the focused widget's name after each Tab, or Shift+Tab when back is
// true, starting from start. The repair rows go around the whole dialog and return to DateTime
// after five presses.
void TestDialogKeys::tabOrder_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("repair, Tab") << "repair"
                                 << "DateTime" << false
                                 << QStringList{"edStart", "edStop", "btnOk", "btnCancel", "DateTime"};
    QTest::newRow("repair, Shift+Tab")
        << "repair"
        << "DateTime" << true << QStringList{"btnCancel", "btnOk", "edStop", "edStart", "DateTime"};
    QTest::newRow("settings' report date, Tab")
        << "setup"
        << "DateTime" << false << QStringList{"cbShowTubeNameInRunoutReport", "btnOk"};
    QTest::newRow("settings' report date, Shift+Tab")
        << "setup"
        << "DateTime" << true << QStringList{"edRunoutReportTitle", "chPointShow"};
}

// A date picker is one stop: Tab and Shift+Tab leave it from its month, the middle one of its day,
// month and year, picked by the arrow key.
void TestDialogKeys::tabOrder() {
    QFETCH(QString, dialog);
    QFETCH(QString, start);
    QFETCH(bool, back);
    QFETCH(QStringList, stops);
    QString first;
    QStringList seen;
    const auto drive = [&](QDialog* shown) {
        // The focus as the dialog opens, before any key. Only the repair dialog's first focus is
        // asserted.
        first = Focused();
        if (dialog == QLatin1String("setup")) {
            // The date picker is on the settings dialog's second page, so Ctrl+Tab switches pages
            // before Tab looks for it.
            Press(Qt::Key_Tab, Qt::ControlModifier);
            if (!TabTo(start)) return shown->reject();
        }
        for (int i = 0; i < stops.size(); ++i) {
            // On the picker, Left twice reaches its first section and Right moves to the middle
            // one. Tab must then leave the picker rather than move to its next section.
            if (Focused() == QLatin1String("DateTime")) {
                Press(Qt::Key_Left);
                Press(Qt::Key_Left);
                Press(Qt::Key_Right);
            }
            back ? Press(Qt::Key_Backtab, Qt::ShiftModifier) : Press(Qt::Key_Tab);
            seen << Focused();
        }
        shown->reject();
    };
    RunDialog(dialog, drive);
    if (dialog == QLatin1String("repair")) QCOMPARE(first, QStringLiteral("DateTime"));
    QCOMPARE(seen, stops);
}

// keys is a script run by RunKeys. date names the expected picker date for Stepped. start and stop
// are the stored values, which are 0 when nothing is stored. refusedField is the label that the
// warning must name, empty when nothing is refused.
void TestDialogKeys::repairStoresWhatWasTyped_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("date");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("stop");
    QTest::addColumn<QString>("refusedField");
    const QString none;
    // Tab from the picker selects the edit's "0", so the typed digits replace it instead of being
    // appended.
    QTest::newRow("Tab 100 Tab 120 Enter") << "Tab 100 Tab 120 Enter"
                                           << "today" << 100ll << 120ll << none;
    QTest::newRow("Tab 10 Tab 20 Enter") << "Tab 10 Tab 20 Enter"
                                         << "today" << 10ll << 20ll << none;
    QTest::newRow("Tab 5 Tab 7 Enter") << "Tab 5 Tab 7 Enter"
                                       << "today" << 5ll << 7ll << none;
    QTest::newRow("back to the start") << "Tab Tab 120 Backtab 100 Enter"
                                       << "today" << 100ll << 120ll << none;
    // Up before any Tab steps the picker's first section, the day. Right twice first moves to the
    // year.
    QTest::newRow("the day stepped up") << "Up Tab 5 Tab 7 Enter"
                                        << "day+1" << 5ll << 7ll << none;
    QTest::newRow("the year stepped up") << "Right Right Up Tab 5 Tab 7 Enter"
                                         << "year+1" << 5ll << 7ll << none;
    QTest::newRow("the year, then back to the day") << "Right Right Up Left Left Tab 5 Tab 7 Enter"
                                                    << "year+1" << 5ll << 7ll << none;
    // Up does not raise a value of 100 or more, but Down lowers it by one: 500 stays 500 on Up,
    // 500 becomes 499 on Down, and 50 becomes 51 on Up.
    QTest::newRow("Up on 500") << "Tab 500 Up Tab 120 Enter"
                               << "today" << 500ll << 120ll << none;
    QTest::newRow("Down on 500") << "Tab 500 Down Tab 120 Enter"
                                 << "today" << 499ll << 120ll << none;
    QTest::newRow("Up on 50") << "Tab 50 Up Tab 120 Enter"
                              << "today" << 51ll << 120ll << none;
    QTest::newRow("Up on the largest number") << "Tab 2147483647 Up Tab 0 Enter"
                                              << "today" << 2147483647ll << 0ll << none;
    // 3000000000 and 2147483648 are both above 2147483647, the largest value the repair can hold.
    // OK refuses them and nothing is stored.
    QTest::newRow("start too large") << "Tab 3000000000 Tab 3000000010 Enter"
                                     << "today" << 0ll << 0ll
                                     << "Начало отрезка трубы со стороны скважины , м";
    QTest::newRow("stop too large") << "Tab 100 Tab 2147483648 Enter"
                                    << "today" << 0ll << 0ll << "Конец отрезка трубы со стороны скважины , м";
    // After the refusal the field's text is selected, so "400" replaces the 4000000000 and the
    // second Enter stores 400 and 410.
    QTest::newRow("too large, then mended")
        << "Tab 4000000000 Enter 400 Tab 410 Enter"
        << "today" << 400ll << 410ll << "Начало отрезка трубы со стороны скважины , м";
}

// "Ремонт" → "Добавить...", keys into the dialog as it opens: the row and the repair hold exactly what
// was typed; a number the repair cannot hold is refused by OK, naming its field, with the field's
// text selected for typing anew.
void TestDialogKeys::repairStoresWhatWasTyped() {
    QFETCH(QString, keys);
    QFETCH(QString, date);
    QFETCH(qint64, start);
    QFETCH(qint64, stop);
    QFETCH(QString, refusedField);
    const bool refused = !refusedField.isEmpty();
    // A refused row with a non-zero start is one where the refusal was followed by a valid retry.
    // In "too large, then mended" start is 400, so mended is true; in "start too large" start is
    // 0, so it is false.
    const bool mended = refused && start != 0;
    QString first;
    QString focusAfterKeys;
    QString selectedAfterKeys;
    bool openAfterKeys = false;
    OnNextModalOf<TfrmRepair>([&](TfrmRepair* shown) {
        first = Focused();
        RunKeys(keys);
        openAfterKeys = shown->isVisible();
        focusAfterKeys = Focused();
        // The selection is read only when focus ended on a line edit.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            selectedAfterKeys = edit->selectedText();
        // Escape closes a dialog the keys left open. A reject follows if even that did not close
        // it, so the menu action returns.
        if (openAfterKeys) RunKeys(QStringLiteral("Esc"));
        if (shown->isVisible()) shown->reject();
    });
    MenuItem(*Window, QStringLiteral("Ремонт"), QStringLiteral("Добавить..."))->trigger();
    QCOMPARE(first, QStringLiteral("DateTime"));
    // Exactly one warning when a value is refused, even in the mended row, and none otherwise.
    QCOMPARE(Boxes->Asked.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(Boxes->Asked[0].Text, QStringLiteral("Число в поле \"%1\" слишком велико. Наибольшее "
                                                      "допустимое значение: 2147483647.")
                                           .arg(refusedField));
        QCOMPARE(Boxes->Asked[0].Icon, QMessageBox::Warning);
    }
    // A refusal that was not retried must leave the dialog open. Focus must be on the refused edit
    // with its whole text selected, and nothing stored in the list or the document.
    if (refused && !mended) {
        QVERIFY(openAfterKeys);
        const bool startRefused = refusedField.startsWith(QStringLiteral("Начало"));
        QCOMPARE(focusAfterKeys, startRefused ? QStringLiteral("edStart") : QStringLiteral("edStop"));
        QCOMPARE(selectedAfterKeys,
                 startRefused ? QStringLiteral("3000000000") : QStringLiteral("2147483648"));
        QCOMPARE(Window->lvRepairs->topLevelItemCount(), 0);
        QVERIFY(Window->Doc->Repairs.empty());
        QCOMPARE(Window->Doc->Modified, uint8_t(0));
        return;
    }
    QVERIFY(!openAfterKeys);
    QCOMPARE(int(Window->Doc->Repairs.size()), 1);
    const TVrkRepair& repair = *Window->Doc->Repairs.back();
    // The expected date is worked out again here from today, the same way the picker was stepped.
    const QDate expected = Stepped(date);
    QCOMPARE(QDate(repair.Date.Year, repair.Date.Month, repair.Date.Day), expected);
    QCOMPARE(qint64(repair.Start), start);
    QCOMPARE(qint64(repair.Stop), stop);
    QCOMPARE(Window->lvRepairs->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = Window->lvRepairs->topLevelItem(0);
    // The new row shows the date as dd.MM.yyyy and the two numbers exactly as stored.
    QCOMPARE(row->text(0), expected.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(row->text(1), QString::number(start));
    QCOMPARE(row->text(2), QString::number(stop));
}

// buttons carries the message box's standard buttons as an int, and is unused for the other
// dialogs. result is the value exec or ShowMessageBox must return when Enter is pressed.
void TestDialogKeys::enterInTheOtherDialogs_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("result");
    const int yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("save question: Да") << "box" << yesNoCancel << int(QMessageBox::Yes);
    QTest::newRow("replace question: Да") << "box" << yesNo << int(QMessageBox::Yes);
    QTest::newRow("message: ОК") << "box" << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("about box: ОК") << "about" << 0 << int(TfrmAbout::mrClose);
    QTest::newRow("channel list: OK") << "channels" << 0 << int(QDialog::Accepted);
}

// Enter in the program's other dialogs presses the button of a dialog's own choice: a message box's
// first, the about box's "ОК", the channel list's "OK".
void TestDialogKeys::enterInTheOtherDialogs() {
    QFETCH(QString, dialog);
    QFETCH(int, buttons);
    QFETCH(int, result);
    // Removing the scripted answerer makes ShowMessageBox show a real box. The previous answerer
    // is kept and put back afterwards.
    const MessageBoxAnswerer scripted = SetMessageBoxAnswerer({});
    int answered = -1;
    // One callback serves every row: it presses Enter on whichever dialog opens first.
    OnNextModalOf<QDialog>([](QDialog*) { Press(Qt::Key_Return); });
    if (dialog == QLatin1String("box")) {
        answered = ShowMessageBox(Window.get(), QStringLiteral("Сохранить изменения?"),
                                  QStringLiteral("Сохранение данных"), QMessageBox::Question,
                                  QMessageBox::StandardButtons(buttons));
    } else if (dialog == QLatin1String("about")) {
        TfrmAbout about(Window.get());
        answered = about.exec();
    } else {
        TfrmChannelsList list(Window.get());
        answered = list.exec();
    }
    // The answerer is restored before the comparison, because a failing QCOMPARE returns at once
    // and would leave it cleared.
    SetMessageBoxAnswerer(scripted);
    QCOMPARE(answered, result);
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
