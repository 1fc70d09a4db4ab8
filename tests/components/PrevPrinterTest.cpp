// The print-preview printer's layout, printed to PDF and read back with pdftotext: pages and their
// breaks, margins in both units, header, footer and page number, the page rectangle, status events.
#include "components/PrevPrinter.h"

#include "FakeViews.h"
#include "PrintTestSupport.h"
#include "components/PagePicture.h"
#include "components/RichEditPrint.h"
#include "platform/fake/FakeRegistry.h"
#include "richtext/RichEditBuffer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr double PointsPerInch = 72.0;

// A rich-text clip of numbered lines ("Line001" ...), every third one bold and larger.
QByteArray numberedLinesRtf(int lines)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 1; i <= lines; ++i) {
        const QByteArray word = "Line" + QByteArray::number(i).rightJustified(3, '0');
        rtf += i % 3 == 0 ? "{\\b\\fs32 " + word + "}\\par " : word + "\\par ";
    }
    return rtf + "}";
}

struct StatusEvent
{
    QString text;
    int page;
    TStatusType type;
};

class PrintLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("Snipvault"));
        ASSERT_TRUE(FDir.isValid());
        QPrinter& printer = FPrinter.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
        printer.setPageSize(QPageSize(QPageSize::Letter));
        QObject::connect(&FPrinter, &TPreviewPrinter::OnStatus, &FPrinter,
                         [this](const QString& text, int page, TStatusType type) {
                             FStatus.push_back({text, page, type});
                         });
        TTextOptions& o = FPrinter.TextOptions();
        o.Header = QStringLiteral("HeaderText");
        o.Footer = QStringLiteral("FooterText");
    }

    QString pdfPath() const { return FDir.filePath(QStringLiteral("pages.pdf")); }

    void layOut(const QByteArray& rtf, const QRect& pageRect = QRect())
    {
        FBuffer.SetPlainText(false);
        FBuffer.LoadFromStream(rtf);
        FPrinter.PrintRichText(FBuffer.document(), pageRect);
    }

    std::vector<PdfPage> printAll()
    {
        FPrinter.PrintPages(0, FPrinter.PageCount() - 1);
        return readPdf(pdfPath());
    }

    static std::vector<PdfWord> bodyWords(const PdfPage& page)
    {
        std::vector<PdfWord> body;
        for (const PdfWord& w : page.words) {
            if (w.text.startsWith(QLatin1String("Line"))) {
                body.push_back(w);
            }
        }
        return body;
    }

    // The word after the first one with this text ("Page" -> its number).
    static QString wordAfter(const PdfPage& page, const QString& text)
    {
        for (std::size_t i = 0; i + 1 < page.words.size(); ++i) {
            if (page.words[i].text == text) {
                return page.words[i + 1].text;
            }
        }
        return {};
    }

    QTemporaryDir FDir;
    FakeRegistry FRegistry;
    FakePrompts FPrompts;
    TPreviewPrinter FPrinter{FRegistry, FPrompts};
    RichEditBuffer FBuffer;
    std::vector<StatusEvent> FStatus;
};

