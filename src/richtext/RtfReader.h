#pragma once
// Reads RTF documents into a QTextDocument, as the rich edit does when it loads or pastes rich text.

#include <QByteArrayView>
#include <limits>

class QTextCursor;
class QTextDocument;

namespace RtfReader {

// True when the bytes start the way every RTF document starts.
bool isRtfDocument(QByteArrayView bytes);

// How much of a document a reader lets in: its first part, no more characters than these in all and
// in any one paragraph (a paragraph's end counts as one).
struct ReadLimit
{
    qsizetype characters = std::numeric_limits<qsizetype>::max() / 2;
    qsizetype lineCharacters = std::numeric_limits<qsizetype>::max() / 2;
};

// Replaces the document's content with the RTF in bytes. Damaged input gives the best document the
// bytes allow; false only when the bytes are not an RTF document at all (the document is then cleared).
// With tableCells > 0 a bigger table goes in as consecutive tables of whole rows, about that many cells
// each (which the writer joins again), so that an editor showing it lays it out a piece at a time.
bool read(QByteArrayView bytes, QTextDocument& document, int tableCells = 0);
// As read, with only the document's first part as far as the limit lets in; cut tells whether the
// document held more.
bool read(QByteArrayView bytes, QTextDocument& document, const ReadLimit& limit, bool& cut, int tableCells = 0);

// Inserts the RTF at the cursor, replacing its selection.
bool insert(QByteArrayView bytes, QTextCursor& cursor);

} // namespace RtfReader
