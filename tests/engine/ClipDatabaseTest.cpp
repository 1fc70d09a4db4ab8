#include "ClipDatabase.h"

#include "EngineError.h"
#include "LockHolder.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class ClipDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<ClipDatabase>(dir.path());
        db->createSchema();
    }

    qint64 count(const QString& sql)
    {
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
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master")), 7) << "six tables and RULES' key index";
    db->SetSetting(QStringLiteral("Keep"), QStringLiteral("me"));
    db.reset();
    ClipDatabase again(dir.path());
    again.createSchema();
    EXPECT_EQ(again.GetSetting(QStringLiteral("Keep")), QStringLiteral("me"));
}

TEST_F(ClipDatabaseTest, SettingsUpdateInPlaceAndKeepAwkwardValues)
{
    EXPECT_EQ(db->GetSetting(QStringLiteral("Missing")), QString());
    db->FDb().execute(QStringLiteral("INSERT INTO SETTINGS (NAME, VALUE) VALUES ('Null', NULL), ('Empty', '')"));
    EXPECT_EQ(db->GetSetting(QStringLiteral("Null")), QString());
    EXPECT_EQ(db->GetSetting(QStringLiteral("Empty")), QString());

    const QString awkward = QStringLiteral("it's \"quoted\", DROP TABLE SETTINGS; -- \u00e9\u4e2d");
    db->SetSetting(QStringLiteral("A"), QStringLiteral("1"));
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
        EXPECT_EQ(count(QStringLiteral("SELECT ClipID FROM BLOBS WHERE ROWID = %1").arg(blobId)), clipId);
        QByteArray loaded;
        db->LoadClipBlob(loaded, clipId);
        EXPECT_EQ(loaded, c.content) << "clip " << clipId;
        ++clipId;
    }
    QByteArray untouched("keep");
    db->LoadClipBlob(untouched, 999);
    EXPECT_EQ(untouched, QByteArray("keep"));
}

// A row left half zeros (or a piece cut off) would be content nobody copied.
TEST_F(ClipDatabaseTest, ContentInPiecesMustFillItsRowExactly)
{
    for (const qsizetype given : {3, 5}) {
        SqliteTransaction transaction(db->FDb());
        EXPECT_THROW(db->StoreClipBlobIncremental(
                         4, [given](const ByteSink& sink) { sink(QByteArray(given, 'x')); }, 1),
                     EngineError)
            << given << " bytes for a row of 4";
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM BLOBS")), 0) << "rolled back with the clip";
}

TEST_F(ClipDatabaseTest, MoveClipToCategoryChangesOnlyTheCategory)
{
    db->FDb().execute(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name) VALUES (1, 'a'), (1, 'b')"));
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
        LockHolder other(path, c.lock, std::chrono::milliseconds(300));
        ASSERT_TRUE(other.held()) << c.what;
        EXPECT_NO_THROW(c.operation()) << c.what;
        EXPECT_TRUE(other.released()) << c.what << ": finished before the lock went";
    }
    EXPECT_EQ(db->GetSetting(QStringLiteral("K")), QStringLiteral("w"));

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
    EXPECT_THROW(db.createSchema(), EngineError);
    try {
        QByteArray s;
        db.LoadClipBlob(s, 1);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file /nonexistent/folder/snipvault.db3"));
    }
}
