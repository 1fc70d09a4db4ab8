#include "ClipStore.h"

#include "AnsiCodePage.h"
#include "ClipDate.h"
#include "ClipListView.h"
#include "ClipPicture.h"
#include "RichEditBuffer.h"
#include "VaultFixture.h"

namespace {

class ClipStoreTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        open();
        FStore = std::make_unique<ClipStore>(db(), FEdit, FImage, FList, views.prompts, vault->switches(),
                                             [this] { return FNow; });
        FCat = addCategory(QStringLiteral("A"));
    }
    void appendClips() { vault->switches().set(Switch::AppendClips, true); }

    void putText(const QString& text)
    {
        FEdit.SetPlainText(false);
        FEdit.Clear();
        FEdit.SetText(text);
    }

    qint64 addText(const QString& text, const QString& notes = QString(), bool prompt = false)
    {
        putText(text);
        return FStore->AddClip(text, QString::number(text.size()), QStringLiteral("Win"), QStringLiteral("Text"),
                               QString(), QString::number(FCat), notes, prompt);
    }

    struct Row
    {
        QString name, date, type, notes;
        bool notesNull = true;
        qint64 size = 0;
    };
    Row row(qint64 id)
    {
        SqliteStatement s =
            sql().prepare(QStringLiteral("SELECT Name, Date, Type, Notes, Size FROM CLIPDATA WHERE ROWID = ?"));
        s.bindInt64(1, id).step();
        return Row{s.columnText(0), s.columnText(1),   s.columnText(2),
                   s.columnText(3), s.columnIsNull(3), s.columnInt64(4)};
    }
    QByteArray content(qint64 id)
    {
        QByteArray bytes;
        db().LoadClipBlob(bytes, id);
        return bytes;
    }
    static QString textOf(const QByteArray& bytes)
    {
        RichEditBuffer reader;
        reader.LoadFromStream(bytes);
        return reader.Text();
    }

    RichEditBuffer FEdit;
    ClipPicture FImage;
    FakeClipList& FList = views.list;
    QDateTime FNow{QDate(2026, 2, 3), QTime(9, 5, 7)};
    std::unique_ptr<ClipStore> FStore;
    qint64 FCat = 0;
};

TEST_F(ClipStoreTest, TextClipGetsRowDateAndRtfContent)
{
    const qint64 id = addText(QStringLiteral("hello"));
    const Row r = row(id);
    EXPECT_EQ(r.name, QStringLiteral("hello"));
    EXPECT_EQ(r.type, QStringLiteral("Text"));
    EXPECT_EQ(r.size, 5);
    EXPECT_EQ(r.date, ClipDate::format(FNow));
    EXPECT_TRUE(r.date.startsWith(QStringLiteral("02/03/2026 ")));
    EXPECT_TRUE(r.notesNull);
    EXPECT_TRUE(content(id).startsWith("{\\rtf"));
    EXPECT_EQ(textOf(content(id)), QStringLiteral("hello"));
}

TEST_F(ClipStoreTest, AppendModeAddsToTheNewestClip)
{
    const qint64 first = addText(QStringLiteral("old"));
    appendClips();
    for (const char* t : {"one", "two", "three"})
        EXPECT_EQ(addText(QString::fromLatin1(t)), first);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS")), 1);
    const QByteArray bytes = content(first);
    EXPECT_EQ(textOf(bytes), QStringLiteral("old\r\none\r\ntwo\r\nthree"));
    EXPECT_EQ(row(first).size, bytes.size());
    EXPECT_EQ(row(first).name, QStringLiteral("old"));

    // Rich text always gets its own row.
    putText(QStringLiteral("rich"));
    const qint64 rich = FStore->AddClip(QStringLiteral("rich"), QStringLiteral("4"), QStringLiteral("Win"),
                                        QStringLiteral("RTF"), QString(), QString::number(FCat), QString(), false);
    EXPECT_NE(rich, first);
}

TEST_F(ClipStoreTest, AppendModeNeverWritesTextIntoAPicture)
{
    FImage = ClipPicture::fromBitmap(QImage(4, 3, QImage::Format_RGB32));
    const qint64 picture =
        FStore->AddClip(QStringLiteral("Image 4 x 3"), QStringLiteral("10"), QStringLiteral("W"),
                        QStringLiteral("Bitmap"), QString(), QString::number(FCat), QString(), false);
    EXPECT_TRUE(content(picture).startsWith("BM"));
    appendClips();
    const qint64 text = addText(QStringLiteral("after"));
    EXPECT_NE(text, picture);
    EXPECT_TRUE(content(picture).startsWith("BM"));

    // An empty category: the text becomes a clip of its own.
    FCat = addCategory(QStringLiteral("Empty"));
    EXPECT_GT(addText(QStringLiteral("first")), text);
}

