#include "richtext/RtfReader.h"

#include "richtext/AnsiCodePage.h"
#include "richtext/EnhMetafile.h"
#include "richtext/RichTextResources.h"
#include "richtext/TextDocumentBuilder.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Bounds that keep damaged or hostile input from costing more than the document it describes.
constexpr int kMaxDepth = 256;      // deeper groups share the state of the deepest one
constexpr int kMaxColumns = 64;     // as many cells as a word processor's table row can have
constexpr int kMaxWordLength = 32;  // longer control words are read but not recognised
constexpr int kMaxUnicodeSkip = 16; // \ucN beyond this is damage, not a real fallback length
constexpr int kMaxRenderSide = 2048;
// Metafile renders of a document in all, in pixels (four at the largest size); past that a picture is
// rendered no larger than kSmallRenderSide, since a few hundred bytes can claim the largest size.
constexpr qint64 kRenderBudget = qint64(4) * kMaxRenderSide * kMaxRenderSide;
constexpr int kSmallRenderSide = 48;
constexpr int kMaxListLength = 500;
constexpr int kMaxInstructionLength = 4096;
// Qt finds a format in the document by a hash that adds up its properties' hashes, in which a font
// family list counts by its type alone and a colour by its value, so documents with many fonts or
// colours give many formats one hash, and each new format would be compared with all of them. A hash
// of everything the format holds, kept as a number Qt hashes well, gives each its own hash.
constexpr int kFormatKeyProperty = QTextFormat::UserProperty + 1;

enum class Dest
{
    Text,
    FontTable,
    ColorTable,
    Pict,
    FldInst,
    ListText,
    Pn
};

struct CharProps
{
    int font = -1; // -1: the default font
    int halfPoints = 24;
    int fg = 0; // colour table indexes, 0: automatic
    int bg = 0;
    int vAlign = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool operator==(const CharProps&) const = default;
};

struct ParaProps
{
    int align = 0;                              // 0 left, 1 centre, 2 right, 3 justified
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0; // twips
    int ls = 0, ilvl = 0;
    int pnStyle = 0; // a QTextListFormat::Style from old-style numbering, 0: none
    int pnLevel = 0;
    bool inTable = false;
};

