#include "appinfo.h"
#include "commondialogs.h"
#include "messagebox.h"
#include "qtrussiantexts.h"
#include "vrkapplication.h"
#include "vrkerror.h"
#include "windowscript.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cstdint>

namespace {

// The texts of the standard buttons in the button boxes of a dialog, without their mnemonics.
QStringList ButtonBoxTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (const QAbstractButton* button : box->buttons())
            if (button->isVisible()) texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

// Runs a common dialog for real and returns the texts of its buttons; the dialog is cancelled.
QStringList CommonDialogButtons(const std::function<void()>& open) {
    QStringList texts;
    OnNextModal([&texts](QWidget* dialog) {
        texts = ButtonBoxTexts(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    open();
    return texts;
}

} // namespace

// The application object as main() sets it up: the windows' titles, and Qt's own texts in Russian.
class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void windowTitlesAreTheCaptions();
    void qtTranslationIsInstalled();
    void standardButtons_data();
    void standardButtons();
    void noStandardButtonInLatinLetters();
    void commonDialogButtons();
    void errorTexts_data();
    void errorTexts();
};

void TestApplication::windowTitlesAreTheCaptions() {
    QCOMPARE(QCoreApplication::applicationName(), AppTitle);
    // Qt appends the display name to every window's title on the window manager's frame once it has
    // been set; unset, it follows the application's name.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const QString displayName = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(AppTitle);
    QCOMPARE(displayName, QStringLiteral("probe"));
}

void TestApplication::qtTranslationIsInstalled() {
    QVERIFY2(QtRussianTexts().HasQtTranslation(),
             "Qt's Russian translation qtbase_ru (Debian package qt6-translations-l10n) is missing");
}

void TestApplication::standardButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK, in Cyrillic letters") << int(QMessageBox::Ok) << QStringLiteral("ОК");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("Отмена");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("Да");
    QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("Нет");
}

// A message box of the program and a button box show the same Russian text for a button.
void TestApplication::standardButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    const auto standard = QMessageBox::StandardButton(button);
    QString shown;
    OnNextModal([&shown, standard](QWidget* dialog) {
        QAbstractButton* pressed = static_cast<QMessageBox*>(dialog)->button(standard);
        shown = pressed->text().remove(QLatin1Char('&'));
        pressed->click();
    });
    const QMessageBox::StandardButton answer =
        ShowMessageBox(nullptr, QStringLiteral("Текст"), QStringLiteral("Заголовок"),
                       QMessageBox::Information, standard | QMessageBox::Help);
    QCOMPARE(shown, text);
    QCOMPARE(answer, standard);

    const QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
    QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
}

void TestApplication::noStandardButtonInLatinLetters() {
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (uint32_t bit = QDialogButtonBox::FirstButton; bit <= QDialogButtonBox::LastButton; bit <<= 1) {
        const QDialogButtonBox box{QDialogButtonBox::StandardButton(bit)};
        const QString text = box.button(QDialogButtonBox::StandardButton(bit))->text();
        QVERIFY2(!text.contains(latin), qPrintable(text));
    }
}

void TestApplication::commonDialogButtons() {
    const QString filter = QStringLiteral("Acrobat |*.pdf");
    QCOMPARE(CommonDialogButtons([&] { CommonDialogs::OpenFile(nullptr, QString(), filter, QString()); }),
             (QStringList{QStringLiteral("Открыть"), QStringLiteral("Отмена")}));
    QCOMPARE(CommonDialogButtons([&] { CommonDialogs::SaveFile(nullptr, QString(), filter, QString()); }),
             (QStringList{QStringLiteral("Сохранить"), QStringLiteral("Отмена")}));
    int32_t colour = 0x0000FF;
    QCOMPARE(CommonDialogButtons([&] { CommonDialogs::PickColor(nullptr, colour); }),
             (QStringList{QStringLiteral("ОК"), QStringLiteral("Отмена")}));
}

void TestApplication::errorTexts_data() {
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the program's own error") << 0 << QStringLiteral("Файл \"a.avrk\" повреждён.");
    QTest::newRow("out of memory") << 1 << QStringLiteral("Недостаточно памяти для выполнения операции.");
}

// A command that fails shows its error in Russian in the box of the application's error display.
void TestApplication::errorTexts() {
    QFETCH(int, thrown);
    QFETCH(QString, shown);
    QList<MessageBoxRequest> asked;
    const MessageBoxAnswerer previous = SetMessageBoxAnswerer([&asked](const MessageBoxRequest& request) {
        asked.append(request);
        return QMessageBox::Ok;
    });
    RunShowingErrors([thrown] {
        if (thrown == 0) throw VrkError(QStringLiteral("Файл \"a.avrk\" повреждён."));
        throw std::bad_alloc();
    });
    SetMessageBoxAnswerer(previous);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].Text, shown);
    QCOMPARE(asked[0].Caption, AppTitle);
}

int main(int argc, char* argv[]) {
    VrkApplication application(argc, argv);
    application.SetUpLanguageAndFonts();
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
