#pragma once

#include <QDialog>

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The dialog in which the user ticks the channels the chart shows and picks each one's colour; one
// item per channel, its name drawn in its colour, its colour kept as decimal text in sub-item 0.
class TfrmChannelsList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChannelsList(QWidget* owner = nullptr);

    // The channel's colour (0x00BBGGRR); 0 for a null item or one without sub-item 0.
    static int32_t GetItemColor(const QTreeWidgetItem* item);
    static void SetItemColor(QTreeWidgetItem* item, int32_t colour);

    // Appends the item of a channel, ticked when it is shown.
    QTreeWidgetItem* AddItem(const QString& name, bool shown, int32_t colour);
    // Opens the colour dialog for the selected channel; nothing without a selection.
    void lvChannelDblClick();

    QTreeWidget* lvChannel;
    QLabel* Label1;
    QFrame* Bevel1;
    QPushButton* Button1;
    QPushButton* Button2;
};
