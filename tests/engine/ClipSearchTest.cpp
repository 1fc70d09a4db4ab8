// Searching the clips: each field, one and all categories, wildcards and letter case, contents read
// as the rich edit reads them, and the results in the list with the commands that act on them.

#include "engine/operations/ClipSearch.h"

#include "VaultFixture.h"
#include "engine/categories/CategoryModel.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/operations/ClipListOperations.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/TrashOperations.h"
#include "engine/store/ClipStore.h"
#include "richtext/RichEditBuffer.h"

// Googletest prints a value in a failed expectation through a PrintTo overload it finds for that
// type, so QString values appear quoted as text rather than as raw bytes.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// RTF as a captured text is stored.
QByteArray rtfOf(const QString& text)
{
    // The buffer in rich mode saves RTF, so a clip stored this way holds control words and groups.
    // A content search must read it back through a rich edit to see the plain words.
    RichEditBuffer buffer;
    buffer.SetPlainText(false);
    buffer.SetText(text);
    return buffer.SaveToStream();
}

// One clip's columns for add(). The defaults make a text clip from "Editor" with a fixed date.
// add() turns an empty url, notes or hotkey into NULL, and a null content adds no BLOBS row, as
// for the clips that are given only a name.
struct Clip
{
    QString name;
    QString type = QStringLiteral("Text");
    QByteArray content;
    QString window = QStringLiteral("Editor");
    QString url;
    QString notes;
    QString hotkey;
    QString date = QStringLiteral("02/03/2026 09:05:07");
};