TEST_F(ClipStoreTest, PromptStoresTypedLinesOrNothing)
{
    views.prompts.FComments = {QStringLiteral("line 1\r\nline 2\r\n")};
    const qint64 ok = addText(QStringLiteral("a"), QStringLiteral("<b>html</b>"), true);
    EXPECT_EQ(row(ok).notes, QStringLiteral("line 1\r\nline 2\r\n"));

    const qint64 closed = addText(QStringLiteral("b"), QStringLiteral("<b>html</b>"), true);
    EXPECT_TRUE(row(closed).notesNull);
    EXPECT_EQ(views.prompts.FCommentPrompts, 2);

    const qint64 html = addText(QStringLiteral("c"), QStringLiteral("<b>html</b>"), false);
    EXPECT_EQ(row(html).notes, QStringLiteral("<b>html</b>"));
    EXPECT_EQ(views.prompts.FCommentPrompts, 2);
}

TEST_F(ClipStoreTest, NewClipTopsTheListOnlyWhenItsCategoryIsShown)
{
    addText(QStringLiteral("hidden"));
    EXPECT_TRUE(FList.FRows.empty());
    EXPECT_EQ(FList.FShows, 0);

    FList.FShown = FCat;
    putText(QStringLiteral("x"));
    const qint64 id = FStore->AddClip(QStringLiteral("  Name "), QStringLiteral("12"), QStringLiteral("Win"),
                                      QStringLiteral("Drop Files"), QStringLiteral("http://a"), QString::number(FCat),
                                      QString(), false);
    ASSERT_EQ(FList.FRows.size(), 1u);
    const ClipListItem& item = FList.FRows[0];
    EXPECT_EQ(item.caption, QStringLiteral("Name"));
    EXPECT_EQ(item.subItems,
              (QStringList{QStringLiteral("12"), ClipDate::displayText(FNow, QLocale()), QStringLiteral("Win"),
                           QStringLiteral("Drop Files"), QStringLiteral("http://a"), QString(), QString::number(id)}));
    EXPECT_EQ(item.imageIndex, 10);
    EXPECT_EQ(FList.FDeselects, 1);
    EXPECT_EQ(FList.FShows, 1);

    // An appended clip is shown again but gets no second row.
    appendClips();
    addText(QStringLiteral("more"));
    EXPECT_EQ(FList.FRows.size(), 1u);
    EXPECT_EQ(FList.FShows, 2);
}

TEST(ClipListImage, ByKindThenAddress)
{
    EXPECT_EQ(ClipListImageIndex(QStringLiteral("Text"), QString()), 8);
    EXPECT_EQ(ClipListImageIndex(QStringLiteral("RTF"), QStringLiteral("  ")), 8);
    EXPECT_EQ(ClipListImageIndex(QStringLiteral(" Bitmap "), QString()), 9);
    EXPECT_EQ(ClipListImageIndex(QStringLiteral("Drop Files"), QString()), 16);
    EXPECT_EQ(ClipListImageIndex(QStringLiteral("Metafile"), QString()), 17);
    EXPECT_EQ(ClipListImageIndex(QStringLiteral("Metafile"), QStringLiteral("http://x")), 10);
}

TEST_F(ClipStoreTest, FileListsInPlainModeKeepEveryCharacter)
{
    auto storeFiles = [&](const QString& files) {
        FEdit.Clear();
        FEdit.SetPlainText(true);
        FEdit.SetText(files);
        return FStore->AddClip(QStringLiteral("files"), QStringLiteral("0"), QStringLiteral("W"),
                               QStringLiteral("Drop Files"), QString(), QString::number(FCat), QString(), false);
    };
    // Names the code page holds keep the plain ANSI form older readers know.
    const qint64 ansi = storeFiles(QStringLiteral("/tmp/caf\u00e9.txt\r\n"));
    EXPECT_EQ(content(ansi), AnsiCodePage::fromUnicode(QStringLiteral("/tmp/caf\u00e9.txt\r\n")));

    const QString wide = QStringLiteral("/tmp/\u0416\u4e2d.txt\r\n/tmp/b.txt\r\n");
    const qint64 id = storeFiles(wide);
    EXPECT_TRUE(content(id).startsWith("{\\rtf"));
    EXPECT_TRUE(textOf(content(id)).startsWith(QStringLiteral("/tmp/\u0416\u4e2d.txt\r\n/tmp/b.txt")));
    EXPECT_TRUE(FEdit.PlainText());
}

} // namespace
