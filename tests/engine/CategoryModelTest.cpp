// Building the category tree, its cache in CATS, and New, Rename, Delete and Set as Default.

#include "engine/categories/CategoryModel.h"

#include "LockHolder.h"
#include "VaultFixture.h"
#include "engine/EngineError.h"
#include "engine/categories/MemoryCategoryTree.h"
#include "engine/categories/TreeItemStream.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/TrashOperations.h"
#include "engine/store/ClipStore.h"

#include <functional>

namespace {

struct Row
{
    qint64 rowId;
    qint64 parentId;
    QString name;
};

// Fixture that opens a vault before each test and keeps two non-owning pointers, to the vault's
// category model and to the in-memory tree the views show. Tests call openDatabase again to model
// a later start, and it re-reads both pointers after each open() so they are never left pointing
// into the previous vault.
class CategoryModelTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        openDatabase();
    }

    void openDatabase()
    {
        open();
        model = &vault->categories();
        tree = &views.tree;
    }

    // Counts clips by the welcome clip's title. Tests use it to prove the welcome clip is stored
    // only once, however often the tree is rebuilt.
    qint64 welcomeClips()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE Name = 'Welcome to Snipvault'"));
    }

    // Writes a category row straight into the table, bypassing the model, so the cache and the
    // tree learn nothing of it. Its purge options string is the same one GetPurgeOptions returns
    // for a category made with New.
    void insertCategory(qint64 parent, const QString& name)
    {
        sql()
            .prepare(QStringLiteral("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (?, ?, 'N00000')"))
            .bindInt64(1, parent)
            .bindText(2, name)
            .step();
    }

    // There is no ORDER BY, so the result comes back in table scan order. Tests that index it by
    // position, such as rows()[1] for the default, take that order to follow ROWID.
    std::vector<Row> rows()
    {
        std::vector<Row> result;
        SqliteStatement s = sql().prepare(QStringLiteral("SELECT ROWID, ParentID, CatName FROM CATEGORIES"));
        while (s.step() == StepResult::Row) {
            result.push_back({s.columnInt64(0), s.columnInt64(1), s.columnText(2)});
        }
        return result;
    }

    // Text, tag, image and columns of every node in tree order, with its depth.
    QStringList outline(const CategoryTree& t)
    {
        QStringList lines;
        // Depth is found by walking parents up to null, so a top-level node has depth 0. Each
        // level adds two spaces: Reports, under Work under the root, prints as "    Reports tag=4
        // img=0 cols=4,3".
        t.forEachNode([&](CategoryNode* node) {
            int depth = 0;
            for (CategoryNode* p = node->parentNode(); p; p = p->parentNode()) {
                ++depth;
            }
            // The two-argument arg fills %1 with the indent and %2 with the text in one pass. The
            // columns are joined with a comma; in every expected outline they hold the category's
            // own id and then its parent's id.
            lines << QStringLiteral("%1%2 tag=%3 img=%4 cols=%5")
                         .arg(QString(depth * 2, QLatin1Char(' ')), node->Text())
                         .arg(node->Tag())
                         .arg(node->ImageIndex())
                         .arg(node->ColumnText().join(QLatin1Char(',')));
            return true;
        });
        return lines;
    }

    CategoryNode* nodeByText(const QString& text)
    {
        CategoryNode* found = nullptr;
        // found is overwritten on each match. With duplicate texts the last match visited is
        // returned, and nullptr is returned when no node matches.
        tree->forEachNode([&](CategoryNode* node) {
            if (node->Text() == text) {
                found = node;
            }
            return true;
        });
        return found;
    }

    QStringList cachedOutline()
    {
        // Loads the CATS blob into a fresh tree that is separate from the view, so a comparison
        // checks what was saved and not what is on screen. EXPECT rather than ASSERT lets the
        // caller still compare whatever outline comes back.
        MemoryCategoryTree cached;
        EXPECT_EQ(model->cache().LoadCategoryTree(cached), CategoryTreeCache::LoadResult::Loaded);
        return outline(cached);
    }

    // Both pointers are set only by openDatabase. They stay valid until the next open() replaces
    // the vault.
    CategoryModel* model = nullptr;
    MemoryCategoryTree* tree = nullptr;
};

// Outline of a fresh database. The root has tag 0 and image 15, the default has ROWID 2 and image
// 2, and the Trash has ROWID 1 and image 3. The default is listed before the Trash even though its
// ROWID is higher, and top-level rows show parent 0 in their second column.
const QStringList kNewDatabaseOutline = {
    QStringLiteral("Snipvault tag=0 img=15 cols=0,0"),
    QStringLiteral("  Snipvault tag=2 img=2 cols=2,0"),
    QStringLiteral("  Trash tag=1 img=3 cols=1,0"),
};