// The clips are inserted in a fixed order: four in Work, two in Home and one in the Trash. The
// expected name lists in the tests follow this order, since results come oldest first.
class ClipSearchTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        // ASSERT_TRUE in SetUp ends the test at once if the vault cannot start, so no case runs
        // against a half-opened store.
        ASSERT_TRUE(start());
        // The model holds category ids as strings; they are turned into numbers here to compare
        // with CLIPDATA.CatID.
        FDefault = vault->categories().FDefaultCat.toLongLong();
        FTrash = vault->categories().FTrashCat.toLongLong();
        FWork = newCategory(QStringLiteral("Work"));
        FHome = newCategory(QStringLiteral("Home"));
        // Both tables are emptied together, so no content row is left without its clip. The counts
        // in the tests then see only the clips added below.
        sql().execute(QStringLiteral("DELETE FROM CLIPDATA; DELETE FROM BLOBS"));
        // A zero interval lets the search pump the window at each step, and the pump counts in the
        // progress tests rely on that.
        vault->search().PumpIntervalMs = 0;

        // This is the only clip with notes and a hotkey. Its content has a CRLF between two lines,
        // which a case searches across.
        FAlpha = add(FWork, {QStringLiteral("Alpha report"), QStringLiteral("Text"),
                             rtfOf(QStringLiteral("Quarterly alpha numbers\r\nsecond line")), QStringLiteral("Editor"),
                             QString(), QStringLiteral("call Bob about it"), QStringLiteral("1A")});
        // Formatted: the words run across groups and control words, which are no text.
        FBeta = add(FWork, {QStringLiteral("beta_notes"), QStringLiteral("RTF"),
                            QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                              "\\pard\\f0\\fs20 The {\\b rich} te{\\i xt} words\\par}"),
                            QStringLiteral("Browser - Page"), QStringLiteral("https://example.org/a")});
        // The bitmap's bytes contain "alpha", yet no Text search reports it: bitmaps are counted
        // in the scan but never read.
        FPicture = add(FWork, {QStringLiteral("Picture"), QStringLiteral("Bitmap"),
                               QByteArrayLiteral("BM\x36\x00\x00\x00 alpha numbers in the pixels")});
        // The metafile bytes, embedded NULs included, are searched as text, so "alpha" in any
        // letter case finds "Drawing".
        FDrawing = add(FWork, {QStringLiteral("Drawing"), QStringLiteral("Metafile"),
                               QByteArrayLiteral("\x01\x00\x00\x00 EMF ALPHA\x00 bytes")});
        // The file list is stored as plain bytes, not RTF. It sits in Home, so only an
        // all-categories search finds it.
        FFiles = add(FHome, {QStringLiteral("Gamma"), QStringLiteral("Drop Files"),
                             QByteArrayLiteral("C:\\Users\\Ann\\Holiday Photos\\beach.png\r\n")});
        // The file list is stored as RTF with Greek letters, so a match needs the text as the rich
        // edit decodes it.
        FGreek = add(FHome, {QStringLiteral("Delta"), QStringLiteral("Drop Files"),
                             rtfOf(QStringLiteral("/home/ann/\u0395\u03bb\u03bb\u03ac\u03b4\u03b1/notes.txt\r\n"))});
        // This clip is in the Trash, and only all-categories searches reach it.
        FOld = add(FTrash, {QStringLiteral("Old alpha"), QStringLiteral("Text"), rtfOf(QStringLiteral("old alpha"))});
    }

    // The real menu command creates the category, taking its name from the prompt queue, so FNames
    // must be set before the click. A top-level node is focused so the command has a node to work
    // from. The walk returns true to go on and false to stop, so it stops at the first node with
    // the name and returns its Tag, or -1 if none matched.
    qint64 newCategory(const QString& name)
    {
        views.prompts.FNames = {name};
        views.tree.setFocusedNode(views.tree.topLevelNode(0));
        vault->categories().mnuCategoryClick();
        qint64 id = -1;
        views.tree.forEachNode([&](CategoryNode* node) {
            if (node->Text() == name) {
                id = node->Tag();
            }
            return id < 0;
        });
        return id;
    }

    // The row is inserted with SQL directly rather than through the store, so each column holds
    // exactly what the case gives. Size is the content's byte count.
    qint64 add(qint64 cat, const Clip& c)
    {
        sql()
            .prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, Notes, "
                                    "HotkeyChars) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))
            .bindInt64(1, cat)
            .bindText(2, c.name)
            .bindInt64(3, c.content.size())
            .bindText(4, c.date)
            .bindText(5, c.window)
            .bindText(6, c.type)
            .bindText(7, c.url)
            .bindText(8, c.notes)
            .bindText(9, c.hotkey)
            .step();
        // The id is read right after the insert, because StoreClipBlob inserts into BLOBS and
        // would change the last inserted row id.
        const qint64 id = sql().lastInsertRowId();
        // A column given no text is NULL, as a capture leaves Notes and a clip from the program its URL.
        for (const char* column : {"URL", "Notes", "HotkeyChars"}) {
            // A column name cannot be bound as a parameter, so it is formatted into the statement.
            // The = '' guard leaves non-empty values alone.
            sql()
                .prepare(QStringLiteral("UPDATE CLIPDATA SET %1 = NULL WHERE ROWID = ? AND %1 = ''")
                             .arg(QString::fromLatin1(column)))
                .bindInt64(1, id)
                .step();
        }
        // With no content, the clip is searched as an empty text.
        if (!c.content.isNull()) {
            db().StoreClipBlob(c.content, id);
        }
        return id;
    }

    // This runs ClipFinder straight on the database, with no views involved, and returns the names
    // in result order. With all set, every category is searched, the Trash included.
    QStringList find(const QString& text, SearchField field, qint64 category, bool all = false)
    {
        ClipFinder finder(db());
        const ClipRows rows = finder.find(SearchRequest{text, field, all, category}).rows;
        QStringList names;
        for (int i = 0; i < rows.count(); ++i) {
            names << rows.name(i);
        }
        return names;
    }

    // Focus is cleared first, so an id that matches no node, such as -1, leaves nothing focused.
    // The walk stops at the first node whose Tag matches.
    void focus(qint64 category)
    {
        views.tree.setFocusedNode(nullptr);
        views.tree.forEachNode([&](CategoryNode* node) {
            if (node->Tag() != category) {
                return true;
            }
            views.tree.setFocusedNode(node);
            return false;
        });
    }
    // Listing a category ends any search-results mode in the list.
    void showCategory(qint64 category)
    {
        focus(category);
        vault->LoadClipList();
    }
    // IFNULL over the subquery yields -1 once the row is gone, so a clip deleted for good reads as
    // -1 instead of as no row.
    qint64 categoryOf(qint64 clip)
    {
        return count(QStringLiteral("SELECT IFNULL((SELECT CatID FROM CLIPDATA WHERE ROWID = %1), -1)").arg(clip));
    }
    // Panel 2 holds the list's caption and its item count, padded with trailing blanks that the
    // tests match exactly.
    QString status() const { return views.status.FPanels[2]; }

    qint64 FDefault = 0, FTrash = 0, FWork = 0, FHome = 0;
    qint64 FAlpha = 0, FBeta = 0, FPicture = 0, FDrawing = 0, FFiles = 0, FGreek = 0, FOld = 0;
};

} // namespace

