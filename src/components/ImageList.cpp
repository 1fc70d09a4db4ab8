#include "ImageList.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

void ImageList::set(int index, const QIcon& icon)
{
    if (index < 0) {
        return;
    }
    if (index >= count()) {
        FIcons.resize(std::size_t(index) + 1);
    }
    FIcons[std::size_t(index)] = icon;
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < count() ? FIcons[std::size_t(index)] : QIcon();
}

namespace {

// The default category's open book.
QIcon openBookIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(QColor(255, 255, 240));
    p.drawPolygon(QPolygonF({{1, 4}, {7.5, 3}, {7.5, 14}, {1, 13}}));
    p.drawPolygon(QPolygonF({{14.5, 4}, {8.5, 3}, {8.5, 14}, {14.5, 13}}));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (int y = 6; y <= 11; y += 2) {
        p.drawLine(3, y, 6, y);
        p.drawLine(10, y, 13, y);
    }
    return QIcon(pixmap);
}

QIcon pictureIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(170, 210, 255));
    p.drawRect(1, 2, 13, 11);
    p.setBrush(QColor(60, 150, 60));
    p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 6), QPoint(9, 10), QPoint(11, 8), QPoint(14, 12)}));
    return QIcon(pixmap);
}

} // namespace

ImageList ImageList::mainImages(const QStyle* style)
{
    ImageList images;
    const QIcon folder = style->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon file = style->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < 18; ++i) {
        images.add(i < 8 ? folder : file);
    }
    images.set(1, style->standardIcon(QStyle::SP_DirOpenIcon));
    images.set(2, openBookIcon());
    images.set(3, style->standardIcon(QStyle::SP_TrashIcon));
    images.set(8, file);
    images.set(9, pictureIcon());
    images.set(10, style->standardIcon(QStyle::SP_DriveNetIcon));
    images.set(15, style->standardIcon(QStyle::SP_ComputerIcon));
    images.set(16, style->standardIcon(QStyle::SP_DirIcon));
    images.set(17, style->standardIcon(QStyle::SP_FileDialogDetailedView));
    return images;
}
