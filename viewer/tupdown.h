#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The small pair of arrow buttons at the right of a number edit: each press steps the edit's value
// toward the range's end and writes it back. What is typed into the edit is not limited by the
// range.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    // The edit whose value the buttons and the edit's arrow keys step.
    void SetAssociate(QLineEdit* edit);

    int Min = 0;
    int Max = 100;
    int Increment = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int direction);

    QToolButton* btnUp;
    QToolButton* btnDown;
    QLineEdit* associate = nullptr;
    qint64 position = 0;
};
