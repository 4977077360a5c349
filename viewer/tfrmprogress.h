#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The small window that shows how far a long operation has got. It stays on top while the
// operation holds the window thread, and repaints itself, since no events are handled meanwhile.
class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* owner);

    // Shows the window and paints it at once.
    void ShowNow();
    // Sets the range, the text and the position, repainting when a person could see the change.
    void Update(const QString& text, int minimum, int maximum, int position);

    QLabel* lblText;
    QProgressBar* pbProgress;

private:
    QElapsedTimer SinceRepaint;
    bool Painted = false;
    QString Text;
    int Minimum = 0;
    int Maximum = -1;
    int LastPosition = 0;
    int NextPosition = 0;
};
