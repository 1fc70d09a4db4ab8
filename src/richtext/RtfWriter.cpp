/*
 * Turns a QTextDocument, or a plain text in one character format, into RTF bytes. The Writer first
 * gathers every font, colour and list the body will name (collect), because the header's tables
 * must come before the body. It then walks the root frame, its tables and blocks, appending
 * control words to FOut. FCur remembers the character properties last written, so a run rewrites
 * its properties only when they change; a hyperlink field saves this state on opening and restores
 * it on closing. The plain-text path can hand its output to a sink in pieces of about a megabyte
 * instead of returning it whole.
 */
#include "richtext/RtfWriter.h"

#include "richtext/AnsiCodePage.h"
#include "richtext/RichEditBuffer.h"
#include "richtext/RichTextResources.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Columns without a usable width constraint share this evenly: three columns get 3120 twips each,
// with right edges at 3120, 6240 and 9360.
constexpr int kTableWidth = 9360; // twips: a page of text at one-inch margins
// Every list in the list table gets this many levels, and a paragraph's list level is clamped into
// 0..8 to match.
constexpr int kListLevels = 9;
// A writer that hands its output on gives it in pieces of about this size.
constexpr qsizetype kSinkPiece = qsizetype(1) << 20;

// The properties one \plain run sets. font, fg and bg are indices into the font and colour tables;
// fg or bg 0 writes no \cf or \highlight. The default 24 half-points is 12 pt. Runs are compared
// whole with == to decide whether their properties must be written again.
struct WChar
{
    int font = 0;
    int halfPoints = 24;
    int fg = 0;
    int bg = 0;
    int vAlign = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const WChar&) const = default;
};

// Printable ASCII other than the backslash and the braces: written as it is.
bool standsForItself(char16_t c)
{
    return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

// 15 twips per pixel, rounded to nearest: 10 px gives 150 twips, 0.5 px gives 8.
int twips(qreal pixels)
{
    return int(std::lround(pixels * 15.0));
}

bool hasColor(const QBrush& brush)
{
    // Any brush style other than NoBrush counts, and only the brush's color() is written.
    return brush.style() != Qt::NoBrush;
}

// Builds its output in FOut, which is never cleared, so run or runPlain should be called once per
// writer.
class Writer
{
public:
    // A null sink leaves an empty ByteSink, which later tests false, so everything then stays in
    // FOut.
    Writer(const QTextDocument* doc, const QFont& defaultFont, const ByteSink* sink = nullptr)
        : FDoc(doc)
        , FSink(sink ? *sink : ByteSink())
    {
        FDefaultFamily = defaultFont.family();
        // A font given in pixels has no point size (pointSizeF is not positive), so 12 pt is taken
        // instead.
        FDefaultSize = defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : 12.0;
    }

    QByteArray run();
    QByteArray runPlain(QStringView text, const QTextCharFormat& format);
    // What went to the sink.
    qint64 written() const { return FWritten; }

private:
    QString familyOf(const QTextCharFormat& f) const;
    int fontId(const QString& family);
    int colorId(const QColor& color);
    void collect();
    WChar props(const QTextCharFormat& f);
    // What a fragment's format writes: its character properties, its link target (empty when it is
    // not an anchor) and whether it is an image.
    struct RunFormat
    {
        WChar props;
        QString href;
        bool image = false;
    };
    // Formats by their index in the document: a document has few formats and many runs.
    const RunFormat& runFormat(const QTextFragment& fragment);
    void writeHeader();
    void writeListTable();
    void writeFrame(const QTextFrame* frame);
    void writeTable(const QTextTable* table, bool ends = true);
    void writeBlock(const QTextBlock& block, bool inTable);
    void writeParagraphProps(const QTextBlock& block, bool inTable);
    void writeCharProps(const WChar& p);
    // With paragraphs, each paragraph end of the text (CR LF as one) ends a paragraph of the RTF.
    void writeText(QStringView text, bool paragraphs = false);
    void flushIfFull();
    void flush();
    void writeImage(const QTextImageFormat& f);
    void openField(const QString& href);
    void closeField();
    void number(int n) { FOut.append(QByteArray::number(n)); }
    // The control word followed directly by its number: word("\\fs", 24) appends "\fs24".
    void word(const char* w, int n)
    {
        FOut.append(w);
        number(n);
    }

    const QTextDocument* FDoc; // none for a plain text
    ByteSink FSink;            // when set, the output goes there in pieces
    // Bytes passed to the sink so far; whatever is still in FOut is counted only when flushed.
    qint64 FWritten = 0;
    // Output not yet handed on; without a sink it holds the whole RTF and is returned.
    QByteArray FOut;
    QString FDefaultFamily;
    qreal FDefaultSize;
    // Maps a family to its index in FFonts, whose order is the font table's, so the index is the N
    // of \fN.
    QHash<QString, int> FFontIds;
    QStringList FFonts;
    // Keyed by RGB without alpha; the value is FColors' index plus one, the N of \cfN and
    // \highlightN.
    QHash<QRgb, int> FColorIds;
    QList<QColor> FColors;
    // Each list's id, from 1 in the order first met; the same number serves as \listid,
    // \listtemplateid and \ls.
    QHash<const QTextList*, int> FLists;
    // Cached run formats by character format index.
    QHash<int, RunFormat> FRunFormats;
    QList<const QTextList*> FListOrder;
    WChar FCur;
    // False before any properties are written and at the start of a field result, which forces the
    // next run to write its own.
    bool FCurValid = false;
    // Target of the open hyperlink field; empty when none is open.
    QString FField;
    // The properties in force outside the open field, put back when it closes because the field's
    // groups end and their properties with them.
    WChar FFieldSaved;
    bool FFieldSavedValid = false;
};

QString Writer::familyOf(const QTextCharFormat& f) const
{
    // Takes the first listed family; no family, or an empty one, falls back to the document's
    // default.
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) {
        return families.first();
    }
    return FDefaultFamily;
}

