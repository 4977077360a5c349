/*
 * Builds the settings dialog's two tabs by hand at fixed pixel positions, fills them from
 * frmMain's AppConfig and open archive, and writes them back when OK passes the bends field check.
 * The helpers in the anonymous namespace place each control on a grid of 24-pixel rows inside its
 * group box. The constructor must create every control before the signal connections that reach
 * btnPath and edMul, and before FormCreate loads the values into them. Cancel only rejects, so
 * btnOkClick is the one place that changes the configuration or the archive.
 */
#include "tfrmsetup.h"

#include "commondialogs.h"
#include "cp1251.h"
#include "datepicker.h"
#include "dialogstyle.h"
#include "messagebox.h"
#include "tbuttoncolor.h"
#include "tfrmmain.h"
#include "tvrkdoc.h"
#include "wholenumberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace {

// Rows of the wear tab's groups: labels at the left, controls in one column.
constexpr int RowTop = 20;
constexpr int RowPitch = 24;
constexpr int ControlLeft = 250;

// Row 0 lies at 20, row 1 at 44 and row 2 at 68 pixels inside a group.
int rowY(int row) {
    return RowTop + row * RowPitch;
}

// Sets the object name and hands back the same pointer, so that creating, naming and assigning a
// control fit in one expression.
template <class Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

QLabel* newLabel(QWidget* parent, const QString& text, int left, int top, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    label->setBuddy(buddy);
    return label;
}

// The label goes 3 pixels below the row top so that its text lines up with the 21-pixel-high
// control of the same row.
QLabel* rowLabel(QWidget* parent, const QString& text, int row, QWidget* buddy) {
    return newLabel(parent, text, 12, rowY(row) + 3, buddy);
}

QComboBox* newList(QWidget* parent, const char* name, const QStringList& items, int row) {
    auto* list = named(new QComboBox(parent), name);
    list->addItems(items);
    list->setGeometry(ControlLeft, rowY(row), 121, 21);
    return list;
}

QCheckBox* newCheck(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    auto* check = named(new QCheckBox(caption, parent), name);
    check->setGeometry(left, top, width, 17);
    return check;
}

// The height reaches the bottom of the last row's control plus a 7-pixel margin: 2 rows give 44 +
// 21 + 7 = 72, and 3 rows give 68 + 21 + 7 = 96.
QGroupBox* newGroup(QWidget* parent, const QString& caption, int top, int rows) {
    auto* group = new QGroupBox(caption, parent);
    group->setGeometry(8, top, 489, rowY(rows - 1) + 21 + 7);
    return group;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* button = named(new QPushButton(caption, parent), name);
    button->setGeometry(left, top, 75, 25);
    return button;
}

} // namespace

// Without an owner the dialog belongs to frmMain, which may itself be null.
TfrmSetup::TfrmSetup(QWidget* owner) : QDialog(owner ? owner : frmMain) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Установки"));
    setFont(DialogStyle::Tahoma(8));
    DialogStyle::MakeFixed(this, 527, 367);

    pcSetup = named(new QTabWidget(this), "pcSetup");
    pcSetup->setGeometry(8, 8, 511, 310);
    // Both tabs are built here, before the connections below that use btnPath and edMul.
    BuildDocTab();
    BuildRunoutTab();

    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 326, 511, 2);
    btnOk = newButton(this, "btnOk", QStringLiteral("ОК"), 363, 334);
    btnCancel = newButton(this, "btnCancel", QStringLiteral("Отмена"), 444, 334);
    // Enter in any field of either tab is OK; "..." and the colour button take Enter only while
    // they have the focus themselves.
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            // When Fits rejects the bends text, the wear tab is brought forward so that the field
            // is in view when Check runs on it.
            if (!WholeNumberField::Fits(edMul->text())) pcSetup->setCurrentWidget(tsRunout);
            // If Check fails, the dialog stays open and nothing is stored; the field's name for
            // Check comes from its label's caption.
            if (!WholeNumberField::Check(edMul, WholeNumberField::FieldName(lblMul->text()))) return;
            btnOkClick();
            accept();
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPath, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { btnPathClick(); }); });

    // Values are loaded only now, when every control exists.
    FormCreate();
}