struct Group
{
    CharProps chr;
    ParaProps para;
    QString href;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Font
{
    QString name;
    int codePage = 0; // 0: the document's
};

struct Picture
{
    enum Kind
    {
        None,
        Png,
        Jpeg,
        Emf,
        Dib,
        Other
    } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    int nibble = -1;
};

int codePageForCharset(int charset)
{
    switch (charset) {
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 77:
        return 10000;
    default:
        return 0; // ANSI, default, symbol and the rest: the document's code page
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The pixels a device-independent bitmap claims are in its data: all of them when it is not
// compressed, and one byte for every 128 at least when run-length coded (a run covers at most 255
// pixels in two bytes). Otherwise a few bytes would decode into a picture of many megabytes.
bool dibHasItsPixels(QByteArrayView dib)
{
    if (dib.size() < 40) {
        return false;
    }
    const auto* h = reinterpret_cast<const uchar*>(dib.data());
    const quint32 headerSize = qFromLittleEndian<quint32>(h);
    const qint64 width = std::abs(qint64(qFromLittleEndian<qint32>(h + 4)));
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(h + 8)));
    const quint16 bits = qFromLittleEndian<quint16>(h + 14);
    const quint32 compression = qFromLittleEndian<quint32>(h + 16);
    quint32 colours = qFromLittleEndian<quint32>(h + 32);
    if (colours == 0 && bits <= 8) {
        colours = 1u << bits;
    }
    const qint64 pixelBytes =
        dib.size() - qint64(std::min<quint32>(headerSize, 1024)) - qint64(std::min<quint32>(colours, 256)) * 4;
    if (width == 0 || height == 0 || pixelBytes <= 0) {
        return false;
    }
    switch (compression) {
    case 0: // BI_RGB
    case 3: // BI_BITFIELDS
        return (width * bits + 31) / 32 * 4 * height <= pixelBytes;
    case 1: // BI_RLE8
    case 2: // BI_RLE4
        return width * height <= pixelBytes * 128;
    default:
        return false;
    }
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Byte decoding through the code pages a document can name; Windows-1252 from our own table,
// the others through iconv, which needs no locale.
class CodePages
{
public:
    ~CodePages()
    {
        for (auto& [cp, cd] : FConverters) {
            if (cd != iconv_t(-1)) {
                iconv_close(cd);
            }
        }
    }

    void append(QString& out, QByteArrayView bytes, int codePage)
    {
        if (codePage == 1252 || codePage == 0) {
            AnsiCodePage::appendUnicode(out, bytes);
            return;
        }
        iconv_t cd = converter(codePage);
        if (cd == iconv_t(-1)) {
            AnsiCodePage::appendUnicode(out, bytes);
            return;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::vector<char16_t> buffer(bytes.size() + 4);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* outPtr = reinterpret_cast<char*>(buffer.data());
            size_t outLeft = buffer.size() * sizeof(char16_t);
            const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            const auto produced = (buffer.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
            out.append(reinterpret_cast<const QChar*>(buffer.data()), qsizetype(produced));
            if (r == size_t(-1) && inLeft > 0) {
                if (errno == E2BIG) {
                    continue;
                }
                // A byte the code page has no character for, or a lead byte without its trail byte.
                out += QLatin1Char('?');
                ++in;
                --inLeft;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }

private:
    iconv_t converter(int codePage)
    {
        auto it = FConverters.find(codePage);
        if (it != FConverters.end()) {
            return it->second;
        }
        const QByteArray name = codePage == 10000 ? QByteArray("MACINTOSH") : "CP" + QByteArray::number(codePage);
        iconv_t cd = iconv_open("UTF-16LE", name.constData());
        FConverters.emplace(codePage, cd);
        return cd;
    }

    std::map<int, iconv_t> FConverters;
};

class Parser
{
public:
    Parser(QByteArrayView bytes,
           QTextCursor& cursor,
           bool inserting,
           const RtfReader::ReadLimit& limit = {},
           int tableCells = 0)
        : FInserting(inserting)
        , FLimit(limit)
        , FP(bytes.data())
        , FEnd(bytes.data() + bytes.size())
        , FOut(cursor, tableCells)
        , FDoc(cursor.document())
        , FCellBudget(bytes.size() / 4 + 4096)
    {}

    void run();
    // The document holds more than the limit let in.
    bool cut() const { return FCut; }

private:
    Group& top() { return FGroups.back(); }
    const Group& top() const { return FGroups.back(); }

    void pushGroup();
    void popGroup();
    void skipGroup();
    // The list table (definitions) or the override table, read only for the levels that show no
    // number or bullet (\levelnfc255).
    void readListTable(QByteArrayView body, bool definitions);
    bool unnumberedLevel(int ls, int level) const;
    void controlWord();
    // A control word and its parameter (1 when it has none).
    struct Word
    {
        bool hasParam = false;
        int param = 0;
        bool on() const { return !hasParam || param != 0; }
        int twips() const { return std::clamp(param, -31680, 31680); } // 22 inches either way
    };
    using WordHandler = void (*)(Parser&, Group&, const Word&);
    static const std::unordered_map<std::string_view, WordHandler>& wordHandlers();
    void handleWord(QByteArrayView word, bool hasParam, int param);
    bool handleDestination(QByteArrayView word);
    void handleHexByte(unsigned char b);
    void plainBytes();
    void textBytes(QByteArrayView bytes);
    void textChar(char16_t c);

    int codePageNow() const;
    void checkRun();
    void flushBytes();
    void flushRun();
    const QTextCharFormat& charFormat(const CharProps& chr, const QString& href);
    void ensureBlock();
    void endParagraph();
    void applyBlockFormat();
    void ensureTableCell();
    void endCell();
    void endRow();
    void leaveTable();
    void finishFont();
    void finishColor();
    void finishPicture(Picture& pict);
    void finishListText(const QString& text);
    QString hyperlinkTarget(const QString& instruction) const;
    // How many more characters the limit lets into the document, counting those still waiting.
    qsizetype room() const;

    const bool FInserting; // pasting into a paragraph keeps that paragraph's format
    const RtfReader::ReadLimit FLimit;
    qsizetype FKept = 0;     // characters in the document so far
    qsizetype FLineKept = 0; // of them in the current paragraph
    bool FCut = false;
    const char* FP;
    const char* FEnd;
    TextDocumentBuilder FOut;
    QTextDocument* FDoc;

    std::vector<Group> FGroups;
    int FOverflow = 0; // braces opened beyond kMaxDepth
    bool FStar = false;
    bool FGroupStart = false; // the last token opened a group, so a destination word may follow
    int FSkip = 0;            // fallback characters still to drop after \uN
    int FDocCodePage = 1252;
    int FDefaultFont = 0;

    std::map<int, Font> FFonts;
    int FFontId = 0;
    int FFontCodePage = 0;
    QByteArray FFontName;
    bool FFontOpen = false;
    size_t FFontDepth = 0;

    std::vector<QColor> FColors;
    int FRed = -1, FGreen = -1, FBlue = -1;

    std::vector<Picture> FPictures; // one per open \pict group
    qint64 FRenderBudget = kRenderBudget;
    std::vector<int> FPictDepth;

    struct Field
    {
        size_t depth;
        QByteArray instruction;
        QString target; // the link of the instruction, once asked for
        bool targetKnown = false;
    };
    void appendInstruction(QByteArrayView bytes);
    std::vector<Field> FFields;
    QString FListText;

    // Text waiting to be inserted with one format.
    QByteArray FBytes;
    int FBytesCodePage = 1252;
    QString FRun;
    CharProps FRunChr;
    QString FRunHref;
    bool FRunValid = false;
    CharProps FFormatChr;
    QString FFormatHref;
    QTextCharFormat FFormat;
    bool FFormatValid = false;
    struct FormatCacheEntry
    {
        CharProps chr;
        QString href;
        QTextCharFormat format;
        bool used = false;
    };
    std::array<FormatCacheEntry, 16> FFormatCache{};
    size_t FFormatCacheNext = 0;

    bool FPendingBlock = false; // a paragraph ended; the next content starts a new block
    bool FBlockHasContent = false;
    QString FListHint;
    struct OpenList
    {
        int handle;
        int style;
        int count;
    };
    std::map<std::pair<int, int>, OpenList> FLists;
    std::map<int, std::vector<int>> FListLevelNfc; // \listid: \levelnfc of each level
    std::map<int, int> FListOverrides;             // \ls: \listid
    CodePages FCodePages;

    int FRow = 0, FCol = 0;
    bool FCellPending = false;
    bool FRowEnded = false;
    int FRowCellx = 0;
    int FRowLeft = 0;
    std::vector<int> FRowRights; // the row's \cellx, in twips
    qsizetype FCellBudget;
};

void Parser::run()
{
    FGroups.reserve(64);
    FGroups.push_back(Group{});
    // The document's own opening brace belongs to the base group.
    if (FP < FEnd && *FP == '{') {
        ++FP;
    }
    while (FP < FEnd && !FCut) {
        const char c = *FP;
        switch (c) {
        case '{':
            ++FP;
            pushGroup();
            break;
        case '}':
            ++FP;
            if (FGroups.size() == 1 && FOverflow == 0) {
                // The document's closing brace: whatever follows is not part of it.
                FP = FEnd;
                break;
            }
            popGroup();
            break;
        case '\\':
            controlWord();
            break;
        case '\r':
        case '\n':
            ++FP;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                ++FP; // a control character in the text is no text; a literal tab is a tab
                if (c == '\t') {
                    textChar('\t');
                }
                break;
            }
            plainBytes();
            break;
        }
    }
    // Truncated input: close what is open so fonts, pictures and runs are not lost.
    while (FGroups.size() > 1) {
        popGroup();
    }
    flushBytes();
    flushRun();
    if (FBlockHasContent && !FInserting) {
        applyBlockFormat();
    }
    FOut.finish();
}

void Parser::pushGroup()
{
    flushBytes();
    FSkip = 0;
    FStar = false;
    FGroupStart = true;
    if (FGroups.size() >= size_t(kMaxDepth)) {
        ++FOverflow;
        return;
    }
    FGroups.push_back(FGroups.back());
}

void Parser::popGroup()
{
    FSkip = 0;
    FStar = false;
    FGroupStart = false;
    if (FOverflow > 0) {
        --FOverflow;
        return;
    }
    if (FGroups.size() <= 1) {
        return; // an extra closing brace
    }
    flushBytes();
    const Group closing = FGroups.back();
    const size_t closingDepth = FGroups.size();
    FGroups.pop_back();
    switch (closing.dest) {
    case Dest::FontTable:
        // Only the entry's own group ends the entry, not a \\panose or \\falt group inside it.
        if (FFontOpen && closingDepth <= FFontDepth) {
            finishFont();
        }
        break;
    case Dest::Pict:
        if (!FPictDepth.empty() && FPictDepth.back() == int(FGroups.size())) {
            Picture pict = std::move(FPictures.back());
            FPictures.pop_back();
            FPictDepth.pop_back();
            if (top().dest == Dest::Text) {
                finishPicture(pict);
            }
        }
        break;
    case Dest::ListText:
        if (top().dest != Dest::ListText) {
            finishListText(FListText);
            FListText.clear();
        }
        break;
    case Dest::Pn:
        if (top().dest != Dest::Pn) {
            top().para.pnStyle = closing.para.pnStyle;
            top().para.pnLevel = closing.para.pnLevel;
        }
        break;
    default:
        break;
    }
    while (!FFields.empty() && FFields.back().depth > FGroups.size()) {
        FFields.pop_back();
    }
}

// Skips the rest of a group the document does not show, without keeping any state for it.
void Parser::skipGroup()
{
    int depth = 1;
    while (FP < FEnd) {
        const char c = *FP++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                popGroup();
                return;
            }
        } else if (c == '\\' && FP < FEnd) {
            if (FEnd - FP > 3 && std::memcmp(FP, "bin", 3) == 0 && isDigit(FP[3])) {
                FP += 3;
                qint64 n = 0;
                while (FP < FEnd && isDigit(*FP)) {
                    n = std::min<qint64>(n * 10 + (*FP - '0'), FEnd - FP);
                    ++FP;
                }
                if (FP < FEnd && *FP == ' ') {
                    ++FP;
                }
                FP += std::min<qint64>(n, FEnd - FP);
            } else {
                ++FP; // an escaped brace or backslash does not count
            }
        }
    }
    FP = FEnd;
}

void Parser::controlWord()
{
    ++FP; // the backslash
    if (FP >= FEnd) {
        return;
    }
    const char c = *FP;
    if (isLetter(c)) {
        const char* start = FP;
        while (FP < FEnd && isLetter(*FP)) {
            ++FP;
        }
        const QByteArrayView word(start, std::min<qsizetype>(FP - start, kMaxWordLength + 1));
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (FP < FEnd && *FP == '-' && FP + 1 < FEnd && isDigit(FP[1])) {
            negative = true;
            ++FP;
        }
        while (FP < FEnd && isDigit(*FP)) {
            hasParam = true;
            value = std::min<qint64>(value * 10 + (*FP - '0'), qint64(1) << 40);
            ++FP;
        }
        if (FP < FEnd && *FP == ' ') {
            ++FP;
        }
        value = std::clamp<qint64>(negative ? -value : value, -2147483647, 2147483647);
        if (word == "bin" && hasParam) {
            const qint64 n = std::min<qint64>(std::max<qint64>(value, 0), FEnd - FP);
            if (!FPictures.empty() && top().dest == Dest::Pict) {
                FPictures.back().data.append(FP, n);
            }
            FP += n;
            FGroupStart = false;
            return;
        }
        if (FSkip > 0 && top().dest == Dest::Text) {
            --FSkip;
            FGroupStart = false;
            return;
        }
        const bool atGroupStart = FGroupStart;
        FGroupStart = false;
        if ((atGroupStart || FStar) && handleDestination(word)) {
            FStar = false;
            return;
        }
        if (FStar) {
            // An optional destination this reader does not know.
            FStar = false;
            skipGroup();
            return;
        }
        handleWord(word, hasParam, int(value));
        return;
    }
    ++FP;
    switch (c) {
    case '\'': {
        if (FEnd - FP >= 2 && hexValue(FP[0]) >= 0 && hexValue(FP[1]) >= 0) {
            const int b = hexValue(FP[0]) * 16 + hexValue(FP[1]);
            FP += 2;
            if (FSkip > 0 && top().dest == Dest::Text) {
                --FSkip;
            } else {
                handleHexByte(static_cast<unsigned char>(b));
            }
        }
        break;
    }
    case '*':
        FStar = true;
        return; // keeps FGroupStart for the destination word
    case '\\':
    case '{':
    case '}': {
        const char ch = c;
        if (FSkip > 0 && top().dest == Dest::Text) {
            --FSkip;
        } else {
            textBytes(QByteArrayView(&ch, 1));
        }
        break;
    }
    case '~':
        textChar(0x00A0);
        break;
    case '_':
        textChar(0x2011);
        break;
    case '\r':
    case '\n':
        handleWord("par", false, 0);
        break;
    case '\t':
        textChar('\t');
        break;
    default:
        break; // \- optional hyphen, \| \: and the rest: nothing to show
    }
    FGroupStart = false;
}

bool Parser::handleDestination(QByteArrayView w)
{
    static const QByteArrayView skipped[] = {
        "stylesheet",
        "info",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "annotation",
        "pntxta",
        "pntxtb",
        "pnseclvl",
        "nonshppict",
        "xe",
        "tc",
        "txe",
        "rxe",
        "comment",
        "template",
        "revtbl",
        "filetbl",
        "ftnsep",
        "ftnsepc",
        "ftncn",
        "aftnsep",
        "aftnsepc",
        "aftncn",
        "fonttbl_",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "rsidtbl",
        "generator",
        "mmathPr",
        "pgdsctbl",
        "objdata",
        "objclass",
        "bkmkstart",
        "bkmkend",
        "docvar",
        "userprops",
        "falt",
        "panose",
        "fontemb",
        "fontfile",
        "keywords",
        "author",
        "operator",
        "title",
        "subject",
        "doccomm",
        "company",
        "category",
        "wgrffmtfilter",
        "pnsecvl",
        "atnid",
        "atnauthor",
        "atndate",
        "atnref",
        "atnparent",
        "protusertbl",
        "passwordhash",
        "ud",
        "upr_",
    };
    if (w.size() < 2) {
        return false; // \\b, \\i and the like: no destination is a single letter
    }
    Group& g = top();
    if (w == "fonttbl") {
        g.dest = Dest::FontTable;
        return true;
    }
    if (w == "colortbl") {
        g.dest = Dest::ColorTable;
        FRed = FGreen = FBlue = -1;
        return true;
    }
    if (w == "pict") {
        if (g.dest != Dest::Text) {
            skipGroup();
            return true;
        }
        flushBytes();
        g.dest = Dest::Pict;
        FPictures.push_back(Picture{});
        FPictDepth.push_back(int(FGroups.size()) - 1);
        return true;
    }
    if (w == "fldinst") {
        if (FFields.empty() || g.dest != Dest::Text) {
            skipGroup();
            return true;
        }
        g.dest = Dest::FldInst;
        return true;
    }
    if (w == "fldrslt") {
        if (!FFields.empty() && g.dest == Dest::Text) {
            // A field may show many results; its instruction is read once.
            Field& field = FFields.back();
            if (!field.targetKnown) {
                field.target = hyperlinkTarget(QString::fromLatin1(field.instruction));
                field.targetKnown = true;
            }
            if (!field.target.isEmpty()) {
                g.href = field.target;
            }
        }
        return true;
    }
    if (w == "field") {
        FFields.push_back(Field{FGroups.size()});
        return true;
    }
    if (w == "pntext" || w == "listtext") {
        if (g.dest != Dest::Text) {
            skipGroup();
            return true;
        }
        flushBytes();
        g.dest = Dest::ListText;
        FListText.clear();
        return true;
    }
    if (w == "listtable" || w == "listoverridetable") {
        const char* begin = FP;
        skipGroup();
        readListTable(QByteArrayView(begin, FP - begin), w == "listtable");
        return true;
    }
    if (w == "pn") {
        g.dest = Dest::Pn;
        g.para.pnStyle = QTextListFormat::ListDisc;
        return true;
    }
    if (w == "shppict" || w == "shprslt" || w == "result" || w == "upr") {
        return true; // the groups inside carry the content
    }
    for (const QByteArrayView s : skipped) {
        if (w == s) {
            skipGroup();
            return true;
        }
    }
    return false;
}

void Parser::readListTable(QByteArrayView body, bool definitions)
{
    constexpr std::size_t kMaxLists = 4096;
    constexpr std::size_t kMaxLevels = 9;
    int depth = 0;
    int listDepth = -1;
    int levelDepth = -1;
    int nfc = 0;
    int listId = 0;
    int ls = 0;
    std::vector<int> levels;
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n;) {
        const char c = body[i++];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == levelDepth) {
                if (levels.size() < kMaxLevels) {
                    levels.push_back(nfc);
                }
                levelDepth = -1;
            } else if (depth == listDepth) {
                if (definitions && listId != 0 && FListLevelNfc.size() < kMaxLists) {
                    FListLevelNfc[listId] = levels;
                } else if (!definitions && ls > 0 && FListOverrides.size() < kMaxLists) {
                    FListOverrides[ls] = listId;
                }
                listDepth = -1;
            }
            --depth;
            continue;
        }
        if (c != '\\' || i >= n) {
            continue;
        }
        if (!isLetter(body[i])) {
            ++i; // an escaped character
            continue;
        }
        const qsizetype start = i;
        while (i < n && isLetter(body[i])) {
            ++i;
        }
        const QByteArrayView word = body.sliced(start, i - start);
        const bool negative = i < n && body[i] == '-';
        if (negative) {
            ++i;
        }
        qint64 value = 0;
        while (i < n && isDigit(body[i])) {
            value = std::min<qint64>(value * 10 + (body[i] - '0'), 1 << 30);
            ++i;
        }
        const int param = int(negative ? -value : value);
        if (word == "list" || word == "listoverride") {
            listDepth = depth;
            levels.clear();
            listId = 0;
            ls = 0;
        } else if (word == "listlevel" && listDepth >= 0) {
            levelDepth = depth;
            nfc = 0;
        } else if ((word == "levelnfc" || word == "levelnfcn") && levelDepth >= 0) {
            nfc = param;
        } else if (word == "listid" && listDepth >= 0 && levelDepth < 0) {
            listId = param;
        } else if (word == "ls" && listDepth >= 0) {
            ls = param;
        }
    }
}

