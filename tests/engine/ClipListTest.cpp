// The clip list and the viewer on the engine side: rows and status, sorting, deleting, a new entry,
// Filter Selected Clips, the click, the comments and the end of a drag.

#include "VaultFixture.h"
#include "engine/capture/ClipCapture.h"
#include "engine/categories/CategoryModel.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/operations/ClipListOperations.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"

#include <QDir>

// Lets gtest print QString values as quoted text in failure messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// One CLIPDATA row as add() inserts it. Tests fill it positionally in the order name, size, date,
// window, type, url, hotkey, content, so the field order matters.
struct Clip
{
    QString name;
    QString size = QStringLiteral("1");
    QString date = QStringLiteral("02/03/2026 09:05:07");
    QString window = QStringLiteral("Editor");
    QString type = QStringLiteral("Text");
    QString url;
    QString hotkey; // HotkeyChars; "NULL" stores NULL
    QString content = QStringLiteral("text");
};

// Each test starts the vault, keeps the ids of the Default and Trash categories, creates Work, and
// deletes all clips and blobs so every category begins empty.
class ClipListTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        ASSERT_TRUE(start());
        FDefault = vault->categories().FDefaultCat.toLongLong();
        FTrash = vault->categories().FTrashCat.toLongLong();
        FWork = newCategory(QStringLiteral("Work"));
        sql().execute(QStringLiteral("DELETE FROM CLIPDATA; DELETE FROM BLOBS"));
    }

    // Answers the name prompt, focuses the top node, runs the new-category command, and then looks
    // up the new category's id by its name.
    qint64 newCategory(const QString& name)
    {
        views.prompts.FNames = {name};
        views.tree.setFocusedNode(views.tree.topLevelNode(0));
        vault->categories().mnuCategoryClick();
        return addedCategory(name);
    }
    qint64 addedCategory(const QString& name)
    {
        qint64 id = -1;
        // The callback returns false to stop the walk once a node matches. The first node with
        // that text wins, and -1 means no node has it.
        views.tree.forEachNode([&](CategoryNode* node) {
            if (node->Text() == name) {
                id = node->Tag();
            }
            return id < 0;
        });
        return id;
    }
    void showCategory(qint64 id)
    {
        // Focuses the node whose tag is the id and reloads the list for it. If no node has that
        // tag, the focus stays where it was.
        views.tree.forEachNode([&](CategoryNode* node) {
            if (node->Tag() != id) {
                return true;
            }
            views.tree.setFocusedNode(node);
            return false;
        });
        vault->LoadClipList();
    }

    qint64 add(qint64 cat, const Clip& c)
    {
        // Inserts the row directly with SQL, so no capture logic, rules or list refresh run. The
        // test has to call showCategory itself to see the row.
        sql()
            .prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, HotkeyChars) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
            .bindInt64(1, cat)
            .bindText(2, c.name)
            .bindText(3, c.size)
            .bindText(4, c.date)
            .bindText(5, c.window)
            .bindText(6, c.type)
            .bindText(7, c.url)
            .bindText(8, c.hotkey)
            .step();
        const qint64 id = sql().lastInsertRowId();
        // bindText stores "NULL" as literal text, so a second statement replaces it with a real
        // NULL.
        if (c.hotkey == u"NULL") {
            sql()
                .prepare(QStringLiteral("UPDATE CLIPDATA SET HotkeyChars = NULL WHERE ROWID = ?"))
                .bindInt64(1, id)
                .step();
        }
        // The content is stored as Latin-1 bytes, which is enough for the ASCII text the tests
        // use.
        db().StoreClipBlob(c.content.toLatin1(), id);
        return id;
    }
    qint64 add(qint64 cat, const QString& name) { return add(cat, Clip{name}); }

    qint64 categoryOf(qint64 clip)
    {
        // A clip deleted for good has no CLIPDATA row, so IFNULL turns the missing CatID into -1.
        return count(QStringLiteral("SELECT IFNULL((SELECT CatID FROM CLIPDATA WHERE ROWID = %1), -1)").arg(clip));
    }
    QString notesOf(qint64 clip)
    {
        // A NULL note reads as the word NULL, so the tests can tell a note never written from an
        // empty one.
        SqliteStatement s = sql().prepare(QStringLiteral("SELECT IFNULL(Notes, 'NULL') FROM CLIPDATA WHERE ROWID = ?"));
        s.bindInt64(1, clip).step();
        return s.columnText(0);
    }
    // The third status panel holds the category name and the item count.
    QString status() const { return views.status.FPanels[2]; }
    bool enabled(Command c) const { return views.commands.isCommandEnabled(c); }
    void addRule(const QString& name, const QString& field, const QString& value, const QString& target)
    {
        // Inserts a rule with one condition (Field1, Op1 '0', Val1), an unused second condition
        // ('-') and FolderName as its target.
        sql()
            .prepare(QStringLiteral("INSERT INTO RULES (Name, Field1, Op1, Val1, Field2, Op2, Val2, Logic, FolderName, "
                                    "Prompt, PasteWin, RepSrc, RepNew) VALUES (?, ?, '0', ?, '-', '-', '', '0', ?, "
                                    "'0', '', '', '')"))
            .bindText(1, name)
            .bindText(2, field)
            .bindText(3, value)
            .bindText(4, target)
            .step();
        // RuleSeq lists rule names, each followed by CRLF, and the new rule is added at its end.
        const QString seq = vault->settingsTable().get(QStringLiteral("RuleSeq"));
        vault->settingsTable().set(QStringLiteral("RuleSeq"), seq + name + QStringLiteral("\r\n"));
    }

    ClipListOperations& ops() { return vault->listOps(); }
    FakeClipList& list() { return views.list; }

    qint64 FDefault = 0;
    qint64 FTrash = 0;
    qint64 FWork = 0;
};

} // namespace

