/*
 * These tests store clips through ClipStoreOperations over a ClipStore, and the store writes the
 * CLIPDATA row and the BLOBS content from the edit or picture it was given, unless the clip brings
 * its own content. The fixture fills FEdit or FImage before each AddClip, and a fixed clock keeps
 * dates predictable. The tests check the row fields and the RTF content, Append Clips joining text
 * into the newest clip, content rows replaced or deleted by their own rows only, and the comment
 * prompt. They also cover the list and status update, file lists in plain mode, waiting out
 * another connection's locks, rollback when a statement fails, a single write for large content,
 * and a full file system.
 */
#include "engine/store/ClipStore.h"

#include "BlobScans.h"
#include "LockHolder.h"
#include "VaultFixture.h"
#include "engine/EngineError.h"
#include "engine/categories/CategoryModel.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/TrashOperations.h"
#include "engine/store/ClipDate.h"
#include "engine/store/ClipPurge.h"
#include "engine/views/ClipListView.h"
#include "richtext/AnsiCodePage.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <map>
#include <sys/mount.h>
#include <unistd.h>

namespace {

class ClipStoreTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        open();
        // The clock lambda returns FNow, so every stored Date equals ClipDate::format(FNow).
        FStore = std::make_unique<ClipStore>(db(), FEdit, FImage, vault->switches(), [this] { return FNow; });
        FStoreOps = std::make_unique<ClipStoreOperations>(*FStore, FList, views.status, views.prompts);
        FCat = addCategory(QStringLiteral("A"));
    }
    // With this switch on, a later text clip is added to the newest clip of its category instead
    // of becoming a row of its own.
    void appendClips() { vault->switches().set(Switch::AppendClips, true); }

    // Clear comes before SetText, so the content is only this text, and rich mode makes it stored
    // as RTF.
    void putText(const QString& text)
    {
        FEdit.SetPlainText(false);
        FEdit.Clear();
        FEdit.SetText(text);
    }

    // Size is the character count, and the notes and the prompt flag are passed through. The
    // positional fields are Name, Size, Window, Type, URL, CatID, Notes and prompt.
    qint64 addText(const QString& text, const QString& notes = QString(), bool prompt = false)
    {
        putText(text);
        return FStoreOps->AddClip(
            {text, text.size(), QStringLiteral("Win"), QStringLiteral("Text"), QString(), FCat, notes, prompt});
    }

    struct Row
    {
        QString name, date, type, notes;
        // notesNull tells a NULL Notes apart from an empty one, which columnText alone cannot do.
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
    // The stored RTF is read back through a rich edit, so the comparisons are made on plain text.
    static QString textOf(const QByteArray& bytes)
    {
        RichEditBuffer reader;
        reader.LoadFromStream(bytes);
        return reader.Text();
    }

    // The store is built over this edit and picture, and the tests fill them before each store.
    RichEditBuffer FEdit;
    ClipPicture FImage;
    FakeClipList& FList = views.list;
    QDateTime FNow{QDate(2026, 2, 3), QTime(9, 5, 7)};
    std::unique_ptr<ClipStore> FStore;
    std::unique_ptr<ClipStoreOperations> FStoreOps;
    qint64 FCat = 0;
};

TEST_F(ClipStoreTest, TextClipGetsRowDateAndRtfContent)
{
    const qint64 id = addText(QStringLiteral("hello"));
    const Row r = row(id);
    EXPECT_EQ(r.name, QStringLiteral("hello"));
    EXPECT_EQ(r.type, QStringLiteral("Text"));
    // Size is the 5 characters of "hello".
    EXPECT_EQ(r.size, 5);
    EXPECT_EQ(r.date, ClipDate::format(FNow));
    EXPECT_TRUE(r.date.startsWith(QStringLiteral("02/03/2026 ")));
    EXPECT_TRUE(r.notesNull);
    // Even a plain text capture is stored as RTF.
    EXPECT_TRUE(content(id).startsWith("{\\rtf"));
    EXPECT_EQ(textOf(content(id)), QStringLiteral("hello"));
}