void TfrmSetup::BuildDocTab() {
    tsDoc = named(new QWidget, "tsDoc");
    pcSetup->addTab(tsDoc, QStringLiteral("Архив"));
    edTubeName = named(new QLineEdit(tsDoc), "edTubeName");
    edTubeName->setGeometry(16, 34, 471, 21);
    newLabel(tsDoc, QStringLiteral("Название трубы :"), 16, 16, edTubeName);
    edTempFolderPath = named(new QLineEdit(tsDoc), "edTempFolderPath");
    edTempFolderPath->setGeometry(16, 86, 443, 21);
    newLabel(tsDoc, QStringLiteral("Папка для копий файлов:"), 16, 68, edTempFolderPath);
    btnPath = named(new QPushButton(QStringLiteral("..."), tsDoc), "btnPath");
    btnPath->setGeometry(463, 85, 24, 23);
    cbShowStartDialog =
        newCheck(tsDoc, "сbShowStartDialog",
                 QStringLiteral("Выводить окно выбора папки при создании нового архива ( рекомендуется)"), 16,
                 124, 471);
}

void TfrmSetup::BuildRunoutTab() {
    // The object name is the tab's caption, unlike the doc tab's.
    tsRunout = named(new QWidget, "Износ");
    pcSetup->addTab(tsRunout, QStringLiteral("Износ"));

    gbYAxisType = named(newGroup(tsRunout, QStringLiteral("Шкала износа"), 4, 2), "gbYAxisType");
    cboRunoutunit =
        newList(gbYAxisType, "cboRunoutunit", {QStringLiteral("Перегибы"), QStringLiteral("%")}, 0);
    rowLabel(gbYAxisType, QStringLiteral("Единицы:"), 0, cboRunoutunit);
    // Starts at 100, the same value btnOkClick stores when the text is not a whole number.
    edMul = named(new QLineEdit(QStringLiteral("100"), gbYAxisType), "edMul");
    edMul->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only digits can be typed, so the text is never negative but can be empty or too long for an
    // int.
    edMul->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edMul));
    edMul->setGeometry(ControlLeft, rowY(1), 121, 21);
    lblMul = named(rowLabel(gbYAxisType, QStringLiteral("Количество перегибов для 100% износа:"), 1, edMul),
                   "lblMul");

    // Groups stack 5 pixels apart: the scale group spans 4 to 75, this one 80 to 175 and the
    // report group 180 to 275, inside the tab widget's 310 pixels.
    gbView =
        named(newGroup(tsRunout, QStringLiteral("Вид"), gbYAxisType->geometry().bottom() + 5, 3), "gbView");
    cboType = newList(gbView, "cboType", {QStringLiteral("Линия"), QStringLiteral("Шаг")}, 0);
    // Step is preselected; FormCreate replaces it only when a configuration exists.
    cboType->setCurrentIndex(1);
    rowLabel(gbView, QStringLiteral("Тип:"), 0, cboType);
    btnRunoutColor = named(new TButtonColor(gbView), "btnRunoutColor");
    btnRunoutColor->setGeometry(ControlLeft, rowY(1) - 1, 75, 23);
    rowLabel(gbView, QStringLiteral("Цвет графика:"), 1, btnRunoutColor);
    chPointShow = newCheck(gbView, "chPointShow", QStringLiteral("Показывать точки"), 12, rowY(2) + 2, 300);

    gbReport =
        named(newGroup(tsRunout, QStringLiteral("Отчет"), gbView->geometry().bottom() + 5, 3), "gbReport");
    edRunoutReportTitle = named(new QLineEdit(gbReport), "edRunoutReportTitle");
    edRunoutReportTitle->setGeometry(ControlLeft, rowY(0), 227, 21);
    rowLabel(gbReport, QStringLiteral("Заголовок отчета:"), 0, edRunoutReportTitle);
    DateTime = named(new DatePicker(gbReport), "DateTime");
    DateTime->setGeometry(ControlLeft, rowY(1), 121, 21);
    rowLabel(gbReport, QStringLiteral("Составлять отчет на дату:"), 1, DateTime);
    cbShowTubeNameInRunoutReport =
        newCheck(gbReport, "cbShowTubeNameInRunoutReport",
                 QStringLiteral("Автоматически добавлять название трубы в отчет"), 12, rowY(2) + 2, 465);
}

