/*
 * Tests ClipDatabase's SQLite storage: a UTF-16le schema, settings, column lookup by name, storing
 * and loading clip content in BLOBS three ways, moving a clip, and waiting out other connections'
 * locks. The fixture gives each test a fresh database in a temporary folder. Several tests write
 * BLOBS rows directly and then make a new ClipDatabase over the same folder, so that it starts
 * with no knowledge of where content rows lie. BlobScans and a sqlite3_trace_v2 profile hook count
 * full-scan steps, which shows which look-ups and deletes read the whole table and which go
 * straight to known rows. Other programs are imitated by raw sqlite3 connections that replace or
 * delete rows, or that hold locks.
 */
#include "engine/store/ClipDatabase.h"

#include "BlobScans.h"
#include "LockHolder.h"
#include "engine/EngineError.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

namespace {

class ClipDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // dir is declared before db, so db is destroyed first and its connections close before the
        // temporary folder is removed.
        db = std::make_unique<ClipDatabase>(dir.path());
        db->createSchema();
    }

    // The content rows of clips 1 to 300, in no order, as another session or program leaves them.
    static void insertInNoOrder(SqliteStatement& insert, const std::function<QByteArray(qint64)>& contentOf)
    {
        for (qint64 i = 0; i < 300; ++i) {
            // 37 and 300 share no factor, so i*37 mod 300 visits each of 0..299 exactly once: i=0
            // gives clip 1, i=1 clip 38, i=2 clip 75, and every id from 1 to 300 appears once,
            // scrambled.
            const qint64 clipId = 1 + (i * 37) % 300;
            insert.bindInt64(1, clipId).bindBlob(2, contentOf(clipId)).step();
            // Resetting after each step lets the same prepared insert be bound and run again.
            insert.reset();
        }
    }

    qint64 count(const QString& sql)
    {
        // Returns the first column of the first row as an integer, which serves both for counts
        // and for reading single values.
        SqliteStatement s = db->FDb().prepare(sql);
        s.step();
        return s.columnInt64(0);
    }

    QTemporaryDir dir;
    std::unique_ptr<ClipDatabase> db;
};

} // namespace

TEST_F(ClipDatabaseTest, ANewFileIsUtf16leWithTheSixTablesAndAReopenChangesNothing)
{
    SqliteStatement enc = db->FDb().prepare(QStringLiteral("PRAGMA encoding"));
    enc.step();
    EXPECT_EQ(enc.columnText(0), QStringLiteral("UTF-16le"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                                   "('CATEGORIES','CLIPDATA','BLOBS','RULES','CATS','SETTINGS')")),
              6);
    // The seventh sqlite_master entry is the index on RULES' key.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master")), 7) << "six tables and RULES' key index";
    db->SetSetting(QStringLiteral("Keep"), QStringLiteral("me"));
    db.reset();
    // Running createSchema on an existing file keeps its data, so a setting written before
    // survives.
    ClipDatabase again(dir.path());
    again.createSchema();
    EXPECT_EQ(again.GetSetting(QStringLiteral("Keep")), QStringLiteral("me"));
}

TEST_F(ClipDatabaseTest, SettingsUpdateInPlaceAndKeepAwkwardValues)
{
    // A missing name, a NULL value and an empty value all read back as an empty QString.
    EXPECT_EQ(db->GetSetting(QStringLiteral("Missing")), QString());
    db->FDb().execute(QStringLiteral("INSERT INTO SETTINGS (NAME, VALUE) VALUES ('Null', NULL), ('Empty', '')"));
    EXPECT_EQ(db->GetSetting(QStringLiteral("Null")), QString());
    EXPECT_EQ(db->GetSetting(QStringLiteral("Empty")), QString());

    const QString awkward = QStringLiteral("it's \"quoted\", DROP TABLE SETTINGS; -- \u00e9\u4e2d");
    db->SetSetting(QStringLiteral("A"), QStringLiteral("1"));
    // Writing A twice leaves one row holding the later value, quotes and SQL-like text included;
    // the three rows are Null, Empty and A.
    db->SetSetting(QStringLiteral("A"), awkward);
    EXPECT_EQ(db->GetSetting(QStringLiteral("A")), awkward);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SETTINGS WHERE NAME = 'A'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SETTINGS")), 3);
}

