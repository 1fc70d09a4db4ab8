#include "ClipPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace BmpImage {

QByteArray write(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The BMP form has no alpha channel that readers agree on: flatten onto white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        flat.save(&buffer, "BMP");
    } else {
        image.save(&buffer, "BMP");
    }
    return bytes;
}

QImage read(QByteArrayView bytes)
{
    if (!bytes.startsWith("BM")) {
        return {};
    }
    QByteArray data = bytes.toByteArray();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    return reader.read();
}

} // namespace BmpImage

ClipPicture ClipPicture::fromBitmap(QImage image)
{
    ClipPicture p;
    if (!image.isNull()) {
        p.FKind = Kind::Bitmap;
        p.FBitmap = std::move(image);
    }
    return p;
}

ClipPicture ClipPicture::fromMetafile(QByteArray bytes)
{
    ClipPicture p;
    p.LoadMetafileFromStream(std::move(bytes));
    return p;
}

bool ClipPicture::LoadBitmapFromStream(QByteArrayView bytes)
{
    *this = fromBitmap(BmpImage::read(bytes));
    return FKind == Kind::Bitmap;
}

void ClipPicture::LoadMetafileFromStream(QByteArray bytes)
{
    FBitmap = QImage();
    FMetafile = EnhMetafile(std::move(bytes));
    FKind = Kind::Metafile;
}

QByteArray ClipPicture::SaveToStream() const
{
    switch (FKind) {
    case Kind::Bitmap:
        return BmpImage::write(FBitmap);
    case Kind::Metafile:
        return FMetafile.bytes();
    case Kind::None:
        break;
    }
    return {};
}

QByteArray ClipPicture::SaveAsBitmap() const
{
    return BmpImage::write(toImage());
}

int ClipPicture::Width() const
{
    return FKind == Kind::Bitmap ? FBitmap.width() : FKind == Kind::Metafile ? std::max(0, FMetafile.width()) : 0;
}

int ClipPicture::Height() const
{
    return FKind == Kind::Bitmap ? FBitmap.height() : FKind == Kind::Metafile ? std::max(0, FMetafile.height()) : 0;
}

QString ClipPicture::Name() const
{
    return QStringLiteral("Image %1 x %2").arg(Width()).arg(Height());
}

void ClipPicture::draw(QPainter& painter, const QRectF& target) const
{
    if (FKind == Kind::Bitmap) {
        painter.drawImage(target, FBitmap);
    } else if (FKind == Kind::Metafile) {
        FMetafile.draw(painter, target);
    }
}

QImage ClipPicture::toImage(QSize bound) const
{
    if (FKind == Kind::Bitmap) {
        return FBitmap;
    }
    if (FKind != Kind::Metafile) {
        return {};
    }
    // A header claims up to 32767 pixels each way in a few bytes: never draw more than is shown.
    QSize size = FMetafile.renderSize();
    if (bound.isValid() && (size.width() > bound.width() || size.height() > bound.height())) {
        size.scale(bound, Qt::KeepAspectRatio);
        size = size.expandedTo(QSize(1, 1));
    }
    return size.isEmpty() ? QImage() : FMetafile.toImage(size);
}

bool ClipPicture::canDraw() const
{
    return FKind != Kind::Metafile || FMetafile.canDraw();
}