bool Parser::unnumberedLevel(int ls, int level) const
{
    const auto override = FListOverrides.find(ls);
    if (override == FListOverrides.end()) {
        return false;
    }
    const auto list = FListLevelNfc.find(override->second);
    if (list == FListLevelNfc.end() || level < 0 || std::size_t(level) >= list->second.size()) {
        return false;
    }
    return list->second[std::size_t(level)] == 255;
}

// The control words that change the state or the text, each with what it does; every other word is
// ignored. A handler gets the group the word stands in and the word's parameter.
const std::unordered_map<std::string_view, Parser::WordHandler>& Parser::wordHandlers()
{
    using W = const Word&;
    // Picture words count only inside a picture that is being read.
    static constexpr auto inPicture = [](Parser& r, const Group& g) {
        return !r.FPictures.empty() && g.dest == Dest::Pict;
    };
    static const std::unordered_map<std::string_view, WordHandler> handlers = [] {
        std::unordered_map<std::string_view, WordHandler> h;
        // Characters.
        h.emplace("bullet", [](Parser& r, Group&, W) { r.textChar(0x2022); });
        h.emplace("emdash", [](Parser& r, Group&, W) { r.textChar(0x2014); });
        h.emplace("endash", [](Parser& r, Group&, W) { r.textChar(0x2013); });
        h.emplace("emspace", [](Parser& r, Group&, W) { r.textChar(0x2003); });
        h.emplace("enspace", [](Parser& r, Group&, W) { r.textChar(0x2002); });
        h.emplace("line", [](Parser& r, Group&, W) { r.textChar(QChar::LineSeparator); });
        h.emplace("lquote", [](Parser& r, Group&, W) { r.textChar(0x2018); });
        h.emplace("ldblquote", [](Parser& r, Group&, W) { r.textChar(0x201C); });
        h.emplace("rquote", [](Parser& r, Group&, W) { r.textChar(0x2019); });
        h.emplace("rdblquote", [](Parser& r, Group&, W) { r.textChar(0x201D); });
        h.emplace("tab", [](Parser& r, Group&, W) { r.textChar('\t'); });
        h.emplace("u", [](Parser& r, Group& g, W w) {
            if (!w.hasParam) {
                return;
            }
            const int code = std::clamp(w.param < 0 ? w.param + 65536 : w.param, 0, 65535);
            if (code != '\r' && code != '\n') {
                r.textChar(char16_t(code)); // a line end is \par or \line, never a character
            }
            r.FSkip = g.uc;
        });
        h.emplace("uc", [](Parser&, Group& g, W w) { g.uc = std::clamp(w.param, 0, kMaxUnicodeSkip); });

        // Character formatting.
        h.emplace("b", [](Parser&, Group& g, W w) { g.chr.bold = w.on(); });
        h.emplace("i", [](Parser&, Group& g, W w) { g.chr.italic = w.on(); });
        h.emplace("v", [](Parser&, Group& g, W w) { g.chr.hidden = w.on(); });
        h.emplace("strike", [](Parser&, Group& g, W w) { g.chr.strike = w.on(); });
        h.emplace("striked", [](Parser&, Group& g, W w) { g.chr.strike = w.on(); });
        for (const std::string_view underline :
             {"ul", "uld", "uldb", "uldash", "uldashd", "uldashdd", "ulth", "ulw", "ulwave", "ulhwave", "ululdbwave"}) {
            h.emplace(underline, [](Parser&, Group& g, W w) { g.chr.underline = w.on(); });
        }
        h.emplace("ulnone", [](Parser&, Group& g, W) { g.chr.underline = false; });
        h.emplace("super", [](Parser&, Group& g, W w) { g.chr.vAlign = w.on() ? 1 : 0; });
        h.emplace("sub", [](Parser&, Group& g, W w) { g.chr.vAlign = w.on() ? -1 : 0; });
        h.emplace("nosupersub", [](Parser&, Group& g, W) { g.chr.vAlign = 0; });
        h.emplace("cf", [](Parser&, Group& g, W w) { g.chr.fg = std::max(0, w.param); });
        h.emplace("cb", [](Parser&, Group& g, W w) { g.chr.bg = std::max(0, w.param); });
        h.emplace("chcbpat", [](Parser&, Group& g, W w) { g.chr.bg = std::max(0, w.param); });
        h.emplace("highlight", [](Parser&, Group& g, W w) { g.chr.bg = std::max(0, w.param); });
        h.emplace("fs",
                  [](Parser&, Group& g, W w) { g.chr.halfPoints = w.hasParam ? std::clamp(w.param, 2, 3276) : 24; });
        h.emplace("plain", [](Parser&, Group& g, W) { g.chr = CharProps{}; });
        h.emplace("f", [](Parser& r, Group& g, W w) {
            if (g.dest != Dest::FontTable) {
                g.chr.font = w.param;
                return;
            }
            if (r.FFontOpen) {
                r.finishFont();
            }
            r.FFontId = w.param;
            r.FFontDepth = r.FGroups.size();
            r.FFontCodePage = 0;
            r.FFontName.clear();
            r.FFontOpen = true;
        });

        // Paragraphs, sections and tables.
        h.emplace("par", [](Parser& r, Group& g, W) {
            if (g.dest == Dest::Text) {
                r.endParagraph();
            }
        });
        h.emplace("page", [](Parser& r, Group& g, W) {
            if (g.dest == Dest::Text) {
                r.endParagraph();
            }
        });
        h.emplace("sect", [](Parser& r, Group& g, W) {
            if (g.dest == Dest::Text) {
                r.endParagraph();
            }
        });
        h.emplace("pard", [](Parser&, Group& g, W) { g.para = ParaProps{}; });
        h.emplace("fi", [](Parser&, Group& g, W w) { g.para.fi = w.twips(); });
        h.emplace("li", [](Parser&, Group& g, W w) { g.para.li = w.twips(); });
        h.emplace("ri", [](Parser&, Group& g, W w) { g.para.ri = w.twips(); });
        h.emplace("sb", [](Parser&, Group& g, W w) { g.para.sb = std::clamp(w.param, 0, 31680); });
        h.emplace("sa", [](Parser&, Group& g, W w) { g.para.sa = std::clamp(w.param, 0, 31680); });
        h.emplace("ql", [](Parser&, Group& g, W) { g.para.align = 0; });
        h.emplace("qc", [](Parser&, Group& g, W) { g.para.align = 1; });
        h.emplace("qr", [](Parser&, Group& g, W) { g.para.align = 2; });
        h.emplace("qj", [](Parser&, Group& g, W) { g.para.align = 3; });
        h.emplace("ls", [](Parser&, Group& g, W w) { g.para.ls = std::clamp(w.param, 0, 2000); });
        h.emplace("ilvl", [](Parser&, Group& g, W w) { g.para.ilvl = std::clamp(w.param, 0, 8); });
        h.emplace("intbl", [](Parser&, Group& g, W) { g.para.inTable = true; });
        h.emplace("cell", [](Parser& r, Group& g, W) {
            if (g.dest == Dest::Text && (g.para.inTable || r.FOut.inTable())) {
                r.endCell();
            } else {
                r.textChar('\t'); // a cell mark outside any table row
            }
        });
        h.emplace("cellx", [](Parser& r, Group&, W w) {
            if (r.FRowCellx < kMaxColumns) {
                r.FRowRights.push_back(w.twips());
            }
            r.FRowCellx = std::min(r.FRowCellx + 1, kMaxColumns);
        });
        h.emplace("row", [](Parser& r, Group& g, W) {
            if (g.dest == Dest::Text) {
                r.endRow();
            }
        });
        h.emplace("trowd", [](Parser& r, Group&, W) {
            r.FRowCellx = 0;
            r.FRowLeft = 0;
            r.FRowRights.clear();
        });
        h.emplace("trleft", [](Parser& r, Group&, W w) { r.FRowLeft = w.twips(); });

        // Old-style numbering.
        h.emplace("pnlvlblt", [](Parser&, Group& g, W) {
            if (g.dest == Dest::Pn) {
                g.para.pnStyle = QTextListFormat::ListDisc;
            }
        });
        h.emplace("pndec", [](Parser&, Group& g, W) {
            if (g.dest == Dest::Pn) {
                g.para.pnStyle = QTextListFormat::ListDecimal;
            }
        });
        h.emplace("pnucltr", [](Parser&, Group& g, W) {
            if (g.dest == Dest::Pn) {
                g.para.pnStyle = QTextListFormat::ListUpperAlpha;
            }
        });
        h.emplace("pnlcltr", [](Parser&, Group& g, W) {
            if (g.dest == Dest::Pn) {
                g.para.pnStyle = QTextListFormat::ListLowerAlpha;
            }
        });
        h.emplace("pnucrm", [](Parser&, Group& g, W) {
            if (g.dest == Dest::Pn) {
                g.para.pnStyle = QTextListFormat::ListUpperRoman;
            }
        });
        h.emplace("pnlcrm", [](Parser&, Group& g, W) {
            if (g.dest == Dest::Pn) {
                g.para.pnStyle = QTextListFormat::ListLowerRoman;
            }
        });
        h.emplace("pnlvl", [](Parser&, Group& g, W w) {
            if (g.dest == Dest::Pn) {
                g.para.pnLevel = std::clamp(w.param, 0, 8);
            }
        });

        // Tables of the header.
        h.emplace("red", [](Parser& r, Group& g, W w) {
            if (g.dest == Dest::ColorTable) {
                r.FRed = std::clamp(w.param, 0, 255);
            }
        });
        h.emplace("green", [](Parser& r, Group& g, W w) {
            if (g.dest == Dest::ColorTable) {
                r.FGreen = std::clamp(w.param, 0, 255);
            }
        });
        h.emplace("blue", [](Parser& r, Group& g, W w) {
            if (g.dest == Dest::ColorTable) {
                r.FBlue = std::clamp(w.param, 0, 255);
            }
        });
        h.emplace("cpg", [](Parser& r, Group& g, W w) {
            if (g.dest == Dest::FontTable) {
                r.FFontCodePage = w.param == 1252 ? 0 : w.param;
            }
        });
        h.emplace("fcharset", [](Parser& r, Group& g, W w) {
            if (g.dest == Dest::FontTable && r.FFontCodePage == 0) {
                r.FFontCodePage = codePageForCharset(w.param);
            }
        });
        h.emplace("ansicpg",
                  [](Parser& r, Group&, W w) { r.FDocCodePage = (w.param > 0 && w.param < 100000) ? w.param : 1252; });
        h.emplace("ansi", [](Parser& r, Group&, W) { r.FDocCodePage = 1252; });
        h.emplace("deff", [](Parser& r, Group&, W w) { r.FDefaultFont = w.param; });

        // Pictures: the kind of data and its sizes.
        h.emplace("emfblip", [](Parser& r, Group& g, W) {
            if (inPicture(r, g)) {
                r.FPictures.back().kind = Picture::Emf;
            }
        });
        h.emplace("pngblip", [](Parser& r, Group& g, W) {
            if (inPicture(r, g)) {
                r.FPictures.back().kind = Picture::Png;
            }
        });
        h.emplace("jpegblip", [](Parser& r, Group& g, W) {
            if (inPicture(r, g)) {
                r.FPictures.back().kind = Picture::Jpeg;
            }
        });
        h.emplace("dibitmap", [](Parser& r, Group& g, W) {
            if (inPicture(r, g)) {
                r.FPictures.back().kind = Picture::Dib;
            }
        });
        for (const std::string_view other : {"wmetafile", "wbitmap", "macpict", "pmmetafile"}) {
            h.emplace(other, [](Parser& r, Group& g, W) {
                if (inPicture(r, g)) {
                    r.FPictures.back().kind = Picture::Other;
                }
            });
        }
        h.emplace("picw", [](Parser& r, Group& g, W w) {
            if (inPicture(r, g)) {
                r.FPictures.back().picw = std::clamp(w.param, 0, 1000000);
            }
        });
        h.emplace("pich", [](Parser& r, Group& g, W w) {
            if (inPicture(r, g)) {
                r.FPictures.back().pich = std::clamp(w.param, 0, 1000000);
            }
        });
        h.emplace("picwgoal", [](Parser& r, Group& g, W w) {
            if (inPicture(r, g)) {
                r.FPictures.back().goalw = std::clamp(w.param, 0, 1000000);
            }
        });
        h.emplace("pichgoal", [](Parser& r, Group& g, W w) {
            if (inPicture(r, g)) {
                r.FPictures.back().goalh = std::clamp(w.param, 0, 1000000);
            }
        });
        h.emplace("picscalex", [](Parser& r, Group& g, W w) {
            if (inPicture(r, g)) {
                r.FPictures.back().scalex = std::clamp(w.param, 1, 1000);
            }
        });
        h.emplace("picscaley", [](Parser& r, Group& g, W w) {
            if (inPicture(r, g)) {
                r.FPictures.back().scaley = std::clamp(w.param, 1, 1000);
            }
        });
        return h;
    }();
    return handlers;
}

