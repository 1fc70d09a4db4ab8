#include "components/RichTextPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <limits>

std::unique_ptr<QTextDocument> RichTextPages::copyOf(const QTextDocument& source)
{
    return std::unique_ptr<QTextDocument>(source.clone());
}

namespace {

// The layout keeps its places in 26.6 fixed point, some 33.5 million pixels at most. A part stays
// within half of that: the rest leaves room for what lies across its last page's bottom edge.
constexpr qreal PartHeight = qreal(1 << 24);

} // namespace

RichTextPages::RichTextPages(QTextDocument& document, QPaintDevice* device, QSize body, Drawing drawing)
    : FDocument(document)
    , FBody(body.expandedTo(QSize(1, 1)))
    , FDrawing(drawing)
    , FPartPages(std::max(1, int(PartHeight / FBody.height())))
{
    prepare(FDocument, drawing == Drawing::OnceInOrder);
    FParts.push_back(Part{&FDocument, nullptr});
    FDocument.documentLayout()->setPaintDevice(device);
    // Setting the page size starts the layout afresh, also with the size it had.
    FDocument.setPageSize(FBody);
}

RichTextPages::~RichTextPages() = default;

void RichTextPages::prepare(QTextDocument& document, bool keepShapedText)
{
    // The layout drops a block's shaped text once its lines are made, and drawing would shape it all
    // again. Kept, it takes some 50 bytes a character: the text of a very long document beyond the
    // first few megabytes is shaped twice instead.
    constexpr qsizetype KeptCharacters = 2 * 1024 * 1024;
    qsizetype kept = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool keep = keepShapedText && kept < KeptCharacters;
        block.layout()->setCacheEnabled(keep);
        if (keep) {
            kept += block.length();
        }
    }
    // The body rectangle is the page: no margin of the document's own around it.
    document.setDocumentMargin(0);
}

int RichTextPages::pageCount()
{
    Part& last = partOf(std::numeric_limits<int>::max());
    return last.firstPage + std::max(1, last.document->pageCount());
}

RichTextPages::Part& RichTextPages::partOf(int page)
{
    while (!FParts.back().last && page - FParts.back().firstPage >= FPartPages) {
        FParts.back().last = !cutAfterLastPart();
    }
    auto part = FParts.end() - 1;
    while (part->firstPage > page) {
        --part;
    }
    return *part;
}

bool RichTextPages::cutAfterLastPart()
{
    Part& part = FParts.back();
    QTextDocument& document = *part.document;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const qreal end = qreal(FPartPages) * FBody.height();
    // The next part begins with the first line of the document's own flow at or below the part's
    // end: the line that heads its page, or the first one on a page further down.
    for (QTextBlock block = document.findBlockByNumber(part.nextBlock); block.isValid(); block = block.next()) {
        if (layout->blockBoundingRect(block).bottom() <= end ||
            document.frameAt(block.position()) != document.rootFrame()) {
            continue;
        }
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const qreal top = lines->position().y() + lines->lineAt(i).y();
            if (top < end) {
                continue;
            }
            const int page = int(top / FBody.height());
            const int position = block.position() + lines->lineAt(i).textStart();
            std::unique_ptr<QTextDocument> rest(document.clone());
            rest->setUndoRedoEnabled(false);
            const QTextBlock head = rest->findBlock(position);
            QTextBlockFormat format = head.blockFormat();
            const QTextCharFormat headChars = head.charFormat();
            QTextCursor cut(rest.get());
            cut.setPosition(position, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
            // The line keeps its place below the page's top edge; a line that went on from the one
            // before is not a paragraph's first.
            format.setTopMargin(top - qreal(page) * FBody.height());
            if (i > 0) {
                format.setTextIndent(0);
            }
            format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
            cut.setBlockFormat(format);
            cut.setBlockCharFormat(headChars);
            prepare(*rest, false);
            rest->documentLayout()->setPaintDevice(FDocument.documentLayout()->paintDevice());
            rest->setPageSize(FBody);
            part.end = position;
            const int firstPage = part.firstPage + page;
            QTextDocument* next = rest.get();
            FParts.push_back(Part{next, std::move(rest), firstPage});
            return true;
        }
    }
    return false;
}

bool RichTextPages::textAfter(int page)
{
    if (partOf(page + 1).firstPage > page) {
        return true;
    }
    Part& part = partOf(page);
    const int inPart = page - part.firstPage;
    const qreal bottom = qreal(inPart + 1) * FBody.height();
    QTextDocument& document = *part.document;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.findBlockByNumber(part.nextBlock); block.isValid(); block = block.next()) {
        // Asking for a block's place lays the document out up to its end, no further.
        if (layout->blockBoundingRect(block).bottom() > bottom) {
            return true;
        }
        part.nextBlock = block.blockNumber() + 1;
    }
    // The whole document is laid out now; its height says whether a page follows.
    if (inPart + 1 < std::max(1, document.pageCount())) {
        return true;
    }
    if (FDrawing == Drawing::OnceInOrder) {
        releaseShapedText();
    }
    return false;
}

void RichTextPages::releaseShapedText()
{
    // Only once the layout is done: going on, it reads the lines of the blocks it passes over.
    for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next()) {
        QTextLayout* lines = block.layout();
        if (lines->cacheEnabled()) {
            lines->setCacheEnabled(false);
            // A block's layout takes its text from the block whatever it is given; the lines go too.
            lines->setText(block.text());
        }
    }
}

void RichTextPages::endAtNextPart(Part& part)
{
    // Laid out to its end, as a page count does, a part would run past the last place with what
    // follows: its pages are drawn from a copy that ends where the next part begins.
    std::unique_ptr<QTextDocument> ending(part.document->clone());
    ending->setUndoRedoEnabled(false);
    QTextCursor tail(ending.get());
    tail.setPosition(part.end);
    tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    tail.removeSelectedText();
    prepare(*ending, false);
    ending->documentLayout()->setPaintDevice(FDocument.documentLayout()->paintDevice());
    ending->setPageSize(FBody);
    part.document = ending.get();
    part.owned = std::move(ending);
    part.nextBlock = 0;
    part.end = -1;
}

bool RichTextPages::drawPage(QPainter& painter, int page, const QPoint& topLeft)
{
    Part& part = partOf(page);
    if (part.end >= 0) {
        endAtNextPart(part);
    }
    if (FDrawing == Drawing::OnceInOrder) {
        // The pages of the parts before are drawn: their copies and layouts go.
        for (Part& done : FParts) {
            if (&done == &part) {
                break;
            }
            if (done.owned) {
                done.owned.reset();
                done.document = nullptr;
            }
        }
    }
    const QRectF clip(0, qreal(page - part.firstPage) * FBody.height(), FBody.width(), FBody.height());
    painter.save();
    painter.translate(topLeft.x(), topLeft.y() - clip.top());
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    // Lines that only touch the page's edges belong to the neighbouring page: the layout draws what
    // meets its clip, edges included, and a line left to the painter's clip would still be in the file.
    context.clip = clip.adjusted(0, 0.5, 0, -0.5);
    // Paper is white whatever the desktop's colours are.
    context.palette.setColor(QPalette::Text, Qt::black);
    // The layout runs as far as the clip's bottom before it draws.
    part.document->documentLayout()->draw(&painter, context);
    painter.restore();
    return textAfter(page);
}
