#pragma once
// The area overlay: a frozen picture of the whole desktop on which the user drags out the area to
// capture, the selection shown as marching ants.

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QTimer>

class DisplayCapture;

class TCaptureRectForm : public QDialog
{
    Q_OBJECT
public:
    // Takes the snapshot of the desktop and covers the desktop with it.
    explicit TCaptureRectForm(DisplayCapture& display, QWidget* parent = nullptr);

    // The selected area of the snapshot; null when the drag had no width or height.
    const QImage& result() const { return FResult; }
    const QImage& snapshot() const { return FSnapshot; }
    // Where the last drag started and ended, in the overlay's coordinates.
    QPoint dragStart() const { return FStart; }
    QPoint dragEnd() const { return FEnd; }
    // The frame's pattern phase; one for the whole program, reset by each new overlay.
    static quint8 phase() { return FPhase; }

    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawRect();
    void EraseRect();

    QImage FSnapshot;
    QImage FResult;
    QPoint FStart;
    QPoint FEnd;
    bool FFrameShown = false;
    QTimer Timer1;
    static quint8 FPhase;
};