TEST_F(PrintLayout, MultiPageRichTextBreaksIntoFullPagesInOrder)
{
    layOut(numberedLinesRtf(150));
    ASSERT_GE(FPrinter.PageCount(), 3);
    const std::vector<PdfPage> pages = printAll();
    ASSERT_EQ(int(pages.size()), FPrinter.PageCount());

    QStringList lines;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const PdfPage& page = pages[p];
        const std::vector<PdfWord> body = bodyWords(page);
        ASSERT_FALSE(body.empty());
        for (const PdfWord& w : body) {
            lines << w.text;
            EXPECT_GE(w.box.top(), PointsPerInch - 1);
            EXPECT_LE(w.box.bottom(), page.size.height() - PointsPerInch + 1);
        }
        if (p + 1 < pages.size()) {
            // A page ends only when the next line does not fit: less than a big line's height is left.
            EXPECT_GT(body.back().box.bottom(), page.size.height() - PointsPerInch - 25);
        }
        EXPECT_TRUE(page.word(QStringLiteral("HeaderText")).box.isValid());
        EXPECT_TRUE(page.word(QStringLiteral("FooterText")).box.isValid());
        EXPECT_EQ(wordAfter(page, QStringLiteral("Page")), QString::number(p + 1));
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i) {
        expected << QStringLiteral("Line%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    EXPECT_EQ(lines.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// The copy the pages are laid out in is made once for a document and kept while it stays the same:
// pages made again come out the same, and follow the document once it changes or is replaced.
TEST_F(PrintLayout, PagesMadeAgainFollowTheDocumentAsItStands)
{
    const auto allText = [this] {
        QStringList text;
        for (const PdfPage& page : printAll()) {
            text << page.text();
        }
        return text;
    };
    layOut(numberedLinesRtf(150));
    const QStringList first = allText();
    ASSERT_GE(first.size(), 3);

    FPrinter.PrintRichText(FBuffer.document());
    EXPECT_EQ(allText(), first);

    QTextCursor(&FBuffer.document()).insertText(QStringLiteral("Inserted "));
    FPrinter.PrintRichText(FBuffer.document());
    const QStringList edited = allText();
    ASSERT_EQ(edited.size(), first.size());
    EXPECT_TRUE(edited[0].startsWith(QStringLiteral("HeaderText Inserted Line001"))) << edited[0].toStdString();

    QTextDocument larger;
    larger.setDefaultFont(QFont(QStringLiteral("Arial"), 30));
    larger.setPlainText(QStringLiteral("Line001\nLine002"));
    FPrinter.PrintRichText(larger);
    EXPECT_EQ(allText(), QStringList{QStringLiteral("HeaderText Line001 Line002 FooterText Page 1")});
    larger.setDefaultFont(QFont(QStringLiteral("Arial"), 300));
    FPrinter.PrintRichText(larger);
    EXPECT_GT(FPrinter.PageCount(), 1);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto replaced = std::make_unique<QTextDocument>();
        replaced->setPlainText(QStringLiteral("Round%1").arg(round));
        FPrinter.PrintRichText(*replaced);
        EXPECT_EQ(allText(), QStringList{QStringLiteral("HeaderText Round%1 FooterText Page 1").arg(round)});
    }
}

// The preview shows page 1 while the others are still being made: made one at a time, the pages and
// the status events are those of the document made at once, also when the clip changes meanwhile.
TEST_F(PrintLayout, PagesMadeOneAtATimeAreThoseMadeAtOnce)
{
    const auto allText = [this] {
        QStringList text;
        for (const PdfPage& page : printAll()) {
            text << page.text();
        }
        return text;
    };
    layOut(numberedLinesRtf(150));
    const QStringList atOnce = allText();
    const int pages = FPrinter.PageCount();
    ASSERT_GE(pages, 3);
    FStatus.clear();
    layOut(numberedLinesRtf(150));
    const std::vector<StatusEvent> statusAtOnce = FStatus;

    FStatus.clear();
    FPrinter.BeginRichText(FBuffer.document());
    EXPECT_TRUE(FPrinter.Paginating());
    EXPECT_EQ(FPrinter.PageCount(), 1);
    for (int made = 2; made <= pages; ++made) {
        SCOPED_TRACE(made);
        ASSERT_TRUE(FPrinter.Paginating());
        EXPECT_EQ(FPrinter.MakeMorePages(0), made < pages);
        EXPECT_EQ(FPrinter.PageCount(), made);
    }
    EXPECT_FALSE(FPrinter.Paginating());
    ASSERT_EQ(FStatus.size(), statusAtOnce.size());
    for (std::size_t i = 0; i < FStatus.size(); ++i) {
        EXPECT_EQ(FStatus[i].text, statusAtOnce[i].text) << i;
        EXPECT_EQ(FStatus[i].page, statusAtOnce[i].page) << i;
    }
    EXPECT_EQ(allText(), atOnce);

    // Edited while page 1 is shown: the pages are those of the clip as it was previewed.
    FPrinter.BeginRichText(FBuffer.document());
    QTextCursor(&FBuffer.document()).insertText(QStringLiteral("Inserted "));
    EXPECT_FALSE(FPrinter.Paginating());
    EXPECT_EQ(allText(), atOnce);

    // Whatever needs the whole document makes the rest first.
    FPrinter.BeginRichText(FBuffer.document());
    EXPECT_EQ(FPrinter.PageCount(), 1);
    FPrinter.PrintPages(0, 0);
    EXPECT_EQ(FPrinter.PageCount(), pages);
}

// The layout keeps its places in 26.6 fixed point: past some 33.5 million pixels down a document it
// has no place left. At a very high resolution a few hundred pages reach that far; each path that
// lays a clip out for a printer prints every line, in order, on pages broken as the first ones are.
TEST_F(PrintLayout, DocumentReachingTheLayoutsLastPlaceIsPrintedToItsEnd)
{
    struct Case
    {
        const char* name;
        int words;
        int wordsAParagraph; // more than a line's: a paragraph's lines break inside it
        int pointSize;
    };
    const Case cases[] = {{"a line each", 10000, 1, 24}, {"paragraphs of many lines", 10000, 400, 48}};
    QPrinter& printer = FPrinter.Printer();
    printer.setResolution(9600);

    QStringList words;
    const auto check = [&](const std::vector<PdfPage>& pages, const Case& c) {
        ASSERT_GT(pages.size(), 2u);
        const std::vector<PdfWord> first = bodyWords(pages[0]);
        ASSERT_FALSE(first.empty());
        const QRectF body(first.front().box.topLeft(), first.back().box.bottomRight());
        // The pages before the last hold more than the layout has places for.
        EXPECT_GT(double(pages.size() - 1) * body.height() / PointsPerInch * 9600, 33554432.0);
        QStringList printed;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const std::vector<PdfWord> onPage = bodyWords(pages[p]);
            ASSERT_FALSE(onPage.empty());
            // Each page begins at the body's top and, but for the last, is full: no line less.
            EXPECT_NEAR(onPage.front().box.top(), body.top(), 1.0);
            if (p + 1 < pages.size()) {
                EXPECT_GT(onPage.back().box.bottom(), body.bottom() - c.pointSize);
            }
            for (const PdfWord& w : onPage) {
                printed << w.text;
            }
        }
        EXPECT_EQ(printed.join(u' ').toStdString(), words.join(u' ').toStdString());
        EXPECT_EQ(bodyWords(pages.back()).back().text, words.back());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        words.clear();
        for (int i = 1; i <= c.words; ++i) {
            words << QStringLiteral("Line%1").arg(i, 5, 10, QLatin1Char('0'));
        }
        QString text;
        for (int i = 0; i < c.words; ++i) {
            text += (i == 0 ? QString() : i % c.wordsAParagraph == 0 ? QStringLiteral("\n") : QStringLiteral(" "));
            text += words[i];
        }
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Arial"), c.pointSize));
        document.setPlainText(text);
        {
            SCOPED_TRACE("preview pages");
            FPrinter.PrintRichText(document);
            const std::vector<PdfPage> pages = printAll();
            EXPECT_EQ(int(pages.size()), FPrinter.PageCount());
            check(pages, c);
        }
        {
            SCOPED_TRACE("rich edit's own printing");
            ASSERT_TRUE(PrintRichEdit(printer, document, QRect(), QStringLiteral("Long")));
            check(readPdf(pdfPath()), c);
        }
    }
}