TEST_F(ClipDatabaseTest, ColumnIndexByNameFoldsAsciiCaseOnly)
{
    SqliteStatement s = db->FDb().prepare(QStringLiteral("SELECT NAME, VALUE, 1 AS \u00c9t\u00e9 FROM SETTINGS"));
    EXPECT_EQ(ClipDatabase::ColumnIndexByName(s, QStringLiteral("value")), 1);
    EXPECT_EQ(ClipDatabase::ColumnIndexByName(s, QStringLiteral("NaMe")), 0);
    EXPECT_EQ(ClipDatabase::ColumnIndexByName(s, QStringLiteral("\u00e9T\u00e9")), -1);
    EXPECT_EQ(ClipDatabase::ColumnIndexByName(s, QStringLiteral("URL")), -1);
}

TEST_F(ClipDatabaseTest, BlobsStoredEitherWayLoadBackExactly)
{
    QByteArray bytes(100000, '\0');
    for (int i = 0; i < bytes.size(); ++i) {
        // 7 shares no factor with 256, so i*7 truncated to a char runs through every byte value,
        // zero included.
        bytes[i] = char(i * 7);
    }
    enum class Way
    {
        Incremental,
        InPieces,
        Bound
    };
    struct Case
    {
        QByteArray content;
        Way way;
    };
    const Case cases[] = {{bytes, Way::Incremental}, {bytes, Way::InPieces}, {bytes, Way::Bound},
                          {{}, Way::Incremental},    {{}, Way::InPieces},    {{}, Way::Bound}};
    const auto inPieces = [](const QByteArray& content) {
        return [&content](const ByteSink& sink) {
            // 100000 bytes arrive in slices of 30000, 30000, 30000 and 10000. For empty content
            // the loop never runs and the sink is never called.
            for (qsizetype at = 0; at < content.size(); at += 30000) {
                sink(QByteArrayView(content).sliced(at, std::min<qsizetype>(30000, content.size() - at)));
            }
        };
    };
    qint64 clipId = 100;
    for (const Case& c : cases) {
        const qint64 blobId = c.way == Way::Incremental ? db->StoreClipBlobIncremental(c.content, clipId)
                              : c.way == Way::InPieces
                                  ? db->StoreClipBlobIncremental(c.content.size(), inPieces(c.content), clipId)
                                  : db->StoreClipBlob(c.content, clipId);
        // Each way returns the new BLOBS row id, and that row must carry the clip it was stored
        // for.
        EXPECT_EQ(count(QStringLiteral("SELECT ClipID FROM BLOBS WHERE ROWID = %1").arg(blobId)), clipId);
        QByteArray loaded;
        db->LoadClipBlob(loaded, clipId);
        EXPECT_EQ(loaded, c.content) << "clip " << clipId;
        ++clipId;
    }
    QByteArray untouched("keep");
    // Loading a clip without content leaves the buffer as it was, not emptied.
    db->LoadClipBlob(untouched, 999);
    EXPECT_EQ(untouched, QByteArray("keep"));
}