// Without an archive (the first moments of the run) the tube name and the folder stay empty.
void TfrmSetup::FormCreate() {
    // The report day is not kept in the configuration: every opening starts at the current moment,
    // even without frmMain.
    DateTime->setDateTime(QDateTime::currentDateTime());
    const TAppConfig* config = frmMain ? &frmMain->AppConfig : nullptr;
    const TVrkDoc* doc = frmMain ? frmMain->Doc : nullptr;
    if (!config) return;
    // edMul shows RunoutUnit and the units list shows RunoutMul, the same pairing that btnOkClick
    // writes back.
    edMul->setText(QString::number(config->RunoutUnit));
    cboRunoutunit->setCurrentIndex(config->RunoutMul);
    btnRunoutColor->SetSymbolColor(config->RunoutColor);
    chPointShow->setChecked(config->bRunoutPointShow);
    cboType->setCurrentIndex(config->RunoutLineType);
    // The title is kept as CP1251 bytes and turned into Unicode for the edit; btnOkClick converts
    // it back.
    edRunoutReportTitle->setText(Cp1251::toUnicode(config->RunoutReportTitle));
    if (doc) edTubeName->setText(doc->TubeName);
    cbShowTubeNameInRunoutReport->setChecked(config->bShowTubeNameInRunoutReport);
    if (doc) edTempFolderPath->setText(doc->CopyFolder);
    cbShowStartDialog->setChecked(config->bShowStartDialog);
}

void TfrmSetup::btnOkClick() {
    // Without frmMain there is nowhere to store the values, so OK only closes the dialog.
    if (!frmMain) return;
    TAppConfig& config = frmMain->AppConfig;
    bool whole = false;
    // Empty text, or a number past the int range, fails the base-10 parse and stores 100 bends.
    const int bends = edMul->text().toInt(&whole, 10);
    config.RunoutUnit = whole ? bends : 100;
    config.RunoutMul = cboRunoutunit->currentIndex();
    config.RunoutColor = btnRunoutColor->SymbolColor();
    config.bRunoutPointShow = chPointShow->isChecked();
    config.RunoutLineType = cboType->currentIndex();
    config.RunoutReportTitle = Cp1251::fromUnicode(edRunoutReportTitle->text());
    // Archive fields are written, and the archive marked modified, only when their text differs,
    // so an unchanged OK leaves Modified as it was.
    if (TVrkDoc* doc = frmMain->Doc) {
        if (edTubeName->text() != doc->TubeName) {
            doc->TubeName = edTubeName->text();
            doc->Modified = 1;
        }
        if (edTempFolderPath->text() != doc->CopyFolder) {
            doc->CopyFolder = edTempFolderPath->text();
            doc->Modified = 1;
        }
    }
    config.bShowTubeNameInRunoutReport = cbShowTubeNameInRunoutReport->isChecked();
    config.bShowStartDialog = cbShowStartDialog->isChecked();
}

void TfrmSetup::btnPathClick() {
    // The folder browser opens at the edit's current text and its result goes into the edit;
    // nothing is stored until OK.
    edTempFolderPath->setText(CommonDialogs::BrowseFolderOf(
        this, QStringLiteral("Укажите папку для копий файлов архива."), edTempFolderPath->text()));
}
