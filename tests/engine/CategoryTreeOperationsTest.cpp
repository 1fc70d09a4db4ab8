// The category tree's behaviour on the node model: which drops it takes, moving a category, the
// enabling of the category commands, choosing the category shown, the purge option of Category
// Properties, the picker, and the clips of the tray's recent list.

#include "engine/categories/CategoryTreeOperations.h"

#include "VaultFixture.h"
#include "engine/categories/CategoryDrag.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/ClipDragData.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/store/ClipStore.h"
#include "engine/store/RecentClips.h"

namespace {

// Builds a fixed category tree, both as CATEGORIES rows and as nodes in the tree view. It marks
// row 1 as the Trash and row 2 as the default through settings, and saves the tree so the cache
// starts out matching the view. The tests then call CategoryTreeOperations the way the view would:
// focus changes, drag-over and drop, the command pop-up, Category Properties and the picker. They
// check the resulting database rows, the tree outline, the cached tree, the status panel and the
// list view. The helpers find a node by its tag and turn a whole tree into text lines, so a tree
// and its cache can be compared in one assertion. RecentClips caption cutting and ClipDragData
// encoding are tested on their own, without the fixture.
class CategoryTreeOperationsTest : public VaultFixture
{
protected:
    // Snipvault
    //   Snipvault (default, 2)
    //   Work (3)
    //     Reports (4)
    //       Drafts (5)
    //   Home (6)
    //   Trash (1)
    //     Old (7)
    void SetUp() override
    {
        VaultFixture::SetUp();
        open();
        // Categories are added in the order that gives them the row ids used as tags in the layout
        // above: Trash 1, Snipvault 2, Work 3, Reports 4, Drafts 5, Home 6, Old 7.
        addCategory(QStringLiteral("Trash"));
        addCategory(QStringLiteral("Snipvault"));
        // The second argument is the purge option: Work gets "D00030", which Category Properties
        // reads back as Days with "30".
        addCategory(QStringLiteral("Work"), QStringLiteral("D00030"));
        // The third argument is the parent row: Reports goes under Work (3), Drafts under Reports
        // (4), and Old under the Trash (1).
        addCategory(QStringLiteral("Reports"), QStringLiteral("N00000"), 3);
        addCategory(QStringLiteral("Drafts"), QStringLiteral("N00000"), 4);
        addCategory(QStringLiteral("Home"));
        addCategory(QStringLiteral("Old"), QStringLiteral("N00000"), 1);
        // Both settings are written before LoadCategories, so the loader sees rows 1 and 2 as the
        // Trash and the default; FTrashCat and FDefaultCat then hold "1" and "2".
        db().SetSetting(QStringLiteral("TrashCat40"), QStringLiteral("1"));
        db().SetSetting(QStringLiteral("DefCat40"), QStringLiteral("2"));
        vault->categories().LoadCategories();
        // The rebuild puts rows under the Trash at the top; the tree shows the Trash's own child below it.
        views.tree.removeNode(node(7));
        // The node data is text, columns {own id, parent id}, tag and image index; outline() later
        // prints this node as "Old 7 img=0 cols=7,1".
        views.tree.addNode(node(1), {QStringLiteral("Old"), {"7", "1"}, 7, 0});
        // The adjusted tree is written to the cache, so tests that compare cachedOutline() before
        // and after an action start from a cache equal to the view.
        vault->categories().SaveCategoryTree();
    }

    CategoryTreeOperations& ops() { return vault->treeOps(); }

    CategoryNode* node(qint64 tag)
    {
        // The callback returns true on every node, and the !found test keeps only the first match,
        // so a duplicated tag gives the earliest node in tree order; an unknown tag gives nullptr.
        CategoryNode* found = nullptr;
        views.tree.forEachNode([&](CategoryNode* n) {
            if (n->Tag() == tag && !found) {
                found = n;
            }
            return true;
        });
        return found;
    }

    void focus(qint64 tag)
    {
        // Setting focus alone does not run the handler; calling etCategoriesItemSelectedChange
        // afterwards is what loads the category shown.
        views.tree.setFocusedNode(node(tag));
        ops().etCategoriesItemSelectedChange();
    }

