/*
 * A dialog listing channels, each with a check box and its name drawn in the channel's own colour.
 * The colour is kept as decimal text in a hidden second column. GetItemColor and SetItemColor read
 * and write that text, and the delegate reads the same column whenever it paints a name, so a
 * colour set through SetItemColor shows on the next repaint. A caller fills the list with AddItem,
 * runs the dialog, and reads the ticks and colours back from the items once it is accepted.
 */
#include "tfrmchannelslist.h"

#include "commondialogs.h"
#include "dialogstyle.h"
#include "messagebox.h"
#include "tcolor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The visible column: it carries both the channel's name and its check box.
constexpr int NameColumn = 0;
// Sub-item 0 of an item: the column after its caption, never shown.
constexpr int ColourColumn = 1;

// Parses as base 10. Text that is not a whole number within int range reads as 0: "255" gives 255,
// while "", "12a" and "4000000000" all give 0. So an item whose colour was never set reads as 0.
int32_t ColourOfText(const QString& text) {
    bool ok = false;
    const int32_t colour = text.toInt(&ok);
    return ok ? colour : 0;
}

// Draws each channel's name in its colour, also while the item is selected: the selection is a pale
// tint behind the name, so that a colour just picked shows at once.
class ChannelNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the model first, and only then is the palette
    // overridden. The colour comes from the hidden column of the same row. All three colour groups
    // are set so that a list without focus, or a disabled one, still draws the name in its colour.
    // A fixed pale highlight keeps that colour readable on a selected row.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor colour =
            ColorFromTColor(ColourOfText(index.siblingAtColumn(ColourColumn).data().toString()));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            option->palette.setColor(group, QPalette::Text, colour);
            option->palette.setColor(group, QPalette::HighlightedText, colour);
            option->palette.setColor(group, QPalette::Highlight, QColor(0xCC, 0xE8, 0xFF));
        }
    }
};

} // namespace

// Builds the controls top to bottom: the list, a hint line, a sunken rule, and the OK and cancel
// buttons aligned right.
TfrmChannelsList::TfrmChannelsList(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmChannelsList"));
    setWindowTitle(QStringLiteral("Список каналов"));
    setFont(DialogStyle::Tahoma(8));
    setSizeGripEnabled(true);
    resize(497, 721);

    lvChannel = new QTreeWidget(this);
    lvChannel->setObjectName(QStringLiteral("lvChannel"));
    lvChannel->setFrameShape(QFrame::NoFrame);
    lvChannel->setColumnCount(2);
    lvChannel->setHeaderLabels({QStringLiteral("Список каналов"), QString()});
    // Hiding the column only stops it being drawn; its text stays readable through
    // item->text(ColourColumn).
    lvChannel->setColumnHidden(ColourColumn, true);
    lvChannel->header()->setStretchLastSection(true);
    lvChannel->header()->setSectionsMovable(false);
    lvChannel->setRootIsDecorated(false);
    lvChannel->setUniformRowHeights(true);
    lvChannel->setSelectionMode(QAbstractItemView::SingleSelection);
    lvChannel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Parented to the list, so the delegate is destroyed along with it.
    lvChannel->setItemDelegate(new ChannelNameDelegate(lvChannel));
    QFont listFont = DialogStyle::Tahoma(8, true);
    // The pixel size replaces whatever size Tahoma(8, true) set. The header gets the dialog's own
    // font back, so only the items use this font.
    listFont.setPixelSize(12);
    lvChannel->setFont(listFont);
    lvChannel->header()->setFont(font());
    // Double-clicking acts on the current selection, not on the item passed with the signal.
    connect(lvChannel, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunShowingErrors([this] { lvChannelDblClick(); }); });

    Label1 =
        new QLabel(QStringLiteral(" Двойной клик на названии канала вызывает диалог выбора цвета."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* button : {Button1, Button2})
        button->setFixedSize(75, 25);
    // The dialog keeps no result of its own beyond the items; accept and reject only set the
    // exec() return value.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(lvChannel, 1);
    layout->addSpacing(9);
    layout->addWidget(Label1);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
}

// An item made by AddItem always has text in column 1, so its columnCount is 2. An item that never
// got column 1 text has a count of 1 and reads as 0.
int32_t TfrmChannelsList::GetItemColor(const QTreeWidgetItem* item) {
    if (!item || item->columnCount() <= ColourColumn) return 0;
    return ColourOfText(item->text(ColourColumn));
}

// Writes the colour as signed decimal text; for example 0x0000FF is stored as "255". A null item
// is ignored.
void TfrmChannelsList::SetItemColor(QTreeWidgetItem* item, int32_t colour) {
    if (item) item->setText(ColourColumn, QString::number(colour));
}

// The check box shows only once a check state has been set, so every item gets Checked or
// Unchecked here. ItemIsUserCheckable lets the user toggle it.
QTreeWidgetItem* TfrmChannelsList::AddItem(const QString& name, bool shown, int32_t colour) {
    auto* item = new QTreeWidgetItem(lvChannel);
    item->setText(NameColumn, name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(NameColumn, shown ? Qt::Checked : Qt::Unchecked);
    SetItemColor(item, colour);
    return item;
}

// With single selection there is at most one selected item. The colour is passed in and out of
// PickColor: the item's current colour goes in, and the item is written only when PickColor
// returns true.
void TfrmChannelsList::lvChannelDblClick() {
    const QList<QTreeWidgetItem*> selected = lvChannel->selectedItems();
    if (selected.isEmpty()) return;
    QTreeWidgetItem* item = selected.first();
    int32_t colour = GetItemColor(item);
    if (CommonDialogs::PickColor(this, colour)) SetItemColor(item, colour);
}
