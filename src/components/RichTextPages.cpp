#include "RichTextPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

RichTextPages::RichTextPages(const QTextDocument& source, QPaintDevice* device, QSize body)
    : FDocument(source.clone())
    , FBody(body.expandedTo(QSize(1, 1)))
{
    // The body rectangle is the page: no margin of the document's own around it.
    FDocument->setDocumentMargin(0);
    FDocument->documentLayout()->setPaintDevice(device);
    FDocument->setPageSize(FBody);
}

RichTextPages::~RichTextPages() = default;

int RichTextPages::pageCount() const
{
    return std::max(1, FDocument->pageCount());
}

void RichTextPages::drawPage(QPainter& painter, int page, const QPoint& topLeft) const
{
    const QRectF clip(0, qreal(page) * FBody.height(), FBody.width(), FBody.height());
    painter.save();
    painter.translate(topLeft.x(), topLeft.y() - clip.top());
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    // Lines that only touch the page's edges belong to the neighbouring page: the layout draws what
    // meets its clip, edges included, and a line left to the painter's clip would still be in the file.
    context.clip = clip.adjusted(0, 0.5, 0, -0.5);
    // Paper is white whatever the desktop's colours are.
    context.palette.setColor(QPalette::Text, Qt::black);
    FDocument->documentLayout()->draw(&painter, context);
    painter.restore();
}