    qint64 parentRow(qint64 category)
    {
        // count() serves here as a reader of the single integer the query returns: 0 means a
        // first-level category, under the top node.
        return count(QStringLiteral("SELECT ParentID FROM CATEGORIES WHERE ROWID = %1").arg(category));
    }

    // Text, tag, image and columns of every node in tree order, indented by depth.
    static QStringList outline(const CategoryTree& t)
    {
        QStringList lines;
        t.forEachNode([&](CategoryNode* n) {
            // Depth is the number of ancestors: the top node gets 0, Work gets 1, and Drafts gets
            // 3, so each level adds two spaces of indent.
            int depth = 0;
            for (CategoryNode* p = n->parentNode(); p; p = p->parentNode()) {
                ++depth;
            }
            // A line reads, for example, "    Reports 4 img=0 cols=4,6" for Reports at depth 2
            // after it has moved under Home.
            lines << QStringLiteral("%1%2 %3 img=%4 cols=%5")
                         .arg(QString(depth * 2, u' '), n->Text())
                         .arg(n->Tag())
                         .arg(n->ImageIndex())
                         .arg(n->ColumnText().join(u','));
            return true;
        });
        return lines;
    }

    QStringList cachedOutline()
    {
        MemoryCategoryTree cached;
        // A cache that fails to load fails the test, but the function still returns the outline of
        // whatever was read.
        EXPECT_EQ(vault->categories().cache().LoadCategoryTree(cached), CategoryTreeCache::LoadResult::Loaded);
        return outline(cached);
    }
};

TEST_F(CategoryTreeOperationsTest, ACategoryGoesAnywhereButBelowItselfItsParentOrTheTrash)
{
    struct Case
    {
        qint64 dragged;
        qint64 target; // -1: no node under the pointer
        bool accepted;
        const char* why;
    };
    // Each case focuses the dragged node first, because drag-over takes the dragged category from
    // the focused node and the target from its argument.
    const Case cases[] = {
        {3, 3, false, "onto itself"},
        {3, 4, false, "onto its child"},
        {3, 5, false, "onto a deeper descendant"},
        {3, 0, false, "onto its current parent, the top node"},
        {4, 3, false, "onto its current parent"},
        {3, 1, false, "onto the Trash"},
        {3, 7, false, "onto a category below the Trash"},
        {3, -1, false, "onto no node"},
        {3, 6, true, "onto a sibling"},
        {3, 2, true, "onto the default category"},
        {4, 0, true, "onto the top node: it becomes a first-level category"},
        {5, 6, true, "a leaf onto another branch"},
        {0, 6, false, "the top node itself"},
    };
    for (const Case& c : cases) {
        views.tree.setFocusedNode(node(c.dragged));
        const CategoryNode* target = c.target < 0 ? nullptr : node(c.target);
        EXPECT_EQ(ops().etCategoriesDragOver(TreeDragSource::Category, target), c.accepted) << c.why;
        // DragInProgress is set by every drag-over, refused or accepted, and stays set until
        // etCategoriesEndDrag.
        EXPECT_TRUE(vault->state().DragInProgress) << c.why;
    }
    ops().etCategoriesEndDrag();
    EXPECT_FALSE(vault->state().DragInProgress);

    // A node beside the top node (a damaged tree) lies outside the tree a category can go to.
    CategoryNode* stray = views.tree.addNode(nullptr, {QStringLiteral("Stray"), {"99", "0"}, 99, 0});
    views.tree.setFocusedNode(node(3));
    // acceptsCategory is called directly, with the Trash id, for a node that the tree's lookups
    // cannot reach from the top node.
    EXPECT_FALSE(CategoryDrag::acceptsCategory(node(3), stray, vault->categories().FTrashCat));
    EXPECT_FALSE(CategoryDrag::acceptsClips(stray, node(3)));
}

TEST_F(CategoryTreeOperationsTest, ClipsGoToAnyCategoryButTheOneShownAndTheTopNode)
{
    // Making Work the category shown is what refuses case 3. The Trash (1) and its child (7) take
    // clips even though they refuse categories.
    focus(3);
    struct Case
    {
        qint64 target;
        bool accepted;
    };
    for (const Case c : {Case{3, false}, Case{0, false}, Case{-1, false}, Case{1, true}, Case{7, true}, Case{6, true},
                         Case{4, true}}) {
        EXPECT_EQ(ops().etCategoriesDragOver(TreeDragSource::Clips, c.target < 0 ? nullptr : node(c.target)),
                  c.accepted)
            << "target " << c.target;
    }
}

TEST_F(CategoryTreeOperationsTest, DroppingACategoryMovesItsRowItsNodeWithDescendantsAndTheCache)
{
    // The panel text is set beforehand so the drop can be shown to leave it untouched.
    views.status.FPanels[1] = QStringLiteral("GlimoPaste Off");
    views.tree.setFocusedNode(node(4));
    ASSERT_TRUE(ops().etCategoriesDragDrop(node(6)));

    // Only the moved row's ParentID changes; Drafts still points at Reports, so the branch moves
    // as a whole.
    EXPECT_EQ(parentRow(4), 6) << "the moved category's row";
    EXPECT_EQ(parentRow(5), 4) << "its descendants keep their parent";
    // Reports now sits under Home with cols 4,6: the second column is the new parent. Images are
    // 15 for the top node, 2 for the default, 3 for the Trash and 0 for the others.
    const QStringList expected = {
        QStringLiteral("Snipvault 0 img=15 cols=0,0"),  QStringLiteral("  Snipvault 2 img=2 cols=2,0"),
        QStringLiteral("  Work 3 img=0 cols=3,0"),      QStringLiteral("  Home 6 img=0 cols=6,0"),
        QStringLiteral("    Reports 4 img=0 cols=4,6"), QStringLiteral("      Drafts 5 img=0 cols=5,4"),
        QStringLiteral("  Trash 1 img=3 cols=1,0"),     QStringLiteral("    Old 7 img=0 cols=7,1"),
    };
    EXPECT_EQ(outline(views.tree), expected);
    EXPECT_EQ(cachedOutline(), expected) << "the tree cache is written";
    EXPECT_EQ(views.tree.focusedNode(), node(4));
    EXPECT_EQ(views.status.FPanels[1], QStringLiteral("GlimoPaste Off"));
    // The wait depth is back at zero, so every wait the drop started was ended.
    EXPECT_EQ(views.status.FWaitDepth, 0);

    // The next start reads the moved tree from the cache.
    open();
    vault->categories().LoadCategories();
    EXPECT_EQ(outline(views.tree), expected);
}

TEST_F(CategoryTreeOperationsTest, TheDefaultAndTheTrashKeepTheirImagesWhenMoved)
{
    // The default moves under Work and keeps its image, its FDefaultCat value and its DefCat40
    // setting.
    views.tree.setFocusedNode(node(2));
    ASSERT_TRUE(ops().etCategoriesDragDrop(node(3)));
    EXPECT_EQ(node(2)->ImageIndex(), CategoryImage::Default);
    EXPECT_EQ(node(2)->parentNode(), node(3));
    EXPECT_EQ(vault->categories().FDefaultCat, QStringLiteral("2"));
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("2"));