TEST_F(ClipSearchTest, EachFieldFindsItsClipsInTheCategoryOrInAll)
{
    struct Case
    {
        SearchField field;
        const char* text;
        bool all;
        QStringList expected;
    };
    // "beach" in Work finds nothing because Gamma is in Home. "arial" sits only in the font table,
    // which is not text. A URL search in all finds only beta_notes, since every other URL is NULL.
    const Case cases[] = {
        {SearchField::Name, "alpha", false, {"Alpha report"}},
        {SearchField::Name, "ALPHA", true, {"Alpha report", "Old alpha"}},
        {SearchField::Window, "browser", false, {"beta_notes"}},
        {SearchField::URL, "EXAMPLE.org", false, {"beta_notes"}},
        {SearchField::URL, "example", true, {"beta_notes"}},
        {SearchField::Comments, "bob", false, {"Alpha report"}},
        {SearchField::Comments, "bob", true, {"Alpha report"}},
        // Contents: the text a rich edit shows, not the RTF's bytes; metafile bytes as text; no bitmap.
        {SearchField::Text, "ALPHA", false, {"Alpha report", "Drawing"}},
        {SearchField::Text, "alpha", true, {"Alpha report", "Drawing", "Old alpha"}},
        {SearchField::Text, "rich text words", false, {"beta_notes"}},
        {SearchField::Text, "arial", false, {}},
        {SearchField::Text, "numbers\r\nSECOND", false, {"Alpha report"}},
        {SearchField::Text, "holiday photos\\BEACH", true, {"Gamma"}},
        {SearchField::Text, "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1/notes", true, {"Delta"}},
        {SearchField::Text, "pixels", true, {}},
        {SearchField::Text, "beach", false, {}},
    };
    for (const Case& c : cases) {
        // The message names the field as a number together with the text, so a failing case can be
        // told apart in the loop.
        EXPECT_EQ(find(QString::fromUtf8(c.text), c.field, FWork, c.all), c.expected)
            << int(c.field) << " " << c.text << (c.all ? " in all" : " in Work");
    }
}

