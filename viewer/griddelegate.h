#pragma once

#include <QStyledItemDelegate>

// Draws the grid lines of a list shown as a report: a thin line under and right of every cell.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