TEST_F(ClipListTest, TheListShowsTheCategoryNewestFirstWithItsStatusText)
{
    showCategory(FWork);
    EXPECT_EQ(list().clipListCount(), 0);
    EXPECT_EQ(status(), QStringLiteral("Work - 0 items     "));

    // Three clips with a NULL, an empty and a set HotkeyChars. The hotkey filter must keep only
    // the last one.
    add(FWork, Clip{QStringLiteral("no hotkey"), {}, {}, {}, {}, {}, QStringLiteral("NULL")});
    add(FWork, Clip{QStringLiteral("empty hotkey")});
    add(FWork, Clip{QStringLiteral("with hotkey"), {}, {}, {}, {}, {}, QStringLiteral("1A")});
    add(FDefault, QStringLiteral("elsewhere"));
    showCategory(FWork);
    // The rows come newest first, so the clip added last is on top.
    EXPECT_EQ(list().names(), QStringList({"with hotkey", "empty hotkey", "no hotkey"}));
    EXPECT_EQ(list().FRows.hotkey(0), QStringLiteral("CTRL-ALT-A"));
    EXPECT_EQ(status(), QStringLiteral("Work - 3 items     "));

    // mnuHKsClick toggles the hotkey-only filter, checks its command, and recounts the status text
    // from the shown rows.
    ops().mnuHKsClick();
    EXPECT_TRUE(views.commands.FChecked[std::size_t(Command::mnuHKs)]);
    EXPECT_EQ(list().names(), QStringList({"with hotkey"})) << "NULL and empty HotkeyChars are left out";
    EXPECT_EQ(status(), QStringLiteral("Work - 1 items     "));
    ops().mnuHKsClick();
    EXPECT_EQ(list().clipListCount(), 3);

    // With no focused node, the list loads category 0 and the status shows an empty name.
    views.tree.setFocusedNode(nullptr);
    vault->LoadClipList();
    EXPECT_EQ(list().shownCategoryId(), 0) << "no node selected: the top node's clips";
    EXPECT_EQ(status(), QStringLiteral(" - 0 items     "));
}

