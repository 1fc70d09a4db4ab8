#include "AtomTable.h"
#include "DropFiles.h"
#include "FakeClipboard.h"
#include "HtmlFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(AtomTable, NamesIdsAndReferences)
{
    AtomTable atoms;
    const quint16 a = atoms.addAtom(QStringLiteral("HPPrevClip"));
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(atoms.addAtom(QStringLiteral("hpprevclip")), a) << "same atom in any case";
    const quint16 b = atoms.addAtom(QStringLiteral("1A"));
    EXPECT_NE(b, a);
    EXPECT_EQ(atoms.addAtom(QStringLiteral("#123")), 123);
    EXPECT_EQ(atoms.addAtom(QString()), 0);
    EXPECT_EQ(atoms.addAtom(QString(256, u'x')), 0);

    EXPECT_TRUE(atoms.deleteAtom(a));
    EXPECT_EQ(atoms.findAtom(QStringLiteral("HPPrevClip")), a) << "one reference left";
    EXPECT_TRUE(atoms.deleteAtom(a));
    EXPECT_EQ(atoms.findAtom(QStringLiteral("HPPrevClip")), 0);
    EXPECT_FALSE(atoms.deleteAtom(a));
    EXPECT_EQ(atoms.addAtom(QStringLiteral("Other")), a) << "a freed id is used again";
    EXPECT_EQ(atoms.atomName(b), QStringLiteral("1A"));
}

TEST(DropFiles, BlockLayoutIsTheDropFilesStructure)
{
    const QStringList names{QStringLiteral("C:\\a.txt"), QStringLiteral(u"/tmp/\u00E9")};
    const QByteArray block = DropFiles::encode(names);
    const QByteArray header("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20);
    EXPECT_EQ(block.left(20), header);
    EXPECT_EQ(block.size(), 20 + (8 + 1 + 6 + 1 + 1) * 2);
    EXPECT_TRUE(block.endsWith(QByteArray(4, '\0')));
    EXPECT_EQ(DropFiles::decode(block), names);

    // Long paths stay whole.
    const QString longName = QStringLiteral("/tmp/") + QString(300, u'n');
    EXPECT_EQ(DropFiles::decode(DropFiles::encode({longName})), QStringList{longName});
    QByteArray ansi("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0a.txt\0b\0\0", 28);
    EXPECT_EQ(DropFiles::decode(ansi), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b")}));
    EXPECT_TRUE(DropFiles::decode(QByteArray("short")).isEmpty());
}

TEST(HtmlFormat, OffsetsCountUtf8Bytes)
{
    const QByteArray fragment = QStringLiteral(u"<i>\u00E9\u4E2D</i>").toUtf8();
    const QByteArray block = HtmlFormat::makeBlock(fragment, QStringLiteral("https://example.org/"));
    const auto value = [&](const char* name) {
        return block.mid(block.indexOf(name) + qstrlen(name) + 1, 10).toLongLong();
    };
    EXPECT_TRUE(block.contains("\r\nSourceURL:https://example.org/\r\n"));
    EXPECT_TRUE(block.mid(value("StartHTML")).startsWith("<html><body>"));
    EXPECT_EQ(block.mid(value("StartFragment"), value("EndFragment") - value("StartFragment")), fragment);
    EXPECT_EQ(value("EndHTML"), block.size());
    EXPECT_EQ(HtmlFormat::htmlOfBlock(block), block.mid(value("StartHTML")));

    const QByteArray marked("<html><body><!--StartFragment-->x<!--EndFragment--></body></html>");
    const QByteArray kept = HtmlFormat::makeBlock(marked, QString());
    EXPECT_FALSE(kept.contains("SourceURL"));
    EXPECT_EQ(HtmlFormat::htmlOfBlock(kept), marked);
    EXPECT_TRUE(HtmlFormat::htmlOfBlock("no header").isEmpty());
}

TEST(FakeClipboard, ViewerChainPassesEachChangeOn)
{
    FakeClipboard clipboard;
    clipboard.FListenerAvailable = false;
    EXPECT_FALSE(clipboard.addClipboardFormatListener([] {}));
    const WindowHandle other = clipboard.addOtherViewer();
    int draws = 0;
    WindowHandle removed = 0, newNext = 1;
    WindowHandle next = clipboard.setClipboardViewer([&] { ++draws; },
                                                     [&](WindowHandle r, WindowHandle n) { removed = r, newNext = n; });
    EXPECT_EQ(next, other);

    ClipboardContent content;
    content.text = QStringLiteral("t");
    clipboard.simulateCopy(content);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(clipboard.drawClipboardCount(other), 0) << "the program forwards it itself";
    clipboard.sendDrawClipboard(next);
    EXPECT_EQ(clipboard.drawClipboardCount(other), 1);

    clipboard.simulateViewerLeaves(other);
    EXPECT_EQ(removed, other);
    EXPECT_EQ(newNext, 0u);
}

TEST(FakeClipboard, RecordsWhatWasRead)
{
    FakeClipboard clipboard;
    ClipboardContent content;
    content.text = QStringLiteral("t");
    content.data.insert(clipboard.rtfFormat(), "{\\rtf1}");
    clipboard.setForeignContent(content);
    EXPECT_FALSE(clipboard.text().has_value()) << "closed";
    ASSERT_TRUE(clipboard.open());
    EXPECT_TRUE(clipboard.isFormatAvailable(CF_TEXT));
    EXPECT_EQ(clipboard.text(), QStringLiteral("t"));
    EXPECT_EQ(clipboard.FReads, QList<ClipboardFormat>{CF_UNICODETEXT});
    clipboard.FUnfetchable << clipboard.rtfFormat();
    EXPECT_TRUE(clipboard.isFormatAvailable(clipboard.rtfFormat()));
    EXPECT_FALSE(clipboard.data(clipboard.rtfFormat()).has_value());
}

} // namespace
