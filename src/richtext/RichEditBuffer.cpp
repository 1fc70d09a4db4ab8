#include "richtext/RichEditBuffer.h"

#include "richtext/AnsiCodePage.h"
#include "richtext/RichTextResources.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <cstring>

namespace {

const QLatin1String kCrLf("\r\n");

void appendBlock(QString& out, const QTextBlock& block)
{
    const QString text = block.text();
    for (const QChar c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out += kCrLf;
        } else {
            out += c;
        }
    }
}

void appendFrame(QString& out, const QTextFrame* frame, bool& first);

void appendCell(QString& out, const QTextTableCell& cell)
{
    bool first = true;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (!first) {
            out += kCrLf;
        }
        first = false;
        if (const QTextFrame* child = it.currentFrame()) {
            bool inner = true;
            appendFrame(out, child, inner);
        } else {
            appendBlock(out, it.currentBlock());
        }
    }
}

void appendTable(QString& out, const QTextTable* table, bool& first)
{
    for (int r = 0; r < table->rows(); ++r) {
        if (!first) {
            out += kCrLf;
        }
        first = false;
        for (int c = 0; c < table->columns(); ++c) {
            if (c > 0) {
                out += u'\t';
            }
            if (RichText::isCellStart(*table, r, c)) {
                appendCell(out, table->cellAt(r, c));
            }
        }
    }
}

// The document keeps an empty block in front of a table that starts a frame; the rich edit has none.
bool isPlaceholderBeforeTable(const QTextFrame::iterator& it, bool firstInFrame)
{
    if (!firstInFrame || it.currentFrame() || !it.currentBlock().text().isEmpty()) {
        return false;
    }
    QTextFrame::iterator next = it;
    ++next;
    return !next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame());
}

bool isTableContinued(const QTextFrame::iterator& it)
{
    if (it.atEnd()) {
        return false;
    }
    const auto* table = qobject_cast<const QTextTable*>(it.currentFrame());
    return table && table->format().boolProperty(RichText::kTableContinuesProperty);
}

bool isTablePieceSpacer(const QTextFrame::iterator& it)
{
    if (it.currentFrame() || !it.currentBlock().text().isEmpty()) {
        return false;
    }
    QTextFrame::iterator next = it;
    ++next;
    return isTableContinued(next);
}

void appendFrame(QString& out, const QTextFrame* frame, bool& first)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (isPlaceholderBeforeTable(it, it == frame->begin()) || isTablePieceSpacer(it)) {
            continue;
        }
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child)) {
                appendTable(out, table, first);
            } else {
                appendFrame(out, child, first);
            }
            continue;
        }
        if (!first) {
            out += kCrLf;
        }
        first = false;
        appendBlock(out, it.currentBlock());
    }
}

QString normalisedLines(const QString& text)
{
    QString t = text;
    t.replace(kCrLf, QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// Most characters of a text are neither a paragraph end nor U+2028.
bool isOrdinary(char16_t c)
{
    return c >= 0x20 && c < 0x2028;
}

// The text with each paragraph end as CR LF, as Text() gives it; the text itself when it already is.
QString crLfParagraphs(const QString& text, bool& lineSeparators)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype grown = 0;
    bool changed = false;
    lineSeparators = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (isOrdinary(c)) {
            continue;
        }
        if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n') {
            ++i;
        } else if (RichText::isParagraphEnd(c)) {
            changed = true;
            ++grown;
        } else if (c == QChar::LineSeparator) {
            lineSeparators = true;
        }
    }
    if (!changed) {
        return text;
    }
    QString out(n + grown, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (isOrdinary(c) || !RichText::isParagraphEnd(c)) {
            continue;
        }
        std::memcpy(to, s + run, size_t(i - run) * sizeof(char16_t));
        to += i - run;
        *to++ = u'\r';
        *to++ = u'\n';
        if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n') {
            ++i;
        }
        run = i + 1;
    }
    std::memcpy(to, s + run, size_t(n - run) * sizeof(char16_t));
    return out;
}

} // namespace