    views.tree.setFocusedNode(node(1));
    ASSERT_TRUE(ops().etCategoriesDragDrop(node(6)));
    EXPECT_EQ(node(1)->ImageIndex(), CategoryImage::Trash);
    // The Trash moves under Home with its child Old still below it.
    EXPECT_EQ(node(7)->parentNode(), node(1));
    EXPECT_EQ(vault->categories().FTrashCat, QStringLiteral("1"));
}

TEST_F(CategoryTreeOperationsTest, ARefusedDropChangesNothing)
{
    const QStringList before = outline(views.tree);
    const QStringList cached = cachedOutline();
    // The targets refused are 5 (a descendant), 1 (the Trash), 7 (below the Trash) and 0 (Work's
    // current parent).
    for (qint64 target : {5, 1, 7, 0}) {
        views.tree.setFocusedNode(node(3));
        EXPECT_FALSE(ops().etCategoriesDragDrop(node(target))) << target;
    }
    views.tree.setFocusedNode(node(3));
    EXPECT_FALSE(ops().etCategoriesDragDrop(nullptr));
    EXPECT_EQ(outline(views.tree), before);
    EXPECT_EQ(cachedOutline(), cached);
    // ParentID 0 shows that Work is still first-level. FWaits 0 shows that a refused drop never
    // even starts a wait.
    EXPECT_EQ(parentRow(3), 0);
    EXPECT_EQ(views.status.FWaits, 0);
}