// A family gets the next id on first use: collect registers the default family first, so it is
// \f0, the font \deff0 names.
int Writer::fontId(const QString& family)
{
    const auto it = FFontIds.constFind(family);
    if (it != FFontIds.constEnd()) {
        return *it;
    }
    const int id = int(FFonts.size());
    FFonts.append(family);
    FFontIds.insert(family, id);
    return id;
}

// Alpha is dropped, so two colours differing only in alpha share an entry. Ids start at 1 because
// entry 0 of the colour table is the automatic colour: the first colour met gets 1.
int Writer::colorId(const QColor& color)
{
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    const auto it = FColorIds.constFind(rgb);
    if (it != FColorIds.constEnd()) {
        return *it;
    }
    FColors.append(QColor::fromRgb(rgb));
    const int id = int(FColors.size()); // index 0 is the automatic colour
    FColorIds.insert(rgb, id);
    return id;
}

// Registers the font and colours as it goes, which is why collect must see every run before
// writeHeader. Bold means a weight above Medium, so DemiBold counts and Medium does not. Sizes
// round to half points with a floor of 2: 10.5 pt gives 21, 0.4 pt gives 2.
WChar Writer::props(const QTextCharFormat& f)
{
    WChar p;
    p.font = fontId(familyOf(f));
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : FDefaultSize;
    p.halfPoints = std::max(2, int(std::lround(size * 2)));
    p.bold = f.fontWeight() > QFont::Medium;
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        p.vAlign = 1;
    } else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        p.vAlign = -1;
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush) && hasColor(f.foreground())) {
        p.fg = colorId(f.foreground().color());
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush) && hasColor(f.background())) {
        p.bg = colorId(f.background().color());
    }
    return p;
}

// The first call for a format index computes the properties (filling the font and colour tables);
// later fragments sharing the format reuse that result.
const Writer::RunFormat& Writer::runFormat(const QTextFragment& fragment)
{
    const int index = fragment.charFormatIndex();
    auto it = FRunFormats.find(index);
    if (it == FRunFormats.end()) {
        const QTextCharFormat f = fragment.charFormat();
        it = FRunFormats.insert(index,
                                RunFormat{props(f), f.isAnchor() ? f.anchorHref() : QString(), f.isImageFormat()});
    }
    return *it;
}

