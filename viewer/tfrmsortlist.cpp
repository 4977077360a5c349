/*
 * Lays out a three-column list of date, time and type above a Close button at fixed positions; the
 * constructor adds no rows to it.
 */
#include "tfrmsortlist.h"

#include "dialogstyle.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

TfrmSortList::TfrmSortList(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmSortList"));
    setWindowTitle(QStringLiteral("Отсортированный список файлов и ремонтов"));
    setFont(DialogStyle::Tahoma(8));
    DialogStyle::MakeFixed(this, 415, 634);

    lvSort = new QTreeWidget(this);
    lvSort->setObjectName(QStringLiteral("lvSort"));
    lvSort->setGeometry(0, 0, 415, 575);
    // Rows get no tree indentation, and equal row heights spare the view from measuring each row.
    lvSort->setRootIsDecorated(false);
    lvSort->setUniformRowHeights(true);
    lvSort->setHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Тип")});
    // Date and time take 80 pixels each; the type column takes the rest of the width.
    lvSort->header()->setStretchLastSection(true);
    lvSort->setColumnWidth(0, 80);
    lvSort->setColumnWidth(1, 80);

    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(172, 590, 75, 25);
    // Close only rejects; the dialog returns no choice.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}
