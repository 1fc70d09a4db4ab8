#pragma once
// An up-down control bound to an edit box: its arrows step the number the box holds and write it back.

#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget
{
    Q_OBJECT
public:
    TUpDown(QLineEdit& associate, QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    // Steps the box's number (the minimum when it holds none) by delta within the range.
    void step(int delta);

Q_SIGNALS:
    // An arrow wrote a new number into the box.
    void stepped();

private:
    QLineEdit& FAssociate;
    QToolButton* FUp = nullptr;
    QToolButton* FDown = nullptr;
    int FMin = 1;
    int FMax = 100;
};