// Walks every block once before any output, so the header tables list every font, colour and list
// the body will use.
void Writer::collect()
{
    fontId(FDefaultFamily);
    for (QTextBlock block = FDoc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            runFormat(it.fragment());
        }
        if (const QTextList* list = block.textList(); list && !FLists.contains(list)) {
            FLists.insert(list, int(FListOrder.size()) + 1);
            FListOrder.append(list);
        }
    }
}

QByteArray Writer::run()
{
    collect();
    // Reserves about 1.1 bytes per character plus 1 KB, an estimate only; FOut still grows if the
    // output is larger.
    FOut.reserve(qsizetype(FDoc->characterCount()) * 11 / 10 + 1024);
    writeHeader();
    writeFrame(FDoc->rootFrame());
    // Closes the {\rtf1 group opened by the header.
    FOut.append("}\r\n");
    return FOut;
}

// The paragraphs the document would hold, each in the default block format, all in one format:
// what writeFrame gives for them, written in one run over the text.
QByteArray Writer::runPlain(QStringView text, const QTextCharFormat& format)
{
    // Registered first so the default family is \f0.
    fontId(FDefaultFamily);
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    // The paragraphs before the first character are empty. A paragraph without characters has no
    // run, so the format (its font, its colour) is listed only when some paragraph holds one.
    qsizetype first = 0;
    // Counts the paragraph ends before the first character: with "\n\nab", first is 2.
    while (first < n && RichText::isParagraphEnd(s[first])) {
        ++first;
    }
    // When the text holds only paragraph ends, props is never called, so the format's font and
    // colours never reach the tables.
    const WChar run = first < n ? props(format) : WChar();
    // With a sink, a piece plus an eighth: writeText overshoots a full piece by at most 4096 × 12
    // = 49152 bytes before flushing, well within the eighth (131072).
    FOut.reserve(FSink ? kSinkPiece + kSinkPiece / 8 : text.size() * 11 / 10 + 1024);
    writeHeader();
    FOut.append("\\pard ");
    if (first < n) {
        // The leading empty paragraphs go out before the run's properties, which are then written
        // once for all the rest.
        writeText(text.first(first), true);
        writeCharProps(run);
        writeText(text.sliced(first), true);
    } else {
        writeText(text, true);
    }
    // The final paragraph also ends with \par, then the document group closes.
    FOut.append("\\par\r\n}\r\n");
    if (FSink) {
        // Hands on the remainder, leaving FOut empty, so this path returns an empty array.
        flush();
    }
    return FOut;
}

void Writer::writeHeader()
{
    // \'hh escapes that writeText produces are read in code page 1252, as declared here; \deff0
    // makes font 0 the default.
    FOut.append("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < FFonts.size(); ++i) {
        FOut.append("{\\f");
        number(int(i));
        FOut.append("\\fnil\\fcharset0 ");
        // Font names are escaped like text, so a brace or backslash in a family name cannot break
        // the table.
        writeText(FFonts[i]);
        FOut.append(";}");
    }
    FOut.append("}\r\n");
    if (!FColors.isEmpty()) {
        // The leading ";" is the empty automatic entry 0, so FColors[i] becomes colour i + 1.
        FOut.append("{\\colortbl ;");
        for (const QColor& c : std::as_const(FColors)) {
            word("\\red", c.red());
            word("\\green", c.green());
            word("\\blue", c.blue());
            FOut.append(';');
        }
        FOut.append("}\r\n");
    }
    if (!FListOrder.isEmpty()) {
        writeListTable();
    }
    FOut.append("\\uc1 ");
}