// On a first start the model must create the Trash row first (ROWID 1) and then the default (ROWID
// 2). It stores both ids as settings and on the model, writes exactly one cache row, and stores
// one welcome clip in the default category.
TEST_F(CategoryModelTest, NewDatabaseGetsTrashDefaultCacheAndWelcomeClip)
{
    model->LoadCategories();

    EXPECT_EQ(outline(*tree), kNewDatabaseOutline);
    EXPECT_EQ(db().GetSetting(QStringLiteral("TrashCat40")), QStringLiteral("1"));
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("2"));
    EXPECT_EQ(model->FDefaultCat, QStringLiteral("2"));
    EXPECT_EQ(model->FTrashCat, QStringLiteral("1"));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0].name, QStringLiteral("Trash"));
    EXPECT_EQ(rows()[1].name, QStringLiteral("Snipvault"));
    EXPECT_EQ(tree->sortMode(), TreeSortMode::smAddClick);
    EXPECT_EQ(tree->focusedNode(), nullptr);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CATS")), 1);
    EXPECT_EQ(cachedOutline(), kNewDatabaseOutline);

    ASSERT_EQ(welcomeClips(), 1);
    // Checks the stored clip column by column: it sits in category 2, its URL is empty, its notes
    // are NULL, and its Size equals the length of the content blob loaded by the clip's ROWID.
    SqliteStatement row =
        sql().prepare(QStringLiteral("SELECT ROWID, Name, Window, Type, CatID, URL, Notes, Size FROM CLIPDATA"));
    ASSERT_EQ(row.step(), StepResult::Row);
    EXPECT_EQ(row.columnText(1), QStringLiteral("Welcome to Snipvault"));
    EXPECT_EQ(row.columnText(2), QStringLiteral("Snipvault"));
    EXPECT_EQ(row.columnText(3), QStringLiteral("Text"));
    EXPECT_EQ(row.columnInt64(4), 2);
    EXPECT_TRUE(row.columnText(5).isEmpty());
    EXPECT_TRUE(row.columnIsNull(6)) << "no notes";
    QByteArray content;
    db().LoadClipBlob(content, row.columnInt64(0));
    EXPECT_EQ(row.columnInt64(7), content.size());
    EXPECT_TRUE(content.startsWith("{\\rtf1")) << "the document text is stored as it is";
    // The content is compared by substrings rather than byte for byte, so only the structure and
    // the key phrases are fixed here.
    for (const char* needed : {"Times New Roman", "\\paperw11906", "heading 1", "heading 2", "Overview", "\\info",
                               "Internet Clips", "{\\cf2 Snipvault} 4.0", "{\\i\\cf13 clip}", "{\\b web browser}"}) {
        EXPECT_TRUE(content.contains(needed)) << needed;
    }
    EXPECT_EQ(views.prompts.FCommentPrompts, 0);
    EXPECT_FALSE(model->RebuildCategories);
}

TEST_F(CategoryModelTest, SecondStartLoadsTheCacheAndKeepsExpandedState)
{
    // The root is expanded before saving so that a restored expanded flag can prove the second
    // start read the cache. The row inserted afterwards must be missing from the reloaded outline
    // for the same reason.
    model->LoadCategories();
    tree->topLevelNode(0)->setExpanded(true);
    model->SaveCategoryTree();
    // A category row the cache does not know shows that the second start reads the cache, not the table.
    insertCategory(0, QStringLiteral("Only in table"));

    openDatabase();
    model->LoadCategories();
    EXPECT_EQ(outline(*tree), kNewDatabaseOutline);
    EXPECT_TRUE(tree->topLevelNode(0)->Expanded());
    EXPECT_EQ(welcomeClips(), 1) << "only the first start stores it";
}