struct MarginCase
{
    TUnits units;
    double left, top, right, header;
    double inchesLeft, inchesTop, inchesRight, inchesHeader;
};

TEST_F(PrintLayout, MarginsAndHeaderMarginInEachUnit)
{
    const MarginCase cases[] = {
        {unInches, 1.0, 1.0, 1.0, 0.5, 1.0, 1.0, 1.0, 0.5},
        {unCentimeters, 2.54, 2.54, 2.54, 1.27, 1.0, 1.0, 1.0, 0.5},
        {unInches, 1.5, 2.0, 0.75, 0.25, 1.5, 2.0, 0.75, 0.25},
        {unCentimeters, 3.0, 4.0, 2.0, 1.0, 3.0 / 2.54, 4.0 / 2.54, 2.0 / 2.54, 1.0 / 2.54},
    };
    QByteArray paragraph = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Line000";
    for (int i = 1; i < 120; ++i) {
        paragraph += " Lineword";
    }
    paragraph += "\\par}";
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("units %1 left %2").arg(c.units).arg(c.left).toStdString());
        FPrinter.setUnits(c.units);
        TTextOptions& o = FPrinter.TextOptions();
        o.MarginLeft = c.left;
        o.MarginTop = c.top;
        o.MarginRight = c.right;
        o.HeaderMargin = c.header;
        o.HeaderAlign = taLeftJustify;
        layOut(paragraph);
        const std::vector<PdfPage> pages = printAll();
        ASSERT_EQ(pages.size(), 1u);
        const std::vector<PdfWord> body = bodyWords(pages[0]);
        ASSERT_GT(body.size(), 100u);
        EXPECT_NEAR(body.front().box.left(), c.inchesLeft * PointsPerInch, 0.5);
        EXPECT_NEAR(body.front().box.top(), c.inchesTop * PointsPerInch, 1.0);
        double right = 0;
        for (const PdfWord& w : body) {
            right = std::max(right, w.box.right());
        }
        const double rightEdge = pages[0].size.width() - c.inchesRight * PointsPerInch;
        EXPECT_LE(right, rightEdge + 0.5);
        EXPECT_GT(right, rightEdge - 50); // the lines run up to the right margin
        const PdfWord header = pages[0].word(QStringLiteral("HeaderText"));
        EXPECT_NEAR(header.box.top(), c.inchesHeader * PointsPerInch, 1.0);
        EXPECT_NEAR(header.box.left(), c.inchesLeft * PointsPerInch, 0.5);
    }
}