// One list per QTextList, each with nine levels of the same style; the override table then maps
// \lsN to the list with \listid N, which is how a paragraph's \ls id reaches its list.
void Writer::writeListTable()
{
    FOut.append("{\\*\\listtable");
    for (const QTextList* list : std::as_const(FListOrder)) {
        const int id = FLists.value(list);
        const QTextListFormat::Style style = list->format().style();
        // 23 is the value for which a level gets bullet text below; it stays for every style the
        // switch does not name.
        int nfc = 23;
        switch (style) {
        case QTextListFormat::ListDecimal:
            nfc = 0;
            break;
        case QTextListFormat::ListUpperRoman:
            nfc = 1;
            break;
        case QTextListFormat::ListLowerRoman:
            nfc = 2;
            break;
        case QTextListFormat::ListUpperAlpha:
            nfc = 3;
            break;
        case QTextListFormat::ListLowerAlpha:
            nfc = 4;
            break;
        default:
            break;
        }
        word("{\\list\\listtemplateid", id);
        for (int level = 0; level < kListLevels; ++level) {
            word("{\\listlevel\\levelnfc", nfc);
            word("\\levelnfcn", nfc);
            FOut.append("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1");
            if (nfc == 23) {
                // The first byte of a level text gives how many characters follow: one bullet
                // here, or below a level placeholder and a dot.
                const char* bullet = style == QTextListFormat::ListCircle   ? "\\'01o;"
                                     : style == QTextListFormat::ListSquare ? "\\'01\\u9642 ?;"
                                                                            : "\\'01\\u8226 ?;";
                FOut.append("{\\leveltext");
                FOut.append(bullet);
                FOut.append("}{\\levelnumbers;}");
            } else {
                // The level is at most 8, so one hex digit completes the \'0N placeholder;
                // \levelnumbers \'01 marks position 1 as where the number goes.
                FOut.append("{\\leveltext\\'02\\'0");
                number(level);
                FOut.append(".;}{\\levelnumbers\\'01;}");
            }
            // Hanging indent: the first line starts 360 twips left of \li, and each level adds
            // 360, so level 2 has \li1440.
            word("\\fi", -360);
            word("\\li", 720 + 360 * level);
            FOut.append('}');
        }
        word("\\listid", id);
        FOut.append("}");
    }
    FOut.append("}\r\n{\\*\\listoverridetable");
    for (const QTextList* list : std::as_const(FListOrder)) {
        const int id = FLists.value(list);
        word("{\\listoverride\\listid", id);
        word("\\listoverridecount0\\ls", id);
        FOut.append('}');
    }
    FOut.append("}\r\n");
}

void Writer::writeFrame(const QTextFrame* frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child)) {
                // A table read as pieces is written as the one table it was.
                auto next = it;
                ++next;
                // A piece followed by a spacer block writes no closing \pard, so the next piece's
                // rows continue the same RTF table.
                writeTable(table, next.atEnd() || !RichText::isTablePieceSpacer(next));
            } else {
                writeFrame(child);
            }
        } else if (!RichText::isPlaceholderBeforeTable(it, it == frame->begin()) && !RichText::isTablePieceSpacer(it)) {
            writeBlock(it.currentBlock(), false);
            FOut.append("\\par\r\n");
        }
    }
}

// Every row repeats its cell definitions, with \cellx giving each cell's cumulative right edge in
// twips.
void Writer::writeTable(const QTextTable* table, bool ends)
{
    const int rows = table->rows();
    const int columns = table->columns();
    // With this property set the stored constraints are ignored and every column gets an even
    // share of kTableWidth.
    const QList<QTextLength> widths = table->format().boolProperty(RichText::kTablePieceWidthsProperty)
                                          ? QList<QTextLength>()
                                          : table->format().columnWidthConstraints();
    for (int r = 0; r < rows; ++r) {
        FOut.append("\\trowd\\trgaph108\\trleft0");
        int right = 0;
        for (int c = 0; c < columns; ++c) {
            int w = kTableWidth / columns;
            if (c < widths.size() && widths[c].type() == QTextLength::FixedLength) {
                // Fixed widths are pixels: 100 px gives 1500 twips. A percentage takes that share
                // of kTableWidth: 25% gives 2340. Either is at least 1.
                w = std::max(1, twips(widths[c].rawValue()));
            } else if (c < widths.size() && widths[c].type() == QTextLength::PercentageLength) {
                w = std::max(1, int(kTableWidth * widths[c].rawValue() / 100));
            }
            right += w;
            word("\\cellx", right);
        }
        FOut.append("\r\n");
        for (int c = 0; c < columns; ++c) {
            // Covered cells are still written, empty, so each row has one \cell per \cellx.
            if (!RichText::isCellStart(*table, r, c)) {
                FOut.append("\\pard\\intbl\\cell ");
                continue; // covered by a spanning cell
            }
            const QTextTableCell cell = table->cellAt(r, c);
            bool first = true;
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame()) {
                    continue; // nested frames: their text stays with the table's own
                }
                if (!first) {
                    FOut.append("\\par\r\n");
                }
                first = false;
                writeBlock(it.currentBlock(), true);
            }
            // An empty cell still needs a table paragraph before its \cell.
            if (first) {
                FOut.append("\\pard\\intbl");
            }
            FOut.append("\\cell\r\n");
        }
        FOut.append("\\row\r\n");
    }
    if (ends) {
        FOut.append("\\pard\r\n");
    }
}