// A file this program made keeps its text as UTF-16; one made elsewhere may keep UTF-8.
class StoredTextTest : public VaultFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(StoredTextTest, EveryStoredTextIsListedAsSqliteReadsItAsText)
{
    // The data folder has to exist before a database file is created in it ahead of start().
    QDir().mkpath(dataDir());
    {
        // The encoding holds from the first table on.
        SqliteConnection made(ClipDatabase::databasePath(dataDir()), SqliteConnection::Mode::OpenOrCreateUtf16);
        made.execute(QStringLiteral("PRAGMA encoding = '%1'; CREATE TABLE SETTINGS (NAME TEXT,VALUE TEXT);")
                         .arg(QLatin1String(GetParam())));
    }
    ASSERT_TRUE(start());
    // The database opened by start() keeps the encoding it was created with.
    ASSERT_EQ(QString::fromLatin1(GetParam()), [&] {
        SqliteStatement encoding = sql().prepare(QStringLiteral("PRAGMA encoding"));
        encoding.step();
        return encoding.columnText(0);
    }());
    // ASCII, other letters, bytes that are no UTF-8, numbers stored as numbers, NULL.
    const char* const values[] = {"'plain'",
                                  "'Zürich – 東京 😀'",
                                  "CAST(X'41C328FF42' AS TEXT)",
                                  "CAST(X'EDA080' AS TEXT)",
                                  "1234567",
                                  "-5",
                                  "2.5",
                                  "NULL",
                                  "''"};
    sql().execute(QStringLiteral("DELETE FROM CLIPDATA"));
    // Each value is put into the SQL as a literal and fills all six text columns of one row in
    // category 7.
    for (const char* value : values) {
        sql().execute(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) "
                                     "VALUES (7, %1, %1, %1, %1, %1, %1)")
                          .arg(QLatin1String(value)));
    }
    const ClipRows rows = vault->store().listClips(7);
    ASSERT_EQ(rows.count(), int(std::size(values)));
    // The expected texts are read back by SQLite itself, newest first, matching the order of
    // listClips.
    SqliteStatement stored =
        sql().prepare(QStringLiteral("SELECT Name, Size, Date, Window, Type, URL FROM CLIPDATA ORDER BY ROWID DESC"));
    for (int row = 0; row < rows.count(); ++row) {
        ASSERT_EQ(stored.step(), StepResult::Row);
        const ClipListItem item = rows.item(row);
        const QString fields[] = {item.name, item.size, item.date, item.window, item.type, item.url};
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(fields[column], stored.columnText(column)) << "row " << row << ", column " << column;
        }
    }
}

// The suite runs once for each database encoding.
INSTANTIATE_TEST_SUITE_P(ClipList, StoredTextTest, ::testing::Values("UTF-16le", "UTF-8"));

TEST(HotkeyText, DisplaysModifiersKeysAndFunctionKeys)
{
    // "1A" shows as CTRL-ALT-A, "61" as SHIFT-1 and "3Z" as CTRL-SHIFT-Z. F1 to F12 gain a
    // trailing '-'. Codes it does not accept, such as "A", "7A", "F13" or "1a", are returned
    // unchanged, and an empty code stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"1A", "CTRL-ALT-A"}, {"61", "SHIFT-1"}, {"3Z", "CTRL-SHIFT-Z"}, {"F5", "F5-"}, {"F12", "F12-"}, {"", ""},
        {"A", "A"},           {"7A", "7A"},      {"F13", "F13"},         {"1a", "1a"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(HotkeyDisplayText(QString::fromLatin1(code)), QString::fromLatin1(text)) << code;
    }
}

