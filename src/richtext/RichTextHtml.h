#pragma once
// The HTML form of a rich-text document for the clipboard.

#include <QString>

class QTextDocument;

namespace RichText {

// The document as HTML with its pictures inside as data: URLs, since the names the document keeps
// them under mean nothing to another program: PNG, or a JPEG's own bytes. A picture whose data the
// document does not hold is left out.
QString toHtml(const QTextDocument& document);

} // namespace RichText