TEST_F(ClipSearchTest, WildcardsLetterCaseAndEmptyTexts)
{
    add(FWork, {QStringLiteral("axb")});
    add(FWork, {QStringLiteral("caf\u00e9")});
    // The name is set to NULL after the insert, because add() only turns URL, Notes and
    // HotkeyChars into NULL.
    const qint64 noName = add(FWork, {QStringLiteral("x")});
    sql().prepare(QStringLiteral("UPDATE CLIPDATA SET Name = NULL WHERE ROWID = ?")).bindInt64(1, noName).step();

    // The search uses LIKE patterns: _ stands for one character and % for any run of characters,
    // possibly none.
    EXPECT_EQ(find(QStringLiteral("a_b"), SearchField::Name, FWork), QStringList({"axb"})) << "one character";
    EXPECT_EQ(find(QStringLiteral("a%rt"), SearchField::Name, FWork), QStringList({"Alpha report"}));
    // % alone matches every named clip in Home, in insertion order.
    EXPECT_EQ(find(QStringLiteral("%"), SearchField::Name, FHome), QStringList({"Gamma", "Delta"}));
    // é matches é exactly, while the ASCII letters around it fold case.
    EXPECT_EQ(find(QStringLiteral("CAF\u00e9"), SearchField::Name, FWork), QStringList({"caf\u00e9"}));
    EXPECT_EQ(find(QStringLiteral("caf\u00c9"), SearchField::Name, FWork), QStringList()) << "only A to Z fold";
    EXPECT_EQ(find(QStringLiteral("QUARTERLY Alpha"), SearchField::Text, FWork), QStringList({"Alpha report"}));
    add(FWork, {QStringLiteral("accent"), QStringLiteral("Text"), rtfOf(QStringLiteral("d\u00e9j\u00e0 vu"))});
    // Content search folds case the same way: the ASCII letters D and J fold, the accented letters
    // must match.
    EXPECT_EQ(find(QStringLiteral("D\u00e9J\u00e0"), SearchField::Text, FWork), QStringList({"accent"}));
    EXPECT_EQ(find(QStringLiteral("D\u00c9J\u00c0"), SearchField::Text, FWork), QStringList());

    // An empty text: in no content, but in every column that is not NULL.
    EXPECT_EQ(find(QString(), SearchField::Text, FWork, true), QStringList());
    // Work holds 4 clips from SetUp plus axb, café, the nameless clip and "accent", which makes 8.
    // Dropping the NULL name leaves 7.
    EXPECT_EQ(find(QString(), SearchField::Name, FWork).size(), 7) << "all but the clip without a name";
    // An empty pattern matches every non-NULL value. In all categories only beta_notes has a URL,
    // and only Alpha report has notes.
    EXPECT_EQ(find(QString(), SearchField::URL, FWork, true), QStringList({"beta_notes"}));
    EXPECT_EQ(find(QString(), SearchField::Comments, FWork, true), QStringList({"Alpha report"}));
}

TEST_F(ClipSearchTest, FoundRowsCarryTheStoredTextsWithoutBlanksAndTheirImages)
{
    // Every text is padded with blanks. The URL " " is not empty, so add() keeps it instead of
    // setting it to NULL. Notes and hotkey become NULL.
    const qint64 spaced = add(FWork, {QStringLiteral("  spaced name \t"), QStringLiteral(" RTF "),
                                      rtfOf(QStringLiteral("found")), QStringLiteral(" Editor "), QStringLiteral(" "),
                                      QString(), QString(), QStringLiteral(" 12/31/2025 23:59:59 ")});
    ClipFinder finder(db());
    // "e" over all names picks up both the padded clip and Alpha report; the category 0 is ignored
    // because all is set.
    const ClipRows rows = finder.find(SearchRequest{QStringLiteral("e"), SearchField::Name, true, 0}).rows;
    std::map<qint64, ClipListItem> byId;
    for (int i = 0; i < rows.count(); ++i) {
        // Rows are keyed by id, so the checks do not depend on the order of the results.
        byId[rows.id(i)] = rows.item(i);
    }
    const ClipListItem& s = byId.at(spaced);
    EXPECT_EQ(s.name, QStringLiteral("spaced name"));
    EXPECT_EQ(s.type, QStringLiteral("RTF"));
    EXPECT_EQ(s.window, QStringLiteral("Editor"));
    EXPECT_EQ(s.url, QString());
    EXPECT_EQ(s.date, QStringLiteral("12/31/2025 23:59:59")) << "the Date as stored";
    const ClipListItem& a = byId.at(FAlpha);
    EXPECT_EQ(a.date, QStringLiteral("02/03/2026 09:05:07"));
    EXPECT_EQ(a.hotkey, HotkeyDisplayText(QStringLiteral("1A")));
    // Size comes back as the decimal text of the stored byte count, which for Alpha report is the
    // length of its RTF.
    EXPECT_EQ(a.size, QString::number(rtfOf(QStringLiteral("Quarterly alpha numbers\r\nsecond line")).size()));

    struct Image
    {
        const char* type;
        const char* url;
        int image;
    };
    // The type is trimmed and a URL of blanks counts as none, while any other URL decides the
    // index whatever the kind is. Metafile gets the text index here, unlike in ClipListImageIndex.
    for (const Image& c : {Image{"Bitmap", "", 9}, Image{"Drop Files", "", 16}, Image{"Metafile", "", 8},
                           Image{"Text", "", 8}, Image{"RTF", "", 8}, Image{" Bitmap ", " ", 9},
                           Image{"Drop Files", "http://a", 10}, Image{"Bitmap", " ftp://b ", 10}}) {
        EXPECT_EQ(FoundClipImageIndex(QString::fromLatin1(c.type), QString::fromLatin1(c.url)), c.image) << c.type;
    }
}

