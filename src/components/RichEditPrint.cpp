#include "RichEditPrint.h"

#include "EngineError.h"
#include "PrevPrinter.h"
#include "RichTextPages.h"

#include <QPainter>
#include <QPrinter>

void PrintRichEdit(QPrinter& printer, const QTextDocument& document, const QRect& pageRect, const QString& title)
{
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw EngineError(PrinterTexts::JobNotStarted);
    }
    const QRect printable(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize());
    const QRect body = pageRect.isEmpty() ? printable : pageRect;
    // A print system that makes copies itself gets the job once; a file gets every copy.
    const int repeats = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    if (!body.isEmpty()) {
        const RichTextPages pages(document, &printer, body.size());
        for (int copy = 0; copy < repeats; ++copy) {
            for (int page = 0; page < pages.pageCount(); ++page) {
                if (copy > 0 || page > 0) {
                    printer.newPage();
                }
                pages.drawPage(painter, page, body.topLeft());
            }
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        throw EngineError(PrinterTexts::JobFailed);
    }
}