TEST_F(PrintLayout, PageNumberSharesTheHeaderOrFooterLineOrIsLeftOut)
{
    for (TPrintPageNumber where : {pnBottom, pnTop, pnNone}) {
        SCOPED_TRACE(int(where));
        TTextOptions& o = FPrinter.TextOptions();
        o.PrintPageNumber = where;
        o.PageNumText = QStringLiteral("Page %d");
        layOut(numberedLinesRtf(150));
        const std::vector<PdfPage> pages = printAll();
        ASSERT_GE(pages.size(), 3u);
        const PdfPage& third = pages[2];
        const PdfWord page = third.word(QStringLiteral("Page"));
        if (where == pnNone) {
            EXPECT_FALSE(page.box.isValid());
            EXPECT_EQ(third.word(QStringLiteral("3")).text, QString());
            continue;
        }
        EXPECT_EQ(wordAfter(third, QStringLiteral("Page")), QStringLiteral("3"));
        const PdfWord line = third.word(where == pnTop ? QStringLiteral("HeaderText") : QStringLiteral("FooterText"));
        EXPECT_NEAR(page.box.top(), line.box.top(), 3.0); // 10 pt number beside an 18 pt header: same top
        // Right-aligned: the number ends at the right margin.
        EXPECT_NEAR(third.word(QStringLiteral("3")).box.right(), third.size.width() - PointsPerInch, 1.0);
    }
}

TEST_F(PrintLayout, PageNumberTextKeepsWhatIsNotItsPlaceholder)
{
    FPrinter.TextOptions().PageNumText = QStringLiteral("%s No.%d of %d 100%%");
    layOut(numberedLinesRtf(150));
    const std::vector<PdfPage> pages = printAll();
    ASSERT_GE(pages.size(), 3u);
    EXPECT_TRUE(pages[2].text().endsWith(QLatin1String("%s No.3 of %d 100%"))) << pages[2].text().toStdString();
}

TEST(PageNumberText, OnlyThePlaceholderBecomesTheNumber)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Page %d", "Page 7"},
        {"%d of %d", "7 of %d"},
        {"%s %d", "%s 7"},
        {"100%% %d", "100% 7"},
        {"no number", "no number"},
        {"%", "%"},
        {"%x%d", "%x7"},
        {"%5d|%d", "%5d|7"},
        {"%%d %d", "%d 7"},
        {"", ""},
        {"%n%p%d", "%n%p7"},
        {"Seite %d", "Seite 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPageNumber(QString::fromLatin1(c.text), 7), QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST_F(PrintLayout, EmptyDocumentGivesOnePageWithOnlyItsFrame)
{
    FPrinter.PrintRichText(QTextDocument());
    ASSERT_EQ(FPrinter.PageCount(), 1);
    const std::vector<PdfPage> pages = printAll();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].text(), QStringLiteral("HeaderText FooterText Page 1"));

    // Even a frame with nothing in it keeps its page.
    FPrinter.TextOptions() = TTextOptions();
    FPrinter.TextOptions().PrintPageNumber = pnNone;
    FPrinter.PrintRichText(QTextDocument());
    EXPECT_EQ(FPrinter.PageCount(), 1);
}

TEST_F(PrintLayout, PageRectangleReplacesTheMarginsOfTheBody)
{
    FPrinter.TextOptions().HeaderAlign = taLeftJustify;
    FPrinter.TextOptions().MarginLeft = 0.25;
    const int dpi = FPrinter.Printer().resolution();
    // Two inches in, three down, four inches wide and two and a half high.
    const QRect pageRect(2 * dpi, 3 * dpi, 4 * dpi, dpi * 5 / 2);
    layOut(numberedLinesRtf(40), pageRect);
    const std::vector<PdfPage> pages = printAll();
    ASSERT_GE(pages.size(), 3u);
    for (const PdfPage& page : pages) {
        for (const PdfWord& w : bodyWords(page)) {
            EXPECT_NEAR(w.box.left(), 2 * PointsPerInch, 0.5);
            EXPECT_GE(w.box.top(), 3 * PointsPerInch - 1);
            EXPECT_LE(w.box.bottom(), 5.5 * PointsPerInch + 1);
        }
        // The frame still follows the options.
        EXPECT_NEAR(page.word(QStringLiteral("HeaderText")).box.left(), 0.25 * PointsPerInch, 0.5);
        EXPECT_NEAR(page.word(QStringLiteral("HeaderText")).box.top(), 0.5 * PointsPerInch, 1.0);
    }
    EXPECT_EQ(bodyWords(pages[0]).front().text, QStringLiteral("Line001"));
}