TEST_F(ClipSearchTest, TheContentScanReportsEachClipItReadsAndStopsWhenAsked)
{
    ClipFinder finder(db());
    std::vector<int> seen;
    ClipFinder::Result all =
        finder.find(SearchRequest{QStringLiteral("a"), SearchField::Text, false, FWork}, [&](int count) {
            seen.push_back(count);
            return true;
        });
    // In Work, Picture is clip 3: it adds to the count without being read or reported, so the
    // counts go 1, 2, 4.
    EXPECT_EQ(seen, std::vector<int>({1, 2, 4})) << "the bitmap (third) is counted, not read";
    EXPECT_FALSE(all.stopped);

    seen.clear();
    ClipFinder::Result stopped =
        finder.find(SearchRequest{QStringLiteral("a"), SearchField::Text, false, FWork}, [&](int count) {
            seen.push_back(count);
            // This returns false at count 2, so the scan stops after beta_notes, which holds no
            // "a". Only Alpha report was found by then.
            return count < 2;
        });
    EXPECT_TRUE(stopped.stopped);
    ASSERT_EQ(stopped.rows.count(), 1);
    EXPECT_EQ(stopped.rows.name(0), QStringLiteral("Alpha report")) << "what was found before the stop stays";

    // A clip without content is searched as an empty text.
    sql().prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID = ?")).bindInt64(1, FAlpha).step();
    EXPECT_EQ(find(QStringLiteral("alpha"), SearchField::Text, FWork), QStringList({"Drawing"}));
}

TEST_F(ClipSearchTest, ResultsReplaceTheListWithTheCountAndKeepTheCategoryShown)
{
    showCategory(FWork);
    EXPECT_EQ(views.list.clipListCount(), 4);
    // FResultsFrozen records, for each emptying or filling of the list, whether the list was
    // frozen. It is cleared so only this search's entries are compared.
    views.list.FResultsFrozen.clear();
    const int found = vault->search().FindClips(QStringLiteral("alpha"), SearchField::Name, true);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(views.list.names(), QStringList({"Alpha report", "Old alpha"})) << "oldest first, as stored";
    EXPECT_TRUE(views.list.showsSearchResults());
    EXPECT_EQ(views.list.shownCategoryId(), FWork) << "the category shown stays";
    EXPECT_EQ(status(), QStringLiteral("Search Results - 2 items        "));
    EXPECT_EQ(views.list.FResultsFrozen, std::vector<bool>({true, true})) << "emptied and filled while frozen";
    // The update and wait depths must return to 0, so every freeze and wait cursor the search set
    // was undone.
    EXPECT_EQ(views.list.FUpdateDepth, 0);
    EXPECT_EQ(views.status.FWaitDepth, 0);
    EXPECT_EQ(views.tree.focusedNode()->Tag(), FWork) << "the tree's selection does not change";

    // Nothing found: an empty list with the search's status until a category is listed again.
    EXPECT_EQ(vault->search().FindClips(QString(), SearchField::Text, false), 0);
    EXPECT_EQ(views.list.clipListCount(), 0);
    EXPECT_EQ(status(), QStringLiteral("Search Results - 0 items        "));
    showCategory(FHome);
    EXPECT_FALSE(views.list.showsSearchResults());
    EXPECT_EQ(status(), QStringLiteral("Home - 2 items     "));

    // With no node focused "Current Category" is the default category.
    add(FDefault, {QStringLiteral("default alpha")});
    focus(-1);
    ASSERT_EQ(views.tree.focusedNode(), nullptr);
    vault->search().FindClips(QStringLiteral("alpha"), SearchField::Name, false);
    EXPECT_EQ(views.list.names(), QStringList({"default alpha"}));
}