TEST_F(CategoryTreeOperationsTest, TheCategoryCommandsFollowTheFocusedNode)
{
    using C = Command;
    struct Case
    {
        qint64 focused; // -1: none
        bool setDefault, checked, rename, remove, properties;
    };
    // With no focus or with the top node, everything is off. The default (2) also gets Set as
    // Default checked, while Work enables the same commands unchecked.
    const Case cases[] = {
        {-1, false, false, false, false, false},
        {0, false, false, false, false, false},
        {2, true, true, true, true, true},
        {3, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        views.tree.setFocusedNode(c.focused < 0 ? nullptr : node(c.focused));
        ops().CatPopPopup();
        const auto& on = views.commands.FEnabled;
        EXPECT_EQ(on[size_t(C::SetasDefault1)], c.setDefault) << c.focused;
        EXPECT_EQ(views.commands.FChecked[size_t(C::SetasDefault1)], c.checked) << c.focused;
        EXPECT_EQ(on[size_t(C::RenameCategory1)], c.rename) << c.focused;
        EXPECT_EQ(on[size_t(C::DeleteCategory1)], c.remove) << c.focused;
        EXPECT_EQ(on[size_t(C::Properties1)], c.properties) << c.focused;
        // The pop-up's items are copies; New Category is always on.
        EXPECT_EQ(on[size_t(C::mnuDefault)], c.setDefault) << c.focused;
        EXPECT_EQ(views.commands.FChecked[size_t(C::mnuDefault)], c.checked) << c.focused;
        EXPECT_EQ(on[size_t(C::mnuRename)], c.rename) << c.focused;
        EXPECT_EQ(on[size_t(C::mnuDelete)], c.remove) << c.focused;
        EXPECT_EQ(on[size_t(C::mnuCatProps)], c.properties) << c.focused;
        EXPECT_TRUE(on[size_t(C::mnuNewCat)]);
    }

    // The Trash: no default, rename or delete; Category Properties keeps its state.
    views.tree.setFocusedNode(node(3));
    // Focusing Work first turns Properties on; the Trash click after it leaves Properties on while
    // turning off default, rename and delete.
    ops().Categories1Click();
    views.tree.setFocusedNode(node(1));
    ops().Categories1Click();
    EXPECT_FALSE(views.commands.FEnabled[size_t(C::SetasDefault1)]);
    EXPECT_FALSE(views.commands.FEnabled[size_t(C::RenameCategory1)]);
    EXPECT_FALSE(views.commands.FEnabled[size_t(C::DeleteCategory1)]);
    EXPECT_TRUE(views.commands.FEnabled[size_t(C::Properties1)]);

    // With only the top node and one category, Delete Category is off.
    views.tree.clearNodes();
    CategoryNode* top = views.tree.addNode(nullptr, {QStringLiteral("Snipvault"), {"0", "0"}, 0, 15});
    views.tree.setFocusedNode(views.tree.addNode(top, {QStringLiteral("Only"), {"3", "0"}, 3, 0}));
    ops().Categories1Click();
    EXPECT_FALSE(views.commands.FEnabled[size_t(C::DeleteCategory1)]);
    EXPECT_TRUE(views.commands.FEnabled[size_t(C::RenameCategory1)]);
    EXPECT_TRUE(views.commands.FEnabled[size_t(C::SetasDefault1)]);
}

TEST_F(CategoryTreeOperationsTest, SelectingAnotherCategoryListsItsClipsOnce)
{
    const qint64 workClip = addClipRow(3, QStringLiteral("01/02/2026 10:00:00"));
    views.status.FPanels[1] = QStringLiteral("GlimoPaste On");
    // FLastShown is set beforehand so that the load can be seen to reset it to -1.
    views.list.FLastShown = 4;
    node(2)->setImageIndex(0); // as a drop of the design left it
    focus(2);
    EXPECT_EQ(node(2)->ImageIndex(), CategoryImage::Default) << "the default's image comes back";
    // The count is taken after focusing the default, so only loads caused by focusing Work are
    // counted.
    const int loads = views.list.FLoads;

    focus(3);
    EXPECT_EQ(views.list.FLoads, loads + 1);
    EXPECT_EQ(views.list.FShown, 3);
    EXPECT_EQ(views.list.ids(), QStringList{QString::number(workClip)});
    EXPECT_EQ(ops().FCurrentCat, QStringLiteral("3"));
    EXPECT_EQ(vault->storeOps().FCurrentCatName, QStringLiteral("Work"));
    EXPECT_EQ(views.list.FLastShown, -1);
    EXPECT_EQ(views.status.FPanels[1], QStringLiteral("GlimoPaste On"));
    EXPECT_EQ(views.status.FWaitDepth, 0);

    // Focusing the category already shown again does not reload the list.
    focus(3);
    EXPECT_EQ(views.list.FLoads, loads + 1) << "the category shown is not loaded again";

    vault->state().DragInProgress = true;
    // Each blocked focus leaves FCurrentCat at "3" as well as not loading.
    focus(6);
    vault->state().DragInProgress = false;
    vault->state().SuspendListEvents = true;
    focus(6);
    vault->state().SuspendListEvents = false;
    EXPECT_EQ(views.list.FLoads, loads + 1) << "no loads during a drag or while list events are suspended";
    EXPECT_EQ(ops().FCurrentCat, QStringLiteral("3"));
}

TEST_F(CategoryTreeOperationsTest, ThePurgeOptionAsTheDialogShowsAndBuildsIt)
{
    using namespace PurgeOptionText;
    struct Build
    {
        Choice choice;
        const char* option;
    };
    const Build builds[] = {
        {{Rule::Days, QStringLiteral("30"), {}}, "D00030"},    {{Rule::Days, QStringLiteral("123456"), {}}, "D12345"},
        {{Rule::Days, QStringLiteral("7"), {}}, "D00007"},     {{Rule::Latest, {}, QStringLiteral("7")}, "L00007"},
        {{Rule::Latest, {}, QStringLiteral("100")}, "L00100"}, {{Rule::Never, {}, {}}, "N00000"},
        {{Rule::None, QStringLiteral("30"), {}}, "N00000"},
    };
    for (const Build& b : builds) {
        EXPECT_EQ(toOption(b.choice), QString::fromLatin1(b.option));
        EXPECT_TRUE(inputError(b.choice).isEmpty()) << b.option;
    }
    // A count that is empty or zero would purge the whole category at the next start.
    for (const QString& count : {QString(), QStringLiteral("0"), QStringLiteral("00000"), QStringLiteral("000009")}) {
        EXPECT_EQ(inputError({Rule::Days, count, {}}), DaysError) << count.toStdString();
        EXPECT_EQ(inputError({Rule::Latest, {}, count}), LatestError) << count.toStdString();
    }

    struct Read
    {
        const char* option;
        Rule rule;
        const char* days;
        const char* latest;
    };
    // Reading drops the leading zeros ("D00030" gives "30"). An unknown letter or an empty text
    // gives None, and "Dabcde" keeps Days with an empty count.
    const Read reads[] = {
        {"D00030", Rule::Days, "30", ""},
        {"L00100", Rule::Latest, "", "100"},
        {"N00000", Rule::Never, "", ""},
        {"X00030", Rule::None, "", ""},
        {"", Rule::None, "", ""},
        {"Dabcde", Rule::Days, "", ""},
        {"D12345", Rule::Days, "12345", ""},
    };
    for (const Read& r : reads) {
        const Choice c = fromOption(QString::fromLatin1(r.option));
        EXPECT_EQ(c.rule, r.rule) << r.option;
        EXPECT_EQ(c.days, QString::fromLatin1(r.days)) << r.option;
        EXPECT_EQ(c.latest, QString::fromLatin1(r.latest)) << r.option;
    }
}

TEST_F(CategoryTreeOperationsTest, CategoryPropertiesStoresTheOptionOfTheCategoryShown)
{
    // purgeChoice reads the option of the category focused through focus(3), here Work's "D00030".
    focus(3);
    EXPECT_EQ(ops().purgeChoice().rule, PurgeOptionText::Rule::Days);
    EXPECT_EQ(ops().purgeChoice().days, QStringLiteral("30"));

    // A successful store returns empty text. A refused one returns the error and leaves "L00007"
    // stored, and Home keeps its own "N00000".
    EXPECT_TRUE(ops().storePurgeChoice({PurgeOptionText::Rule::Latest, {}, QStringLiteral("7")}).isEmpty());
    EXPECT_EQ(vault->categories().GetPurgeOptions(QStringLiteral("3")), QStringLiteral("L00007"));
    EXPECT_EQ(ops().storePurgeChoice({PurgeOptionText::Rule::Days, QString(), {}}), PurgeOptionText::DaysError);
    EXPECT_EQ(vault->categories().GetPurgeOptions(QStringLiteral("3")), QStringLiteral("L00007"));
    EXPECT_EQ(vault->categories().GetPurgeOptions(QStringLiteral("6")), QStringLiteral("N00000"));
}

TEST_F(CategoryTreeOperationsTest, ThePickerShowsACopyOfTheTreeWithEveryNodeOpen)
{
    // Work is collapsed first, so that the copy being fully expanded cannot come from the tree's
    // own state.
    node(3)->setExpanded(false);
    TreeNodeData copy = ops().pickerTree();
    MemoryCategoryTree picker;
    picker.fromData(copy);
    EXPECT_EQ(outline(picker), outline(views.tree));
    picker.forEachNode([](CategoryNode* n) {
        EXPECT_TRUE(n->Expanded()) << n->Text().toStdString();
        return true;
    });
    // Child 1 of the top node is Work, since the default Snipvault is child 0; renaming it in the
    // copy must not rename the tree's node.
    picker.topLevelNode(0)->child(1)->setText(QStringLiteral("changed"));
    EXPECT_EQ(node(3)->Text(), QStringLiteral("Work")) << "a copy, not the tree";
    EXPECT_FALSE(node(3)->Expanded());
}

TEST_F(CategoryTreeOperationsTest, PickerModeOneMovesTheSelectedClip)
{
    const qint64 first = addClipRow(2, QStringLiteral("01/02/2026 10:00:00"));
    const qint64 second = addClipRow(2, QStringLiteral("01/02/2026 10:00:01"));
    focus(2);
    // The list is newest first: second, with the later time, is row 0 and first is row 1.
    ASSERT_EQ(views.list.ids(), QStringList({QString::number(second), QString::number(first)}));

    auto catOf = [&](qint64 clip) {
        return count(QStringLiteral("SELECT CatID FROM CLIPDATA WHERE ROWID = %1").arg(clip));
    };
    // Row 1 holds first; after the move to Work, the list reloads without it.
    views.list.select({1});
    ops().pickCategory(PickMode::MoveClip, 3);
    EXPECT_EQ(catOf(first), 3);
    EXPECT_EQ(views.list.ids(), QStringList{QString::number(second)}) << "the list shows what is left";

    const int loads = views.list.FLoads;
    // Now second is row 0, and moving it into the category already shown needs no reload.
    views.list.select({0});
    ops().pickCategory(PickMode::MoveClip, 2);
    EXPECT_EQ(views.list.FLoads, loads) << "moved to the category shown: no reload";

    for (qint64 target : {qint64(1), qint64(0)}) {
        views.list.select({0});
        ops().pickCategory(PickMode::MoveClip, target);
        EXPECT_EQ(catOf(second), target) << "the Trash and the top node are targets too";
        // focus(2) does not reload the category already shown, so the clip is added back by hand
        // as row 0 for the next pass to select.
        focus(2);
        ClipListItem row;
        row.id = second;
        row.name = QStringLiteral("c");
        views.list.FRows.append(row);
    }

    views.list.FSelected.clear();
    // With nothing selected nothing moves, and second stays in category 0 from the loop's last
    // pass.
    ops().pickCategory(PickMode::MoveClip, 6);
    EXPECT_EQ(catOf(second), 0) << "nothing moves without a selected clip";
}

TEST_F(CategoryTreeOperationsTest, PickerModeTwoSetsTheDefaultExceptTheTrashOrTheTopNode)
{
    // Both the Trash and the top node are refused, leaving the default at 2 and both images
    // unchanged.
    ops().pickCategory(PickMode::SetDefault, 1);
    ops().pickCategory(PickMode::SetDefault, 0);
    EXPECT_EQ(vault->categories().FDefaultCat, QStringLiteral("2"));
    EXPECT_EQ(node(2)->ImageIndex(), CategoryImage::Default);
    EXPECT_EQ(node(0)->ImageIndex(), CategoryImage::Root);

    // Picking 4 swaps the Default image from 2 to 4, writes DefCat40 and rewrites the cache.
    ops().pickCategory(PickMode::SetDefault, 4);
    EXPECT_EQ(vault->categories().FDefaultCat, QStringLiteral("4"));
    EXPECT_EQ(db().GetSetting(QStringLiteral("DefCat40")), QStringLiteral("4"));
    EXPECT_EQ(node(2)->ImageIndex(), CategoryImage::Other);
    EXPECT_EQ(node(4)->ImageIndex(), CategoryImage::Default);
    EXPECT_EQ(cachedOutline(), outline(views.tree));
}

TEST_F(CategoryTreeOperationsTest, SaveStoresTheTreeCacheAndShowsTheFirstClip)
{
    const qint64 clip = addClipRow(3, QStringLiteral("01/02/2026 10:00:00"));
    focus(3);
    // With the selection cleared, the selected clip checked below must come from Save1Click
    // selecting the first clip.
    views.list.FSelected.clear();
    // CATS is emptied directly on the blob connection, so the single row counted after Save1Click
    // is one that Save1Click wrote.
    db().FBlobDb().prepare(QStringLiteral("DELETE FROM CATS")).step();
    ops().Save1Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CATS")), 1);
    EXPECT_EQ(cachedOutline(), outline(views.tree));
    EXPECT_EQ(views.list.selectedClipId(), QString::number(clip));
}

TEST(RecentClipsTest, CaptionsAreCutAtSeventyCharactersButNotInsideACharacter)
{
    const QString longName(100, u'x');
    EXPECT_EQ(RecentClips::caption(longName), QString(70, u'x'));
    EXPECT_EQ(RecentClips::caption(QStringLiteral("short")), QStringLiteral("short"));
    // The emoji takes two UTF-16 units, at positions 69 and 70. A cut at 70 would split it, so the
    // caption stops at 69.
    const QString emoji = QString(69, u'a') + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    EXPECT_EQ(RecentClips::caption(emoji), QString(69, u'a'));
    // 68 letters plus the two-unit emoji is exactly 70 units, so the character is kept whole.
    EXPECT_EQ(RecentClips::caption(QString(68, u'a') + QStringLiteral("\U0001F600")).size(), 70);
}

TEST_F(CategoryTreeOperationsTest, RecentClipsAreTheNewestOfEveryCategoryTheTrashIncluded)
{
    const qint64 a = addClipRow(3, QStringLiteral("01/02/2026 10:00:00"));
    const qint64 b = addClipRow(1, QStringLiteral("01/02/2026 10:00:01"));
    const qint64 c = addClipRow(6, QStringLiteral("01/02/2026 10:00:02"));
    std::vector<qint64> ids;
    // Clips from Work, the Trash and Home all appear, newest time first; the limit of 2 cuts the
    // list and 0 gives none.
    for (const RecentClip& clip : RecentClips::newest(db(), 10)) {
        ids.push_back(clip.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64>{c, b, a}));
    EXPECT_EQ(RecentClips::newest(db(), 2).size(), 2u);
    EXPECT_TRUE(RecentClips::newest(db(), 0).empty());
}

TEST(ClipDragTest, TheDraggedRowIdsComeBackAndAnythingElseIsNothing)
{
    // 40000000000 does not fit in 32 bits, so the round trip must keep 64-bit ids.
    const std::vector<qint64> ids = {12, 7, 40000000000};
    EXPECT_EQ(ClipDragData::decode(ClipDragData::encode(ids)), ids);
    const ClipDragData data(ids);
    EXPECT_EQ(data.clipIds(), ids);
    EXPECT_EQ(ClipDragData::decode(data.data(ClipDragData::mimeType())), ids);
    EXPECT_FALSE(data.dropCategory().has_value());
    data.setDropCategory(6);
    EXPECT_EQ(data.dropCategory(), 6);
    // One bad line anywhere empties the whole result: text, a negative number, zero and exponent
    // form are each refused.
    for (const char* bad : {"12\nx\n", "-3\n", "0\n", "1e3\n"}) {
        EXPECT_TRUE(ClipDragData::decode(bad).empty()) << bad;
    }
}

} // namespace
