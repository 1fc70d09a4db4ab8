#include "richtext/RtfWriter.h"

#include "DocumentDescription.h"
#include "richtext/RichEditBuffer.h"
#include "richtext/RichTextResources.h"
#include "richtext/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

QTextDocument* readBack(const QByteArray& rtf, QTextDocument& doc)
{
    EXPECT_TRUE(RtfReader::read(rtf, doc));
    return &doc;
}

// A document with every format the writer knows, built the way the editor builds one.
void buildDocument(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat base;
    base.setFontFamilies({QStringLiteral("DejaVu Sans")});
    base.setFontPointSize(11);
    c.insertText(QStringLiteral("Plain "), base);
    QTextCharFormat f = base;
    f.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold "), f);
    f = base;
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setForeground(QColor(0x12, 0x34, 0x56));
    c.insertText(QStringLiteral("italic underlined blue "), f);
    f = base;
    f.setFontStrikeOut(true);
    f.setBackground(QColor(255, 255, 0));
    f.setFontPointSize(20.5);
    c.insertText(QStringLiteral("struck on yellow"), f);
    f = base;
    f.setFontFamilies({QStringLiteral("DejaVu Serif")});
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), f);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    centred.setRightMargin(10);
    centred.setTextIndent(-8);
    centred.setTopMargin(4);
    centred.setBottomMargin(6);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("Greek Καλημέρα, CJK 日本語 中文, emoji 😀🎉, Ÿ € { } \\ tab\there"), base);
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("after a line break"), base);

    QTextBlockFormat plainBlock;
    c.insertBlock(plainBlock);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("bullet one"), base);
    c.insertBlock();
    c.insertText(QStringLiteral("bullet two"), base);
    c.insertBlock(plainBlock);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(2);
    c.createList(numbers);
    c.insertText(QStringLiteral("number one"), base);
    c.insertBlock();
    c.insertText(QStringLiteral("number two"), base);

    c.insertBlock(plainBlock);
    if (QTextList* list = c.currentList()) {
        list->remove(c.block());
    }
    c.insertText(QStringLiteral("A "), base);
    f = base;
    f.setAnchor(true);
    f.setAnchorHref(QStringLiteral("https://example.org/a?b=c&d={e}"));
    f.setFontUnderline(true);
    c.insertText(QStringLiteral("link"), f);
    c.insertText(QStringLiteral(" and a picture "), base);
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("test-image")), image);
    QTextImageFormat imageFormat;
    imageFormat.setName(QStringLiteral("test-image"));
    imageFormat.setWidth(12);
    imageFormat.setHeight(6);
    c.insertImage(imageFormat);

    c.insertBlock(plainBlock);
    c.insertText(QStringLiteral("table follows"), base);
    QTextTable* table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a1"), base);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    cell.insertText(QStringLiteral("b1 first"), base);
    cell.insertBlock();
    cell.insertText(QStringLiteral("b1 second"), base);
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("b2"), f);
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("last paragraph"), base);
    c.insertBlock(plainBlock);
}

} // namespace

TEST(RtfWriter, RoundTripKeepsTextAndFormats)
{
    QTextDocument original;
    buildDocument(original);
    const QByteArray rtf = RtfWriter::write(original);
    QTextDocument back;
    readBack(rtf, back);
    EXPECT_EQ(describeDocument(back).toStdString(), describeDocument(original).toStdString());
    EXPECT_EQ(RichText::plainText(back), RichText::plainText(original));

    // The picture comes back with its pixels, not only its size.
    QTextImageFormat image;
    for (QTextBlock b = back.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                image = it.fragment().charFormat().toImageFormat();
            }
        }
    }
    QImage pixels;
    pixels.loadFromData(back.resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray());
    EXPECT_EQ(pixels.size(), QSize(6, 3));
    EXPECT_EQ(pixels.pixelColor(2, 1), QColor(0, 128, 255));

    // Writing what was read gives the same bytes again.
    EXPECT_EQ(RtfWriter::write(back), rtf);
}

TEST(RtfWriter, RoundTripOfProducerDocuments)
{
    for (const char* name : {"rtf/lo_formats.rtf", "rtf/lo_table.rtf", "rtf/lo_lists.rtf", "rtf/lo_link.rtf",
                             "rtf/lo_picture.rtf", "rtf/wordpad.rtf", "rtf/word.rtf"}) {
        QTextDocument first;
        readBack(fixture(QString::fromLatin1(name)), first);
        QTextDocument second;
        readBack(RtfWriter::write(first), second);
        EXPECT_EQ(describeDocument(second).toStdString(), describeDocument(first).toStdString()) << name;
    }
}

TEST(RtfWriter, HeaderAndCharacterEscapes)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("é€κ😀{}\\"));
    const QByteArray rtf = RtfWriter::write(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\'e9\\'80\\u954?\\u-10179?\\u-8704?\\{\\}\\\\")) << rtf.constData();
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    for (const char ch : rtf) {
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "RTF is 7-bit text";
    }
}