TEST_F(ClipStoreTest, AppendModeAddsToTheNewestClip)
{
    const qint64 first = addText(QStringLiteral("old"));
    appendClips();
    // Each text is appended to the first clip, so the returned id never changes.
    for (const char* t : {"one", "two", "three"})
        EXPECT_EQ(addText(QString::fromLatin1(t)), first);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS")), 1);
    const QByteArray bytes = content(first);
    // The appended texts are joined with CRLF, and Size follows the new RTF's byte count.
    EXPECT_EQ(textOf(bytes), QStringLiteral("old\r\none\r\ntwo\r\nthree"));
    EXPECT_EQ(row(first).size, bytes.size());
    EXPECT_EQ(row(first).name, QStringLiteral("old"));

    // Rich text always gets its own row.
    putText(QStringLiteral("rich"));
    // An RTF clip gets a row of its own even while Append Clips is on.
    const qint64 rich = FStoreOps->AddClip({.Name = QStringLiteral("rich"),
                                            .Size = 4,
                                            .Window = QStringLiteral("Win"),
                                            .Type = QStringLiteral("RTF"),
                                            .CatID = FCat});
    EXPECT_NE(rich, first);
}

// Append mode, a saved edit and every way of deleting clips for good replace or delete their content
// rows by the rows known, never reading the whole table, and leave every other clip's rows as they were.
TEST_F(ClipStoreTest, ContentRowsGoByTheirRowsAndNoOtherClipsBytesChange)
{
    const qint64 trash = vault->categories().FTrashCat.toLongLong();
    const qint64 doomed = addCategory(QStringLiteral("Doomed"));
    const qint64 limited = addCategory(QStringLiteral("Limited"), QStringLiteral("L00002"));
    // Each clip's text names its index and category, so no two contents are alike.
    const auto addTo = [&](qint64 category, int count) {
        std::vector<qint64> ids;
        for (int i = 0; i < count; ++i) {
            const QString text = QStringLiteral("clip %1 of %2").arg(i).arg(category);
            putText(text);
            ids.push_back(FStoreOps->AddClip({.Name = text,
                                              .Size = text.size(),
                                              .Window = QStringLiteral("Win"),
                                              .Type = QStringLiteral("Text"),
                                              .CatID = category}));
        }
        return ids;
    };
    const std::vector<qint64> inTrash = addTo(trash, 4);
    const std::vector<qint64> inDoomed = addTo(doomed, 3);
    const std::vector<qint64> inLimited = addTo(limited, 5);
    const std::vector<qint64> kept = addTo(FCat, 10);
    // Every content row: ROWID -> (ClipID, ITEM).
    using Rows = std::map<qint64, std::pair<qint64, QByteArray>>;
    const auto rows = [&] {
        Rows found;
        SqliteStatement s = sql().prepare(QStringLiteral("SELECT ROWID, ClipID, ITEM FROM BLOBS"));
        while (s.step() == StepResult::Row) {
            found[s.columnInt64(0)] = {s.columnInt64(1), s.columnBlob(2)};
        }
        return found;
    };
    const QByteArray edited("{\\rtf1\\ansi edited\\par}");
    CategoryModel& model = vault->categories();
    // The categories are loaded so the tree has a node for Delete Category to focus.
    model.LoadCategories();

    struct Case
    {
        const char* what;
        std::function<void()> run;
        std::vector<qint64> changed, gone;
    };
    // The cases run in order on one database, so Empty Trash finds the three Trash clips left by
    // the single delete. The purge is expected to remove the first three of the five clips in
    // Limited.
    const Case cases[] = {
        {"an Append mode copy",
         [&] {
             appendClips();
             addText(QStringLiteral("appended"));
             vault->switches().set(Switch::AppendClips, false);
         },
         {kept.back()},
         {}},
        {"saving an edited clip",
         [&] { FStore->ReplaceClipContent(kept[3], edited, QStringLiteral("RTF")); },
         {kept[3]},
         {}},
        {"a delete in the Trash",
         [&] {
             std::size_t done = 0;
             std::vector<qint64> deleted;
             FStore->deleteToTrash({inTrash[1]}, trash, true, done, deleted);
             EXPECT_EQ(deleted, std::vector<qint64>{inTrash[1]});
         },
         {},
         {inTrash[1]}},
        {"Empty Trash",
         [&] {
             views.prompts.FAnswers = {true};
             vault->trash().EmptyTrash1Click(QString::number(trash));
         },
         {},
         {inTrash[0], inTrash[2], inTrash[3]}},
        {"Delete Category",
         [&] {
             views.tree.forEachNode([&](CategoryNode* node) {
                 if (node->Tag() == doomed)
                     views.tree.setFocusedNode(node);
                 return node->Tag() != doomed;
             });
             views.prompts.FAnswers = {true};
             model.mnuDeleteClick();
         },
         {},
         inDoomed},
        {"a purge", [&] { PurgeClips(db()); }, {}, {inLimited[0], inLimited[1], inLimited[2]}},
    };
    ASSERT_FALSE(content(kept[0]).isEmpty()); // the first look-up of the session
    for (const Case& c : cases) {
        const Rows before = rows();
        // BlobScans counts the steps of any full scan of BLOBS while the case runs, and it must
        // stay at 0.
        BlobScans scans(sql().handle());
        c.run();
        EXPECT_EQ(scans.steps, 0) << c.what << ": the content table read whole";
        Rows expected = before;
        // The expected rows are those from before, without the rows of any clip that was changed
        // or is gone.
        std::erase_if(expected, [&](const auto& row) {
            const qint64 clip = row.second.first;
            return std::count(c.changed.begin(), c.changed.end(), clip) +
                   std::count(c.gone.begin(), c.gone.end(), clip);
        });
        Rows after = rows();
        // Each changed clip must have exactly one content row afterwards, a replacement rather
        // than an added row.
        for (const qint64 clip : c.changed) {
            const auto own =
                std::count_if(after.begin(), after.end(), [&](const auto& row) { return row.second.first == clip; });
            EXPECT_EQ(own, 1) << c.what << ": one content row for clip " << clip;
        }
        // The changed clips' rows are dropped, so the comparison covers only the clips that were
        // not touched.
        std::erase_if(after, [&](const auto& row) {
            return std::count(c.changed.begin(), c.changed.end(), row.second.first) > 0;
        });
        EXPECT_EQ(after, expected) << c.what << ": the clips' rows gone, every other clip's as it was";
    }
    // kept.back() is the newest clip in FCat, so the Append Clips case wrote into it.
    EXPECT_EQ(textOf(content(kept.back())), QStringLiteral("clip 9 of %1\r\nappended").arg(FCat));
    EXPECT_EQ(content(kept[3]), edited);
    // None of the deletions leaves a content row without its clip.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS WHERE ClipID NOT IN (SELECT ROWID FROM CLIPDATA)")), 0);
}