TEST_F(CategoryModelTest, StaleDefaultRebuildsFromTheTableInRowIdOrder)
{
    // The ROWIDs are chosen to test ordering. Row 2 points at a parent with a later ROWID, and row
    // 5 points at the Trash, whose node is built last.
    insertCategory(0, QStringLiteral("Trash"));       // 1
    insertCategory(4, QStringLiteral("Later child")); // 2: parent has a higher ROWID
    insertCategory(0, QStringLiteral("Work"));        // 3
    insertCategory(3, QStringLiteral("Reports"));     // 4
    insertCategory(1, QStringLiteral("In Trash"));    // 5: parent is the Trash, which has no node yet
    db().SetSetting(QStringLiteral("TrashCat40"), QStringLiteral("1"));
    // A default id that matches no row, together with a junk CATS blob, forces a rebuild from the
    // table instead of a cache load.
    db().SetSetting(QStringLiteral("DefCat40"), QStringLiteral("99"));
    db().FBlobDb().prepare(QStringLiteral("INSERT INTO CATS (data) VALUES (?)")).bindBlob(1, "junk").step();

    model->LoadCategories();

    // Rows are added in ROWID order. A row whose parent has no node yet lands directly under the
    // root but keeps its real parent id in the second column, as "Later child" (2,4) and "In
    // Trash" (5,1) show. Reports finds Work, which already has a node, and nests under it. The
    // Trash is appended last.
    EXPECT_EQ(outline(*tree), QStringList({
                                  QStringLiteral("Snipvault tag=0 img=15 cols=0,0"),
                                  QStringLiteral("  Later child tag=2 img=2 cols=2,4"),
                                  QStringLiteral("  Work tag=3 img=0 cols=3,0"),
                                  QStringLiteral("    Reports tag=4 img=0 cols=4,3"),
                                  QStringLiteral("  In Trash tag=5 img=0 cols=5,1"),
                                  QStringLiteral("  Trash tag=1 img=3 cols=1,0"),
                              }));
    // The stale default 99 is replaced by ROWID 2 in this case, and that row gets image 2 in the
    // outline above.
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("2"));
    EXPECT_EQ(rows().size(), 5u) << "no Trash or Snipvault row is added when both exist";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CATS")), 1);
    EXPECT_EQ(cachedOutline(), outline(*tree));
    EXPECT_EQ(welcomeClips(), 1) << "the list shown after the rebuild is empty";
}

TEST_F(CategoryModelTest, StaleDefaultWithOneRowGetsANewSnipvaultDefault)
{
    // With only the Trash row present and a default of 7 that matches no row, a new default row is
    // created. The result is the same outline and default id 2 that a fresh database gets.
    insertCategory(0, QStringLiteral("Trash"));
    db().SetSetting(QStringLiteral("TrashCat40"), QStringLiteral("1"));
    db().SetSetting(QStringLiteral("DefCat40"), QStringLiteral("7"));
    model->LoadCategories();
    EXPECT_EQ(outline(*tree), kNewDatabaseOutline);
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("2"));
}

