/*
 * Limits the tree's drag and drop to moves within the tree itself and leaves each decision to the
 * owner's callbacks. AcceptsDrop is asked while the mouse moves, and Dropped is called on release.
 * Drags from other sources are ignored at every stage. Return or Enter emits enterPressed instead
 * of reaching the tree's own key handling.
 */
#include "filetree.h"

#include <QDragMoveEvent>
#include <QKeyEvent>

FileTree::FileTree(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

bool FileTree::FromThisTree(const QDropEvent* event) const {
    return event->source() == this;
}

void FileTree::dragEnterEvent(QDragEnterEvent* event) {
    if (FromThisTree(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileTree::dragMoveEvent(QDragMoveEvent* event) {
    if (!FromThisTree(event)) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // With no AcceptsDrop set, every position accepts. The dragged node is taken to be the current
    // item.
    if (!AcceptsDrop || AcceptsDrop(currentItem(), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileTree::dropEvent(QDropEvent* event) {
    // The tree never moves nodes by itself: the main window moves them once the archive has agreed.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!FromThisTree(event)) return;
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // A drop on empty space below the nodes calls nothing.
    if (target && Dropped) Dropped(currentItem(), target);
}

void FileTree::keyPressEvent(QKeyEvent* event) {
    // Both the main keyboard's Return and the keypad's Enter are consumed here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
