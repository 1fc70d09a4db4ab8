// The running program on the fake platform: the start-up and close order, the switches and the
// settings table, the clip list's rows.

#include "VaultFixture.h"
#include "engine/categories/CategoryModel.h"
#include "engine/files/DataFolder.h"
#include "engine/files/DataFolderMove.h"
#include "engine/mail/ClipMail.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/WebBrowserOperations.h"
#include "engine/store/ClipDate.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"
#include "engine/store/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ClipVaultTest : public VaultFixture
{
protected:
    // A count of 1 shows the setting was written back as one row and not duplicated.
    qint64 settingCount(const QString& name)
    {
        SqliteStatement s = sql().prepare(QStringLiteral("SELECT COUNT(*) FROM SETTINGS WHERE NAME = ?"));
        s.bindText(1, name).step();
        return s.columnInt64(0);
    }
    QByteArray cachedTree()
    {
        // Reads the first row's DATA from CATS, or returns an empty array when there is no row.
        SqliteStatement s = db().FBlobDb().prepare(QStringLiteral("SELECT DATA FROM CATS"));
        return s.step() == StepResult::Row ? s.columnBlob(0) : QByteArray();
    }
    void copyText(const QString& text) { fake.clipboard.simulateCopy(ClipboardContent{text, std::nullopt, {}}); }
};

} // namespace

