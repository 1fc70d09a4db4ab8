#pragma once
// The hidden rich edit the engine converts every text clip through (the main window's EditCache):
// a QTextDocument with the rich edit's two stream modes, its plain text and its clipboard forms.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

class QTextTable;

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
// A cursor's selection as RTF (its pictures with it) with its plain text beside it; empty without one.
RichTextPayload selectionPayload(const QTextCursor& cursor);

} // namespace RichText

class RichEditBuffer
{
public:
    RichEditBuffer();
    RichEditBuffer(const RichEditBuffer&) = delete;
    RichEditBuffer& operator=(const RichEditBuffer&) = delete;

    QTextDocument& document() { return FDocument; }
    const QTextDocument& document() const { return FDocument; }

    // Plain-text mode streams the text in the ANSI code page; rich-text mode streams RTF. The mode
    // changes nothing in the content. A new buffer is in plain-text mode.
    bool PlainText() const { return FPlainText; }
    void SetPlainText(bool plain) { FPlainText = plain; }

    void Clear();
    // An RTF document loads as rich text in either mode (in plain-text mode only its text is kept);
    // anything else loads as plain text in the ANSI code page.
    void LoadFromStream(QByteArrayView bytes);
    QByteArray SaveToStream() const;

    QString Text() const { return RichText::plainText(FDocument); }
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

private:
    void setPlain(const QString& text);

    QTextDocument FDocument;
    QTextCursor FCursor;
    QTextCharFormat FFormat;
    bool FPlainText = true;
};
