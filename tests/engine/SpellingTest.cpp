// The spell checker with the installed en_US Hunspell dictionary: the words it stops at, its
// suggestions, the user's own words across a restart, the words it leaves alone, and live marks.

#include "LiveSpelling.h"
#include "SpellCheckSession.h"
#include "SpellChecker.h"
#include "SpellWords.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

class SpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FChecker = makeChecker();
        if (!FChecker->hasDictionary()) {
            GTEST_SKIP() << "no en_US dictionary installed (scripts/setup installs hunspell-en-us)";
        }
    }
    std::unique_ptr<SpellChecker> makeChecker()
    {
        auto checker = std::make_unique<SpellChecker>(SpellChecker::systemDictionaryFolders(),
                                                      FDir.filePath(QStringLiteral("config/custom.dic")));
        checker->setOptions(SpellingOptions{});
        return checker;
    }
    // The words a whole check stops at, each answered with Ignore.
    QStringList stops(const QString& text)
    {
        QTextDocument doc;
        doc.setPlainText(text);
        SpellCheckSession session(*FChecker, doc, 0);
        QStringList words;
        for (bool more = session.next(); more; more = session.ignore()) {
            words << session.word();
        }
        return words;
    }

    QTemporaryDir FDir;
    std::unique_ptr<SpellChecker> FChecker;
};

} // namespace

TEST_F(SpellingTest, TheCheckStopsAtMisspelledWordsWithSuggestions)
{
    EXPECT_EQ(FChecker->dictionaryName(), QStringLiteral("en_US"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("I recieve teh mail.\nIt's definately here, don't worry."));
    SpellCheckSession session(*FChecker, doc, 14); // before "mail"
    ASSERT_TRUE(session.next());
    EXPECT_EQ(session.word(), QStringLiteral("recieve"));
    EXPECT_EQ(session.wordCursor().selectionStart(), 2);
    EXPECT_TRUE(session.suggestions().contains(QStringLiteral("receive")));
    ASSERT_TRUE(session.change(QStringLiteral("receive")));
    EXPECT_EQ(session.word(), QStringLiteral("teh"));
    EXPECT_TRUE(session.suggestions().contains(QStringLiteral("the")));
    ASSERT_TRUE(session.change(QStringLiteral("the very")));
    EXPECT_EQ(session.word(), QStringLiteral("definately"));
    EXPECT_TRUE(session.suggestions().contains(QStringLiteral("definitely")));
    EXPECT_FALSE(session.ignore());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("I receive the very mail.\nIt's definately here, don't worry."));
    EXPECT_EQ(doc.toPlainText().mid(session.caretPosition(), 4), QStringLiteral("mail"))
        << "the caret goes back where it was, past the changes before it";
}

TEST_F(SpellingTest, ChangeAllAndIgnoreAllCoverLaterOccurrences)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("wierd qwzx wierd\nqwzx wierd"));
    SpellCheckSession session(*FChecker, doc, 0);
    ASSERT_TRUE(session.next());
    ASSERT_TRUE(session.changeAll(QStringLiteral("weird")));
    EXPECT_EQ(session.word(), QStringLiteral("qwzx"));
    EXPECT_FALSE(session.ignoreAll());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("weird qwzx weird\nqwzx weird"));
    EXPECT_TRUE(stops(QStringLiteral("qwzx")).isEmpty()) << "ignored for the rest of the run";
}

TEST_F(SpellingTest, TheUsersWordsAreKeptAcrossARestart)
{
    ASSERT_EQ(stops(QStringLiteral("Snipvault saves clips")), QStringList{QStringLiteral("Snipvault")});
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Snipvault"));
    SpellCheckSession session(*FChecker, doc, 0);
    ASSERT_TRUE(session.next());
    QString error;
    EXPECT_FALSE(session.add(&error)) << "nothing more to check";
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    FChecker = makeChecker();
    EXPECT_TRUE(stops(QStringLiteral("Snipvault saves clips")).isEmpty());
    EXPECT_TRUE(FChecker->wordListPath().startsWith(FDir.path()));
}

TEST_F(SpellingTest, WordsInCapitalsWithDigitsAndAddressesAreLeftAloneWhenSet)
{
    const QString text = QStringLiteral("QWZX abc123 xyzzyq mail jdoe@exmaple.org or see http://www.exmaple.com/pagez "
                                        "and www.exmaple.net, 2024 and 3.14");
    EXPECT_EQ(stops(text), QStringList{QStringLiteral("xyzzyq")});

    SpellingOptions all;
    all.IgnoreUpperCase = false;
    all.IgnoreNumbers = false;
    all.IgnoreInternet = false;
    FChecker->setOptions(all);
    const QStringList found = stops(text);
    for (const char* w : {"QWZX", "abc123", "xyzzyq", "jdoe", "exmaple", "pagez"}) {
        EXPECT_TRUE(found.contains(QString::fromLatin1(w))) << w << " in " << found.join(u',').toStdString();
    }
    EXPECT_FALSE(found.contains(QStringLiteral("2024"))) << "numbers are no words";
}

TEST_F(SpellingTest, LiveCheckingMarksExactlyTheMisspelledWords)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Thiss is fine\n'quoted' wrng, Ünïcödé wörd\ndon't stopp"));
    doc.setModified(false);
    int changes = 0;
    QObject::connect(&doc, &QTextDocument::undoCommandAdded, &doc, [&] { ++changes; });
    LiveSpelling live(*FChecker);
    live.attach(&doc);
    live.rehighlight();
    EXPECT_EQ(changes, 0) << "marking changes nothing the editor reacts to";
    QList<QPair<int, int>> marked;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (const QTextLayout::FormatRange& r : b.layout()->formats()) {
            EXPECT_EQ(r.format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
            marked << qMakePair(b.position() + r.start, r.length);
        }
    }
    const QString text = doc.toPlainText();
    QStringList words;
    for (const auto& [start, length] : marked) {
        words << text.mid(start, length);
    }
    EXPECT_EQ(words, (QStringList{QStringLiteral("Thiss"), QStringLiteral("wrng"), QStringLiteral("Ünïcödé"),
                                  QStringLiteral("wörd"), QStringLiteral("stopp")}));
    EXPECT_FALSE(doc.isModified()) << "marks are no edits";

    // An added word loses its mark at once.
    ASSERT_TRUE(FChecker->addWord(QStringLiteral("wrng")));
    int marks = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        marks += int(b.layout()->formats().size());
    }
    EXPECT_EQ(marks, 4);
}

TEST_F(SpellingTest, AnUnknownDictionaryFallsBackToEnglish)
{
    SpellingOptions o;
    o.Dictionary = QStringLiteral("xx_NOPE");
    FChecker->setOptions(o);
    FChecker->waitUntilReady();
    EXPECT_EQ(FChecker->dictionaryName(), QStringLiteral("en_US"));
    bool listed = false;
    for (const DictionaryInfo& d : FChecker->installedDictionaries()) {
        listed = listed || d.name == u"en_US";
    }
    EXPECT_TRUE(listed);
}
