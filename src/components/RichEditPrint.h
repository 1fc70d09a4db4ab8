#pragma once
// A rich edit's own printing: its document as one print job, laid out in its page rectangle (in the
// printer's pixels of the printable area) or, when that is empty, on the whole printable area.

#include <QRect>
#include <QString>

class QPrinter;
class QTextDocument;

// The pages (1-based, first to last) that the printer's page range takes from a job of count pages:
// all of them, or the range cut to them; first > last when it takes none.
struct PageSpan
{
    int first = 1;
    int last = 0;
    bool isEmpty() const { return first > last; }
};
PageSpan requestedPages(const QPrinter& printer, int count);

// A print system that makes copies itself gets each page once; a file gets every copy.
int copiesToDraw(const QPrinter& printer);

// False, with no job started, when the printer's page range takes none of the document's pages.
// EngineError when the job cannot start or fails.
bool PrintRichEdit(QPrinter& printer, const QTextDocument& document, const QRect& pageRect, const QString& title);