// A row left half zeros (or a piece cut off) would be content nobody copied.
TEST_F(ClipDatabaseTest, ContentInPiecesMustFillItsRowExactly)
{
    for (const qsizetype given : {3, 5}) {
        // Each case's transaction ends at the end of its loop pass without a commit.
        SqliteTransaction transaction(db->FDb());
        EXPECT_THROW(db->StoreClipBlobIncremental(
                         4, [given](const ByteSink& sink) { sink(QByteArray(given, 'x')); }, 1),
                     EngineError)
            << given << " bytes for a row of 4";
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM BLOBS")), 0) << "rolled back with the clip";
}

// Nothing indexes BLOBS by clip, so a look-up by ClipID reads the whole table: with many clips every
// shown or copied clip would cost that. Only the first look-up of a session may read it whole.
TEST_F(ClipDatabaseTest, ContentIsFoundByItsRowAfterTheFirstLookUp)
{
    // The version tells apart a clip's replaced content from its first content.
    const auto contentOf = [](qint64 clipId, int version = 0) {
        return QByteArray("content of ") + QByteArray::number(clipId) + " v" + QByteArray::number(version);
    };
    // Written earlier, in no order, as another session or program leaves them.
    {
        SqliteStatement insert = db->FDb().prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"));
        insertInNoOrder(insert, contentOf);
    }
    // A fresh ClipDatabase knows nothing about the rows inserted above, so its first look-up must
    // find them some other way.
    db = std::make_unique<ClipDatabase>(dir.path());
    sqlite3* blobDb = db->FBlobDb().handle();
    qint64 scanSteps = 0;
    // After each statement on the blob connection finishes, the profile hook adds its full-scan
    // step count to scanSteps.
    sqlite3_trace_v2(
        blobDb, SQLITE_TRACE_PROFILE,
        [](unsigned, void* steps, void* statement, void*) {
            *static_cast<qint64*>(steps) +=
                sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
            return 0;
        },
        &scanSteps);
    const auto load = [&](qint64 clipId) {
        QByteArray loaded;
        db->LoadClipBlob(loaded, clipId);
        // The row found for a read on a connection of its own (off the GUI thread) holds the same.
        qint64 blobId = -1;
        qint64 length = -1;
        if (db->findClipBlob(clipId, blobId, length)) {
            EXPECT_EQ(length, loaded.size()) << "clip " << clipId;
            // readClipBlob opens the file by path. The row found must give the same bytes, and
            // asking for the same row under another clip id must give nullopt.
            EXPECT_EQ(ClipDatabase::readClipBlob(db->FBlobDb().path(), blobId, clipId, 1000), loaded)
                << "clip " << clipId;
            EXPECT_EQ(ClipDatabase::readClipBlob(db->FBlobDb().path(), blobId, clipId + 1000, 1000), std::nullopt);
        } else {
            EXPECT_TRUE(loaded.isEmpty()) << "clip " << clipId;
        }
        return loaded;
    };

    // This first look-up may read the whole table; the counter is reset after it, so only later
    // look-ups count.
    EXPECT_EQ(load(150), contentOf(150));
    scanSteps = 0;
    for (qint64 clipId = 1; clipId <= 300; ++clipId) {
        ASSERT_EQ(load(clipId), contentOf(clipId));
    }
    db->StoreClipBlobIncremental(contentOf(301), 301);
    EXPECT_EQ(load(301), contentOf(301)) << "a clip just stored";
    db->StoreClipBlob(contentOf(7, 1), 7);
    // This removes clip 7's older row and keeps the newest row in the table, the one just stored.
    db->FDb().execute(QStringLiteral("DELETE FROM BLOBS WHERE ClipID = 7 AND ROWID < (SELECT MAX(ROWID) FROM BLOBS)"));
    EXPECT_EQ(load(7), contentOf(7, 1)) << "content replaced";
    EXPECT_EQ(scanSteps, 0) << "the whole table read again";

    // Another program replaced a content row meanwhile: found the slow way, and right.
    sqlite3* other = nullptr;
    // A separate raw connection stands in for another program changing the file behind
    // ClipDatabase's back.
    ASSERT_EQ(sqlite3_open(ClipDatabase::databasePath(dir.path()).toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "DELETE FROM BLOBS WHERE ClipID = 5; INSERT INTO BLOBS (ClipID, ITEM) VALUES (5, X'7632');"
                           "DELETE FROM BLOBS WHERE ClipID = 6",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(load(5), QByteArray("v2"));
    EXPECT_EQ(load(6), QByteArray()) << "content deleted";
    // Clip 4, which no one touched, still loads its first content after the other rows changed.
    EXPECT_EQ(load(4), contentOf(4));
}

TEST_F(ClipDatabaseTest, ContentRowsReadOnAnotherConnectionServeLookUpsAndDeletesWithoutAScan)
{
    const auto contentOf = [](qint64 clipId) { return QByteArray("content of ") + QByteArray::number(clipId); };
    {
        SqliteStatement insert = db->FDb().prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"));
        insertInNoOrder(insert, contentOf);
        insert.bindInt64(1, 10).bindBlob(2, "a second row").step(); // left by another program
    }
    db = std::make_unique<ClipDatabase>(dir.path());
    {
        // The rows are read on a read-only connection and handed over, so even the first look-ups
        // and deletes can skip the scan.
        SqliteConnection early(ClipDatabase::databasePath(dir.path()), SqliteConnection::Mode::ReadOnly);
        db->adoptEarlyBlobRows(ClipDatabase::readBlobRows(early));
    }
    BlobScans reads(db->FBlobDb().handle());
    BlobScans writes(db->FDb().handle());
    for (const qint64 clipId : {150, 1, 300, 10}) {
        QByteArray loaded;
        db->LoadClipBlob(loaded, clipId);
        // Clip 10 has two rows, but the load returns its first content, not the second row.
        EXPECT_EQ(loaded, contentOf(clipId)) << "clip " << clipId;
    }
    db->DeleteClipBlobs({20, 150});
    EXPECT_EQ(reads.steps + writes.steps, 0) << "the table read again";
    // Known to have two rows: its delete looks for both.
    db->DeleteClipBlobs({10});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS WHERE ClipID IN (10, 20, 150)")), 0);
    // 300 rows plus clip 10's second row make 301; deleting 20, 150 and both rows of 10 leaves
    // 297.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS")), 297);
}

// Every content row: ROWID -> (ClipID, ITEM).
using ContentRows = std::map<qint64, std::pair<qint64, QByteArray>>;

TEST_F(ClipDatabaseTest, DeletesTakeEveryRowOfTheirClipsByTheRowsKnownAndNoOtherClipsBytes)
{
    const auto contentOf = [](qint64 clipId) { return QByteArray("content of ") + QByteArray::number(clipId); };
    {
        SqliteStatement insert = db->FDb().prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"));
        insertInNoOrder(insert, contentOf);
        // A second row another program left for clip 10, a row left behind by a clip 500 gone, and the
        // newest row, clip 400's.
        for (const qint64 clipId : {10, 500, 400}) {
            insert.bindInt64(1, clipId).bindBlob(2, contentOf(clipId)).step();
            insert.reset();
        }
    }
    db = std::make_unique<ClipDatabase>(dir.path());
    // Takes a snapshot of every content row, so each case can check that only the deleted clips'
    // rows are gone.
    const auto rows = [&] {
        ContentRows found;
        SqliteStatement s = db->FDb().prepare(QStringLiteral("SELECT ROWID, ClipID, ITEM FROM BLOBS"));
        while (s.step() == StepResult::Row) {
            found[s.columnInt64(0)] = {s.columnInt64(1), s.columnBlob(2)};
        }
        return found;
    };
    BlobScans scans(db->FDb().handle());
    // Each call opens and closes its own raw connection, acting as another program.
    const auto another = [&](const char* sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(ClipDatabase::databasePath(dir.path()).toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    };

    struct Case
    {
        const char* what;
        std::function<void()> before;
        std::vector<qint64> clips;
        bool scans;
    };
    const Case cases[] = {
        {"the first delete of a session reads the rows once", {}, {20}, true},
        {"clips whose rows are known", {}, {21, 150, 300, 1}, false},
        {"inside the caller's transaction",
         [&] { db->FDb().execute(QStringLiteral("BEGIN IMMEDIATE")); },
         {22, 23},
         false},
        {"a clip with two rows", {}, {10}, true},
        {"a clip just stored", [&] { db->StoreClipBlob(contentOf(301), 301); }, {301}, false},
        {"its content replaced",
         [&] {
             db->DeleteClipBlobs({30});
             db->StoreClipBlobIncremental(contentOf(30) + " again", 30);
         },
         {30},
         false},
        {"its row replaced by another program",
         [&] { another("DELETE FROM BLOBS WHERE ClipID = 5; INSERT INTO BLOBS (ClipID, ITEM) VALUES (5, 'v2')"); },
         {5},
         true},
        {"its row taken by another program's clip",
         [&] {
             another(
                 "DELETE FROM BLOBS WHERE ClipID = 400; INSERT INTO BLOBS (ClipID, ITEM) VALUES (401, X'6F74686572')");
         },
         {400},
         true},
        {"its row deleted by another program", [&] { another("DELETE FROM BLOBS WHERE ClipID = 6"); }, {6}, true},
        {"a clip without content", {}, {999}, true},
        {"a new clip 500 beside the row left behind", [&] { db->StoreClipBlob(contentOf(500), 500); }, {500}, true},
    };
    for (const Case& c : cases) {
        if (c.before) {
            c.before();
        }
        // A case that opened a transaction needs the delete to leave it open; the test then
        // commits it itself.
        const bool ownTransaction = db->FDb().inTransaction();
        const ContentRows before = rows();
        scans.steps = 0;
        db->DeleteClipBlobs(c.clips);
        EXPECT_EQ(scans.steps > 0, c.scans) << c.what;
        EXPECT_EQ(db->FDb().inTransaction(), ownTransaction) << c.what;
        if (ownTransaction) {
            db->FDb().execute(QStringLiteral("COMMIT"));
        }
        ContentRows expected = before;
        // The expected rows are the snapshot minus every row whose ClipID is among the clips
        // deleted.
        std::erase_if(expected, [&](const auto& row) {
            return std::find(c.clips.begin(), c.clips.end(), row.second.first) != c.clips.end();
        });
        EXPECT_EQ(rows(), expected) << c.what << ": the clips' rows gone, every other row as it was";
    }
    QByteArray left;
    // Clip 401's row, inserted by the other program, survives the delete of 400.
    db->LoadClipBlob(left, 401);
    EXPECT_EQ(left, QByteArray("other"));
}

TEST_F(ClipDatabaseTest, MoveClipToCategoryChangesOnlyTheCategory)
{
    db->FDb().execute(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name) VALUES (1, 'a'), (1, 'b')"));
    // MoveClipToCategory takes the category first and the clip second; only row 2's CatID changes.
    db->MoveClipToCategory(7, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT CatID FROM CLIPDATA WHERE ROWID = 2")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT CatID FROM CLIPDATA WHERE ROWID = 1")), 1);
}

// Both connections wait for another program's lock, whichever kind, and report one that outlasts
// their patience with SQLite's message.
TEST_F(ClipDatabaseTest, BothConnectionsRideOutAnotherProgramsLock)
{
    db->StoreClipBlob("x", 1);
    const QString path = ClipDatabase::databasePath(dir.path());
    struct Case
    {
        const char* lock;
        const char* what;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"BEGIN; SELECT count(*) FROM BLOBS", "a setting under a read transaction",
         [&] { db->SetSetting(QStringLiteral("K"), QStringLiteral("v")); }},
        {"BEGIN IMMEDIATE", "a setting under a write lock",
         [&] { db->SetSetting(QStringLiteral("K"), QStringLiteral("w")); }},
        {"BEGIN EXCLUSIVE", "content loaded under an exclusive lock",
         [&] {
             QByteArray loaded;
             db->LoadClipBlob(loaded, 1);
             EXPECT_EQ(loaded, QByteArray("x"));
         }},
    };
    for (const Case& c : cases) {
        // The other connection holds its lock for 300 ms; the operation must wait for it and
        // finish only after it is released.
        LockHolder other(path, c.lock, std::chrono::milliseconds(300));
        ASSERT_TRUE(other.held()) << c.what;
        EXPECT_NO_THROW(c.operation()) << c.what;
        EXPECT_TRUE(other.released()) << c.what << ": finished before the lock went";
    }
    // The setting run under the write lock still lands, so "w" is the value read back.
    EXPECT_EQ(db->GetSetting(QStringLiteral("K")), QStringLiteral("w"));

    // A busy timeout of 100 ms runs out against a lock held for 1000 ms, so both the setting and
    // the load fail with EngineError.
    db->setBusyTimeout(100);
    LockHolder longer(path, "BEGIN EXCLUSIVE", std::chrono::milliseconds(1000));
    try {
        db->SetSetting(QStringLiteral("K"), QStringLiteral("late"));
        FAIL() << "a lock longer than the timeout";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("database is locked"));
    }
    EXPECT_THROW(
        {
            QByteArray loaded;
            db->LoadClipBlob(loaded, 1);
        },
        EngineError);
}

TEST(ClipDatabaseOpen, AMissingFolderFailsAtTheSchemaAndTheBlobConnectionNamesTheFile)
{
    ClipDatabase db(QStringLiteral("/nonexistent/folder"));
    // The schema step reports the missing folder, and the blob load names the full file path in
    // its message.
    EXPECT_THROW(db.createSchema(), EngineError);
    try {
        QByteArray s;
        db.LoadClipBlob(s, 1);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file /nonexistent/folder/snipvault.db3"));
    }
}