TEST_F(ClipSearchTest, TheContentScanShowsItsProgressLetsTheWindowRunAndStopsOnCancel)
{
    showCategory(FWork);
    QStringList progress;
    int pumps = 0;
    // What the window does meanwhile: a capture stores a clip into the category shown once a content
    // was read, and Cancel.
    vault->search().setPump([&] {
        ++pumps;
        progress << status();
        if (pumps == 2) {
            vault->storeOps().AddTextClip(QStringLiteral("alpha meanwhile"), {.Name = QStringLiteral("captured"),
                                                                              .Size = 5,
                                                                              .Window = QStringLiteral("Editor"),
                                                                              .Type = QStringLiteral("Text"),
                                                                              .CatID = FWork});
        }
        if (pumps == 3) {
            vault->search().Cancel();
        }
    });
    const int found = vault->search().FindClips(QStringLiteral("a"), SearchField::Text, false);
    EXPECT_EQ(progress,
              QStringList({"Searching Item 1        ", "Searching Item 2        ", "Searching Item 4        "}));
    // Cancel comes before Drawing is read. beta_notes holds no "a", and the capture came after the
    // scan began, so only Alpha report counts.
    EXPECT_EQ(found, 1) << "the clips read before Cancel";
    EXPECT_EQ(views.list.names(), QStringList({"Alpha report"})) << "the captured clip is no result";
    EXPECT_EQ(status(), QStringLiteral("Search Results - 1 items        "));
    EXPECT_TRUE(vault->search().cancelled());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE Name = 'captured'")), 1)
        << "the capture was stored while the search read the contents";
}

// The contents of a big table are located in steps: the window takes its events between them, before
// the first content is read, and Cancel there stops the search with nothing found.
TEST_F(ClipSearchTest, ABigTableIsLocatedInStepsWithTheWindowRunningBetween)
{
    // One transaction keeps the 2,500 inserts to a single commit. They go into Home, so they
    // enlarge the content table without adding results in Work.
    sql().execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 2500; ++i) {
        add(FHome,
            {QStringLiteral("clip %1").arg(i), QStringLiteral("Text"), QByteArray("gamma ") + QByteArray::number(i)});
    }
    sql().execute(QStringLiteral("COMMIT"));
    showCategory(FWork);
    int pumpsBeforeReading = 0;
    // Only the pumps that come before any "Searching Item" status are counted, which means those
    // made while the contents were being located.
    vault->search().setPump([&] {
        if (!status().startsWith(QStringLiteral("Searching Item"))) {
            ++pumpsBeforeReading;
        }
    });
    // The two results are Alpha report and Drawing, the Work clips that hold "alpha".
    EXPECT_EQ(vault->search().FindClips(QStringLiteral("alpha"), SearchField::Text, false), 2);
    EXPECT_GE(pumpsBeforeReading, 2) << "between the steps over 2,500 content rows";

    // Cancel at the first pump comes before any content is read, so nothing is found.
    vault->search().setPump([&] { vault->search().Cancel(); });
    EXPECT_EQ(vault->search().FindClips(QStringLiteral("alpha"), SearchField::Text, false), 0);
    EXPECT_TRUE(vault->search().cancelled());
}