TEST_F(ClipListTest, EachColumnSortsWithTheListsOwnComparison)
{
    // Inserted oldest first; each column has its own order.
    add(FWork, Clip{QStringLiteral("b"), QStringLiteral("10"), QStringLiteral("12/31/2025 11:59:59 PM"),
                    QStringLiteral("zeta"), QStringLiteral("RTF"), QStringLiteral("http://b"), QStringLiteral("5B")});
    add(FWork, Clip{QStringLiteral("A"), QStringLiteral(" 9 "), QStringLiteral("01/01/2026 00:00:01"),
                    QStringLiteral("Alpha"), QStringLiteral("Bitmap"), QString(), QStringLiteral("1A")});
    add(FWork, Clip{QStringLiteral("a"), QStringLiteral("100"), QStringLiteral("06/15/2024 13:00:00"),
                    QStringLiteral("beta"), QStringLiteral("Text"), QStringLiteral("ftp://a"), QString()});
    add(FWork, Clip{QStringLiteral(u"\u00e9"), QStringLiteral("x"), QStringLiteral("01/01/2026 9:00:00 AM"),
                    QStringLiteral("Beta"), QStringLiteral("Drop Files"), QStringLiteral("HTTP://c"), QString()});
    add(FWork, Clip{QStringLiteral(u"\U0001F600"), QStringLiteral("2"), QStringLiteral("yesterday"),
                    QStringLiteral("alpha"), QStringLiteral("Metafile"), QString(), QStringLiteral("F5")});
    add(FWork, Clip{QStringLiteral(u"\uFF21"), QStringLiteral("3"), QStringLiteral("12/31/2025 23:00:00"),
                    QStringLiteral("gamma"), QStringLiteral("Text"), QStringLiteral("mailto:x@y"), QString()});
    showCategory(FWork);
    const QString e = QStringLiteral(u"\u00e9");
    const QString smile = QStringLiteral(u"\U0001F600");
    const QString wideA = QStringLiteral(u"\uFF21");
    struct Case
    {
        int column;
        QStringList names; // ascending
    };
    // Worked examples: sizes put "x" first, then 2, 3, " 9 " read as 9, 10 and 100. Dates put
    // "yesterday" first, then 2024, then 12/31/2025 23:00:00 before 11:59:59 PM, then 2026. Column
    // 7 sorts like column 6, the hotkey, where empty hotkeys come first.
    const Case cases[] = {
        // Letters a to z fold only; then UTF-16 code units: U+00E9 < the emoji's surrogates < U+FF21.
        {0, {"a", "A", "b", e, smile, wideA}},
        // A size that is no number first, then by value.
        {1, {e, smile, wideA, "A", "b", "a"}},
        // By the stored date and time, across years and 12- and 24-hour times; no date first.
        {2, {smile, "a", wideA, "b", "A", e}},
        {3, {smile, "A", e, "a", wideA, "b"}},
        {4, {"A", e, smile, "b", wideA, "a"}},
        {5, {smile, "A", "a", "b", e, wideA}},
        {6, {wideA, e, "a", "A", "b", smile}},
        {7, {wideA, e, "a", "A", "b", smile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        showCategory(FWork); // newest first: texts that compare equal keep that order
        // Clearing the sort state makes each single click sort its column ascending.
        ops().SortColumn = -1;
        ops().SortDescending = false;
        ops().lstDetailsColumnClick(c.column);
        EXPECT_EQ(list().names(), c.names);
        // A click on column 7 leaves the list's sort indicator on column 6.
        EXPECT_EQ(list().FSortColumn, std::min(c.column, 6));
        // Sorting clears the remembered shown index.
        EXPECT_EQ(list().lastShownIndex(), -1);
    }
    // Date twice: newest first; then Name keeps the direction: Z to A.
    showCategory(FWork);
    // A second click on the same column reverses it, so the newest date, "é" on 01/01/2026 9:00
    // AM, comes first.
    ops().lstDetailsColumnClick(2);
    ops().lstDetailsColumnClick(2);
    EXPECT_TRUE(ops().SortDescending);
    EXPECT_EQ(list().names().front(), e);
    // A new column keeps the descending direction. "A" and "a" compare equal, so they stay in the
    // order the date sort left them.
    ops().lstDetailsColumnClick(0);
    EXPECT_EQ(list().names(), QStringList({wideA, smile, e, "b", "A", "a"})) << "equal names keep their order";
    // Every wait cursor raised during the sorts has been taken down again.
    EXPECT_EQ(views.status.FWaitDepth, 0);
}

TEST_F(ClipListTest, DeleteMovesToTheTrashOrDeletesForGoodInsideIt)
{
    const qint64 a = add(FWork, QStringLiteral("a"));
    const qint64 b = add(FWork, QStringLiteral("b"));
    const qint64 c = add(FWork, QStringLiteral("c"));
    const qint64 d = add(FWork, Clip{QStringLiteral("d"), {}, {}, {}, {}, {}, {}, QStringLiteral("shown after")});
    showCategory(FWork); // d c b a
    // LastClipText matches a deleted clip's text, and the delete clears it.
    vault->capture().LastClipText = QStringLiteral("c");
    // Rows 1 and 2 are c and b, which go to the Trash. The selection moves to the row now at index
    // 1, which is a, and the viewer shows it.
    list().select({1, 2});
    ops().popDetDelClick();
    EXPECT_EQ(categoryOf(c), FTrash);
    EXPECT_EQ(categoryOf(b), FTrash);
    EXPECT_TRUE(enabled(Command::EmptyTrash1));
    EXPECT_TRUE(enabled(Command::ToolbarButton979));
    EXPECT_EQ(list().names(), QStringList({"d", "a"}));
    EXPECT_EQ(list().selectedRows(), std::vector<int>{1}) << "the row that took the first deleted row's place";
    EXPECT_EQ(views.viewer.FEditorText, QStringLiteral("text"));
    EXPECT_EQ(vault->viewerOps().shownClipId(), a);
    EXPECT_TRUE(vault->capture().LastClipText.isEmpty()) << "the same text copied again is captured again";
    EXPECT_EQ(status(), QStringLiteral("Work - 2 items     "));
    EXPECT_EQ(list().lastShownIndex(), -1);

    list().select({1});
    // Deleting the last row wraps the selection to row 0, which is d, and the viewer shows d's
    // content.
    ops().popDetDelClick();
    EXPECT_EQ(list().selectedRows(), std::vector<int>{0}) << "after the last row: the first";
    EXPECT_EQ(views.viewer.FEditorText, QStringLiteral("shown after"));

    // Inside the Trash: for good, and Empty Trash goes off with the last one.
    showCategory(FTrash);
    // Inside the Trash every selected clip loses both its CLIPDATA row and its blob, while d in
    // Work is untouched.
    list().selectAllClips();
    ops().popDetDelClick();
    for (qint64 id : {a, b, c}) {
        EXPECT_EQ(categoryOf(id), -1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS WHERE ClipID = %1").arg(id)), 0);
    }
    EXPECT_FALSE(enabled(Command::EmptyTrash1));
    EXPECT_EQ(status(), QStringLiteral("Trash - 0 items     "));
    EXPECT_EQ(categoryOf(d), FWork);
}

// Rows of other categories shown while the Trash is selected (a search) go to the Trash; only clips
// that are in the Trash are deleted for good.
TEST_F(ClipListTest, InsideTheTrashOnlyClipsOfTheTrashAreDeletedForGood)
{
    const qint64 inTrash = add(FTrash, QStringLiteral("in trash"));
    const qint64 work = add(FWork, QStringLiteral("work"));
    showCategory(FTrash);
    // Rows from two categories are put into the list while the Trash is the shown category, as a
    // search result would be.
    ClipRows found;
    found.append(ClipListItem{work, QStringLiteral("work")});
    found.append(ClipListItem{inTrash, QStringLiteral("in trash")});
    list().showClips(FTrash, std::move(found));
    list().selectAllClips();
    ops().popDetDelClick();
    EXPECT_EQ(categoryOf(work), FTrash) << "a clip of another category is not deleted for good";
    EXPECT_EQ(categoryOf(inTrash), -1);
    EXPECT_TRUE(enabled(Command::EmptyTrash1)) << "the Trash holds a clip again";
}

TEST_F(ClipListTest, ANewEntryIsATextClipOfItsOwnOnTopWithItsPlaceholderSelected)
{
    add(FWork, QStringLiteral("older"));
    showCategory(FWork);
    list().select({0});
    // No text is queued for the title prompt, so the prompt is cancelled and no clip is added.
    ops().mnuNewClick(); // cancelled
    EXPECT_EQ(views.prompts.FTextPrompts,
              QStringList({"Snipvault|Please enter a title for your new entry :|Snipvault Note"}));
    EXPECT_EQ(list().clipListCount(), 1);

    // Append Clips on and a rule that would send it elsewhere: a manual entry is neither appended nor routed.
    vault->switches().set(Switch::AppendClips, true);
    // Append Clips is on and a rule targets the Default category, yet the new entry must land in
    // Work as a separate clip.
    addRule(QStringLiteral("away"), QStringLiteral("1"), QStringLiteral("SNIPVAULT"), QString::number(FDefault));
    views.prompts.FTexts = {QStringLiteral("Ideas")};
    ops().mnuNewClick();
    ASSERT_EQ(list().clipListCount(), 2);
    const ClipListItem top = list().FRows.item(0);
    EXPECT_EQ(top.name, QStringLiteral("Ideas"));
    EXPECT_EQ(top.type, QStringLiteral("Text"));
    EXPECT_EQ(top.size, QStringLiteral("0"));
    EXPECT_EQ(top.window, QStringLiteral("Snipvault"));
    EXPECT_EQ(categoryOf(top.id), FWork);
    EXPECT_EQ(list().selectedRows(), std::vector<int>{0});
    // The placeholder text is shown on tab 0, selected once and focused, so typing replaces it.
    EXPECT_EQ(views.viewer.FEditorText, QStringLiteral("Edit this item. Press the Save button above to save it."));
    EXPECT_EQ(views.viewer.FTab, 0);
    EXPECT_EQ(views.viewer.FSelectAlls, 1);
    EXPECT_TRUE(views.viewer.FEditorFocus);
    EXPECT_EQ(status(), QStringLiteral("Work - 2 items     "));
}

TEST_F(ClipListTest, FilterSelectedClipsMovesEachClipByItsOwnRuleResult)
{
    const qint64 archive = newCategory(QStringLiteral("Archive"));
    addRule(QStringLiteral("news"), QStringLiteral("3"), QStringLiteral("NEWS"), QString::number(archive));
    addRule(QStringLiteral("by text"), QStringLiteral("0"), QStringLiteral("SECRET"), QString::number(archive));
    addRule(QStringLiteral("home"), QStringLiteral("3"), QStringLiteral("HOME"), QString::number(FDefault));
    addRule(QStringLiteral("here"), QStringLiteral("3"), QStringLiteral("HERE"), QString::number(FWork));
    // The "drop" rule has an empty target and "gone" points at category 9999, which does not
    // exist.
    addRule(QStringLiteral("drop"), QStringLiteral("3"), QStringLiteral("DROP"), QString());
    addRule(QStringLiteral("gone"), QStringLiteral("3"), QStringLiteral("GONE"), QStringLiteral("9999"));
    const QStringList names = {"plain", "secret text", "home", "here", "drop me", "gone", "news today", "news again"};
    std::vector<qint64> ids;
    for (const QString& name : names) {
        // Every clip's content is "SECRET", but only the names differ between the clips.
        ids.push_back(add(FWork, Clip{name, {}, {}, {}, {}, {}, {}, QStringLiteral("SECRET")}));
    }
    showCategory(FWork);
    list().selectAllClips();

    // With rules off, every result is the default category, and no clip leaves Work.
    vault->switches().set(Switch::RulesEnabled, false);
    ops().mnuProcessRulesClick();
    EXPECT_EQ(list().clipListCount(), 8) << "rules off: every clip goes to the default, so none moves";

    vault->switches().set(Switch::RulesEnabled, true);
    // The selection is made again before the second run.
    list().selectAllClips();
    ops().mnuProcessRulesClick();
    // Only the two "news" clips move, to Archive. The results naming the default category, Work
    // itself, no category or a missing one all leave their clips in Work.
    EXPECT_EQ(list().names(), QStringList({"gone", "drop me", "here", "home", "secret text", "plain"}));
    EXPECT_EQ(categoryOf(ids[6]), archive);
    EXPECT_EQ(categoryOf(ids[7]), archive);
    for (int i : {0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(categoryOf(ids[std::size_t(i)]), FWork) << names[i].toStdString();
    }
    EXPECT_EQ(status(), QStringLiteral("Work - 6 items     "));
}

TEST_F(ClipListTest, AClickShowsTheClipOnTheTabTheUserIsOnAndSetsTheCommands)
{
    const qint64 text =
        add(FWork, Clip{QStringLiteral("text"), {}, {}, {}, {}, QStringLiteral("https://example.org/")});
    const qint64 picture = add(FWork, Clip{QStringLiteral("picture"), {}, {}, {}, QStringLiteral("Bitmap")});
    sql().prepare(QStringLiteral("UPDATE CLIPDATA SET Notes = 'about it' WHERE ROWID = ?")).bindInt64(1, text).step();
    showCategory(FWork); // picture, text
    // Every command starts disabled, so each enabled one below must have been turned on by the
    // click.
    views.commands.FEnabled.fill(false);
    list().select({0});
    ops().lstDetailsChange();
    ops().lstDetailsClick();
    // A Bitmap clip opens the picture pane and leaves the text commands off. It has no URL, so
    // Launch URL stays off too.
    EXPECT_EQ(views.viewer.FPane, ClipPane::Picture);
    EXPECT_EQ(vault->viewerOps().shownClipId(), picture);
    EXPECT_FALSE(enabled(Command::mnuLaunchURL));
    for (Command c : {Command::mnuDel, Command::tbDelete, Command::mnuCopy, Command::popDetDel, Command::mnuProp}) {
        EXPECT_TRUE(enabled(c)) << commandName(c);
    }
    EXPECT_FALSE(enabled(Command::tbReformat)) << "no text commands for a picture";

    // The viewer stays on the Comments tab the user had chosen, and Reformat stays off there.
    views.viewer.FTab = ViewerTab::Comments;
    list().select({1});
    ops().lstDetailsChange();
    ops().lstDetailsClick();
    EXPECT_EQ(views.viewer.FTab, ViewerTab::Comments) << "the user stays on the Comments tab";
    EXPECT_EQ(views.viewer.FComments, QStringLiteral("about it"));
    EXPECT_EQ(views.viewer.FEditorText, QStringLiteral("text"));
    EXPECT_TRUE(enabled(Command::mnuLaunchURL));
    EXPECT_TRUE(enabled(Command::MergeClips1));
    EXPECT_FALSE(enabled(Command::tbReformat)) << "not on the Comments tab";
    EXPECT_EQ(list().lastShownIndex(), 1);

    // An empty selection turns the clip commands off again.
    list().select({});
    ops().lstDetailsChange();
    EXPECT_FALSE(enabled(Command::mnuDel));
    EXPECT_FALSE(enabled(Command::SaveAs1));
}

TEST_F(ClipListTest, LaunchUrlIsEnabledOnlyForAnAddressItOpens)
{
    const struct
    {
        const char* address;
        bool enabled;
    } cases[] = {
        {"https://example.org/", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"/home/user/notes.txt", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const qint64 clip = add(FWork, Clip{QStringLiteral("clip"), {}, {}, {}, {}, QString::fromLatin1(c.address)});
        showCategory(FWork);
        // Each command starts in the state opposite to the expected one, so only the click can set
        // it right.
        views.commands.FEnabled.fill(!c.enabled);
        // Every pass adds one more clip, so the row is looked up by id instead of assumed.
        const int row = list().clipRows().rowOf(clip);
        list().select({row});
        ops().lstDetailsChange();
        ops().lstDetailsClick();
        EXPECT_EQ(enabled(Command::mnuLaunchURL), c.enabled) << c.address;
        EXPECT_EQ(enabled(Command::tbLaunch), c.enabled) << c.address;
    }
}

TEST_F(ClipListTest, LaunchUrlOnSelectOpensOnlyWebAndMailAddresses)
{
    const QStringList opened = {"https://example.org/a?b=1", "http://x.org", "ftp://files.example.org/f",
                                "mailto:someone@example.org"};
    const QStringList refused = {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                 "sh -c 'rm -rf ~'",   "https://",       "smb://host/share"};
    for (const QString& url : opened + refused) {
        add(FWork, Clip{QStringLiteral("clip"), {}, {}, {}, {}, url});
    }
    showCategory(FWork);
    vault->switches().set(Switch::URLOnSelect, true);
    // The rows are newest first, so clicking from the last row up visits the clips in the order
    // they were added. FOpened can then be compared with opened directly.
    for (int row = list().clipListCount() - 1; row >= 0; --row) {
        list().select({row});
        ops().lstDetailsClick();
    }
    EXPECT_EQ(fake.shell.FOpened, opened);

    fake.shell.FOpened.clear();
    vault->switches().set(Switch::URLOnSelect, false);
    // With the switch off, a click opens nothing. An anchor click opens only the https address,
    // not the mailto or file ones.
    ops().lstDetailsClick();
    ops().lstDetailsAnchorClick(QStringLiteral("mailto:someone@example.org")); // a link without "://"
    ops().lstDetailsAnchorClick(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(fake.shell.FOpened.isEmpty());
    ops().lstDetailsAnchorClick(QStringLiteral("https://example.org/a?b=1"));
    EXPECT_EQ(fake.shell.FOpened, QStringList({"https://example.org/a?b=1"}));
}

// The comments go into the clip they were loaded from, and only when they were changed.
TEST_F(ClipListTest, CommentsAreWrittenBackToTheLoadedClipOnlyWhenChanged)
{
    const qint64 first = add(FWork, QStringLiteral("first"));
    const qint64 second = add(FWork, QStringLiteral("second"));
    showCategory(FWork); // second, first
    list().select({1});
    ops().lstDetailsClick();
    ASSERT_EQ(vault->viewerOps().shownClipId(), first);
    // The memo was never typed into, so leaving it leaves Notes NULL.
    vault->viewerOps().memoCommentsExit();
    EXPECT_EQ(notesOf(first), QStringLiteral("NULL")) << "an unchanged memo writes nothing";

    // The typed line break is stored as CRLF, and the text gains a final CRLF.
    views.viewer.typeComments(QStringLiteral("a\nb"));
    list().select({0}); // another clip is selected before the memo is left
    vault->viewerOps().memoCommentsExit();
    EXPECT_EQ(notesOf(first), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(notesOf(second), QStringLiteral("NULL"));

    // A capture shows a new clip while comments are being typed: they stay with their clip.
    views.viewer.typeComments(QStringLiteral("typed"));
    // The capture shows the new clip. The comments typed for the first clip are written to it
    // before the switch.
    vault->storeOps().AddTextClip(
        QStringLiteral("captured"),
        {.Name = QStringLiteral("captured"), .Size = 8, .Type = QStringLiteral("Text"), .CatID = FWork});
    EXPECT_EQ(notesOf(first), QStringLiteral("typed\r\n"));
    EXPECT_NE(vault->viewerOps().shownClipId(), first);
    vault->viewerOps().memoCommentsExit();
    // The newly shown clip's memo is unchanged, so leaving it writes nothing.
    EXPECT_EQ(notesOf(vault->viewerOps().shownClipId()), QStringLiteral("NULL"));
}

TEST_F(ClipListTest, ADragMovesTheSelectedClipsOnlyToAnotherCategory)
{
    const qint64 archive = newCategory(QStringLiteral("Archive"));
    const qint64 a = add(FWork, QStringLiteral("a"));
    const qint64 b = add(FWork, QStringLiteral("b"));
    showCategory(FWork);
    // No target, the clip's own category and category 0: none of these moves a clip. Each one
    // still ends the drag and clears the shown index.
    for (std::optional<qint64> target :
         {std::optional<qint64>(), std::optional<qint64>(FWork), std::optional<qint64>(0)}) {
        list().selectAllClips();
        ops().lstDetailsStartDrag();
        EXPECT_TRUE(vault->state().DragInProgress);
        list().setLastShownIndex(1);
        ops().lstDetailsEndDrag(target);
        EXPECT_FALSE(vault->state().DragInProgress);
        EXPECT_EQ(list().lastShownIndex(), -1);
        EXPECT_EQ(list().clipListCount(), 2);
    }
    // Row 1 is a, because b is newer, and only a moves to Archive.
    list().select({1});
    ops().lstDetailsStartDrag();
    ops().lstDetailsEndDrag(archive);
    EXPECT_EQ(categoryOf(a), archive);
    EXPECT_EQ(categoryOf(b), FWork);
    EXPECT_EQ(list().names(), QStringList({"b"}));
    EXPECT_EQ(status(), QStringLiteral("Work - 1 items     "));
}

TEST_F(ClipListTest, DoubleClickAndEnterRunTheCommandTheSettingNames)
{
    add(FWork, QStringLiteral("a"));
    showCategory(FWork);
    list().select({0});
    for (const char* value : {"1", "2", "0"}) {
        vault->settingsTable().set(QStringLiteral("DblClick"), QString::fromLatin1(value));
        // LoadSettings makes the engine read the new DblClick value.
        vault->LoadSettings();
        fake.clipboard.FContent = ClipboardContent();
        views.commands.FRun.clear();
        ops().lstDetailsDblClick();
        // "1" runs mnuProp, "2" puts text on the clipboard, and "0" does neither.
        EXPECT_EQ(views.commands.FRun, value[0] == '1' ? QStringList({"mnuProp"}) : QStringList()) << value;
        EXPECT_EQ(fake.clipboard.FContent.text.has_value(), value[0] == '2') << value;
    }
}