TEST_F(CategoryModelTest, DamagedOrMissingCacheRebuildsWithoutWelcomeClip)
{
    model->LoadCategories();
    // Called with nothing focused, it must neither change the default nor fail. It runs before the
    // good blob is captured, so the blob holds the untouched fresh tree.
    model->mnuDefaultClick(); // nothing focused: no effect
    const QByteArray good = [&] {
        SqliteStatement s = sql().prepare(QStringLiteral("SELECT DATA FROM CATS"));
        s.step();
        return s.columnBlob(0);
    }();

    struct Case
    {
        const char* name;
        // nullopt means no CATS row is written at all, which is a different case from a row
        // holding an empty blob.
        std::optional<QByteArray> blob;
    };
    QByteArray badString = good;
    // The replacement keeps the blob's length and changes only the four bytes at offset 4. Only
    // the count's meaning changes, not the blob's size.
    badString.replace(4, 4, QByteArray("\xfe\xff\xff\xff", 4)); // the root's text count turns negative
    const std::vector<Case> cases = {
        {"cut short", good.left(good.size() - 3)},
        {"negative string count", badString},
        {"empty blob", QByteArray()},
        {"no row", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty CATS table and reopens the vault, so the load sees only
        // this case's blob. Every case must rebuild from the table, rewrite the cache, and add
        // neither a welcome clip nor category rows.
        sql().execute(QStringLiteral("DELETE FROM CATS"));
        if (c.blob) {
            db().FBlobDb().prepare(QStringLiteral("INSERT INTO CATS (data) VALUES (?)")).bindBlob(1, *c.blob).step();
        }
        openDatabase();
        EXPECT_NO_THROW(model->LoadCategories());
        EXPECT_EQ(outline(*tree), kNewDatabaseOutline);
        EXPECT_EQ(cachedOutline(), kNewDatabaseOutline) << "the rebuilt tree replaces the damaged cache";
        EXPECT_EQ(welcomeClips(), 1) << "no second welcome clip";
        EXPECT_EQ(rows().size(), 2u);
    }
}

TEST_F(CategoryModelTest, NewCategoryGoesUnderTheFocusedNodeOrTheTopNode)
{
    model->LoadCategories();

    // Prompt answers are consumed in order. The empty QString plays the part of a cancelled
    // prompt.
    views.prompts.FNames = {QStringLiteral("Ideas"), QStringLiteral("Old stuff"), QString()};
    model->mnuCategoryClick(); // nothing focused: under the top node, which becomes focused
    EXPECT_EQ(tree->focusedNode(), tree->topLevelNode(0));
    tree->setFocusedNode(nodeByText(QStringLiteral("Trash")));
    model->mnuCategoryClick(); // a sub-category of the Trash
    model->mnuCategoryClick(); // cancelled
    // Each New prompt starts blank: no starting text is offered.
    EXPECT_EQ(views.prompts.FNameStarts, QStringList({QString(), QString(), QString()}));

    // Ideas gets ROWID 3 and Old stuff gets ROWID 4 with parent 1, the Trash. Ideas is appended
    // after the Trash, so new nodes go after existing siblings.
    const QStringList expected = {
        QStringLiteral("Snipvault tag=0 img=15 cols=0,0"), QStringLiteral("  Snipvault tag=2 img=2 cols=2,0"),
        QStringLiteral("  Trash tag=1 img=3 cols=1,0"),    QStringLiteral("    Old stuff tag=4 img=0 cols=4,1"),
        QStringLiteral("  Ideas tag=3 img=0 cols=3,0"),
    };
    EXPECT_EQ(outline(*tree), expected);
    EXPECT_EQ(cachedOutline(), expected);
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[2].name, QStringLiteral("Ideas"));
    EXPECT_EQ(rows()[3].parentId, 1);
    // A category made with New gets the same purge options string that insertCategory writes.
    EXPECT_EQ(model->GetPurgeOptions(QStringLiteral("4")), QStringLiteral("N00000"));
    // The pending name is cleared once the category is stored.
    EXPECT_TRUE(model->FNewCatName.isEmpty());
}

TEST_F(CategoryModelTest, RenameChangesNodeRowAndCacheButNotTopOrTrash)
{
    model->LoadCategories();
    // The second answer must stay unused, because the root and the Trash are refused before any
    // prompt is shown.
    views.prompts.FNames = {QStringLiteral("Ünïcode name"), QStringLiteral("never asked")};

    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuRenameClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Trash")));
    model->mnuRenameClick();
    EXPECT_TRUE(views.prompts.FNameStarts.isEmpty());

    // The default category can be renamed. Its current name is the prompt's starting text, and the
    // new name reaches the node, the row and the cache.
    tree->setFocusedNode(tree->topLevelNode(0)->child(0));
    model->mnuRenameClick();
    EXPECT_EQ(views.prompts.FNameStarts, QStringList({QStringLiteral("Snipvault")}));
    EXPECT_EQ(tree->topLevelNode(0)->child(0)->Text(), QStringLiteral("Ünïcode name"));
    EXPECT_EQ(rows()[1].name, QStringLiteral("Ünïcode name"));
    EXPECT_EQ(cachedOutline()[1], QStringLiteral("  Ünïcode name tag=2 img=2 cols=2,0"));

    // With no answers left the prompt acts as cancelled, and the row keeps its name.
    views.prompts.FNames.clear();
    model->mnuRenameClick(); // cancelled: unchanged
    EXPECT_EQ(rows()[1].name, QStringLiteral("Ünïcode name"));

    // An empty new name given for category 2 must leave the row unchanged.
    model->RenameCategoryRow(QString(), QStringLiteral("2"));
    EXPECT_EQ(rows()[1].name, QStringLiteral("Ünïcode name"));
}

