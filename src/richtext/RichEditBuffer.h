#pragma once
// The hidden rich edit the engine converts every text clip through (the main window's EditCache):
// a QTextDocument with the rich edit's two stream modes, its plain text and its clipboard forms.
// A plain text given to it stays text until something needs the document, so a large copied text
// goes in and out without one.

#include "richtext/ByteSink.h"
#include "richtext/RtfReader.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>
#include <optional>

class QTextTable;
class QThread;

// What the rich edit takes from or gives to the clipboard: RTF with plain text beside it.
struct RichTextPayload
{
    QByteArray rtf; // an RTF document, or empty
    QString text;   // plain text, CR LF line ends when the rich edit gives it
    bool isEmpty() const { return rtf.isEmpty() && text.isEmpty(); }
};

namespace RichText {

// The document's text as the rich edit gives it: paragraphs and line breaks end with CR LF (none
// after the last paragraph), table cells are separated by tabs and rows end with CR LF.
QString plainText(const QTextDocument& document);
// The text with every line end (CR LF, CR or LF) as CR LF, the way plainText ends lines.
QString withCrLf(QStringView text);
// True where a table cell starts: a cell spanning several places is at the first of them. Cheaper
// than asking the cell for its row and column, which searches the table.
bool isCellStart(const QTextTable& table, int row, int column);
// True for the empty block the document keeps in front of a table that starts a frame.
bool isPlaceholderBeforeTable(const QTextFrame::iterator& it, bool firstInFrame);
// Marks a table that carries on the rows of the table before it: one table read as pieces, which
// the editor lays out one at a time. The empty block between two pieces is no paragraph.
constexpr int kTableContinuesProperty = QTextFormat::UserProperty + 2;
// Marks column widths given to the pieces of one table so that their columns line up on screen. They
// are the screen's alone: the table is written as it would be without them.
constexpr int kTablePieceWidthsProperty = QTextFormat::UserProperty + 3;
bool isTableContinued(const QTextFrame::iterator& it);
bool isTablePieceSpacer(const QTextFrame::iterator& it);
// A cursor's selection as RTF (its pictures with it) with its plain text beside it; empty without one.
RichTextPayload selectionPayload(const QTextCursor& cursor);
// Where text inserted into the document starts a new paragraph: CR, LF (CR LF is one end), U+2029
// and the frame marks U+FDD0 and U+FDD1.
constexpr bool isParagraphEnd(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

} // namespace RichText

class RichEditBuffer
{
public:
    RichEditBuffer();
    ~RichEditBuffer();
    RichEditBuffer(const RichEditBuffer&) = delete;
    RichEditBuffer& operator=(const RichEditBuffer&) = delete;

    // The content as a document, built here when it was given as plain text. After SetText or
    // LoadFromStream the document is empty until this is asked again: ask each time, keep no reference.
    QTextDocument& document();
    const QTextDocument& document() const;

    // Plain-text mode streams the text in the ANSI code page; rich-text mode streams RTF. The mode
    // changes nothing in the content. A new buffer is in plain-text mode.
    bool PlainText() const { return FPlainText; }
    void SetPlainText(bool plain) { FPlainText = plain; }

    void Clear();
    // An RTF document loads as rich text in either mode (in plain-text mode only its text is kept);
    // anything else loads as plain text in the ANSI code page. tableCells as RtfReader::read has it.
    void LoadFromStream(QByteArrayView bytes, int tableCells = 0);
    // As LoadFromStream, with only the content's first part as far as the limit lets in; true when
    // the content held more.
    bool LoadPartFromStream(QByteArrayView bytes, const RtfReader::ReadLimit& limit, int tableCells = 0);
    QByteArray SaveToStream() const;
    // The same bytes given to the sink in pieces (a rich-text mode text given as text), so a large
    // text is never held twice; returns their length.
    qint64 SaveToStream(const ByteSink& sink) const;
    // The length of SaveToStream's bytes, without holding them; a text given as text is measured once.
    qint64 SavedSize() const;

    QString Text() const;
    // Replaces the content by the text as plain text in the current font (CR LF, CR or LF end lines).
    void SetText(const QString& text);
    QStringList Lines() const;

    // The font for what is inserted next (and for the selection, when there is one).
    void SetFont(const QString& name, int pointSize, const QColor& color);
    QTextCharFormat font() const { return FFormat; }

    void SelectAll();
    bool hasSelection() const { return FCursor.hasSelection(); }

    // Pastes the best of what the payload holds at the selection: RTF (in rich-text mode) or text.
    bool PasteFromClipboard(const RichTextPayload& payload);
    // The selection as RTF with its plain text beside it; empty without a selection.
    RichTextPayload CopyToClipboard() const;

    // A buffer filled on a thread of its own hands its content over in one step: the document's
    // text and its RTF are made there and kept until the content changes, the document is moved to
    // the thread of the buffer that takes it, and TakeContent swaps the contents (this buffer's mode
    // and font stay).
    void KeepSavedForms();
    void moveToThread(QThread* thread);
    void TakeContent(RichEditBuffer& from);

private:
    // Lays a text given as text into the (empty) document, as inserting it would have.
    void buildDocument() const;
    void forgetSavedForms() const;

    mutable std::unique_ptr<QTextDocument> FDocument;
    mutable QTextCursor FCursor;
    QTextCharFormat FFormat;
    bool FPlainText = true;
    // The content while it is a plain text not yet in the document (which is empty meanwhile): the
    // text with its paragraphs ended by CR LF, and the format it was given in.
    mutable bool FHasText = false;
    mutable QString FText;
    mutable QTextCharFormat FTextFormat;
    bool FTextHasLineSeparators = false; // U+2028, a line end in Text() but none of a paragraph
    mutable qint64 FTextRtfSize = -1;    // its RTF's length, once measured
    // The document's plain text and RTF as KeepSavedForms made them, while it is unchanged.
    mutable std::optional<QString> FSavedText;
    mutable std::optional<QByteArray> FSavedRtf;
};