void Parser::handleWord(QByteArrayView w, bool hasParam, int param)
{
    const auto& handlers = wordHandlers();
    const auto it = handlers.find(std::string_view(w.data(), std::size_t(w.size())));
    if (it != handlers.end()) {
        it->second(*this, top(), Word{hasParam, param});
    }
}

void Parser::handleHexByte(unsigned char b)
{
    if (b < 0x20) {
        // A control character written out is that character in any code page (a form feed, an
        // escape); a line end is \par or \line, never a character.
        if (b != '\r' && b != '\n') {
            textChar(char16_t(b));
        }
        return;
    }
    const char c = char(b);
    textBytes(QByteArrayView(&c, 1));
}

// A stretch of literal bytes up to the next character with a meaning of its own.
void Parser::plainBytes()
{
    const char* start = FP;
    while (FP < FEnd) {
        const char c = *FP;
        if (c == '{' || c == '}' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            break;
        }
        ++FP;
    }
    FGroupStart = false;
    QByteArrayView bytes(start, FP - start);
    if (FSkip > 0 && top().dest == Dest::Text) {
        const qsizetype n = std::min<qsizetype>(FSkip, bytes.size());
        FSkip -= int(n);
        bytes = bytes.sliced(n);
    }
    if (!bytes.isEmpty()) {
        textBytes(bytes);
    }
}

