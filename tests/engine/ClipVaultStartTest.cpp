// A start that cannot use the database says which file and why, waits out another program's lock,
// and writes nothing; a database that cannot be written is shown read-only and left as it was.

#include "LockHolder.h"
#include "ReadOnlyMount.h"
#include "VaultFixture.h"
#include "engine/categories/CategoryModel.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"

#include <QFile>
#include <functional>
#include <sqlite3.h>

namespace {

// Returns an empty array when the file cannot be opened, so a file that is still missing after the
// start compares equal to its missing state before it.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens for read and write without truncating, so only the bytes from offset at onward are
// replaced and the rest of the file stays as it was. The ASSERT_TRUE only returns from this
// helper, which is why the parameterized test checks HasFatalFailure after prepare.
void writeFile(const QString& path, const QByteArray& bytes, qint64 at = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(at);
    file.write(bytes);
}

// Its helpers are public because the prepare functions of the failure cases are free lambdas that
// receive the fixture by reference.
class ClipVaultStartTest : public VaultFixture
{
public:
    // For the cases that prepare the data folder.
    using VaultFixture::dataDir;
    QString databaseFile() const { return ClipDatabase::databasePath(dataDir()); }
    // Names a path inside FDir, the same folder whose path replaces %tmp in the expected reasons.
    QString tempPath(const QString& name) const { return FDir.filePath(name); }
    // A trailing slash is appended, so the fake shell reports the folder in the form it expects.
    void setAppDataFolder(const QString& folder) { fake.shell.FAppData = folder + u'/'; }
    // A database that one normal start made and closed.
    void makeDatabase()
    {
        // Fails fatally inside this helper only, so a case built on it must check HasFatalFailure
        // itself. Closing and resetting the vault releases the file, and the next start builds a
        // fresh ClipVault.
        ASSERT_TRUE(start());
        vault->close();
        vault.reset();
    }
    // The table's first page and the file's page size, read by a connection of the test's own.
    std::pair<qint64, qint64> rootPage(const char* table) const
    {
        // Opens read-only so that looking up the page writes nothing. If the open fails or a
        // statement finds no row, the matching value stays 0.
        sqlite3* db = nullptr;
        qint64 page = 0;
        qint64 pageSize = 0;
        if (sqlite3_open_v2(databaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // Two statements in one string: the first gives the table's root page and the second
            // the page size. The table name is pasted in as text, so only known table names may be
            // passed.
            const QByteArray sql =
                "SELECT rootpage FROM sqlite_master WHERE name = '" + QByteArray(table) + "'; PRAGMA page_size";
            const char* tail = sql.constData();
            for (qint64* value : {&page, &pageSize}) {
                sqlite3_stmt* stmt = nullptr;
                sqlite3_prepare_v2(db, tail, -1, &stmt, &tail);
                if (sqlite3_step(stmt) == SQLITE_ROW) {
                    *value = sqlite3_column_int64(stmt, 0);
                }
                sqlite3_finalize(stmt);
            }
        }
        // Runs even when the open failed, because sqlite3_open_v2 can still hand back a handle
        // that must be closed, and closing a null handle does nothing.
        sqlite3_close(db);
        return {page, pageSize};
    }
    // Another program's lock on the file, let go when the test ends.
    bool lockFile(const char* sql, std::chrono::milliseconds hold)
    {
        // A new lock replaces the one held before, and the holder stays in FLock until the test
        // ends or resets it. The return value tells whether the lock was really taken.
        FLock = std::make_unique<LockHolder>(databaseFile(), sql, hold);
        return FLock->held();
    }

protected:
    // Sets the wait before start runs, so the locked case gives up after 200 ms while the lock is
    // held for 1500 ms.
    bool startWithBusyTimeout(int milliseconds)
    {
        vault = std::make_unique<ClipVault>(fake.platform, views.views());
        vault->setBusyTimeout(milliseconds);
        return vault->start();
    }
    void copyText(const QString& text) { fake.clipboard.simulateCopy(ClipboardContent{text, std::nullopt, {}}); }

    std::unique_ptr<LockHolder> FLock;
};

// name becomes the suffix of the test's name. reason is text the message must contain, with %tmp
// standing for the path of FDir.
struct FailureCase
{
    const char* name;
    // Prepares the data folder; returns the database file the message must name.
    std::function<QString(ClipVaultStartTest&)> prepare;
    const char* reason;
};

class StartFailureTest : public ClipVaultStartTest, public ::testing::WithParamInterface<FailureCase>
{
};

} // namespace

TEST_P(StartFailureTest, NamesTheFileAndTheReasonAndWritesNothing)
{
    // prepare may have failed fatally inside a helper such as makeDatabase or writeFile; that only
    // returned from the helper, so the test stops here.
    const QString file = GetParam().prepare(*this);
    if (HasFatalFailure()) {
        return;
    }
    // Taken after prepare and before the start, so the comparison at the end shows that the failed
    // start left the file unchanged.
    const QByteArray before = fileBytes(file);
    QString reason = QString::fromUtf8(GetParam().reason);
    reason.replace(QStringLiteral("%tmp"), FDir.path());

    EXPECT_FALSE(startWithBusyTimeout(200));
    EXPECT_TRUE(vault->startFailed());
    // The frame must record exactly one start failure before the message is checked.
    EXPECT_EQ(views.frame.FStartFailures, 1) << "the splash goes before the message";
    ASSERT_EQ(views.prompts.FMessages.size(), 1);
    const QString message = views.prompts.FMessages.first();
    // The message starts with the error: prefix and a heading, with the file on the next line
    // after CRLF, and must end with the closing sentence.
    EXPECT_TRUE(message.startsWith(QStringLiteral("error:Snipvault cannot use its clip database\r\n") + file))
        << message.toStdString();
    EXPECT_TRUE(message.contains(reason)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Nothing can be recorded, so Snipvault will close.")));

    // Closing after a failed start must not raise a second message and must not write to the file.
    vault->close();
    EXPECT_EQ(views.prompts.FMessages.size(), 1) << "the close that follows asks nothing";
    EXPECT_EQ(fileBytes(file), before) << "a start that failed stores nothing";
}

INSTANTIATE_TEST_SUITE_P(
    ClipVault,
    StartFailureTest,
    ::testing::Values(FailureCase{"NotADatabase",
                                  [](ClipVaultStartTest& t) {
                                      QDir().mkpath(t.dataDir());
                                      // 8192 bytes of 'x' form no valid database header.
                                      writeFile(t.databaseFile(), QByteArray(8192, 'x'));
                                      return t.databaseFile();
                                  },
                                  "\r\n\r\nFile is not a database.\r\n\r\n"},
                      FailureCase{"Damaged",
                                  [](ClipVaultStartTest& t) {
                                      t.makeDatabase();
                                      // Every page after the first (the table of tables) overwritten.
                                      const qint64 size = QFileInfo(t.databaseFile()).size();
                                      // Leaves the first 4096 bytes and fills the rest. For
                                      // example, a 20480-byte file gets 16384 bytes of 0x5a
                                      // starting at offset 4096.
                                      writeFile(t.databaseFile(), QByteArray(size - 4096, '\x5a'), 4096);
                                      return t.databaseFile();
                                  },
                                  "\r\n\r\nDatabase disk image is malformed.\r\n\r\n"},
                      FailureCase{"CategoriesPageDamaged",
                                  [](ClipVaultStartTest& t) {
                                      t.makeDatabase();
                                      // The first cell of the categories' page points past the page's end:
                                      // reading the table reports nothing, it only reads other bytes.
                                      const auto [page, pageSize] = t.rootPage("CATEGORIES");
                                      // Pages are numbered from 1, so root page 3 with 4096-byte
                                      // pages starts at byte (3-1)*4096 = 8192.
                                      const qint64 at = (page - 1) * pageSize;
                                      // Byte 0 of a page header is its type, and 0x0d marks a
                                      // table leaf. EXPECT is used rather than ASSERT so that the
                                      // write still happens.
                                      EXPECT_EQ(fileBytes(t.databaseFile()).at(at), '\x0d') << "a leaf page";
                                      // In a leaf page the cell pointer array starts right after
                                      // the 8-byte header, so these two bytes replace the first
                                      // cell's offset.
                                      writeFile(t.databaseFile(), QByteArray("\x5a\x95", 2), at + 8);
                                      return t.databaseFile();
                                  },
                                  "\r\n\r\nDatabase disk image is malformed.\r\n\r\n"},
                      FailureCase{"ClipsPageDamagedWhileTheStartWrites",
                                  [](ClipVaultStartTest& t) {
                                      t.makeDatabase();
                                      // Without its default category the start rebuilds the tree and writes a
                                      // welcome clip, while the clips' table is still being checked.
                                      sqlite3* db = nullptr;
                                      // Uses a plain connection and ignores the results, because
                                      // only the missing row matters to the start.
                                      sqlite3_open(t.databaseFile().toUtf8().constData(), &db);
                                      sqlite3_exec(db, "DELETE FROM SETTINGS WHERE NAME = 'DefCat40'", nullptr, nullptr,
                                                   nullptr);
                                      sqlite3_close(db);
                                      const auto [page, pageSize] = t.rootPage("CLIPDATA");
                                      const qint64 at = (page - 1) * pageSize;
                                      EXPECT_EQ(fileBytes(t.databaseFile()).at(at), '\x0d') << "a leaf page";
                                      writeFile(t.databaseFile(), QByteArray("\x5a\x95", 2), at + 8);
                                      return t.databaseFile();
                                  },
                                  "\r\n\r\nDatabase disk image is malformed.\r\n\r\n"},
                      FailureCase{"LockedLongerThanTheWait",
                                  [](ClipVaultStartTest& t) {
                                      t.makeDatabase();
                                      // The lock is held for 1500 ms, well past the 200 ms the
                                      // start waits, so the start must give up.
                                      EXPECT_TRUE(t.lockFile("BEGIN EXCLUSIVE", std::chrono::milliseconds(1500)));
                                      return t.databaseFile();
                                  },
                                  "\r\n\r\nDatabase is locked: another program is using the file.\r\n\r\n"},
                      FailureCase{"FolderCannotBeCreated",
                                  [](ClipVaultStartTest& t) {
                                      // The application-data folder is a file, so no folder can be made in it.
                                      const QString notAFolder = t.tempPath(QStringLiteral("file"));
                                      // Makes a plain file where the application-data folder
                                      // should be.
                                      writeFile(notAFolder, "x");
                                      t.setAppDataFolder(notAFolder);
                                      // The message must name the database path the program would
                                      // have used under that folder.
                                      return notAFolder + QStringLiteral("/Snipvault/snipvault.db3");
                                  },
                                  "\r\n\r\nThe folder %tmp/file/Snipvault cannot be created.\r\n\r\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Another program's lock at the moment the program starts: a read lock shuts the table of tables,
// a write lock the settings' write-back. The start waits and goes on.
TEST_F(ClipVaultStartTest, AStartWaitsForAnotherProgramsLock)
{
    // An exclusive lock blocks even reading the table of tables, while an immediate lock blocks
    // only the settings' write-back. Each iteration starts from a fresh database.
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(lock);
        makeDatabase();
        // The lock is held for 800 ms, and start must still succeed within its own wait.
        ASSERT_TRUE(lockFile(lock, std::chrono::milliseconds(800)));
        EXPECT_TRUE(start());
        // released() shows that start returned only after the holder had let the lock go.
        EXPECT_TRUE(FLock->released()) << "the start went on only once the lock had gone";
        EXPECT_TRUE(views.prompts.FMessages.isEmpty()) << views.prompts.FMessages.join(u'|').toStdString();
        // The vault is closed and dropped before the lock holder, so the next iteration's
        // makeDatabase starts with nothing open.
        vault->close();
        vault.reset();
        FLock.reset();
    }
}

namespace {

// Folder makes the whole data folder read-only and File makes only the database file read-only.
// FolderWithoutTreeCache also empties CATS first, so the tree has to be built from the categories
// table.
enum class Protected
{
    Folder,
    File,
    FolderWithoutTreeCache
};

class ReadOnlyDatabaseTest : public ClipVaultStartTest, public ::testing::WithParamInterface<Protected>
{
protected:
    QStringList folderListing() const
    {
        // Lists hidden entries too, so a journal or backup file that appears would change the
        // listing.
        return QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    qint64 clipCount() { return count(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")); }
};

} // namespace

TEST_P(ReadOnlyDatabaseTest, ShowsTheClipsRecordsNothingAndWritesNothing)
{
    ASSERT_TRUE(start());
    // Backup=1 would make a normal close write a backup, so the unchanged folder listing at the
    // end shows that a read-only close skips it.
    vault->settingsTable().set(QStringLiteral("Backup"), QStringLiteral("1"));
    // FNames supplies the name that the new-category command asks for, and the command adds it
    // under the focused top node.
    views.prompts.FNames = {QStringLiteral("Kept")};
    views.tree.setFocusedNode(views.tree.topLevelNode(0));
    vault->categories().mnuCategoryClick();
    // Tag holds the category's row id, which is then used to place a clip in it.
    const qint64 kept = views.tree.topLevelNode(0)->child(2)->Tag();
    addClipRow(kept, QStringLiteral("02/03/2026 09:05:07"));
    vault->close();
    if (GetParam() == Protected::FolderWithoutTreeCache) {
        open();
        sql().execute(QStringLiteral("DELETE FROM CATS")); // the tree comes from the table then
        vault->close();
    }
    vault.reset();

    // The case decides whether the mount covers only the database file or the whole data folder.
    ReadOnlyMount mount(GetParam() == Protected::File ? databaseFile() : dataDir());
    if (!mount.active()) {
        // Skips the case where the platform cannot make a read-only mount, and reports the reason.
        GTEST_SKIP() << mount.whyNot().toStdString();
    }
    const QByteArray before = fileBytes(databaseFile());
    const QStringList listing = folderListing();
    // Enabling the command first lets the check below show that the read-only start disabled it.
    views.commands.FEnabled[std::size_t(Command::mnuCapOn)] = true;
    views.prompts.FMessages.clear();

    ASSERT_TRUE(start()) << views.prompts.FMessages.join(u'|').toStdString();
    EXPECT_TRUE(vault->readOnly());
    EXPECT_TRUE(views.frame.FReadOnlyShown);
    EXPECT_EQ(views.status.FPanels[1], VaultTexts::ReadOnlyStatus);
    EXPECT_FALSE(vault->switches().isOn(Switch::CaptureOn));
    EXPECT_FALSE(views.commands.FEnabled[std::size_t(Command::mnuCapOn)]) << "capture cannot be switched on";

    // The clips that are there are shown, and the categories with them.
    vault->FormShow();
    EXPECT_EQ(views.list.shownCategoryId(), vault->categories().FDefaultCat.toLongLong());
    ASSERT_EQ(views.list.clipListCount(), 1);
    EXPECT_EQ(views.list.FRows.name(0), QStringLiteral("Welcome to Snipvault"));
    CategoryNode* keptNode = views.tree.findByColumn0(QString::number(kept));
    ASSERT_NE(keptNode, nullptr);
    EXPECT_NE(views.tree.findByColumn0(vault->categories().FTrashCat), nullptr);
    views.tree.setFocusedNode(keptNode);
    // Focusing Kept and reloading must show its one clip, read from the read-only file.
    vault->LoadClipList();
    EXPECT_EQ(views.list.clipListCount(), 1);

    const qint64 clips = clipCount();
    // The copy must add no clip, because capture is off on a read-only database.
    copyText(QStringLiteral("not recorded"));
    EXPECT_EQ(clipCount(), clips);
    vault->close();
    EXPECT_TRUE(views.prompts.FMessages.isEmpty()) << views.prompts.FMessages.join(u'|').toStdString();
    EXPECT_EQ(fileBytes(databaseFile()), before);
    EXPECT_EQ(folderListing(), listing) << "no journal, no backup";
}

INSTANTIATE_TEST_SUITE_P(ClipVault,
                         ReadOnlyDatabaseTest,
                         ::testing::Values(Protected::Folder, Protected::File, Protected::FolderWithoutTreeCache),
                         [](const ::testing::TestParamInfo<Protected>& info) {
                             // The switch has no default, so every value returns a name.
                             // FolderWithoutTreeCache breaks out to the final return.
                             switch (info.param) {
                             case Protected::Folder:
                                 return std::string("Folder");
                             case Protected::File:
                                 return std::string("File");
                             case Protected::FolderWithoutTreeCache:
                                 break;
                             }
                             return std::string("FolderWithoutTreeCache");
                         });
