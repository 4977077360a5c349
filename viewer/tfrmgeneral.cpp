/*
 * The editable header of one recording, shown as a tab. HeaderFields ties each edit's object name
 * to a QString member of TVrkFile. SetFile uses that table to fill the edits, looking them up by
 * name, and edMasterChange uses it to write the edit that changed back into the recording. Both
 * change handlers write, and mark the archive modified, only when the new value differs from the
 * stored one. That comparison is what keeps the textChanged and toggled signals raised while
 * SetFile fills the controls from counting as edits.
 */
#include "tfrmgeneral.h"

#include "messagebox.h"
#include "tvrkdoc.h"
#include "tvrkfile.h"
#include "typedlengthvalidator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

namespace {

// Maps an edit's object name to the TVrkFile member it edits, through a pointer to member.
struct HeaderField {
    const char* Edit;
    QString TVrkFile::*Field;
};
constexpr std::array<HeaderField, 5> HeaderFields{{{"edMaster", &TVrkFile::Master},
                                                   {"edTeam", &TVrkFile::Team},
                                                   {"edCluster", &TVrkFile::Well},
                                                   {"edHole", &TVrkFile::Pad},
                                                   {"edPrim", &TVrkFile::Prim}}};

// Passed to each edit's TypedLengthValidator: 18 for the four short header fields, 80 for the
// note.
constexpr int HeaderTextLimit = 18;
constexpr int NoteTextLimit = 80;

} // namespace

TfrmGeneral::TfrmGeneral(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmGeneral"));
    gbGeneral = new QGroupBox(QStringLiteral("Общие"), this);
    gbGeneral->setObjectName(QStringLiteral("gbGeneral"));
    auto* grid = new QGridLayout(gbGeneral);
    grid->setHorizontalSpacing(8);
    // Only the empty third column stretches, so the edits keep their fixed widths against the
    // labels.
    grid->setColumnStretch(2, 1);
    edMaster = AddRow(0, QStringLiteral("Мастер:"), "edMaster", 160);
    edTeam = AddRow(1, QStringLiteral("Бригада:"), "edTeam", 160);
    edCluster = AddRow(2, QStringLiteral("Скважина:"), "edCluster", 160);
    edHole = AddRow(3, QStringLiteral("Куст:"), "edHole", 160);
    edPrim = AddRow(4, QStringLiteral("Примечание:"), "edPrim", 480);
    // The channel count is not in HeaderFields, so nothing is ever written back from it.
    edChannelsNum = AddRow(5, QStringLiteral("Каналов:"), "edChannelsNum", 60);
    edChannelsNum->setReadOnly(true);
    edChannelsNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    for (QLineEdit* edit : {edMaster, edTeam, edCluster, edHole, edPrim}) {
        // The validator is parented to its edit and lives as long as the edit does; no pointer to
        // it is kept.
        new TypedLengthValidator(edit == edPrim ? NoteTextLimit : HeaderTextLimit, edit);
        // The edit is captured, so the handler can tell which of the five edits changed.
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { RunShowingErrors([this, edit] { edMasterChange(edit); }); });
    }

    chbUsedForHistoCalc =
        new QCheckBox(QStringLiteral("Учитывать данные файла при расчете износа трубы"), this);
    chbUsedForHistoCalc->setObjectName(QStringLiteral("chbUsedForHistoCalc"));
    connect(chbUsedForHistoCalc, &QCheckBox::toggled, this,
            [this] { RunShowingErrors([this] { chbUsedForHistoCalcClick(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(gbGeneral, 0, Qt::AlignLeft);
    layout->addWidget(chbUsedForHistoCalc, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

// Relies on gbGeneral already having its grid layout; the static_cast assumes that layout is a
// QGridLayout.
QLineEdit* TfrmGeneral::AddRow(int row, const QString& label, const char* name, int width) {
    auto* grid = static_cast<QGridLayout*>(gbGeneral->layout());
    auto* edit = new QLineEdit(gbGeneral);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(width);
    auto* text = new QLabel(label, gbGeneral);
    text->setBuddy(edit);
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1, Qt::AlignLeft);
    return edit;
}

// A null recording clears File but leaves the old text in the controls. From then on both change
// handlers return at once.
void TfrmGeneral::SetFile(TVrkFile* file) {
    File = file;
    if (!file) return;
    for (const HeaderField& field : HeaderFields)
        TypedLengthValidator::ShowText(findChild<QLineEdit*>(QLatin1String(field.Edit)), file->*field.Field);
    edChannelsNum->setText(QString::number(file->ChannelCount()));
    // Any non-zero UsedForWear shows as ticked.
    chbUsedForHistoCalc->setChecked(file->UsedForWear != 0);
}

// The sender is found among the table entries by object name. A non-edit sender, or an edit
// missing from the table, changes nothing.
void TfrmGeneral::edMasterChange(QObject* Sender) {
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit || !File) return;
    const QString name = edit->objectName();
    for (const HeaderField& field : HeaderFields) {
        if (name != QLatin1String(field.Edit)) continue;
        QString& value = File->*field.Field;
        // An equal value is the normal case while SetFile is filling the edits, and returning here
        // keeps the archive unmodified.
        if (edit->text() == value) return;
        value = edit->text();
        MarkModified();
        return;
    }
}

void TfrmGeneral::chbUsedForHistoCalcClick() {
    if (!File) return;
    // A tick is stored as 1 and no tick as 0.
    const uint8_t ticked = chbUsedForHistoCalc->isChecked() ? 1 : 0;
    if (ticked == File->UsedForWear) return;
    File->UsedForWear = ticked;
    MarkModified();
}

// Must be called only with File set. A recording without an owning archive is changed without any
// modified mark.
void TfrmGeneral::MarkModified() {
    if (File->Owner) File->Owner->Modified = 1;
}