TEST_F(ClipStoreTest, ContentGivenIsStoredAsItIsAndGetsARowOfItsOwn)
{
    const qint64 first = addText(QStringLiteral("in the cache"));
    appendClips();
    putText(QStringLiteral("still in the cache"));
    const QByteArray given("{\\rtf1\\ansi given\\par}");
    // The given content bypasses the edit and is stored byte for byte, in a new row even while
    // Append Clips is on.
    const qint64 id = FStoreOps->AddClip({.Name = QStringLiteral("given"),
                                          .Size = given.size(),
                                          .Type = QStringLiteral("Text"),
                                          .CatID = FCat,
                                          .Content = given});
    EXPECT_NE(id, first) << "Append Clips adds the cache's text only";
    EXPECT_EQ(content(id), given);
    EXPECT_EQ(textOf(content(first)), QStringLiteral("in the cache"));
    EXPECT_EQ(row(id).size, given.size());
}

TEST_F(ClipStoreTest, AppendModeNeverWritesTextIntoAPicture)
{
    // The picture is stored as a bitmap, and its content begins with "BM".
    FImage = ClipPicture::fromBitmap(QImage(4, 3, QImage::Format_RGB32));
    const qint64 picture = FStoreOps->AddClip({.Name = QStringLiteral("Image 4 x 3"),
                                               .Size = 10,
                                               .Window = QStringLiteral("W"),
                                               .Type = QStringLiteral("Bitmap"),
                                               .CatID = FCat});
    EXPECT_TRUE(content(picture).startsWith("BM"));
    appendClips();
    // The newest clip is a picture, so the text becomes a row of its own, and the bitmap bytes
    // stay unchanged.
    const qint64 text = addText(QStringLiteral("after"));
    EXPECT_NE(text, picture);
    EXPECT_TRUE(content(picture).startsWith("BM"));

    // An empty category: the text becomes a clip of its own.
    FCat = addCategory(QStringLiteral("Empty"));
    // A new row gets a larger id than the clip added before it.
    EXPECT_GT(addText(QStringLiteral("first")), text);
}