// DEL is a control character like a form feed: what the reader takes for text, the writer writes so
// the reader takes it again. The first case is the one-byte input that made the RTF fuzz target trip.
TEST(RtfWriter, DelReadsBackAsItWasRead)
{
    for (const QByteArray& rtf : {QByteArray("{\\rtf1 \x7f"), QByteArray("{\\rtf1 a\x7f"
                                                                         "b\\'7f}")}) {
        SCOPED_TRACE(rtf.toHex().toStdString());
        QTextDocument doc;
        readBack(rtf, doc);
        const QString text = RichText::plainText(doc);
        EXPECT_TRUE(text.contains(QChar(0x7F)));
        const QByteArray written = RtfWriter::write(doc);
        EXPECT_TRUE(written.contains("\\'7f")) << written.constData();
        QTextDocument back;
        readBack(written, back);
        EXPECT_EQ(RichText::plainText(back), text);
    }
}

TEST(RtfWriter, EmptyParagraphsSurvive)
{
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("a\r\n"), QStringLiteral("\r\n\r\nb"),
                                QStringLiteral("a\r\n\r\nb\r\n\r\n")}) {
        RichEditBuffer buffer;
        buffer.SetPlainText(false);
        buffer.SetText(text);
        RichEditBuffer back;
        back.SetPlainText(false);
        back.LoadFromStream(buffer.SaveToStream());
        EXPECT_EQ(back.Text(), text);
    }
}

namespace {

// A table as a spreadsheet offers it: rows of cells, the first a label.
QByteArray sheetRows(int rows, int columns, int first = 1)
{
    QByteArray out;
    for (int r = first; r < first + rows; ++r) {
        out += "\\trowd\\trgaph30";
        for (int c = 1; c <= columns; ++c) {
            out += "\\cellx" + QByteArray::number(1200 * c);
        }
        out += "\\pard\\intbl\\f0\\fs20 A" + QByteArray::number(r);
        for (int c = 1; c < columns; ++c) {
            out += "\\cell " + QByteArray::number(r * 31 + c);
        }
        out += "\\cell\\row\r\n";
    }
    return out;
}

int tablesIn(const QTextDocument& doc)
{
    int tables = 0;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        tables += qobject_cast<QTextTable*>(it.currentFrame()) ? 1 : 0;
    }
    return tables;
}

} // namespace

// A long table read as pieces of a few cells (as the viewer shows it) is written as the one table it
// was, byte for byte, with the same plain text; so is an edit made in a later piece. A piece holds
// whole rows, as many as make about its cells: a wide table's pieces hold fewer rows.
TEST(RtfWriterTest, ATableReadInPiecesIsWrittenAsOneTable)
{
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    struct Case
    {
        const char* what;
        QByteArray rtf;
        int cells; // a piece
        int pieces;
    };
    const Case cases[] = {
        {"rows a whole number of pieces", head + sheetRows(30, 6) + "\\pard\\par}", 60, 3},
        {"one row more", head + sheetRows(31, 6) + "\\pard\\par}", 60, 4},
        {"a wide table: fewer rows a piece", head + sheetRows(30, 6) + "\\pard\\par}", 20, 10},
        {"rows wider than a piece: a row a piece", head + sheetRows(5, 6) + "\\pard\\par}", 4, 5},
        {"fewer cells than a piece", head + sheetRows(7, 3) + "\\pard\\par}", 30, 1},
        {"text before and after", head + "\\pard Before\\par " + sheetRows(25, 2) + "\\pard After\\par}", 20, 3},
        {"two tables apart", head + sheetRows(12, 2) + "\\pard Between\\par " + sheetRows(12, 4, 13) + "\\pard\\par}",
         20, 5},
        {"two tables with an empty paragraph between",
         head + sheetRows(12, 2) + "\\pard\\par " + sheetRows(12, 2, 13) + "\\pard\\par}", 20, 4},
        {"rows growing a cell, cells of two paragraphs",
         head + sheetRows(11, 2) +
             "\\trowd\\cellx1200\\cellx2400\\cellx3600\\pard\\intbl one\\par two\\cell three\\cell "
             "four\\cell\\row\r\n" +
             sheetRows(9, 2, 20) + "}",
         30, 3},
        {"a table still open at the end", head + sheetRows(23, 2) + "}", 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument whole;
        QTextDocument pieces;
        ASSERT_TRUE(RtfReader::read(c.rtf, whole));
        ASSERT_TRUE(RtfReader::read(c.rtf, pieces, c.cells));
        EXPECT_EQ(tablesIn(pieces), c.pieces);
        EXPECT_EQ(RichText::plainText(pieces), RichText::plainText(whole));
        EXPECT_EQ(RtfWriter::write(pieces), RtfWriter::write(whole));

        // The same edit in both: a cell of the last piece, and the paragraph after the tables.
        for (QTextDocument* doc : {&whole, &pieces}) {
            QTextCursor at = doc->find(QStringLiteral("A21"));
            if (!at.isNull()) {
                at.insertText(QStringLiteral("edited "));
            }
            QTextCursor end(doc);
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("typed at the end"));
        }
        EXPECT_EQ(RichText::plainText(pieces), RichText::plainText(whole));
        EXPECT_EQ(RtfWriter::write(pieces), RtfWriter::write(whole));
    }
}

