#include "tupdown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton** button : {&btnUp, &btnDown}) {
        *button = new QToolButton(this);
        (*button)->setAutoRepeat(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        (*button)->setIconSize(QSize(7, 7));
        layout->addWidget(*button);
    }
    btnUp->setArrowType(Qt::UpArrow);
    btnDown->setArrowType(Qt::DownArrow);
    connect(btnUp, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    if (associate) associate->removeEventFilter(this);
    associate = edit;
    if (associate) associate->installEventFilter(this);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == associate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::Step(int direction) {
    // The step starts from the value shown, also from one typed beyond the range: Up never lowers
    // it and Down never raises it. Up stops at Max and Down at Min. An empty edit starts from where
    // the buttons last put it; digits too many to read stay as they are.
    qint64 value = position;
    if (associate && !associate->text().isEmpty()) {
        bool ok = false;
        value = associate->text().toLongLong(&ok);
        if (!ok) return;
    }
    if (direction > 0 && value < Max)
        value = std::min<qint64>(value + Increment, Max);
    else if (direction < 0 && value > Min)
        value = std::max<qint64>(value - Increment, Min);
    position = value;
    if (associate) associate->setText(QString::number(position));
}