TEST_F(ClipStoreTest, PromptStoresTypedLinesOrNothing)
{
    // Only one typed comment is queued. The second prompt finds none and so counts as closed: its
    // notes stay NULL, and the given notes are dropped.
    views.prompts.FComments = {QStringLiteral("line 1\r\nline 2\r\n")};
    const qint64 ok = addText(QStringLiteral("a"), QStringLiteral("<b>html</b>"), true);
    EXPECT_EQ(row(ok).notes, QStringLiteral("line 1\r\nline 2\r\n"));

    const qint64 closed = addText(QStringLiteral("b"), QStringLiteral("<b>html</b>"), true);
    EXPECT_TRUE(row(closed).notesNull);
    EXPECT_EQ(views.prompts.FCommentPrompts, 2);

    // Without the prompt, the notes are stored as given, and no prompt is shown.
    const qint64 html = addText(QStringLiteral("c"), QStringLiteral("<b>html</b>"), false);
    EXPECT_EQ(row(html).notes, QStringLiteral("<b>html</b>"));
    EXPECT_EQ(views.prompts.FCommentPrompts, 2);
}

TEST_F(ClipStoreTest, NewClipTopsTheListOnlyWhenItsCategoryIsShown)
{
    addText(QStringLiteral("hidden"));
    // FShown is not set, so no category is shown: no row is added and nothing is shown.
    EXPECT_TRUE(FList.FRows.isEmpty());
    EXPECT_EQ(FList.FShows, 0);

    FList.FShown = FCat;
    putText(QStringLiteral("x"));
    // The name is trimmed, the Size is taken as given, and the URL decides the list image.
    const qint64 id = FStoreOps->AddClip({QStringLiteral("  Name "), 12, QStringLiteral("Win"),
                                          QStringLiteral("Drop Files"), QStringLiteral("http://a"), FCat});
    ASSERT_EQ(FList.FRows.count(), 1);
    const ClipListItem item = FList.FRows.item(0);
    EXPECT_EQ(item.name, QStringLiteral("Name"));
    EXPECT_EQ(QStringList({item.size, item.date, item.window, item.type, item.url, item.hotkey}),
              (QStringList{QStringLiteral("12"), ClipDate::format(FNow), QStringLiteral("Win"),
                           QStringLiteral("Drop Files"), QStringLiteral("http://a"), QString()}));
    EXPECT_EQ(item.id, id);
    EXPECT_EQ(FList.FRows.imageIndex(0), 10);
    // The status count follows the new row.
    EXPECT_EQ(views.status.FPanels[2], QStringLiteral(" - 1 items     ")) << "the list's count follows the new row";
    EXPECT_EQ(FList.FDeselects, 1);
    EXPECT_EQ(FList.FShows, 1);

    // An appended clip is shown again but gets no second row.
    appendClips();
    // Appending shows the list again but adds no row.
    addText(QStringLiteral("more"));
    EXPECT_EQ(FList.FRows.count(), 1);
    EXPECT_EQ(FList.FShows, 2);
}

TEST(ClipListImage, ByKindThenAddress)
{
    // The type is trimmed and a blank URL counts as none, while a non-blank URL decides the index
    // whatever the kind is.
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
        // Plain mode means the file list is stored as text rather than RTF.
        FEdit.SetPlainText(true);
        FEdit.SetText(files);
        return FStoreOps->AddClip({.Name = QStringLiteral("files"),
                                   .Size = 0,
                                   .Window = QStringLiteral("W"),
                                   .Type = QStringLiteral("Drop Files"),
                                   .CatID = FCat});
    };
    // Names the code page holds keep the plain ANSI form older readers know.
    const qint64 ansi = storeFiles(QStringLiteral("/tmp/caf\u00e9.txt\r\n"));
    // Every character fits the code page, so the content is the ANSI bytes, not RTF.
    EXPECT_EQ(content(ansi), AnsiCodePage::fromUnicode(QStringLiteral("/tmp/caf\u00e9.txt\r\n")));

    const QString wide = QStringLiteral("/tmp/\u0416\u4e2d.txt\r\n/tmp/b.txt\r\n");
    const qint64 id = storeFiles(wide);
    // Characters outside the code page make the content RTF, so they survive, while the edit stays
    // in plain mode.
    EXPECT_TRUE(content(id).startsWith("{\\rtf"));
    EXPECT_TRUE(textOf(content(id)).startsWith(QStringLiteral("/tmp/\u0416\u4e2d.txt\r\n/tmp/b.txt")));
    EXPECT_TRUE(FEdit.PlainText());
}