// What is typed into the paragraph between two pieces is a paragraph between two tables: kept.
TEST(RtfWriterTest, TextTypedBetweenTwoPiecesIsKept)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + sheetRows(20, 2) + "\\pard\\par}";
    QTextDocument pieces;
    ASSERT_TRUE(RtfReader::read(rtf, pieces, 20));
    auto it = pieces.rootFrame()->begin();
    while (!it.atEnd() && !RichText::isTablePieceSpacer(it)) {
        ++it;
    }
    ASSERT_FALSE(it.atEnd());
    QTextCursor(it.currentBlock()).insertText(QStringLiteral("between"));
    QTextDocument back;
    ASSERT_TRUE(RtfReader::read(RtfWriter::write(pieces), back));
    EXPECT_EQ(RichText::plainText(back), RichText::plainText(pieces));
    EXPECT_EQ(tablesIn(back), 2);
    EXPECT_TRUE(RichText::plainText(back).contains(QStringLiteral("A10\t311\r\nbetween\r\nA11\t342")))
        << qPrintable(RichText::plainText(back).left(400));
}

// Rows copied across two pieces are copied as rows of one table, as from the table read whole.
TEST(RtfWriterTest, RowsCopiedAcrossPiecesAreOneTable)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Before\\par " + sheetRows(30, 3) + "\\pard After\\par}";
    QTextDocument whole;
    QTextDocument pieces;
    ASSERT_TRUE(RtfReader::read(rtf, whole));
    ASSERT_TRUE(RtfReader::read(rtf, pieces, 30));
    const auto copyOf = [](QTextDocument& doc) {
        QTextCursor from = doc.find(QStringLiteral("Before"));
        const QTextCursor to = doc.find(QStringLiteral("A25"));
        from.setPosition(from.selectionStart());
        from.setPosition(to.selectionEnd(), QTextCursor::KeepAnchor);
        return RichText::selectionPayload(from);
    };
    const RichTextPayload fromWhole = copyOf(whole);
    const RichTextPayload fromPieces = copyOf(pieces);
    EXPECT_EQ(fromPieces.text, fromWhole.text);
    EXPECT_EQ(fromPieces.rtf, fromWhole.rtf);
}

// The pieces of one table line up on screen, however their cells' texts differ: every column starts
// where it does in the first piece, at the shares of the width the rows give (even shares where they
// give none).
TEST(RtfWriterTest, PiecesOfOneTableLineUp)
{
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    const auto rows = [](int count, const QByteArray& cellx, const QByteArray& text) {
        QByteArray out;
        for (int r = 0; r < count; ++r) {
            out += "\\trowd" + cellx + "\\pard\\intbl " + text + "\\cell 1\\cell 2\\cell\\row\r\n";
        }
        return out;
    };
    struct Case
    {
        const char* what;
        QByteArray cellx;
        std::vector<qreal> widths; // percent; empty: even shares
    };
    const Case cases[] = {
        {"widths from the rows", "\\trleft-30\\cellx1170\\cellx2970\\cellx5970", {20, 30, 50}},
        {"cell ends out of order", "\\cellx2000\\cellx1000\\cellx3000", {}},
        {"no cell ends", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray rtf =
            head + rows(10, c.cellx, "a") + rows(10, c.cellx, "a much longer text than the others") + "\\pard\\par}";
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read(rtf, doc, 30));
        doc.setTextWidth(900);
        std::vector<std::vector<qreal>> starts; // of each piece's columns
        for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
                std::vector<qreal>& piece = starts.emplace_back();
                for (int col = 0; col < table->columns(); ++col) {
                    const QTextBlock block = table->cellAt(0, col).firstCursorPosition().block();
                    piece.push_back(doc.documentLayout()->blockBoundingRect(block).x());
                }
            }
        }
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[1], starts[0]);
        if (!c.widths.empty()) {
            const QList<QTextLength> widths =
                qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().at(1))->format().columnWidthConstraints();
            ASSERT_EQ(widths.size(), qsizetype(c.widths.size()));
            for (size_t i = 0; i < c.widths.size(); ++i) {
                EXPECT_EQ(widths[qsizetype(i)].type(), QTextLength::PercentageLength);
                EXPECT_DOUBLE_EQ(widths[qsizetype(i)].rawValue(), c.widths[i]);
            }
        }
    }
}