TEST_F(PrintLayout, PagesAndStatusOfADocumentDrawnByItsOwner)
{
    FPrinter.BeginDoc();
    FPrinter.EndDoc();
    EXPECT_EQ(FPrinter.PageCount(), 0);

    FStatus.clear();
    FPrinter.BeginDoc();
    FPrinter.DrawAlignedText(FPrinter.PixelsPerInchY(), taLeftJustify, nullptr, QStringLiteral("Drawn"));
    FPrinter.NewPage();
    FPrinter.Canvas();
    FPrinter.NewPage(); // never drawn on: EndDoc drops it
    FPrinter.EndDoc();
    EXPECT_GT(FPrinter.PageCount(), 1);
    ASSERT_EQ(FStatus.size(), 4u);
    EXPECT_EQ(FStatus[0].text, QStringLiteral("Paginating page 1"));
    EXPECT_EQ(FStatus[2].text, QStringLiteral("Paginating page 3"));
    EXPECT_EQ(FStatus[2].page, 3);
    EXPECT_EQ(FStatus[3].text, QStringLiteral("Pagination Complete"));
    EXPECT_EQ(FStatus[3].page, -1);
    EXPECT_EQ(FStatus[3].type, stPaginationFinished);
    EXPECT_THROW(FPrinter.Pages(2), std::out_of_range);
}

TEST_F(PrintLayout, WithoutPrinterPagesAreUsLetterAtScreenResolution)
{
    FPrinter.Printer().setOutputFileName(QString());
    ASSERT_FALSE(FPrinter.hasPrinter());
    FPrinter.TextOptions().HeaderAlign = taLeftJustify;
    layOut(numberedLinesRtf(5));
    const int dpi = screenPictureDpiX();
    EXPECT_EQ(FPrinter.PixelsPerInchX(), dpi);
    EXPECT_EQ(FPrinter.PageWidth(), int(std::lround(8.5 * dpi)));
    EXPECT_EQ(FPrinter.PageHeight(), 11 * screenPictureDpiY());
    if (dpi == 96) {
        EXPECT_EQ(FPrinter.PageWidth(), 816);
        EXPECT_EQ(FPrinter.PageHeight(), 1056);
    }

    // Printed later on a real printer, the screen's page keeps its place on the sheet.
    FPrinter.Printer().setOutputFileName(pdfPath());
    const std::vector<PdfPage> pages = printAll();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].word(QStringLiteral("HeaderText")).box.left(), PointsPerInch, 1.0);
    EXPECT_NEAR(pages[0].word(QStringLiteral("Line001")).box.top(), PointsPerInch, 1.5);
}

TEST_F(PrintLayout, PrintDialogRangeAndCopies)
{
    layOut(numberedLinesRtf(200));
    ASSERT_GE(FPrinter.PageCount(), 4);
    const QString file = FDir.filePath(QStringLiteral("chosen.pdf"));
    FStatus.clear();
    answerNextPrintDialog({QString(), file, 2, 3, 2});
    EXPECT_TRUE(FPrinter.Print());
    EXPECT_EQ(lastPrintDialogOffer().minPage, 1);
    EXPECT_EQ(lastPrintDialogOffer().maxPage, FPrinter.PageCount());
    EXPECT_TRUE(lastPrintDialogOffer().rangeEnabled);
    EXPECT_TRUE(lastPrintDialogOffer().printers.contains(QStringLiteral("Print to File (PDF)")));

    // Both copies go into the one file: pages 2, 3, 2, 3.
    const std::vector<PdfPage> pages = readPdf(file);
    ASSERT_EQ(pages.size(), 4u);
    const QString numbers[] = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("3")};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(wordAfter(pages[i], QStringLiteral("Page")), numbers[i]);
    }
    QStringList texts;
    for (const StatusEvent& e : FStatus) {
        texts << e.text;
    }
    EXPECT_EQ(texts, QStringList({"Printing page 2", "Printing page 3", "Printing page 2", "Printing page 3",
                                  "Print Job Complete"}));

    QFile::remove(file);
    answerNextPrintDialog({QString(), file, 0, 0, 1, true});
    EXPECT_FALSE(FPrinter.Print());
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