// A clip is deleted for good only when it is in the Trash, whatever the search found.
TEST_F(ClipSearchTest, DeletingResultsHonoursTheTrash)
{
    showCategory(FTrash);
    // The search covers all categories, so the list holds a clip from Work and one from the Trash.
    vault->search().FindClips(QStringLiteral("alpha"), SearchField::Name, true);
    ASSERT_EQ(views.list.names(), QStringList({"Alpha report", "Old alpha"}));
    views.list.selectAllClips();
    vault->listOps().popDetDelClick();
    EXPECT_EQ(categoryOf(FAlpha), FTrash) << "a result of Work goes to the Trash";
    EXPECT_EQ(categoryOf(FOld), -1) << "a result in the Trash is deleted for good";
    // Deleting a clip for good removes its content row as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS WHERE ClipID = %1").arg(FOld)), 0);
    EXPECT_EQ(views.list.clipListCount(), 0);
    EXPECT_EQ(status(), QStringLiteral("Search Results - 0 items        "));
    // Alpha report is now in the Trash, so Empty Trash has something to act on.
    EXPECT_TRUE(views.commands.isCommandEnabled(Command::EmptyTrash1));

    // Shown elsewhere, a result that is in the Trash stays there.
    showCategory(FHome);
    vault->search().FindClips(QStringLiteral("alpha"), SearchField::Name, true);
    // Old alpha was deleted for good above, so only Alpha report is found.
    ASSERT_EQ(views.list.names(), QStringList({"Alpha report"}));
    views.list.select({0});
    vault->listOps().popDetDelClick();
    EXPECT_EQ(categoryOf(FAlpha), FTrash);
}

TEST_F(ClipSearchTest, CommandsOnResultsKeepThemAsResults)
{
    showCategory(FWork);
    // An empty name in all categories lists every named clip, the Trash included, oldest first.
    vault->search().FindClips(QString(), SearchField::Name, true);
    ASSERT_EQ(views.list.names(),
              QStringList({"Alpha report", "beta_notes", "Picture", "Drawing", "Gamma", "Delta", "Old alpha"}));

    // A capture into the category shown leaves the results as they are.
    vault->storeOps().AddTextClip(QStringLiteral("new text"), {.Name = QStringLiteral("new"),
                                                               .Size = 8,
                                                               .Window = QStringLiteral("Editor"),
                                                               .Type = QStringLiteral("Text"),
                                                               .CatID = FWork});
    // The capture goes into Work, the category shown, yet the seven results are left as they were.
    EXPECT_EQ(views.list.clipListCount(), 7);
    EXPECT_EQ(status(), QStringLiteral("Search Results - 7 items        "));

    // Sorting sorts the results (Name starts as the sort key, so the first click turns it to Z to A).
    vault->listOps().lstDetailsColumnClick(0);
    EXPECT_EQ(views.list.names(),
              QStringList({"Picture", "Old alpha", "Gamma", "Drawing", "Delta", "beta_notes", "Alpha report"}));
    EXPECT_TRUE(views.list.showsSearchResults());

    // Empty Trash takes the results that were in the Trash out of the list.
    views.prompts.FAnswers = {true};
    vault->EmptyTrash1Click();
    EXPECT_EQ(categoryOf(FOld), -1);
    EXPECT_FALSE(views.list.names().contains(QStringLiteral("Old alpha")));
    EXPECT_EQ(status(), QStringLiteral("Search Results - 6 items        "));

    // A new entry is written in its category: the list shows the category with the entry on top.
    views.prompts.FTexts = {QStringLiteral("Ideas")};
    vault->listOps().mnuNewClick();
    EXPECT_FALSE(views.list.showsSearchResults());
    EXPECT_EQ(views.list.names().value(0), QStringLiteral("Ideas"));
    EXPECT_EQ(views.list.shownCategoryId(), FWork);

    // Refresh lists the default category again, also after a search there.
    showCategory(FDefault);
    vault->search().FindClips(QStringLiteral("a"), SearchField::Name, true);
    vault->Refresh1Click();
    EXPECT_FALSE(views.list.showsSearchResults());
    EXPECT_EQ(views.list.shownCategoryId(), FDefault);
}
