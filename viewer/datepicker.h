#pragma once

#include <QDateTimeEdit>

// A dialog's date field, day.month.year with a calendar that drops down: one stop of the dialog's
// Tab order, whose day, month and year are picked by the arrow keys (Left and Right go from one to
// the next, Up and Down step the one picked) or by clicking them.
class DatePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
};
