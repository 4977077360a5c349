/*
 * A flat table model that stores no cells. The row and column counts come from Rows and
 * ColumnList. Display requests go to the CellText callback. Headers give the horizontal captions,
 * left aligned. SetColumns resets the whole model, while SetRowCount reports only the difference,
 * as rows inserted or removed at row 0.
 */
#include "recordtablemodel.h"

#include <utility>

RecordTableModel::RecordTableModel(CellText cellText, QObject* parent)
    : QAbstractTableModel(parent), Text(std::move(cellText)) {}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children, which keeps the model a flat table.
    return parent.isValid() ? 0 : Rows;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ColumnList.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return Text(index.row(), index.column());
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections out of range get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnList.size()) return QVariant();
    if (role == Qt::DisplayRole) return ColumnList[section].Caption;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

void RecordTableModel::SetColumns(const QList<Column>& columns, int rows) {
    beginResetModel();
    ColumnList = columns;
    Rows = rows;
    endResetModel();
}

void RecordTableModel::SetRowCount(int rows) {
    if (rows > Rows) {
        // Growing from 3 rows to 5 inserts rows 0..1. The view moves its existing rows and
        // selection down with them, so they stay on the same samples.
        beginInsertRows(QModelIndex(), 0, rows - Rows - 1);
        Rows = rows;
        endInsertRows();
    } else if (rows < Rows) {
        // Shrinking removes rows from the top, which is the newest end.
        beginRemoveRows(QModelIndex(), 0, Rows - rows - 1);
        Rows = rows;
        endRemoveRows();
    }
}
