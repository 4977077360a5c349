#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class TfrmTable;

// The rows of the table frame as the view asks for them: every cell is formatted from the
// recording's samples on request, so no copy of the values is kept.
class TableChannelsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableChannelsModel(TfrmTable* frame);

    // Takes the frame's recording as it is now: its sample count and its channels' captions.
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TfrmTable* Frame;
    int Rows = 0;
    QStringList Captions;
};