// \pard resets every paragraph property, so only those differing from the defaults are written
// after it.
void Writer::writeParagraphProps(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat bf = block.blockFormat();
    FOut.append("\\pard");
    if (inTable) {
        FOut.append("\\intbl");
    }
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested before justify and right, so it wins when a mask holds more than one.
    if (align & Qt::AlignHCenter) {
        FOut.append("\\qc");
    } else if (align & Qt::AlignJustify) {
        FOut.append("\\qj");
    } else if (align & Qt::AlignRight) {
        FOut.append("\\qr");
    }
    const QTextList* list = block.textList();
    if (list) {
        // List indent 1 is level 0; indents below 1 give 0 and indents beyond 9 give level 8.
        const int level = std::clamp(list->format().indent() - 1, 0, kListLevels - 1);
        word("\\ls", FLists.value(list));
        word("\\ilvl", level);
    }
    // A list paragraph without margins of its own takes its indents from the list table.
    if (const int li = twips(bf.leftMargin())) {
        word("\\li", li);
    }
    if (const int ri = twips(bf.rightMargin())) {
        word("\\ri", ri);
    }
    if (const int fi = twips(bf.textIndent())) {
        word("\\fi", fi);
    }
    if (const int sb = twips(bf.topMargin())) {
        word("\\sb", sb);
    }
    if (const int sa = twips(bf.bottomMargin())) {
        word("\\sa", sa);
    }
    // The space ends the last control word so text can follow.
    FOut.append(' ');
    if (list) {
        // The marker producers write beside each list paragraph, for readers without list tables.
        const QTextCharFormat first =
            block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
        const WChar p = props(first);
        FOut.append("{\\listtext\\pard\\plain");
        word("\\f", p.font);
        word("\\fs", p.halfPoints);
        FOut.append(' ');
        QString marker = list->itemText(block);
        // When the list gives no item text, a bullet matching its style is written instead.
        if (marker.isEmpty()) {
            const auto style = list->format().style();
            marker = style == QTextListFormat::ListCircle   ? QStringLiteral("o")
                     : style == QTextListFormat::ListSquare ? QString(QChar(0x25AA))
                                                            : QString(QChar(0x2022));
        }
        writeText(marker);
        FOut.append("\\tab}");
    }
}

// A fragment whose link target differs from the open field's closes that field and, when it has a
// target, opens a new one. Properties are written only when they differ from the last written.
void Writer::writeBlock(const QTextBlock& block, bool inTable)
{
    writeParagraphProps(block, inTable);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const RunFormat& f = runFormat(fragment);
        if (f.href != FField) {
            closeField();
            if (!f.href.isEmpty()) {
                openField(f.href);
            }
        }
        if (!FCurValid || !(f.props == FCur)) {
            writeCharProps(f.props);
        }
        if (f.image) {
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            // An image fragment writes one picture per character it holds.
            for (int i = 0; i < fragment.length(); ++i) {
                writeImage(image);
            }
        } else {
            writeText(fragment.text());
        }
    }
    // Closed at every paragraph end, so a field group never spans a \par.
    closeField();
}

void Writer::openField(const QString& href)
{
    // The HYPERLINK instruction holds the quoted target; the visible runs follow inside \fldrslt.
    FOut.append("{\\field{\\*\\fldinst{HYPERLINK \"");
    QString target = href;
    writeText(target.replace(u'"', QLatin1String("%22"))); // a quote would end the field's argument
    FOut.append("\"}}{\\fldrslt{");
    FField = href;
    FFieldSaved = FCur;
    FFieldSavedValid = FCurValid;
    FCurValid = false;
}

