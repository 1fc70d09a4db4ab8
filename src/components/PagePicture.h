#pragma once
// One recorded page: a QPicture that tells the painter recording it the reference device's
// resolution, so fonts come out at the printer's size, and that replays at any resolution.

#include <QPicture>
#include <QSize>

class QPainter;
class QRectF;

class PagePicture : public QPicture
{
public:
    // dpiX, dpiY: the reference device's pixels per inch; size: the sheet in those pixels.
    PagePicture(int dpiX, int dpiY, QSize size);

    int dpiX() const { return FDpiX; }
    int dpiY() const { return FDpiY; }
    QSize sheetSize() const { return FSize; }

    // Replays the page so that its pixel (0, 0) lands on target's corner and its sheet fills target
    // (both in the painter's coordinates).
    void drawInto(QPainter& painter, const QRectF& target) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int FDpiX;
    int FDpiY;
    QSize FSize;
};

// The resolution an unmodified QPicture (the screen) has; the page metrics without a printer.
int screenPictureDpiX();
int screenPictureDpiY();
