#pragma once
// A rich-text document laid out page by page for a device: a copy of the document, laid out with
// the device's fonts in pages the size of the body rectangle.

#include <QSize>
#include <memory>

class QPaintDevice;
class QPainter;
class QPoint;
class QTextDocument;

class RichTextPages
{
public:
    // device: the reference device whose fonts lay the text out; none for the screen. body: a
    // page's body in that device's pixels.
    RichTextPages(const QTextDocument& source, QPaintDevice* device, QSize body);
    ~RichTextPages();

    // At least one: an empty document still has its page.
    int pageCount() const;
    // Draws one page's body with its corner at topLeft.
    void drawPage(QPainter& painter, int page, const QPoint& topLeft) const;

private:
    std::unique_ptr<QTextDocument> FDocument;
    QSize FBody;
};
