#include "datepicker.h"

#include <QKeyEvent>

#include <algorithm>

DatePicker::DatePicker(QWidget* parent) : QDateTimeEdit(parent) {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
}

// The editor would take Tab from one of its sections to the next; the dialog's fields take it here.
bool DatePicker::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !(event->modifiers() & Qt::ShiftModifier)) {
        const int step = key == Qt::Key_Right ? 1 : -1;
        setCurrentSectionIndex(std::clamp(currentSectionIndex() + step, 0, sectionCount() - 1));
        setSelectedSection(currentSection());
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}
