#pragma once
// A rich edit's own printing: its document as one print job, laid out in its page rectangle (in the
// printer's pixels of the printable area) or, when that is empty, on the whole printable area.

#include <QRect>
#include <QString>

class QPrinter;
class QTextDocument;

// EngineError when the job cannot start or fails.
void PrintRichEdit(QPrinter& printer, const QTextDocument& document, const QRect& pageRect, const QString& title);
