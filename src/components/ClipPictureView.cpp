#include "ClipPictureView.h"

#include <QPainter>

void ClipPictureView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (FImage.isNull()) {
        return;
    }
    QPainter painter(this);
    if (size() == FImage.size()) {
        painter.drawImage(0, 0, FImage);
        return;
    }
    if (FScaled.size() != size()) {
        FScaled = FImage.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter.drawImage(0, 0, FScaled);
}