TEST_F(CategoryModelTest, DeleteRefusesDefaultTrashAndTopAndAsksOnlyWithClips)
{
    model->LoadCategories();
    // Builds Parent (ROWID 3) under the root, Child (4) under Parent, and Empty (5) under the
    // root. Messages and the cleared-list counter are then reset so that only the deletes are
    // measured.
    views.prompts.FNames = {QStringLiteral("Parent"), QStringLiteral("Child"), QStringLiteral("Empty")};
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Parent")));
    model->mnuCategoryClick();
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    views.prompts.FMessages.clear();
    views.list.FCleared = 0;

    // The root and the Trash are refused silently. The default is refused with an info message.
    model->mnuDeleteClick(); // top node
    tree->setFocusedNode(nodeByText(QStringLiteral("Trash")));
    model->mnuDeleteClick();
    EXPECT_TRUE(views.prompts.FMessages.isEmpty());
    tree->setFocusedNode(tree->topLevelNode(0)->child(0));
    model->mnuDeleteClick();
    EXPECT_EQ(views.prompts.FMessages, QStringList({QStringLiteral("info:") + CategoryTexts::DeleteDefault}));
    // Six nodes remain: the root, the default, the Trash, Parent, Child and Empty.
    EXPECT_EQ(tree->nodeCount(), 6);

    // No clips in the list: nothing asked.
    views.prompts.FMessages.clear();
    tree->setFocusedNode(nodeByText(QStringLiteral("Empty")));
    vault->LoadClipList();
    model->mnuDeleteClick();
    EXPECT_TRUE(views.prompts.FMessages.isEmpty());
    EXPECT_EQ(nodeByText(QStringLiteral("Empty")), nullptr);

    // Clips in the list: No keeps everything, Yes removes clips, contents and the node with its children.
    vault->storeOps().AddTextClip(
        QStringLiteral("x"), {.Name = QStringLiteral("clip"), .Size = 1, .Type = QStringLiteral("Text"), .CatID = 3});
    tree->setFocusedNode(nodeByText(QStringLiteral("Parent")));
    vault->LoadClipList();
    views.prompts.FAnswers = {false};
    model->mnuDeleteClick();
    EXPECT_EQ(views.prompts.FMessages, QStringList({QStringLiteral("warning:") + CategoryTexts::DeleteWarning}));
    EXPECT_NE(nodeByText(QStringLiteral("Parent")), nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID = 3")), 1);

    views.prompts.FAnswers = {true};
    model->mnuDeleteClick();
    EXPECT_EQ(nodeByText(QStringLiteral("Parent")), nullptr);
    EXPECT_EQ(nodeByText(QStringLiteral("Child")), nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID = 3")), 0);
    // No content row may outlive its clip. The list is cleared twice in this test, and the rows
    // left match a fresh database.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS WHERE ClipID NOT IN (SELECT ROWID FROM CLIPDATA)")), 0);
    EXPECT_EQ(views.list.FCleared, 2);
    EXPECT_EQ(cachedOutline(), kNewDatabaseOutline);
    EXPECT_EQ(rows().size(), 2u) << "the rows of the deleted categories go with their nodes";
}

// The clips below a deleted category go with the category's own: the question comes even when its
// own list is empty, and after a rebuild from the table every clip sits under a node.
TEST_F(CategoryModelTest, DeleteTakesTheClipsAndRowsOfTheWholeSubtree)
{
    model->LoadCategories();
    // Builds Parent, Child under Parent, Grandchild under Child, and Other under the root. Two
    // clips go into Grandchild and one into Other, which must survive.
    views.prompts.FNames = {QStringLiteral("Parent"), QStringLiteral("Child"), QStringLiteral("Grandchild"),
                            QStringLiteral("Other")};
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Parent")));
    model->mnuCategoryClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Child")));
    model->mnuCategoryClick();
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    const qint64 grandchild = nodeByText(QStringLiteral("Grandchild"))->Tag();
    const qint64 other = nodeByText(QStringLiteral("Other"))->Tag();
    addClipRow(grandchild, QString());
    addClipRow(grandchild, QString());
    const qint64 kept = addClipRow(other, QString());
    // Packs both counts into one number as clips*100 + blobs, assuming fewer than 100 content
    // rows. Removing two clips and their two contents lowers it by 202.
    const auto clipsAndContents = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")) * 100 +
               count(QStringLiteral("SELECT COUNT(*) FROM BLOBS"));
    };
    tree->setFocusedNode(nodeByText(QStringLiteral("Parent")));
    vault->LoadClipList();
    // Parent's own list is empty, yet the warning must still appear because clips sit lower in its
    // subtree.
    ASSERT_EQ(views.list.clipListCount(), 0) << "the category's own list is empty";
    const qint64 before = clipsAndContents();
    views.prompts.FMessages.clear();

    views.prompts.FAnswers = {false};
    model->mnuDeleteClick();
    EXPECT_EQ(views.prompts.FMessages, QStringList({QStringLiteral("warning:") + CategoryTexts::DeleteWarning}));
    EXPECT_NE(nodeByText(QStringLiteral("Grandchild")), nullptr);
    EXPECT_EQ(clipsAndContents(), before);
    EXPECT_EQ(rows().size(), 6u);

    views.prompts.FAnswers = {true};
    model->mnuDeleteClick();
    for (const char* name : {"Parent", "Child", "Grandchild"}) {
        EXPECT_EQ(nodeByText(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(clipsAndContents(), before - 202) << "the two clips below went with their contents";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID = %1").arg(kept)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS WHERE ClipID NOT IN (SELECT ROWID FROM CLIPDATA)")), 0);
    QStringList names;
    for (const Row& row : rows()) {
        names << row.name;
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("Trash"), QStringLiteral("Snipvault"), QStringLiteral("Other")}));

    // A later rebuild from the table (a stale default) lists no category that was deleted, and every
    // clip's category has a node.
    db().SetSetting(QStringLiteral("DefCat40"), QStringLiteral("999"));
    openDatabase();
    model->LoadCategories();
    EXPECT_EQ(nodeByText(QStringLiteral("Parent")), nullptr);
    SqliteStatement catIds = sql().prepare(QStringLiteral("SELECT DISTINCT CatID FROM CLIPDATA"));
    while (catIds.step() == StepResult::Row) {
        EXPECT_NE(tree->findByColumn0(QString::number(catIds.columnInt64(0))), nullptr) << catIds.columnInt64(0);
    }
}

