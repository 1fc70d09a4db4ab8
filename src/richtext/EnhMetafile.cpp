#include "EnhMetafile.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <emf2svg.h>

namespace {

constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmrEof = 14;
constexpr quint32 kSignature = 0x464D4520; // " EMF"
constexpr int kHeaderSize = 88;
constexpr int kMaxSide = 32767;

qint32 i32(const uchar* p)
{
    return qFromLittleEndian<qint32>(p);
}

quint32 u32(const uchar* p)
{
    return qFromLittleEndian<quint32>(p);
}

// Every record lies inside the bytes and the list ends with EMR_EOF; the player is only given
// metafiles that pass this.
bool recordsWellFormed(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype pos = 0;
    while (pos + 8 <= bytes.size()) {
        const quint32 type = u32(data + pos);
        const quint32 size = u32(data + pos + 4);
        if (size < 8 || size % 4 != 0 || size > quint64(bytes.size() - pos)) {
            return false;
        }
        if (type == kEmrEof) {
            return true;
        }
        pos += size;
    }
    return false;
}

} // namespace

struct EnhMetafile::Rendered
{
    QByteArray svg;
    std::unique_ptr<QSvgRenderer> renderer;
};

EnhMetafile::EnhMetafile(QByteArray bytes)
    : FBytes(std::move(bytes))
{
    if (!hasHeader(FBytes)) {
        return;
    }
    const auto* h = reinterpret_cast<const uchar*>(FBytes.constData());
    const qint64 boundsW = qint64(i32(h + 16)) - i32(h + 8) + 1;
    const qint64 boundsH = qint64(i32(h + 20)) - i32(h + 12) + 1;
    const qint64 frameW = qint64(i32(h + 32)) - i32(h + 24); // 0.01 mm
    const qint64 frameH = qint64(i32(h + 36)) - i32(h + 28);
    double w = 0;
    double h2 = 0;
    if (frameW > 0 && frameH > 0) {
        // The frame in 0.01 mm shown at 96 dots an inch, as the picture is sized on screen. The
        // header's reference-device size in millimetres is rounded to whole millimetres by some
        // producers, so it is no better a measure than the screen's.
        w = frameW * 96.0 / 2540.0;
        h2 = frameH * 96.0 / 2540.0;
    } else if (boundsW > 0 && boundsH > 0) {
        // No frame: the bounds, already in device units.
        w = double(boundsW);
        h2 = double(boundsH);
    }
    const int iw = int(std::lround(std::min(w, double(kMaxSide))));
    const int ih = int(std::lround(std::min(h2, double(kMaxSide))));
    if (iw > 0 && ih > 0) {
        FSize = QSize(iw, ih);
    }
    FValid = recordsWellFormed(FBytes);
}

bool EnhMetafile::hasHeader(QByteArrayView bytes)
{
    if (bytes.size() < kHeaderSize) {
        return false;
    }
    const auto* h = reinterpret_cast<const uchar*>(bytes.data());
    const quint32 size = u32(h + 4);
    return u32(h) == kEmrHeader && u32(h + 40) == kSignature && size >= quint32(kHeaderSize) &&
           size <= quint64(bytes.size());
}

const EnhMetafile::Rendered& EnhMetafile::rendered() const
{
    if (FRendered) {
        return *FRendered;
    }
    auto r = std::make_shared<Rendered>();
    if (FValid && !FSize.isEmpty()) {
        generatorOptions options{};
        options.nameSpace = const_cast<char*>("");
        options.verbose = false;
        options.emfplus = true;
        options.svgDelimiter = true;
        options.imgWidth = FSize.width();
        options.imgHeight = FSize.height();
        char* out = nullptr;
        size_t outLength = 0;
        QByteArray copy = FBytes; // the player takes a mutable buffer
        const int ok = emf2svg(copy.data(), size_t(copy.size()), &out, &outLength, &options);
        if (ok && out && outLength > 0) {
            r->svg = QByteArray(out, qsizetype(outLength));
        }
        std::free(out);
        if (!r->svg.isEmpty()) {
            r->renderer = std::make_unique<QSvgRenderer>(r->svg);
            if (!r->renderer->isValid()) {
                r->renderer.reset();
            }
        }
    }
    FRendered = r;
    return *FRendered;
}

QByteArray EnhMetafile::svg() const
{
    return rendered().svg;
}

bool EnhMetafile::canDraw() const
{
    return FValid && !FSize.isEmpty() && rendered().renderer != nullptr;
}

void EnhMetafile::draw(QPainter& painter, const QRectF& target) const
{
    const Rendered& r = rendered();
    if (r.renderer) {
        r.renderer->render(&painter, target);
    }
}

QSize EnhMetafile::renderSize(int maxSide) const
{
    QSize size = FSize;
    if (size.width() > maxSide || size.height() > maxSide) {
        size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
        size = size.expandedTo(QSize(1, 1)); // a hairline stays one pixel thick
    }
    return size;
}

QImage EnhMetafile::toImage(QSize size) const
{
    if (size.isEmpty()) {
        size = FSize;
    }
    if (size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}
