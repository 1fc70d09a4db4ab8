#pragma once
// Reads RTF documents into a QTextDocument, as the rich edit does when it loads or pastes rich text.

#include <QByteArrayView>

class QTextCursor;
class QTextDocument;

namespace RtfReader {

// True when the bytes start the way every RTF document starts.
bool isRtfDocument(QByteArrayView bytes);

// Replaces the document's content with the RTF in bytes. Damaged input gives the best document the
// bytes allow; false only when the bytes are not an RTF document at all (the document is then cleared).
bool read(QByteArrayView bytes, QTextDocument& document);

// Inserts the RTF at the cursor, replacing its selection.
bool insert(QByteArrayView bytes, QTextCursor& cursor);

} // namespace RtfReader
