#pragma once
// Writes a QTextDocument as an RTF document in the ANSI code page, as the rich edit saves rich text.

#include <QByteArray>

class QTextDocument;

namespace RtfWriter {

// Characters outside Windows-1252 are written as \uN with "?" for readers without Unicode.
QByteArray write(const QTextDocument& document);

} // namespace RtfWriter