// Empty Trash and Delete Category are all or nothing: a failure between their statements (a fault
// injected after the contents went, or another program reading for longer than the wait) leaves every
// row and every node as it was, and the error reaches the user.
TEST_F(CategoryModelTest, EmptyTrashAndDeleteCategoryLeaveAllOrNothing)
{
    model->LoadCategories();
    views.prompts.FNames = {QStringLiteral("Parent"), QStringLiteral("Child")};
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Parent")));
    model->mnuCategoryClick();
    // Two clips go into the Trash and one each into Parent and Child, so both commands have rows
    // to delete.
    const qint64 trash = model->FTrashCat.toLongLong();
    for (const qint64 cat :
         {trash, trash, nodeByText(QStringLiteral("Parent"))->Tag(), nodeByText(QStringLiteral("Child"))->Tag()}) {
        addClipRow(cat, QString());
    }
    // Snapshots all three tables as "a|b|c" lines, so any row changed, added or removed breaks the
    // equality.
    const auto dump = [&] {
        QStringList lines;
        for (const char* sqlText :
             {"SELECT ROWID, ParentID, CatName FROM CATEGORIES", "SELECT ROWID, CatID, Name FROM CLIPDATA",
              "SELECT ROWID, ClipID, ITEM FROM BLOBS"}) {
            SqliteStatement s = sql().prepare(QString::fromLatin1(sqlText));
            while (s.step() == StepResult::Row) {
                lines << s.columnText(0) + u'|' + s.columnText(1) + u'|' + s.columnText(2);
            }
        }
        return lines;
    };
    const QStringList before = dump();
    const QStringList outlineBefore = outline(*tree);
    // The 100 ms wait is far shorter than the 1500 ms the other connection holds its read, so a
    // locked database fails quickly with "database is locked".
    db().setBusyTimeout(100);
    const QString path = ClipDatabase::databasePath(dataDir());

    struct Fault
    {
        const char* what;
        QString message;
        std::function<std::unique_ptr<LockHolder>()> begin;
    };
    const Fault faults[] = {
        {"a fault between the statements", QStringLiteral("injected fault"),
         [&] {
             // A temp trigger that aborts any CLIPDATA delete with a known message. It is dropped
             // after each run.
             sql().execute(QStringLiteral("CREATE TEMP TRIGGER fault BEFORE DELETE ON CLIPDATA "
                                          "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
             return std::unique_ptr<LockHolder>();
         }},
        {"another program reading", QStringLiteral("database is locked"),
         [&] {
             // Opens a second connection on the same file and holds a read transaction. Its
             // lifetime is the unique_ptr's, so reset() releases the read.
             return std::make_unique<LockHolder>(path, "BEGIN; SELECT count(*) FROM CLIPDATA",
                                                 std::chrono::milliseconds(1500));
         }},
    };
    struct Run
    {
        const char* what;
        std::function<void()> command;
    };
    const Run commands[] = {
        {"Empty Trash", [&] { vault->trash().EmptyTrash1Click(model->FTrashCat); }},
        {"Delete Category",
         [&] {
             tree->setFocusedNode(nodeByText(QStringLiteral("Parent")));
             vault->LoadClipList();
             model->mnuDeleteClick();
         }},
    };
    for (const Fault& fault : faults) {
        for (const Run& run : commands) {
            // Each fault is set up fresh for each command. The trigger fault returns no holder, so
            // only a lock holder is checked for held().
            std::unique_ptr<LockHolder> other = fault.begin();
            ASSERT_TRUE(!other || other->held()) << fault.what;
            // Answers Yes so that a command that asks goes on to its statements and meets the
            // fault.
            views.prompts.FAnswers = {true};
            try {
                run.command();
                ADD_FAILURE() << run.what << " with " << fault.what << " reported nothing";
            } catch (const EngineError& e) {
                EXPECT_EQ(e.message(), fault.message) << run.what << " with " << fault.what;
            }
            // Cleanup comes before the checks so that a failed check cannot leave the trigger or
            // the lock behind for the next pair.
            sql().execute(QStringLiteral("DROP TRIGGER IF EXISTS fault"));
            other.reset();
            // After the error, no transaction may stay open, and both the tables and the tree must
            // equal their snapshots.
            EXPECT_FALSE(sql().inTransaction()) << run.what << " with " << fault.what;
            EXPECT_EQ(dump(), before) << run.what << " with " << fault.what;
            EXPECT_EQ(outline(*tree), outlineBefore) << run.what << " with " << fault.what;
        }
    }

    // Without a fault both go through whole.
    views.prompts.FAnswers = {true, true};
    // Without faults, Empty Trash removes the two Trash clips and Delete Category removes Parent
    // and Child with their clips. Only the welcome clip, its content and the two base rows are
    // left.
    for (const Run& run : commands) {
        run.command();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), 1) << "the welcome clip";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS")), 1);
    EXPECT_EQ(rows().size(), 2u);
}

// Deleting a node takes the nodes below it along: a category holding the default or the Trash is
// refused like the default itself, and nothing is deleted.
TEST_F(CategoryModelTest, AfterDeleteTheListShowsTheCategoryThatTakesTheFocus)
{
    model->LoadCategories();
    // Gone and Next are both made under the root, and Next gets the two clips. Gone's list is
    // empty, so its delete asks nothing.
    views.prompts.FNames = {QStringLiteral("Gone"), QStringLiteral("Next")};
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    model->mnuCategoryClick();
    const qint64 next = nodeByText(QStringLiteral("Next"))->Tag();
    for (const char* name : {"first", "second"}) {
        vault->storeOps().AddTextClip(
            QStringLiteral("x"),
            {.Name = QString::fromLatin1(name), .Size = 1, .Type = QStringLiteral("Text"), .CatID = next});
    }
    tree->setFocusedNode(nodeByText(QStringLiteral("Gone")));
    vault->LoadClipList();
    ASSERT_EQ(views.list.clipListCount(), 0);

    model->mnuDeleteClick();
    // After the delete the focus moves to Next. The list is reloaded for Next's id, shows its two
    // clips, and forgets the last shown row (-1).
    ASSERT_EQ(tree->focusedNode(), nodeByText(QStringLiteral("Next"))) << "the next node takes the focus";
    EXPECT_EQ(views.list.shownCategoryId(), next);
    EXPECT_EQ(views.list.clipListCount(), 2);
    EXPECT_EQ(views.list.FLastShown, -1) << "the last shown row is forgotten";
}

TEST_F(CategoryModelTest, DeleteRefusesAnAncestorOfTheDefaultOrTheTrash)
{
    model->LoadCategories();
    // Child of Parent becomes the default, and Holder is made under the root. The Trash is then
    // moved below Holder by removing its node and re-adding one with the same text, columns, tag
    // and image.
    views.prompts.FNames = {QStringLiteral("Parent"), QStringLiteral("Child"), QStringLiteral("Holder")};
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Parent")));
    model->mnuCategoryClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Child")));
    model->mnuDefaultClick();
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    // The Trash dragged below another category.
    CategoryNode* holder = nodeByText(QStringLiteral("Holder"));
    const CategoryNode* trash = nodeByText(QStringLiteral("Trash"));
    const CategoryNodeProps trashProps{trash->Text(), trash->ColumnText(), trash->Tag(), trash->ImageIndex()};
    tree->removeNode(nodeByText(QStringLiteral("Trash")));
    tree->addNode(holder, trashProps);
    vault->storeOps().AddTextClip(
        QStringLiteral("x"),
        {.Name = QStringLiteral("clip"), .Size = 1, .Type = QStringLiteral("Text"), .CatID = holder->Tag()});
    const QStringList before = outline(*tree);
    views.prompts.FMessages.clear();
    views.list.FCleared = 0;

    // Parent holds the default and Holder holds the Trash plus a clip. Both get the same info
    // refusal, and no question is asked even though Holder's list has a clip.
    for (const char* name : {"Parent", "Holder"}) {
        tree->setFocusedNode(nodeByText(QString::fromLatin1(name)));
        vault->LoadClipList();
        model->mnuDeleteClick();
    }
    EXPECT_EQ(views.prompts.FMessages, QStringList({QStringLiteral("info:") + CategoryTexts::DeleteDefault,
                                                    QStringLiteral("info:") + CategoryTexts::DeleteDefault}));
    // Neither refusal touches the tree, the clip or the list.
    EXPECT_EQ(outline(*tree), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID = %1").arg(holder->Tag())), 1);
    EXPECT_EQ(views.list.FCleared, 0);
}

TEST_F(CategoryModelTest, SetAsDefaultMovesTheImageAndRefusesTopAndTrash)
{
    model->LoadCategories();
    views.prompts.FNames = {QStringLiteral("Work")};
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    CategoryNode* work = nodeByText(QStringLiteral("Work"));
    CategoryNode* oldDefault = tree->topLevelNode(0)->child(0);

    // The root and the Trash are each refused with the BadDefault message, and the setting stays
    // 2.
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuDefaultClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Trash")));
    model->mnuDefaultClick();
    EXPECT_EQ(views.prompts.FMessages, QStringList({QStringLiteral("msg:") + CategoryTexts::BadDefault,
                                                    QStringLiteral("msg:") + CategoryTexts::BadDefault}));
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("2"));

    // Work has ROWID 3. Making it the default moves image 2 to it, gives the old default image 0,
    // and leaves the root's 15 alone.
    tree->setFocusedNode(work);
    model->mnuDefaultClick();
    EXPECT_EQ(model->FDefaultCat, QStringLiteral("3"));
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("3"));
    EXPECT_EQ(work->ImageIndex(), 2);
    EXPECT_EQ(oldDefault->ImageIndex(), 0);
    EXPECT_EQ(tree->topLevelNode(0)->ImageIndex(), 15);

    // Repeating the command on the current default changes neither the image nor the setting.
    model->mnuDefaultClick(); // already the default
    EXPECT_EQ(work->ImageIndex(), 2);
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("3"));
}

