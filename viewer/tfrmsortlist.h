#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// "Отсортированный список файлов и ремонтов": a list for the archive's recordings and repairs in
// time order, which nothing fills yet; the wear window opens it from a hidden button.
class TfrmSortList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSortList(QWidget* owner = nullptr);

    QTreeWidget* lvSort;
    QPushButton* btnClose;
};