void Writer::closeField()
{
    if (FField.isEmpty()) {
        return;
    }
    // Closes the fldrslt inner group, fldrslt and field, in that order.
    FOut.append("}}}");
    FField.clear();
    FCur = FFieldSaved;
    FCurValid = FFieldSavedValid;
}

// \plain resets every character property, so only set flags are listed after the font and size.
void Writer::writeCharProps(const WChar& p)
{
    word("\\plain\\f", p.font);
    word("\\fs", p.halfPoints);
    if (p.bold) {
        FOut.append("\\b");
    }
    if (p.italic) {
        FOut.append("\\i");
    }
    if (p.underline) {
        FOut.append("\\ul");
    }
    if (p.strike) {
        FOut.append("\\strike");
    }
    if (p.vAlign > 0) {
        FOut.append("\\super");
    } else if (p.vAlign < 0) {
        FOut.append("\\sub");
    }
    if (p.fg) {
        word("\\cf", p.fg);
    }
    if (p.bg) {
        word("\\highlight", p.bg);
    }
    FOut.append(' ');
    FCur = p;
    FCurValid = true;
}

// Works in pieces of up to 4096 units: FOut is grown by the worst case, 12 bytes a unit, filled
// through a raw pointer, then trimmed to what was written. For example "a{b" becomes "a\{b".
void Writer::writeText(QStringView text, bool paragraphs)
{
    static const char hex[] = "0123456789abcdef";
    // The longest form of one UTF-16 unit: a paragraph end, "\par" CR LF "\pard ".
    constexpr qsizetype kWidest = 12;
    constexpr qsizetype kPiece = 4096;
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype to = std::min(n, i + kPiece);
        const qsizetype start = FOut.size();
        FOut.resize(start + (to - i) * kWidest);
        char* out = FOut.data() + start;
        // Returns the new end, so that out stays in a register.
        const auto put = [](char* at, const char* literal, qsizetype length) {
            std::memcpy(at, literal, size_t(length));
            return at + length;
        };
        while (i < to) {
            // A run of characters that stand for themselves, narrowed in one go.
            qsizetype end = i;
            while (end < to && standsForItself(s[end])) {
                ++end;
            }
            for (; i < end; ++i) {
                *out++ = char(s[i]);
            }
            if (i == to) {
                break;
            }
            const char16_t c = s[i++];
            if (c == '\\' || c == '{' || c == '}') {
                *out++ = '\\';
                *out++ = char(c);
            } else if (c == '\t') {
                out = put(out, "\\tab ", 5);
            } else if (paragraphs && RichText::isParagraphEnd(c)) {
                out = put(out, "\\par\r\n\\pard ", 12);
                // CR LF counts as one paragraph end; the test uses n, not to, so a pair split
                // across two pieces is still joined (i may then pass to by one, which ends the
                // piece).
                if (c == '\r' && i < n && s[i] == '\n') {
                    ++i;
                }
            } else if (c == '\n' || c == '\r' || c == QChar::LineSeparator) {
                out = put(out, "\\line ", 6);
            } else if (c == QChar::Nbsp) {
                out = put(out, "\\~", 2);
            } else if (const int b = c < 0x20 ? c : AnsiCodePage::byteFor(c); b >= 0) {
                // Other control characters (a form feed, an escape, DEL) are text the clip holds.
                const char esc[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
                out = put(out, esc, 4);
            } else {
                // \uN takes a signed 16-bit number; each half of a surrogate pair is written on its own,
                // each with its own fallback as word processors write them.
                out = put(out, "\\u", 2);
                out = std::to_chars(out, out + 6, int(qint16(c))).ptr;
                *out++ = '?';
            }
        }
        FOut.resize(out - FOut.data());
        flushIfFull();
    }
}

void Writer::flushIfFull()
{
    // Only with a sink; without one, FOut keeps the whole output.
    if (FSink && FOut.size() >= kSinkPiece) {
        flush();
    }
}