TEST_F(CategoryModelTest, PurgeOptionsOfMissingNullAndStoredRows)
{
    model->LoadCategories();
    // Row 3 is added with NULL purge options, and row 2 is given a stored value.
    sql().execute(QStringLiteral("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, 'n', NULL);"
                                 "UPDATE CATEGORIES SET PurgeOpts = 'D00030' WHERE ROWID = 2;"));
    // A stored value is returned as is, a NULL gives an empty string, and an id with no row gives
    // the same string new categories get.
    EXPECT_EQ(model->GetPurgeOptions(QStringLiteral("2")), QStringLiteral("D00030"));
    EXPECT_EQ(model->GetPurgeOptions(QStringLiteral("3")), QString());
    EXPECT_EQ(model->GetPurgeOptions(QStringLiteral("42")), QStringLiteral("N00000"));
}

TEST_F(CategoryModelTest, CacheRoundTripKeepsNamesOutsideTheCodePage)
{
    model->LoadCategories();
    // The second name includes an emoji outside the Basic Multilingual Plane, so a surrogate pair
    // must survive the cache.
    views.prompts.FNames = {QStringLiteral("Заметки"), QStringLiteral("日本語 😀")};
    tree->setFocusedNode(tree->topLevelNode(0));
    model->mnuCategoryClick();
    tree->setFocusedNode(nodeByText(QStringLiteral("Заметки")));
    model->mnuCategoryClick();
    // Only the parent is expanded, so the reload must restore the flag per node rather than for
    // the whole tree.
    nodeByText(QStringLiteral("Заметки"))->setExpanded(true);
    model->SaveCategoryTree();
    const QStringList before = outline(*tree);

    openDatabase();
    model->LoadCategories();
    EXPECT_EQ(outline(*tree), before);
    EXPECT_TRUE(nodeByText(QStringLiteral("Заметки"))->Expanded());
    EXPECT_FALSE(nodeByText(QStringLiteral("日本語 😀"))->Expanded());
    // The focus is not part of what the cache restores: no node is focused after the load.
    EXPECT_EQ(tree->focusedNode(), nullptr);
}

} // namespace
