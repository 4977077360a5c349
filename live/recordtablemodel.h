#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// The rows of the live window's sample table, newest sample first: the model holds only the column
// captions, widths and channel ids and the row count; a cell's text is asked of the window when the
// view paints it.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString Caption;
        int Width = 0;
        int32_t Tag = 0;
    };
    using CellText = std::function<QString(int row, int column)>;

    RecordTableModel(CellText cellText, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Replaces every column and the row count at once.
    void SetColumns(const QList<Column>& columns, int rows);
    // A grown count inserts its rows at the top, where the newest samples are.
    void SetRowCount(int rows);

    const QList<Column>& Columns() const { return ColumnList; }

private:
    CellText Text;
    QList<Column> ColumnList;
    int Rows = 0;
};
