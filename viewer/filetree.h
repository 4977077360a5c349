#pragma once

#include <QTreeWidget>

#include <functional>

// The archive's file tree: a node per recording, a group's members under it. A node dragged onto
// another is offered to the main window, which decides whether it goes into a group; Enter opens
// the selected recording like a double click.
class FileTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit FileTree(QWidget* parent = nullptr);

    // Whether the dragged node may be dropped onto target (null: no node under the mouse).
    std::function<bool(QTreeWidgetItem* dragged, QTreeWidgetItem* target)> AcceptsDrop;
    // Called for a drop onto a node.
    std::function<void(QTreeWidgetItem* dragged, QTreeWidgetItem* target)> Dropped;

signals:
    void enterPressed();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool FromThisTree(const QDropEvent* event) const;
};