TEST_F(ClipVaultTest, StartRunsItsStepsInTheDesignedOrder)
{
    // An old clip in a category that keeps one day: the purge runs before the list is filled.
    open();
    vault->categories().LoadCategories();
    const qint64 defaultCat = vault->categories().FDefaultCat.toLongLong();
    // Sets the default category to the purge option that the opening comment describes as keeping
    // one day, so a clip 30 days old must be gone after the next start.
    sql()
        .prepare(QStringLiteral("UPDATE CATEGORIES SET PurgeOpts = 'D00001' WHERE ROWID = ?"))
        .bindInt64(1, defaultCat)
        .step();
    const qint64 old = addClipRow(defaultCat, ClipDate::format(QDateTime::currentDateTime().addDays(-30)));
    vault->close();

    // Cleared so that only the progress steps of this start are recorded.
    views.frame.FProgress.clear();
    ASSERT_TRUE(start());
    EXPECT_EQ(settingCount(QStringLiteral("NumClips")), 1) << "the settings were loaded and written back";
    EXPECT_EQ(views.frame.FLayoutsApplied, 1) << "the layout is restored at start";
    // Progress moves through 10, 90 and 100 in that order.
    EXPECT_EQ(views.frame.FProgress, (std::vector<int>{10, 90, 100}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID = %1").arg(old)), 0);
    EXPECT_EQ(views.list.shownCategoryId(), 0) << "no node is focused before the first show: the top node's clips";
    vault->LoadClipList();
    // The timer runs once the clip list has been loaded.
    EXPECT_TRUE(vault->timer().isActive());

    // Capture listens once the start is through.
    views.tree.setFocusedNode(views.tree.findByColumn0(QString::number(defaultCat)));
    vault->LoadClipList();
    const int before = views.list.clipListCount();
    copyText(QStringLiteral("after the start"));
    // The copy appears at row 0 of the shown category, which proves capture is listening.
    EXPECT_EQ(views.list.clipListCount(), before + 1);
    EXPECT_EQ(views.list.FRows.name(0), QStringLiteral("after the start"));
}

TEST_F(ClipVaultTest, CloseSavesTheTreeTheLayoutAndTheCounterBeforeTheBackup)
{
    ASSERT_TRUE(start());
    // Backup=1 makes this close write a backup into Backups.
    vault->settingsTable().set(QStringLiteral("Backup"), QStringLiteral("1"));
    views.prompts.FNames = {QStringLiteral("Made this session")};
    views.tree.setFocusedNode(views.tree.topLevelNode(0));
    vault->categories().mnuCategoryClick();
    // With CATS emptied, the new category can only reach the backup if the close stores the tree
    // before it copies the file.
    db().FDb().execute(QStringLiteral("DELETE FROM CATS")); // only the close writes it again
    views.frame.FLayout.width = 777;
    vault->close();
    EXPECT_TRUE(vault->isClosed());

    // The backup is a copy of the file after the close query's other steps.
    const QStringList backups =
        QDir(dataDir() + QStringLiteral("/Backups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(backups.size(), 1);
    // Reads the backup file, which shows the close's earlier steps.
    ClipDatabase copy(dataDir() + QStringLiteral("/Backups/") + backups.first());
    EXPECT_EQ(copy.GetSetting(QStringLiteral("Width")), QStringLiteral("777"));
    // The counter is 1 after this first start, and the next start reads it as FStartCount 2.
    EXPECT_EQ(copy.GetSetting(QStringLiteral("&H001E")), QStringLiteral("1"));
    SqliteStatement cats = copy.FBlobDb().prepare(QStringLiteral("SELECT DATA FROM CATS"));
    ASSERT_EQ(cats.step(), StepResult::Row);
    // Accepts the name stored either as UTF-8 or as UTF-16. "Made this session" has 17 characters,
    // so its UTF-16 form is 34 bytes.
    EXPECT_TRUE(cats.columnBlob(0).contains(QStringLiteral("Made this session").toUtf8()) ||
                cats.columnBlob(0).contains(QByteArray::fromRawData(
                    reinterpret_cast<const char*>(QStringLiteral("Made this session").utf16()), 34)));

    vault->close(); // a second close does nothing
    ASSERT_TRUE(start());
    // The second start counts from the value the first close saved.
    EXPECT_EQ(vault->settings().FStartCount, 2);
}

TEST_F(ClipVaultTest, AStartThatFailsLeavesTheStoredTreeAndCounterAlone)
{
    ASSERT_TRUE(start());
    vault->close();
    open();
    const QByteArray tree = cachedTree();
    const QString counter = db().GetSetting(QStringLiteral("&H001E"));
    ASSERT_FALSE(tree.isEmpty());
    // Writing a setting fails while the settings load, as on a locked file.
    sql().execute(QStringLiteral("CREATE TRIGGER no_settings BEFORE UPDATE ON SETTINGS BEGIN SELECT RAISE(ABORT, "
                                 "'database is locked'); END; DELETE FROM SETTINGS WHERE NAME = 'GlimoPaste';"
                                 "CREATE TRIGGER no_new_settings BEFORE INSERT ON SETTINGS BEGIN SELECT RAISE(ABORT, "
                                 "'database is locked'); END;"));
    // The test's own connection stays open, so the triggers remain in place while the vault is
    // rebuilt.
    vault.reset();

    EXPECT_FALSE(start());
    ASSERT_FALSE(views.prompts.FMessages.isEmpty());
    EXPECT_TRUE(views.prompts.FMessages.last().startsWith(QStringLiteral("error:")));
    // The triggers are dropped before the close, so any write the close tried would now succeed
    // and show up in the checks.
    sql().execute(QStringLiteral("DROP TRIGGER no_settings; DROP TRIGGER no_new_settings;"));
    // A layout change that a failed start must not save.
    views.frame.FLayout.width = 555;
    vault->close();

    open();
    EXPECT_EQ(cachedTree(), tree) << "the tree that was never loaded is not saved over the cache";
    EXPECT_EQ(db().GetSetting(QStringLiteral("&H001E")), counter);
    EXPECT_NE(db().GetSetting(QStringLiteral("Width")), QStringLiteral("555"));
}

TEST_F(ClipVaultTest, RefreshStoresTheTreeBuildsItAgainAndSelectsTheDefaultCategory)
{
    ASSERT_TRUE(start());
    vault->FormShow();
    const qint64 defaultCat = vault->categories().FDefaultCat.toLongLong();
    ASSERT_EQ(views.list.shownCategoryId(), defaultCat);
    ASSERT_EQ(views.list.clipListCount(), 1);

    // A change the tree has and its cache not yet, a clip the list has not seen, another category shown.
    const QString trashId = vault->categories().FTrashCat;
    // Renamed in the tree only, so the name can reach the cache only if the refresh stores the
    // tree before it rebuilds it.
    views.tree.findByColumn0(trashId)->setText(QStringLiteral("Bin"));
    // Added behind the list's back, so a count of 2 after the refresh shows the list was read
    // again.
    addClipRow(defaultCat, ClipDate::format(QDateTime::currentDateTime()));
    views.tree.setFocusedNode(views.tree.findByColumn0(trashId));
    vault->LoadClipList();
    // The refresh must add exactly one wait, and the depth must return to 0.
    const int waits = views.status.FWaits;

    vault->Refresh1Click();
    ASSERT_NE(views.tree.focusedNode(), nullptr);
    EXPECT_EQ(views.tree.focusedNode()->Tag(), defaultCat);
    EXPECT_EQ(views.list.shownCategoryId(), defaultCat);
    EXPECT_EQ(views.list.clipListCount(), 2) << "the list was read again";
    EXPECT_EQ(views.list.FSelected, std::vector<int>{0}) << "its first clip is shown";
    EXPECT_EQ(views.tree.findByColumn0(trashId)->Text(), QStringLiteral("Bin")) << "the tree was stored first";
    EXPECT_EQ(views.status.FWaits, waits + 1);
    EXPECT_EQ(views.status.FWaitDepth, 0);
}

TEST_F(ClipVaultTest, SwitchesStoreTheirSettingsAndTheTableKeepsItsCacheInStep)
{
    ASSERT_TRUE(start());
    std::vector<std::pair<Switch, bool>> told;
    // Records each notice in order so that repeated calls without a change can be checked.
    QObject::connect(&vault->switches(), &Switches::changed, vault.get(),
                     [&](Switch which, bool on) { told.emplace_back(which, on); });
    vault->switches().set(Switch::CaptureOn, false);
    vault->switches().set(Switch::CaptureOn, false); // no change, no notice
    vault->switches().toggle(Switch::GlimoPaste);
    vault->switches().set(Switch::AppendClips, true);
    EXPECT_EQ(told, (std::vector<std::pair<Switch, bool>>{
                        {Switch::CaptureOn, false}, {Switch::GlimoPaste, true}, {Switch::AppendClips, true}}));
    // Capture is stored as CaptureOff, so switching capture off writes 1.
    EXPECT_EQ(db().GetSetting(QStringLiteral("CaptureOff")), QStringLiteral("1"));
    EXPECT_EQ(db().GetSetting(QStringLiteral("GlimoPaste")), QStringLiteral("1"));
    EXPECT_TRUE(vault->settings().FCaptureOff);
    EXPECT_TRUE(vault->settings().FGlimoPaste);

    // Writing through the settings table must update the cached settings values right away.
    vault->settingsTable().set(QStringLiteral("NumClips"), QStringLiteral("25"));
    vault->settingsTable().set(QStringLiteral("AutoExpand"), QStringLiteral("True"));
    EXPECT_EQ(vault->settings().FNumClips, 25);
    EXPECT_TRUE(vault->settings().FAutoExpand);

    // Switched off, a copy is not captured.
    const qint64 clips = count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA"));
    copyText(QStringLiteral("not wanted"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), clips);

    // Append Clips joins each text to the newest clip of the category (here the welcome clip).
    vault->switches().set(Switch::CaptureOn, true);
    copyText(QStringLiteral("first"));
    copyText(QStringLiteral("second"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), clips);
    QByteArray newest;
    // max(ROWID) picks the newest clip, whose stored blob must hold both texts.
    db().LoadClipBlob(newest, count(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")));
    EXPECT_TRUE(newest.contains("first") && newest.contains("second"));
}

TEST_F(ClipVaultTest, TheListShowsTheCategorysClipsNewestFirstInTheColumnOrder)
{
    open();
    const qint64 cat = addCategory(QStringLiteral("Work"));
    for (const char* name : {"oldest", "middle", "newest"}) {
        // Inserted oldest first, so the newest clip has the highest ROWID and comes first in the
        // list.
        sql()
            .prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) "
                                    "VALUES (?, ?, 12, '02/03/2026 09:05:07', 'Editor', 'RTF', 'http://a')"))
            .bindInt64(1, cat)
            .bindText(2, QString::fromLatin1(name))
            .step();
    }
    vault->storeOps().LoadClipList(cat);
    ASSERT_EQ(views.list.clipListCount(), 3);
    const ClipRows& rows = views.list.FRows;
    EXPECT_EQ(rows.name(0), QStringLiteral("newest"));
    EXPECT_EQ(rows.name(2), QStringLiteral("oldest"));
    EXPECT_EQ(rows.size(0), QStringLiteral("12"));
    EXPECT_EQ(rows.date(0), QStringLiteral("02/03/2026 09:05:07"));
    EXPECT_EQ(rows.window(0), QStringLiteral("Editor"));
    EXPECT_EQ(rows.type(0), QStringLiteral("RTF"));
    EXPECT_EQ(rows.url(0), QStringLiteral("http://a"));
    EXPECT_EQ(rows.id(0), cat + 2);
    EXPECT_EQ(rows.imageIndex(0), 10);
    EXPECT_EQ(views.list.shownCategoryId(), cat);

    // An id of -1 leaves the list empty and records -1 as the shown category.
    vault->storeOps().LoadClipList(-1);
    EXPECT_EQ(views.list.clipListCount(), 0);
    EXPECT_EQ(views.list.shownCategoryId(), -1);
}

TEST_F(ClipVaultTest, ASecondStartAsksForTheWindow)
{
    ASSERT_TRUE(start());
    // Only this message id brings the window forward. The one delivered first must be ignored.
    vault->setActivateMessage(0xC123);
    vault->state().AppHidden = true;
    fake.singleInstance.deliver(0xC000);
    EXPECT_EQ(views.frame.FBroughtToFront, 0);
    fake.singleInstance.deliver(0xC123);
    EXPECT_EQ(views.frame.FBroughtToFront, 1);
    // Bringing the window forward also clears the hidden state.
    EXPECT_FALSE(vault->state().AppHidden);
    vault->close();
    fake.singleInstance.deliver(0xC123);
    EXPECT_EQ(views.frame.FBroughtToFront, 1) << "a closed program takes no messages";
}

// A move whose new folder could not be found again at the next start is refused before anything changes.
TEST_F(ClipVaultTest, AMoveTheNextStartCouldNotFollowIsUndone)
{
    ASSERT_TRUE(start());
    const QString oldDir = vault->dataDir();
    const QString target = FDir.filePath(QStringLiteral("moved"));
    QDir().mkpath(target);
    const qint64 clips = count(QStringLiteral("SELECT count(*) FROM CLIPDATA"));
    QString error;

    // With the registry read-only the new folder cannot be recorded, and the copy already made in
    // the target must be removed.
    fake.registry.setReadOnly(true);
    EXPECT_FALSE(vault->moveDataFolder(target, error));
    EXPECT_EQ(error, QStringLiteral("The new data folder could not be recorded in the registry."));
    EXPECT_FALSE(QFile::exists(ClipDatabase::databasePath(target))) << "the copy goes again";
    fake.registry.setReadOnly(false);

    // The -LOCAL switch on the command line makes the move refuse, with an error naming the
    // switch.
    fake.shell.FCommandLine = QStringLiteral("/usr/bin/snipvault -LOCAL");
    EXPECT_FALSE(vault->moveDataFolder(target, error));
    EXPECT_TRUE(error.contains(QStringLiteral("-LOCAL")));
    fake.shell.FCommandLine.clear();

    // Neither refusal changed the data folder or the open database.
    EXPECT_EQ(vault->dataDir(), oldDir);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CLIPDATA")), clips) << "the old database is still in use";
    EXPECT_EQ(db().FDb().path(), ClipDatabase::databasePath(oldDir));
    EXPECT_TRUE(vault->moveDataFolder(target, error)) << error.toStdString();
    EXPECT_EQ(db().FDb().path(), ClipDatabase::databasePath(target));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CLIPDATA")), clips);
}

// What a kill -9 in the middle of a backup or of a move leaves is the program's own, named as partial:
// the next start (or backup) removes it, and a later move into that folder is not refused.
TEST_F(ClipVaultTest, PartialCopiesLeftByABackupOrAMoveAreRemoved)
{
    ASSERT_TRUE(start());
    const QString data = vault->dataDir();
    const QString database = ClipDatabase::databasePath(data);
    // Makes the parent folders and truncates any file that is already there. Its ASSERT returns
    // only from the lambda.
    auto write = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A move into another folder cut short after the copy got its name: the copy and its second name.
    const QString target = FDir.filePath(QStringLiteral("moved"));
    QDir().mkpath(target);
    QString error;
    // copyInto leaves the copy under the .part name, which stands for a move that was cut short.
    ASSERT_TRUE(DataFolderMove::copyInto(db(), target, error)) << error.toStdString();
    ASSERT_TRUE(QFile::exists(ClipDatabase::databasePath(target) + QStringLiteral(".part")));
    write(ClipDatabase::databasePath(target) + QStringLiteral("-journal"), "stale journal");
    vault->close();

    const QString stamp = data + QStringLiteral("/Backups/20261215093000");
    const QString kept = data + QStringLiteral("/Backups/20261215093001");
    // Leftovers are .part files beside the database and inside a timestamp-named backup folder.
    const QStringList leftovers = {
        database + QStringLiteral(".part"),
        database + QStringLiteral(".part-journal"),
        stamp + QStringLiteral("/snipvault.db3.part"),
        stamp + QStringLiteral("/snipvault.db3.part-journal"),
    };
    // These must survive: a complete database in a backup folder, a .part file that is not a
    // database, a .part copy in a folder not named by a timestamp, and a .part file with another
    // database's name.
    const QStringList others = {
        kept + QStringLiteral("/snipvault.db3"),
        kept + QStringLiteral("/notes.part"),
        data + QStringLiteral("/Backups/mine/snipvault.db3.part"),
        data + QStringLiteral("/other.db3.part"),
    };
    for (const QString& path : leftovers + others) {
        write(path, "x");
    }
    ASSERT_TRUE(start());
    for (const QString& path : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    // The timestamp folder held only leftovers, so it is removed along with them.
    EXPECT_FALSE(QFileInfo::exists(stamp)) << "its folder went with it";
    for (const QString& path : others) {
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }

    // The backup removes what a backup cut short left since.
    write(stamp + QStringLiteral("/snipvault.db3.part"), "x");
    vault->BackupDatabase1Click();
    EXPECT_FALSE(QFileInfo::exists(stamp + QStringLiteral("/snipvault.db3.part")));

    // The move into the folder of the unfinished copy goes through, onto a fresh copy.
    const qint64 clips = count(QStringLiteral("SELECT count(*) FROM CLIPDATA"));
    // A clip added after the partial copy, so the move must make a fresh copy instead of reusing
    // the stale one.
    addClipRow(vault->categories().FDefaultCat.toLongLong(), QString());
    ASSERT_TRUE(vault->moveDataFolder(target, error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CLIPDATA")), clips + 1) << "the clip added since went along";
    EXPECT_FALSE(QFileInfo::exists(ClipDatabase::databasePath(target) + QStringLiteral(".part")));
    EXPECT_FALSE(QFileInfo::exists(ClipDatabase::databasePath(target) + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(database));

    // A move cut short after the switch: the next start in the new folder keeps the database and
    // drops only its second name.
    const QString link = ClipDatabase::databasePath(target) + QStringLiteral(".part");
    vault->close();
    // A hard link gives the moved database a second .part name, as a move cut short after the
    // switch would leave.
    ASSERT_EQ(
        ::link(QFile::encodeName(ClipDatabase::databasePath(target)).constData(), QFile::encodeName(link).constData()),
        0);
    ASSERT_TRUE(start());
    EXPECT_EQ(vault->dataDir(), target);
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CLIPDATA")), clips + 1);
}

// Nobody else on the machine reads the clips: the folders and files that the program creates for them
// are the user's alone, whatever the umask; a data folder that already exists keeps its mode.
TEST_F(ClipVaultTest, WhatTheProgramCreatesForTheClipsIsTheUsersAlone)
{
    // A umask of 022 would normally give 0644 files and 0755 folders, so the 0600 and 0700 checks
    // show the program sets the modes itself.
    const mode_t umaskBefore = ::umask(022);
    // Returns the permission bits in octal, such as "600", or "missing" when stat fails.
    auto mode = [](const QString& path) {
        struct stat info = {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? QString::number(info.st_mode & 07777, 8)
                                                                       : QStringLiteral("missing");
    };
    ASSERT_TRUE(start());
    const QString data = vault->dataDir();
    vault->BackupDatabase1Click();
    const QStringList backups = QDir(data + QStringLiteral("/Backups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(backups.size(), 1);
    vault->web().NavigateComplete(QStringLiteral("https://example.org/"));
    vault->web().startPage();
    vault->mail().prepare(QStringLiteral("me@example.org"));
    const struct
    {
        QString path;
        int mode;
    } created[] = {
        {data, 0700},
        {data + QStringLiteral("/snipvault.db3"), 0600},
        {data + QStringLiteral("/Backups"), 0700},
        {data + QStringLiteral("/Backups/") + backups.first(), 0700},
        {data + QStringLiteral("/Backups/") + backups.first() + QStringLiteral("/snipvault.db3"), 0600},
        {data + QStringLiteral("/_history"), 0600},
        {data + QStringLiteral("/_emails"), 0600},
        {data + QStringLiteral("/index.html"), 0600},
        {data + QStringLiteral("/clip.rtf"), 0600},
    };
    for (const auto& c : created) {
        EXPECT_EQ(mode(c.path), QString::number(c.mode, 8)) << c.path.toStdString();
    }
    // SQLite gives its journal the database's mode.
    sql().execute(QStringLiteral("BEGIN IMMEDIATE; UPDATE SETTINGS SET VALUE = VALUE || 'x'"));
    EXPECT_EQ(mode(data + QStringLiteral("/snipvault.db3-journal")), QStringLiteral("600"));
    sql().execute(QStringLiteral("ROLLBACK"));

    // A data folder the user made with a mode of their own keeps it; the new database in it is private.
    vault->close();
    const QString own = FDir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkdir(own));
    // A folder the user made with mode 0750. The start must leave its mode alone but still create
    // the database with 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0750), 0);
    DataFolder::SaveDataDir(fake.registry, own);
    ASSERT_TRUE(start());
    ASSERT_EQ(vault->dataDir(), own);
    EXPECT_EQ(mode(own), QStringLiteral("750"));
    EXPECT_EQ(mode(own + QStringLiteral("/snipvault.db3")), QStringLiteral("600"));
    ::umask(umaskBefore);
}

TEST_F(ClipVaultTest, TheTimerRestsWhileTheMainWindowStaysInFrontOfADesktopThatTellsOfChanges)
{
    const WindowHandle main = fake.windows.addWindow(QStringLiteral("Snipvault"));
    const WindowHandle editor = fake.windows.addWindow(QStringLiteral("Editor"));
    views.frame.FMainWindow = main;
    fake.windows.setForeground(main);
    ASSERT_TRUE(start());

    // On this first tick the fake desktop does not report foreground changes, so the timer keeps
    // running.
    vault->Timer1Timer();
    EXPECT_TRUE(vault->timer().isActive()) << "a desktop that does not tell: the timer keeps ticking";

    // Setting the change count to 0 makes the fake desktop one that reports changes, so a tick
    // with the main window in front stops the timer.
    fake.windows.FForegroundChanges = 0;
    vault->Timer1Timer();
    EXPECT_FALSE(vault->timer().isActive()) << "idle: nothing to do until another window comes to the front";
    fake.windows.setForeground(editor);
    EXPECT_TRUE(vault->timer().isActive());
    vault->Timer1Timer();
    EXPECT_TRUE(vault->timer().isActive()) << "another window in front: each tick does its work";

    // A change during a capture pass leaves the timer to the pass's end.
    fake.windows.setForeground(main);
    vault->Timer1Timer();
    ASSERT_FALSE(vault->timer().isActive());
    // Set directly, so no change notice restarts the timer. Only the end of the capture pass can
    // start it again.
    fake.windows.FForeground = editor;
    copyText(QStringLiteral("copied while the timer rests"));
    EXPECT_TRUE(vault->timer().isActive()) << "the pass starts it again as it ends";
    vault->close();
    // After close, a foreground change must not restart the timer.
    fake.windows.setForeground(main);
    EXPECT_FALSE(vault->timer().isActive()) << "closed: no change starts it";
}