void Parser::textBytes(QByteArrayView bytes)
{
    Group& g = top();
    switch (g.dest) {
    case Dest::Text: {
        if (g.chr.hidden) {
            return;
        }
        checkRun();
        if (const qsizetype r = room(); bytes.size() > r) {
            // A byte of a double-byte code page may be cut from its pair: the rest is not shown anyway.
            bytes = bytes.first(std::max<qsizetype>(r, 0));
            FCut = true;
        }
        const int cp = codePageNow();
        if (cp == 1252 || cp == 0) {
            // One byte, one character: nothing to wait for.
            flushBytes();
            AnsiCodePage::appendUnicode(FRun, bytes);
            return;
        }
        if (cp != FBytesCodePage) {
            flushBytes();
            FBytesCodePage = cp;
        }
        FBytes.append(bytes);
        return;
    }
    case Dest::FontTable:
        for (const char c : bytes) {
            if (c == ';') {
                if (FFontOpen) {
                    finishFont();
                }
            } else if (FFontOpen && FFontName.size() < 256) {
                FFontName.append(c);
            }
        }
        return;
    case Dest::ColorTable:
        for (const char c : bytes) {
            if (c == ';') {
                finishColor();
            }
        }
        return;
    case Dest::Pict: {
        Picture& pict = FPictures.back();
        for (const char c : bytes) {
            const int v = hexValue(c);
            if (v < 0) {
                continue;
            }
            if (pict.nibble < 0) {
                pict.nibble = v;
            } else {
                pict.data.append(char(pict.nibble * 16 + v));
                pict.nibble = -1;
            }
        }
        return;
    }
    case Dest::FldInst:
        appendInstruction(bytes);
        return;
    case Dest::ListText:
        if (FListText.size() < 64) {
            FCodePages.append(FListText, bytes.first(std::min<qsizetype>(bytes.size(), 64)), codePageNow());
        }
        return;
    case Dest::Pn:
        return;
    }
}