// Another program holding a read transaction, then a write lock, while clips are stored: each clip
// waits for the lock to go and is then stored whole.
TEST_F(ClipStoreTest, AClipIsStoredOnceAnotherProgramsLockGoes)
{
    const QString path = ClipDatabase::databasePath(dataDir());
    for (const char* lock : {"BEGIN; SELECT count(*) FROM CLIPDATA", "BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        // Another connection takes the lock on the same database file and releases it after 300
        // ms.
        LockHolder other(path, lock, std::chrono::milliseconds(300));
        ASSERT_TRUE(other.held()) << lock;
        const qint64 id = addText(QString::fromLatin1(lock), QStringLiteral("<p>notes</p>"));
        // released() being true shows the store waited until the lock was gone.
        EXPECT_TRUE(other.released()) << lock << ": stored before the lock went";
        EXPECT_EQ(textOf(content(id)), QString::fromLatin1(lock));
        EXPECT_EQ(row(id).notes, QStringLiteral("<p>notes</p>"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), 3);
}

// Row, content and notes are one transaction: a failure at any statement after the first leaves
// neither a row without content nor a content row without its clip.
TEST_F(ClipStoreTest, AFailureBetweenTheStatementsOfAStoreLeavesNothingBehind)
{
    const qint64 kept = addText(QStringLiteral("kept"));
    struct Case
    {
        const char* failingAt;
        bool notes;
    };
    const Case cases[] = {{"AFTER INSERT ON BLOBS", false}, {"AFTER UPDATE OF Notes ON CLIPDATA", true}};
    for (const Case& c : cases) {
        // RAISE(ABORT) makes the statement named by the trigger fail, and the message "injected"
        // reaches the caller as an EngineError.
        sql().execute(QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                          .arg(QString::fromLatin1(c.failingAt)));
        try {
            addText(QStringLiteral("lost"), c.notes ? QStringLiteral("<b>notes</b>") : QString());
            // Reaching this line means the store did not throw.
            FAIL() << c.failingAt;
        } catch (const EngineError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("injected"));
        }
        // The failed store must leave no open transaction behind.
        EXPECT_FALSE(sql().inTransaction());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), 1) << c.failingAt;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS")), 1) << c.failingAt;
        sql().execute(QStringLiteral("DROP TRIGGER fail"));
    }
    const qint64 after = addText(QStringLiteral("after"), QStringLiteral("<b>notes</b>"));
    EXPECT_EQ(row(after).notes, QStringLiteral("<b>notes</b>"));
    EXPECT_EQ(textOf(content(kept)), QStringLiteral("kept"));

    // Appending: a failure at the new size keeps the old content, which was already replaced by then.
    appendClips();
    sql().execute(QStringLiteral(
        "CREATE TRIGGER fail AFTER UPDATE OF Size ON CLIPDATA BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    // The failing update of Size rolls back the content that was already replaced, so the old text
    // remains.
    EXPECT_THROW(addText(QStringLiteral("more")), EngineError);
    EXPECT_EQ(textOf(content(after)), QStringLiteral("after"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS")), 2);
    sql().execute(QStringLiteral("DROP TRIGGER fail"));
    // With the trigger gone, "more" is appended to the newest clip.
    EXPECT_EQ(addText(QStringLiteral("more")), after);
    EXPECT_EQ(textOf(content(after)), QStringLiteral("after\r\nmore"));
}

// A large clip grows the file by about its own size: its content is not written and then rewritten.
TEST_F(ClipStoreTest, ALargeClipIsWrittenOnce)
{
    addText(QStringLiteral("small"));
    const QString path = ClipDatabase::databasePath(dataDir());
    const qint64 before = QFileInfo(path).size();
    // 8 MiB of seeded random bytes are filled as size / 4 words of 32 bits.
    QByteArray bytes(8 << 20, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    FImage = ClipPicture::fromMetafile(bytes);
    const qint64 id = FStoreOps->AddClip({.Name = QStringLiteral("big"),
                                          .Size = bytes.size(),
                                          .Window = QStringLiteral("W"),
                                          .Type = QStringLiteral("Metafile"),
                                          .CatID = FCat});
    ASSERT_EQ(content(id), bytes);
    const qint64 growth = QFileInfo(path).size() - before;
    // The file may grow by less than 110% of the content's size.
    EXPECT_LT(growth, bytes.size() * 11 / 10) << "the file grew by " << growth << " bytes for " << bytes.size();
}

// Captures into a small file system until it is full: every clip listed has its content, the earlier
// clips stay intact, and nothing is left half written.
class ClipStoreFullDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mounting a tmpfs needs root, so without it the test is skipped rather than failed.
        if (geteuid() != 0) {
            GTEST_SKIP() << "mounting a small tmpfs needs root: the full file system case was not run";
        }
        ASSERT_TRUE(FDir.isValid());
        FMountPoint = FDir.filePath(QStringLiteral("small")).toLocal8Bit();
        ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(FMountPoint)));
        // A tmpfs of 2 MB fills up after a few dozen clips of 40 KB.
        if (mount("tmpfs", FMountPoint.constData(), "tmpfs", 0, "size=2m") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                         << "): the full file system case was not run";
        }
        FMounted = true;
    }
    void TearDown() override
    {
        if (FMounted) {
            // MNT_DETACH unmounts even while the file system is still in use.
            umount2(FMountPoint.constData(), MNT_DETACH);
        }
    }

    QTemporaryDir FDir;
    QByteArray FMountPoint;
    bool FMounted = false;
};

