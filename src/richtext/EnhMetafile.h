#pragma once
// An enhanced metafile kept as its bytes: sized from its header, drawn through an SVG conversion.

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <memory>

class QPainter;

class EnhMetafile
{
public:
    EnhMetafile() = default;
    explicit EnhMetafile(QByteArray bytes);

    // True when the bytes begin with an EMF header record.
    static bool hasHeader(QByteArrayView bytes);

    const QByteArray& bytes() const { return FBytes; }
    bool isEmpty() const { return FBytes.isEmpty(); }
    // The header and every record check out against the bytes there; a metafile that does not is
    // still kept as it came and draws as an empty picture, never handed to the player.
    bool isValid() const { return FValid; }
    // Picture frame in pixels of the reference device the metafile was made on.
    QSize size() const { return FSize; }
    int width() const { return FSize.width(); }
    int height() const { return FSize.height(); }

    // Renders handed to other programs keep to this on their long side: a header can claim 32767
    // pixels each way in a few bytes.
    static constexpr int MaxRenderSide = 2048;
    // The picture's own size, scaled down with its shape kept to fit maxSide on its long side.
    QSize renderSize(int maxSide = MaxRenderSide) const;

    // Draws the picture scaled into target; draws nothing when the records cannot be played.
    void draw(QPainter& painter, const QRectF& target) const;
    // Renders at the given size (the picture's own size when empty); a transparent image when the
    // records cannot be played, a null image for a metafile without a usable size.
    QImage toImage(QSize size = {}) const;
    // The SVG the player made of the records; empty when they cannot be played.
    QByteArray svg() const;
    // The records can be played: the picture has a size and the player made something of them.
    bool canDraw() const;

private:
    struct Rendered;
    const Rendered& rendered() const;

    QByteArray FBytes;
    QSize FSize;
    bool FValid = false;
    mutable std::shared_ptr<Rendered> FRendered;
};