void Writer::flush()
{
    if (!FOut.isEmpty()) {
        FSink(FOut);
        FWritten += FOut.size();
        FOut.resize(0);
    }
}

// Prefers a metafile resource, written as EMF. Encoded bytes are kept as they are when JPEG or PNG
// and re-encoded as PNG otherwise; a QImage or QPixmap resource is saved as PNG. Without usable
// data no picture is written.
void Writer::writeImage(const QTextImageFormat& f)
{
    const QUrl url(f.name());
    QByteArray data;
    const char* blip = "\\pngblip";
    QSize pixels;
    const QVariant metafile =
        FDoc->resource(RichTextResources::MetafileResource, RichTextResources::metafileName(f.name()));
    const QVariant resource = FDoc->resource(QTextDocument::ImageResource, url);
    if (metafile.typeId() == QMetaType::QByteArray) {
        data = metafile.toByteArray();
        blip = "\\emfblip";
    } else if (resource.typeId() == QMetaType::QByteArray) {
        data = resource.toByteArray();
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QByteArray format = reader.format();
        pixels = reader.size();
        if (format == "jpeg" || format == "jpg") {
            blip = "\\jpegblip";
        } else if (format != "png") {
            const QImage image = reader.read();
            data.clear();
            QBuffer out(&data);
            out.open(QIODevice::WriteOnly);
            image.save(&out, "PNG");
        }
    } else {
        QImage image;
        if (resource.typeId() == QMetaType::QImage) {
            image = resource.value<QImage>();
        } else if (resource.typeId() == QMetaType::QPixmap) {
            image = resource.value<QPixmap>().toImage();
        }
        if (image.isNull()) {
            return; // a picture the document cannot give us
        }
        pixels = image.size();
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
    }
    if (data.isEmpty()) {
        return;
    }
    // The format's width and height in pixels when set, otherwise the picture's own size.
    const int w = f.width() > 0 ? int(std::lround(f.width())) : pixels.width();
    const int h = f.height() > 0 ? int(std::lround(f.height())) : pixels.height();
    FOut.append("{\\*\\shppict{\\pict");
    FOut.append(blip);
    if (std::strcmp(blip, "\\emfblip") == 0) {
        // EMF sizes are in hundredths of a millimetre at 96 pixels an inch: 192 px gives 5080.
        word("\\picw", w * 2540 / 96);
        word("\\pich", h * 2540 / 96);
    } else {
        word("\\picw", pixels.width() > 0 ? pixels.width() : w);
        word("\\pich", pixels.height() > 0 ? pixels.height() : h);
    }
    // The shown size in twips, 15 per pixel: 100 px gives 1500.
    word("\\picwgoal", w * 15);
    word("\\pichgoal", h * 15);
    FOut.append("\r\n");
    static const char hex[] = "0123456789abcdef";
    const qsizetype start = FOut.size();
    // Two hex digits per byte plus CR LF after every 64 bytes: 130 bytes need 260 + 4 = 264.
    FOut.resize(start + data.size() * 2 + data.size() / 64 * 2);
    char* out = FOut.data() + start;
    const auto* in = reinterpret_cast<const uchar*>(data.constData());
    for (qsizetype i = 0; i < data.size(); ++i) {
        *out++ = hex[in[i] >> 4];
        *out++ = hex[in[i] & 15];
        if (i % 64 == 63) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    FOut.resize(out - FOut.data());
    FOut.append("}}");
}

} // namespace

namespace RtfWriter {

// No sink, so the whole RTF comes back in one array.
QByteArray write(const QTextDocument& document)
{
    return Writer(&document, document.defaultFont()).run();
}

QByteArray writePlainText(QStringView text, const QTextCharFormat& format, const QFont& defaultFont)
{
    return Writer(nullptr, defaultFont).runPlain(text, format);
}

// The bytes come out only through the sink; the return value is their count.
qint64 writePlainText(QStringView text, const QTextCharFormat& format, const QFont& defaultFont, const ByteSink& sink)
{
    Writer writer(nullptr, defaultFont, &sink);
    writer.runPlain(text, format);
    return writer.written();
}

} // namespace RtfWriter