TEST_F(ClipStoreFullDiskTest, NoRowWithoutContentAndTheEarlierClipsIntact)
{
    const QString dataDir = QString::fromLocal8Bit(FMountPoint);
    std::vector<std::pair<qint64, QString>> stored;
    QStringList errors;
    {
        ClipDatabase db(dataDir);
        db.createSchema();
        RichEditBuffer edit;
        ClipPicture image;
        FakeViews views;
        Switches switches;
        ClipStore store(db, edit, image, switches);
        ClipStoreOperations storeOps(store, views.list, views.status, views.prompts);
        edit.SetPlainText(false);
        QRandomGenerator random(11);
        // The loop stops after 200 clips or 5 errors.
        for (int i = 0; i < 200 && errors.size() < 5; ++i) {
            // Clips of 40 KB, then, once the disk is full, a small one that may still find room.
            QString text = QStringLiteral("clip %1 ").arg(i);
            // After the first error, clips shrink to 100 characters to see whether a small one
            // still finds room.
            const int length = errors.isEmpty() ? 40000 : 100;
            for (int k = 0; k < length; ++k) {
                text += QChar(u'a' + random.bounded(26));
            }
            edit.Clear();
            edit.SetText(text);
            try {
                // An id is recorded only when AddClip returns, so clips that failed never appear
                // in stored.
                stored.emplace_back(storeOps.AddClip({.Name = text.left(200),
                                                      .Size = text.size(),
                                                      .Window = QStringLiteral("W"),
                                                      .Type = QStringLiteral("Text"),
                                                      .CatID = 1,
                                                      .Notes = QStringLiteral("<p>html</p>")}),
                                    text);
            } catch (const EngineError& e) {
                errors << e.message();
            }
        }
    }
    ASSERT_FALSE(errors.isEmpty()) << "the file system never filled up";
    ASSERT_GT(stored.size(), 10u);
    // The first error must be SQLite's message for a full disk.
    EXPECT_EQ(errors.value(0), QStringLiteral("database or disk is full")) << errors.join(u'|').toStdString();

    ClipDatabase db(dataDir);
    auto count = [&](const char* sqlText) {
        SqliteStatement s = db.FDb().prepare(QString::fromLatin1(sqlText));
        s.step();
        return s.columnInt64(0);
    };
    {
        SqliteStatement check = db.FDb().prepare(QStringLiteral("PRAGMA integrity_check"));
        check.step();
        EXPECT_EQ(check.columnText(0), QStringLiteral("ok"));
    }
    // Each row in CLIPDATA is one whose store succeeded.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA"), qint64(stored.size()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID NOT IN (SELECT ClipID FROM BLOBS)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS WHERE ClipID NOT IN (SELECT ROWID FROM CLIPDATA)"), 0);
    // Notes were given with every clip, so a NULL would mean a row was stored without its notes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE Notes IS NULL"), 0);
    // Each stored clip's content must read back as exactly the text that was written.
    for (const auto& [id, text] : stored) {
        QByteArray bytes;
        db.LoadClipBlob(bytes, id);
        RichEditBuffer reader;
        reader.LoadFromStream(bytes);
        EXPECT_EQ(reader.Text(), text) << "clip " << id;
    }
}

} // namespace