void Parser::textChar(char16_t c)
{
    Group& g = top();
    if (g.dest == Dest::ListText) {
        if (FListText.size() < 64) {
            FListText += QChar(c);
        }
        return;
    }
    if (g.dest == Dest::FldInst) {
        if (c < 0x80) {
            const char b = char(c);
            appendInstruction(QByteArrayView(&b, 1));
        }
        return;
    }
    if (g.dest != Dest::Text || g.chr.hidden) {
        return;
    }
    if (room() < 1) {
        FCut = true;
        return;
    }
    checkRun();
    flushBytes();
    FRun += QChar(c);
}

qsizetype Parser::room() const
{
    const qsizetype waiting = FRun.size() + FBytes.size();
    return std::min(FLimit.characters - FKept, FLimit.lineCharacters - FLineKept) - waiting;
}

void Parser::appendInstruction(QByteArrayView bytes)
{
    if (FFields.empty()) {
        return;
    }
    Field& field = FFields.back();
    const qsizetype room = kMaxInstructionLength - field.instruction.size();
    if (room > 0 && !bytes.isEmpty()) {
        field.instruction.append(bytes.first(std::min(room, bytes.size())));
        field.targetKnown = false;
    }
}

int Parser::codePageNow() const
{
    const int id = top().chr.font >= 0 ? top().chr.font : FDefaultFont;
    const auto it = FFonts.find(id);
    if (it != FFonts.end() && it->second.codePage != 0) {
        return it->second.codePage;
    }
    return FDocCodePage;
}

void Parser::checkRun()
{
    const Group& g = top();
    if (FRunValid && g.chr == FRunChr && g.href == FRunHref) {
        return;
    }
    flushBytes();
    flushRun();
    FRunChr = g.chr;
    FRunHref = g.href;
    FRunValid = true;
}

void Parser::flushBytes()
{
    if (FBytes.isEmpty()) {
        return;
    }
    FCodePages.append(FRun, FBytes, FBytesCodePage);
    FBytes.resize(0); // keeps the buffer for the next run
}

void Parser::flushRun()
{
    if (FRun.isEmpty()) {
        return;
    }
    ensureBlock();
    FOut.insertText(FRun, charFormat(FRunChr, FRunHref));
    FBlockHasContent = true;
    FKept += FRun.size();
    FLineKept += FRun.size();
    FRun.resize(0);
}

