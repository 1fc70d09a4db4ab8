// The editor's document operations: the case commands and Reformat.
#include "Reformat.h"
#include "RichEditBuffer.h"
#include "TextCase.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

QString text(const QTextDocument& doc)
{
    return RichText::plainText(doc);
}

} // namespace

TEST(TextCase, OnlyTheAsciiLettersChange)
{
    struct Case
    {
        const char16_t* in;
        CaseChange change;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"hello WORLD", CaseChange::Mixed, u"Hello World"},
        {u"don't stop-me 2nd", CaseChange::Mixed, u"Don'T Stop-Me 2Nd"},
        {u"éclair", CaseChange::Mixed, u"éClair"}, // é ends no run of a-z: it is none of them
        {u"ÉCOLE straße Ωμέγα", CaseChange::Lower, u"École straße Ωμέγα"},
        {u"straße école ωμέγα", CaseChange::Upper, u"STRAßE éCOLE ωμέγα"},
        {u"AbÉc 1x", CaseChange::Toggle, u"aBÉC 1X"},
        {u"", CaseChange::Toggle, u""},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf16(c.in);
        const QString out = TextCase::changed(in, c.change);
        EXPECT_EQ(out, QString::fromUtf16(c.out)) << in.toStdString();
        EXPECT_EQ(out.size(), in.size());
    }
}

TEST(TextCase, SelectionChangesExactlyItsCharacters)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("abc DEF ghi"));
    QTextCursor cursor(&doc);
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    TextCase::ChangeCase(cursor, CaseChange::Toggle);
    EXPECT_EQ(text(doc), QStringLiteral("abC deF ghi"));
}

TEST(TextCase, WholeTextBecomesPlainTextInItsParagraphs)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Bold"), bold);
    cursor.insertBlock();
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("item ü"));
    QTextCursor none(&doc);
    TextCase::ChangeCase(none, CaseChange::Upper);
    EXPECT_EQ(text(doc), QStringLiteral("BOLD\r\nITEM ü"));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        EXPECT_EQ(b.textList(), nullptr) << "the clip's formatting goes";
        EXPECT_NE(b.charFormat().fontWeight(), QFont::Bold);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            EXPECT_NE(it.fragment().charFormat().fontWeight(), QFont::Bold);
        }
    }
    doc.undo();
    EXPECT_EQ(text(doc), QStringLiteral("Bold\r\nitem ü")) << "one undo step";
}

TEST(Reformat, BlankRunsShrinkAndIndentedLinesJoin)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a  b\n c", "a b c"},              // the example: one line, single blanks
        {"one two three", "one two three"}, // nothing to do
        {"  ab", "  ab"},                   // the first character is never looked at
        {"   ab", "  ab"},
        {"a     b", "a b"},
        {"a\n\n  b", "a\r\n b"}, // an indented line joins the empty one before it
        {"a \n b", "a  b"},      // the blank at the line's end was looked at before the join
        {"end  ", "end "},
        {"x\ty  \tz", "x\ty \tz"}, // tabs are no blanks
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        doc.setPlainText(QString::fromLatin1(c.in));
        Reformat::ReformatDocument(doc);
        EXPECT_EQ(text(doc), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(Reformat, KeepsFormattingAndIsOneUndoStep)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("plain  "));
    cursor.insertText(QStringLiteral("bold   word"), bold);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("  next"));
    EXPECT_EQ(Reformat::ReformatDocument(doc), 5);
    EXPECT_EQ(text(doc), QStringLiteral("plain bold word next"));
    const int at = int(text(doc).indexOf(u"word"));
    QTextCursor probe(&doc);
    probe.setPosition(at + 1);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    doc.undo();
    EXPECT_EQ(text(doc), QStringLiteral("plain  bold   word\r\n  next"));
}
