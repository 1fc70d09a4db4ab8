#pragma once
// A rich-text document laid out page by page for a device, in pages the size of the body rectangle.
// The layout runs only as far as the pages drawn so far need. It has no place for text past some 33.5
// million pixels down a document: a longer one is laid out in parts, each from a copy of the rest of
// it that begins at the top of a page.

#include <QSize>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPoint;
class QTextDocument;

class RichTextPages
{
public:
    // Pages drawn once each, first to last, shape each line once: the layout keeps its shaped text
    // for the drawing and lets it go after the last page.
    enum class Drawing
    {
        OnceInOrder,
        AnyOrder
    };

    // A copy of source to lay out: the layout sets the copy's margin, page size and device.
    static std::unique_ptr<QTextDocument> copyOf(const QTextDocument& source);

    // document: a copy (copyOf) that outlives these pages; it is laid out anew. device: the
    // reference device whose fonts lay the text out; none for the screen. body: a page's body in
    // that device's pixels.
    RichTextPages(QTextDocument& document, QPaintDevice* device, QSize body, Drawing drawing);
    ~RichTextPages();

    // At least one: an empty document still has its page. Lays the whole document out.
    int pageCount();
    // Draws one page's body with its corner at topLeft, laying the document out as far as that page;
    // true when another page follows.
    bool drawPage(QPainter& painter, int page, const QPoint& topLeft);

private:
    struct Part
    {
        QTextDocument* document;
        std::unique_ptr<QTextDocument> owned; // none for the document given
        int firstPage = 0;
        // The first block not known to lie above the bottom of the pages drawn.
        int nextBlock = 0;
        // No part follows: the document ends in this one.
        bool last = false;
        // Where the next part begins, until the pages left to draw come from a copy that ends there.
        int end = -1;
    };

    // The part that holds page, making the parts before it as they are needed.
    Part& partOf(int page);
    // Makes the part after the last one; false when the document ends in the last one.
    bool cutAfterLastPart();
    void endAtNextPart(Part& part);
    void prepare(QTextDocument& document, bool keepShapedText);
    // Whether any text lies below page's bottom edge; lays out no further than it must to tell.
    bool textAfter(int page);
    void releaseShapedText();

    QTextDocument& FDocument;
    QSize FBody;
    Drawing FDrawing;
    // The most pages a part holds but for what lies across its last page's bottom edge.
    int FPartPages;
    std::vector<Part> FParts;
};