const QTextCharFormat& Parser::charFormat(const CharProps& chr, const QString& href)
{
    if (FFormatValid && chr == FFormatChr && href == FFormatHref) {
        return FFormat;
    }
    // Documents switch back and forth between a few formats: keep the recent ones.
    for (FormatCacheEntry& e : FFormatCache) {
        if (e.used && e.chr == chr && e.href == href) {
            FFormat = e.format;
            FFormatChr = chr;
            FFormatHref = href;
            FFormatValid = true;
            return FFormat;
        }
    }
    QTextCharFormat f;
    QString key;
    const auto keyPart = [&key](quint32 v) {
        key += QChar(char16_t(v & 0xFFFF));
        key += QChar(char16_t(v >> 16));
    };
    const int fontId = chr.font >= 0 ? chr.font : FDefaultFont;
    const auto font = FFonts.find(fontId);
    if (font != FFonts.end() && !font->second.name.isEmpty()) {
        f.setFontFamilies(QStringList{font->second.name});
        key = font->second.name;
    }
    keyPart(quint32(key.size()));
    keyPart(quint32(chr.halfPoints));
    keyPart(quint32(chr.bold) | quint32(chr.italic) << 1 | quint32(chr.underline) << 2 | quint32(chr.strike) << 3 |
            quint32(chr.vAlign + 1) << 4);
    f.setFontPointSize(chr.halfPoints / 2.0);
    if (chr.bold) {
        f.setFontWeight(QFont::Bold);
    }
    if (chr.italic) {
        f.setFontItalic(true);
    }
    if (chr.underline) {
        f.setFontUnderline(true);
    }
    if (chr.strike) {
        f.setFontStrikeOut(true);
    }
    if (chr.vAlign != 0) {
        f.setVerticalAlignment(chr.vAlign > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    }
    if (chr.fg > 0 && size_t(chr.fg) < FColors.size() && FColors[chr.fg].isValid()) {
        f.setForeground(FColors[chr.fg]);
        keyPart(FColors[chr.fg].rgb());
    } else {
        keyPart(0);
    }
    if (chr.bg > 0 && size_t(chr.bg) < FColors.size() && FColors[chr.bg].isValid()) {
        f.setBackground(FColors[chr.bg]);
        keyPart(FColors[chr.bg].rgb());
    } else {
        keyPart(0);
    }
    if (!href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(href);
        key += href;
    }
    // The process's own seed, so no document can be made whose formats share a key.
    const quint64 hash = qHash(key, QHashSeed::globalSeed());
    f.setProperty(kFormatKeyProperty, double(hash & ((quint64(1) << 52) - 1))); // a double holds 52 bits exactly
    FFormatCache[FFormatCacheNext] = FormatCacheEntry{chr, href, f, true};
    FFormatCacheNext = (FFormatCacheNext + 1) % FFormatCache.size();
    FFormat = f;
    FFormatChr = chr;
    FFormatHref = href;
    FFormatValid = true;
    return FFormat;
}

void Parser::ensureBlock()
{
    const bool inTable = top().para.inTable;
    if (FOut.inTable() && !inTable) {
        leaveTable();
    }
    if (inTable) {
        ensureTableCell();
    }
    if (FPendingBlock) {
        FOut.insertBlock();
        FPendingBlock = false;
    }
}

void Parser::applyBlockFormat()
{
    const ParaProps& para = top().para;
    QTextBlockFormat bf;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    if (para.align != 0) {
        bf.setAlignment(aligns[para.align]);
    }
    // Twips to pixels at 96 dots an inch.
    if (para.li) {
        bf.setLeftMargin(para.li / 15.0);
    }
    if (para.ri) {
        bf.setRightMargin(para.ri / 15.0);
    }
    if (para.fi) {
        bf.setTextIndent(para.fi / 15.0);
    }
    if (para.sb) {
        bf.setTopMargin(para.sb / 15.0);
    }
    if (para.sa) {
        bf.setBottomMargin(para.sa / 15.0);
    }
    FOut.setBlockFormat(bf);

    // A level without a number or bullet (a heading's outline level) makes no list.
    const bool isList = (para.ls > 0 && !unnumberedLevel(para.ls, para.ilvl)) || (para.ls <= 0 && para.pnStyle != 0);
    if (isList) {
        int style = para.pnStyle;
        const int level = para.ls > 0 ? para.ilvl : para.pnLevel;
        if (para.ls > 0 || style == QTextListFormat::ListDisc) {
            // The marker the producer wrote beside the paragraph tells bullets from numbers.
            const QString hint = FListHint.trimmed();
            if (!hint.isEmpty() && (hint[0].isDigit())) {
                style = QTextListFormat::ListDecimal;
            } else if (hint.size() >= 2 && hint[0].isLetter() && (hint[1] == u'.' || hint[1] == u')')) {
                const bool roman = QStringView(u"ivxlcdmIVXLCDM").contains(hint[0]) && hint[0] != u'c' &&
                                   hint[0] != u'C' && hint[0] != u'd' && hint[0] != u'D';
                if (roman) {
                    style = hint[0].isUpper() ? QTextListFormat::ListUpperRoman : QTextListFormat::ListLowerRoman;
                } else {
                    style = hint[0].isUpper() ? QTextListFormat::ListUpperAlpha : QTextListFormat::ListLowerAlpha;
                }
            } else if (!hint.isEmpty() && (hint[0] == u'o' || hint[0] == u'\u25E6')) {
                style = QTextListFormat::ListCircle;
            } else if (!hint.isEmpty() && (hint[0] == u'\u25AA' || hint[0] == u'\u25A0' || hint[0] == u'\xA7')) {
                style = QTextListFormat::ListSquare;
            } else if (style == 0) {
                style = QTextListFormat::ListDisc;
            }
        }
        const std::pair<int, int> key{para.ls > 0 ? para.ls : -style, level};
        const auto open = FLists.find(key);
        // Every block added makes the document revisit the whole list, so lists are kept to a
        // length where that stays cheap; the markers look the same, only numbering starts again.
        if (open != FLists.end() && open->second.style == style && open->second.count < kMaxListLength) {
            FOut.addToList(open->second.handle);
            ++open->second.count;
        } else {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::Style(style));
            lf.setIndent(level + 1);
            FLists[key] = OpenList{FOut.createList(lf), style, 1};
        }
    } else {
        FOut.leaveList();
        FLists.clear(); // a list goes on only over list paragraphs
    }
    FListHint.clear();
}

void Parser::endParagraph()
{
    flushBytes();
    flushRun();
    ensureBlock();
    applyBlockFormat();
    if (!top().para.pnStyle) {
        // Old-style numbering ends with the paragraph unless the next one names it again.
    }
    FPendingBlock = true;
    FBlockHasContent = false;
    ++FKept; // the paragraph's end
    FLineKept = 0;
}

void Parser::finishListText(const QString& text)
{
    FListHint = text;
}

void Parser::ensureTableCell()
{
    if (!FOut.inTable()) {
        // A table inserted at the end of a paragraph follows that paragraph.
        FPendingBlock = false;
        const int columns = std::max(1, FRowCellx);
        FOut.beginTable(columns, FRowLeft, FRowRights);
        FCellBudget -= columns;
        FRow = FCol = 0;
        FCellPending = FRowEnded = false;
        return;
    }
    if (FRowEnded) {
        FRowEnded = false;
        if (FCellBudget > FOut.columns()) {
            FOut.appendRow();
            FCellBudget -= FOut.columns();
            ++FRow;
            FCol = 0;
        } else {
            FCol = FOut.columns() - 1; // out of budget: the rest goes into the last cell
        }
        FCellPending = false;
        FOut.moveToCell(FRow, FCol);
        FPendingBlock = false;
    }
    if (FCellPending) {
        FCellPending = false;
        if (FCol + 1 < FOut.columns()) {
            ++FCol;
        } else if (FOut.columns() < kMaxColumns && FCellBudget > FOut.rows()) {
            FOut.appendColumn();
            FCellBudget -= FOut.rows();
            ++FCol;
        }
        FOut.moveToCell(FRow, FCol);
        FPendingBlock = false;
    }
}

void Parser::endCell()
{
    flushBytes();
    flushRun();
    ensureBlock();
    if (FBlockHasContent || !FPendingBlock) {
        applyBlockFormat();
    }
    FPendingBlock = false;
    FBlockHasContent = false;
    FCellPending = true;
    ++FKept;
    FLineKept = 0;
}

void Parser::endRow()
{
    flushBytes();
    flushRun();
    if (!FOut.inTable()) {
        return;
    }
    FCellPending = false;
    FPendingBlock = false;
    FRowEnded = true;
}

void Parser::leaveTable()
{
    FOut.endTable();
    FPendingBlock = false;
    FCellPending = FRowEnded = false;
    FBlockHasContent = false;
}