namespace RichText {

bool isPlaceholderBeforeTable(const QTextFrame::iterator& it, bool firstInFrame)
{
    return ::isPlaceholderBeforeTable(it, firstInFrame);
}

bool isTableContinued(const QTextFrame::iterator& it)
{
    return ::isTableContinued(it);
}

bool isTablePieceSpacer(const QTextFrame::iterator& it)
{
    return ::isTablePieceSpacer(it);
}

bool isCellStart(const QTextTable& table, int row, int column)
{
    const QTextTableCell cell = table.cellAt(row, column);
    return (column == 0 || table.cellAt(row, column - 1) != cell) &&
           (row == 0 || table.cellAt(row - 1, column) != cell);
}

QString withCrLf(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += kCrLf;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString plainText(const QTextDocument& document)
{
    QString out;
    out.reserve(document.characterCount() + document.blockCount());
    bool first = true;
    appendFrame(out, document.rootFrame(), first);
    return out;
}

} // namespace RichText

RichEditBuffer::RichEditBuffer()
    : FDocument(std::make_unique<QTextDocument>())
    , FCursor(FDocument.get())
{
    FDocument->setUndoRedoEnabled(false);
}

RichEditBuffer::~RichEditBuffer() = default;

QTextDocument& RichEditBuffer::document()
{
    buildDocument();
    forgetSavedForms(); // the caller may change it
    return *FDocument;
}

const QTextDocument& RichEditBuffer::document() const
{
    buildDocument();
    return *FDocument;
}

void RichEditBuffer::forgetSavedForms() const
{
    FSavedText.reset();
    FSavedRtf.reset();
}

void RichEditBuffer::KeepSavedForms()
{
    if (FHasText) {
        return; // a text given as text is written from the text, not from a document
    }
    FSavedText = RichText::plainText(*FDocument);
    FSavedRtf = RtfWriter::write(*FDocument);
}

void RichEditBuffer::moveToThread(QThread* thread)
{
    FDocument->moveToThread(thread);
}

void RichEditBuffer::TakeContent(RichEditBuffer& from)
{
    std::swap(FDocument, from.FDocument);
    std::swap(FCursor, from.FCursor);
    std::swap(FHasText, from.FHasText);
    std::swap(FText, from.FText);
    std::swap(FTextFormat, from.FTextFormat);
    std::swap(FTextHasLineSeparators, from.FTextHasLineSeparators);
    std::swap(FTextRtfSize, from.FTextRtfSize);
    std::swap(FSavedText, from.FSavedText);
    std::swap(FSavedRtf, from.FSavedRtf);
}

void RichEditBuffer::buildDocument() const
{
    if (!FHasText) {
        return;
    }
    FHasText = false;
    forgetSavedForms();
    const QString text = std::exchange(FText, QString());
    FCursor.setBlockCharFormat(FTextFormat);
    FCursor.insertText(normalisedLines(text), FTextFormat);
}

void RichEditBuffer::Clear()
{
    FHasText = false;
    FText.clear();
    forgetSavedForms();
    FDocument->clear();
    FCursor = QTextCursor(FDocument.get());
}

void RichEditBuffer::LoadFromStream(QByteArrayView bytes, int tableCells)
{
    LoadPartFromStream(bytes, RtfReader::ReadLimit{}, tableCells);
}

bool RichEditBuffer::LoadPartFromStream(QByteArrayView bytes, const RtfReader::ReadLimit& limit, int tableCells)
{
    forgetSavedForms();
    if (RtfReader::isRtfDocument(bytes)) {
        FHasText = false;
        FText.clear();
        bool cut = false;
        RtfReader::read(bytes, *FDocument, limit, cut, tableCells);
        FCursor = QTextCursor(FDocument.get());
        FCursor.movePosition(QTextCursor::End);
        if (FPlainText) {
            SetText(Text());
        }
        return cut;
    }
    // One byte is one character of the text; CR and LF end its lines.
    qsizetype end = 0;
    qsizetype line = 0;
    for (; end < bytes.size() && end < limit.characters; ++end) {
        const char c = bytes[end];
        line = c == '\r' || c == '\n' ? 0 : line + 1;
        if (line > limit.lineCharacters) {
            break;
        }
    }
    SetText(AnsiCodePage::toUnicode(bytes.first(end)));
    return end < bytes.size();
}

QByteArray RichEditBuffer::SaveToStream() const
{
    if (FPlainText) {
        return AnsiCodePage::fromUnicode(Text());
    }
    if (FHasText) {
        return RtfWriter::writePlainText(FText, FTextFormat, FDocument->defaultFont());
    }
    if (FSavedRtf) {
        return *FSavedRtf;
    }
    return RtfWriter::write(*FDocument);
}

qint64 RichEditBuffer::SaveToStream(const ByteSink& sink) const
{
    if (FHasText && !FPlainText) {
        return RtfWriter::writePlainText(FText, FTextFormat, FDocument->defaultFont(), sink);
    }
    // Plain text and documents are written whole.
    const QByteArray bytes = SaveToStream();
    sink(bytes);
    return bytes.size();
}

qint64 RichEditBuffer::SavedSize() const
{
    if (!FHasText || FPlainText) {
        return SaveToStream().size();
    }
    if (FTextRtfSize < 0) {
        FTextRtfSize = SaveToStream([](QByteArrayView) {});
    }
    return FTextRtfSize;
}

QString RichEditBuffer::Text() const
{
    if (!FHasText) {
        return FSavedText ? *FSavedText : RichText::plainText(*FDocument);
    }
    if (!FTextHasLineSeparators) {
        return FText;
    }
    QString text = FText;
    return text.replace(QChar::LineSeparator, kCrLf);
}

void RichEditBuffer::SetText(const QString& text)
{
    Clear();
    FText = crLfParagraphs(text, FTextHasLineSeparators);
    FTextFormat = FFormat;
    FTextRtfSize = -1;
    FHasText = true;
}

QStringList RichEditBuffer::Lines() const
{
    const QString text = Text();
    if (text.isEmpty()) {
        return {};
    }
    QStringList lines = text.split(kCrLf);
    if (text.endsWith(kCrLf)) {
        lines.removeLast(); // a final line end starts no line of its own
    }
    return lines;
}

void RichEditBuffer::SetFont(const QString& name, int pointSize, const QColor& color)
{
    FFormat = QTextCharFormat();
    FFormat.setFontFamilies(QStringList{name});
    FFormat.setFontPointSize(pointSize > 0 ? pointSize : 10);
    FFormat.setForeground(color);
    if (FCursor.hasSelection()) {
        forgetSavedForms();
        FCursor.mergeCharFormat(FFormat);
    }
}

void RichEditBuffer::SelectAll()
{
    buildDocument();
    FCursor.select(QTextCursor::Document);
}

bool RichEditBuffer::PasteFromClipboard(const RichTextPayload& payload)
{
    buildDocument();
    forgetSavedForms();
    if (!FPlainText && RtfReader::isRtfDocument(payload.rtf)) {
        if (FDocument->isEmpty()) {
            RtfReader::read(payload.rtf, *FDocument);
            FCursor = QTextCursor(FDocument.get());
            FCursor.movePosition(QTextCursor::End);
        } else {
            RtfReader::insert(payload.rtf, FCursor);
        }
        return true;
    }
    if (!payload.text.isEmpty()) {
        FCursor.insertText(normalisedLines(payload.text), FFormat);
        return true;
    }
    if (RtfReader::isRtfDocument(payload.rtf)) {
        QTextDocument temp;
        RtfReader::read(payload.rtf, temp);
        FCursor.insertText(normalisedLines(RichText::plainText(temp)), FFormat);
        return true;
    }
    return false;
}

RichTextPayload RichEditBuffer::CopyToClipboard() const
{
    return RichText::selectionPayload(FCursor);
}

RichTextPayload RichText::selectionPayload(const QTextCursor& cursor)
{
    if (!cursor.hasSelection()) {
        return {};
    }
    const QTextDocument& document = *cursor.document();
    if (cursor.selectionStart() == 0 && cursor.selectionEnd() >= document.characterCount() - 1) {
        return {RtfWriter::write(document), plainText(document)};
    }
    QTextDocument part;
    QTextCursor(&part).insertFragment(cursor.selection());
    for (const QTextFormat& f : document.allFormats()) {
        // Pictures of the selection keep their resources.
        if (f.isImageFormat()) {
            const QString name = f.toImageFormat().name();
            const QVariant image = document.resource(QTextDocument::ImageResource, QUrl(name));
            if (image.isValid()) {
                part.addResource(QTextDocument::ImageResource, QUrl(name), image);
            }
            const QUrl emfName = RichTextResources::metafileName(name);
            const QVariant emf = document.resource(RichTextResources::MetafileResource, emfName);
            if (emf.isValid()) {
                part.addResource(RichTextResources::MetafileResource, emfName, emf);
            }
        }
    }
    return {RtfWriter::write(part), RichText::plainText(part)};
}