void Parser::finishFont()
{
    Font font;
    QString name;
    const int cp = FFontCodePage != 0 ? FFontCodePage : FDocCodePage;
    FCodePages.append(name, FFontName, cp);
    font.name = name.trimmed();
    font.codePage = FFontCodePage;
    FFonts[FFontId] = font;
    FFontName.clear();
    FFontOpen = false;
}

void Parser::finishColor()
{
    if (FColors.size() < 65536) {
        if (FRed < 0 && FGreen < 0 && FBlue < 0) {
            FColors.emplace_back();
        } else {
            FColors.emplace_back(std::max(FRed, 0), std::max(FGreen, 0), std::max(FBlue, 0));
        }
    }
    FRed = FGreen = FBlue = -1;
}

void Parser::finishPicture(Picture& pict)
{
    if (pict.data.isEmpty() || pict.kind == Picture::None || pict.kind == Picture::Other) {
        return; // no player for old metafiles: the rich edit shows nothing either
    }
    QVariant resource;
    QVariant original;
    QSize pixels;
    QByteArray data = std::move(pict.data);
    if (pict.kind == Picture::Dib) {
        if (!dibHasItsPixels(data)) {
            return;
        }
        // A device-independent bitmap without its file header.
        QByteArray file("BM");
        const quint32 total = quint32(14 + data.size());
        quint32 offset = 14;
        if (data.size() >= 40) {
            const auto* h = reinterpret_cast<const uchar*>(data.constData());
            const quint32 headerSize = qFromLittleEndian<quint32>(h);
            const quint16 bits = qFromLittleEndian<quint16>(h + 14);
            quint32 colours = qFromLittleEndian<quint32>(h + 32);
            if (colours == 0 && bits <= 8) {
                colours = 1u << bits;
            }
            offset += std::min<quint32>(headerSize, 1024) + std::min<quint32>(colours, 256) * 4;
        }
        char header[12] = {};
        qToLittleEndian(total, header);
        qToLittleEndian(offset, header + 8);
        file.append(header, 12);
        file.append(data);
        data = file;
    }
    if (pict.kind == Picture::Emf) {
        const EnhMetafile emf(data);
        pixels = emf.size();
        QSize render = pixels;
        if (render.width() > kMaxRenderSide || render.height() > kMaxRenderSide) {
            render.scale(kMaxRenderSide, kMaxRenderSide, Qt::KeepAspectRatio);
        }
        const qint64 area = qint64(render.width()) * render.height();
        if (area > FRenderBudget && !render.isEmpty()) {
            const double shrink = std::sqrt(double(std::max<qint64>(FRenderBudget, 0)) / double(area));
            QSize fitting(int(render.width() * shrink), int(render.height() * shrink));
            if (fitting.width() < kSmallRenderSide && fitting.height() < kSmallRenderSide) {
                fitting = render.scaled(kSmallRenderSide, kSmallRenderSide, Qt::KeepAspectRatio);
            }
            render = fitting.expandedTo(QSize(1, 1)).boundedTo(render);
        }
        FRenderBudget -= qint64(render.width()) * render.height();
        QImage image = render.isEmpty() ? QImage() : emf.toImage(render);
        if (image.isNull()) {
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        resource = image;
        original = data;
    } else {
        // What a picture group may hold: PNG or JPEG, kept as they are, or a bitmap. Other formats
        // Qt could decode are no RTF picture, and writing them back would mean decoding them.
        const char* format = data.startsWith("\x89PNG")    ? "png"
                             : data.startsWith("\xFF\xD8") ? "jpeg"
                             : pict.kind == Picture::Dib   ? "bmp"
                                                           : nullptr;
        if (!format) {
            return;
        }
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        pixels = reader.size();
        if (!pixels.isValid() || !reader.canRead()) {
            return; // not a picture Qt can decode: nothing to show
        }
        resource = data;
    }
    if (pict.goalw > 0 && pict.goalh > 0) {
        pixels =
            QSize(qRound(pict.goalw / 15.0 * pict.scalex / 100.0), qRound(pict.goalh / 15.0 * pict.scaley / 100.0));
    } else if (pixels.isEmpty() && pict.picw > 0 && pict.pich > 0 && pict.kind != Picture::Emf) {
        pixels = QSize(pict.picw, pict.pich);
    }
    if (pixels.isEmpty()) {
        return; // nothing to show of a picture without a size
    }
    pixels = pixels.boundedTo(QSize(32767, 32767));
    const QString name = RichTextResources::newImageName();
    FDoc->addResource(QTextDocument::ImageResource, QUrl(name), resource);
    if (original.isValid()) {
        FDoc->addResource(RichTextResources::MetafileResource, RichTextResources::metafileName(name), original);
    }
    checkRun();
    flushBytes();
    flushRun();
    if (room() < 1) {
        FCut = true;
        return;
    }
    ensureBlock();
    QTextImageFormat f;
    f.merge(charFormat(FRunChr, FRunHref));
    f.setName(name);
    f.setWidth(pixels.width());
    f.setHeight(pixels.height());
    FOut.insertImage(f);
    FBlockHasContent = true;
    ++FKept;
    ++FLineKept;
}

QString Parser::hyperlinkTarget(const QString& instruction) const
{
    const QString text = instruction.trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        return {};
    }
    QString url;
    QString anchor;
    const QString rest = text.mid(9);
    qsizetype i = 0;
    bool nextIsAnchor = false;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i].isSpace()) {
            ++i;
        }
        if (i >= rest.size()) {
            break;
        }
        QString token;
        if (rest[i] == u'"') {
            const qsizetype close = rest.indexOf(u'"', i + 1);
            token = rest.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? rest.size() : close + 1;
        } else {
            qsizetype j = i;
            while (j < rest.size() && !rest[j].isSpace()) {
                ++j;
            }
            token = rest.mid(i, j - i);
            i = j;
        }
        if (token.startsWith(u'\\')) {
            nextIsAnchor = token == QLatin1String("\\l");
            continue;
        }
        if (nextIsAnchor) {
            anchor = token;
            nextIsAnchor = false;
        } else if (url.isEmpty()) {
            url = token;
        }
    }
    if (!anchor.isEmpty()) {
        url += u'#' + anchor;
    }
    return url;
}

} // namespace

namespace RtfReader {

bool isRtfDocument(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

bool insert(QByteArrayView bytes, QTextCursor& cursor)
{
    if (!isRtfDocument(bytes) || cursor.isNull()) {
        return false;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    Parser(bytes, cursor, true).run();
    cursor.endEditBlock();
    return true;
}

bool read(QByteArrayView bytes, QTextDocument& document, int tableCells)
{
    bool cut = false;
    return read(bytes, document, ReadLimit{}, cut, tableCells);
}

bool read(QByteArrayView bytes, QTextDocument& document, const ReadLimit& limit, bool& cut, int tableCells)
{
    cut = false;
    document.clear();
    if (!isRtfDocument(bytes)) {
        return false;
    }
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // One edit block: the document then neither lays out nor reports changes for every run.
    cursor.beginEditBlock();
    Parser parser(bytes, cursor, false, limit, tableCells);
    parser.run();
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    cut = parser.cut();
    return true;
}

} // namespace RtfReader
