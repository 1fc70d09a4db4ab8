#pragma once
// "snipvault.db3": its schema, the two connections on it and the shared operations on clips and settings.

#include "engine/EngineError.h"
#include "engine/store/SqliteStatement.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace VaultTexts {
// A database that could not be written at the start: the clips are shown, nothing is recorded.
inline const QString ReadOnlyStatus = QStringLiteral("Read-only: nothing is recorded");
} // namespace VaultTexts

class ClipDatabase
{
public:
    enum class Access
    {
        ReadWrite,
        ReadOnly // a file or folder that cannot be written: the clips are shown, nothing is stored
    };

    // Opens FDb (creating the file with UTF-16le text) and gives FBlobDb the same path.
    explicit ClipDatabase(const QString& dataDir, Access access = Access::ReadWrite);
    ~ClipDatabase();

    bool readOnly() const { return FAccess == Access::ReadOnly; }

    static QString databasePath(const QString& dataDir);

    // The six CREATE TABLE IF NOT EXISTS statements.
    void createSchema();
    // Closes both connections and opens them again on another data folder (the schema is not run again).
    void reopen(const QString& dataDir);
    void close();

    SqliteConnection& FDb() { return *FMain; }
    SqliteConnection& FBlobDb() { return *FBlob; }

    // The ids as a JSON array, bound as one parameter for json_each.
    static QString idArray(const std::vector<qint64>& ids);
    static int ColumnIndexByName(const SqliteStatement& statement, const QString& name);
    QString GetSetting(const QString& name);
    void SetSetting(const QString& name, const QString& value);

    // The clip's content as a new BLOBS row on FDb, inside the caller's transaction when one is open;
    // returns the BLOBS ROWID. The first writes the bytes into a zero-filled row, the second binds them.
    qint64 StoreClipBlobIncremental(const QByteArray& stream, qint64 clipId);
    // The same for content of that length that write() gives to its sink in pieces, so that it is
    // never held whole.
    qint64 StoreClipBlobIncremental(qint64 length, const std::function<void(const ByteSink&)>& write, qint64 clipId);
    qint64 StoreClipBlob(const QByteArray& stream, qint64 clipId);
    // Appends the clip's content to stream; leaves it as it was when the clip has no content row.
    // Nothing indexes BLOBS by clip: the content is looked up by the row it was last seen in, and the
    // table is read whole only for a clip whose row is not known (the first time, every clip's).
    void LoadClipBlob(QByteArray& stream, qint64 clipId);
    // LoadClipBlob by the row known only: false, stream as it was, when the clip's row is not known
    // (once the table has been read) or no longer the clip's.
    bool LoadClipBlobByRow(QByteArray& stream, qint64 clipId);
    // Deletes the clips' content rows on FDb, inside the caller's transaction when one is open (in one
    // of its own otherwise). A row known is deleted by its ROWID, checked to still be the clip's; the
    // clips whose row is not known, or that have more than one, are found in one pass over the table.
    void DeleteClipBlobs(const std::vector<qint64>& clipIds);
    // The clips of a category and their contents, inside the caller's transaction.
    void DeleteCategoryClips(qint64 categoryId);
    // Where LoadClipBlob finds the clip's content and its length, without reading it; false when the
    // clip has no content row.
    bool findClipBlob(qint64 clipId, qint64& blobId, qint64& length);
    // That row's content read on a connection of its own to the file at path, so that any thread may
    // run it; nothing when it cannot be read or is no longer the clip's.
    static std::optional<QByteArray> readClipBlob(const QString& path, qint64 blobId, qint64 clipId, int busyTimeoutMs);
    void MoveClipToCategory(qint64 categoryId, qint64 clipId);

    // SQLite's quick check of each table (and its indexes); throws EngineError with SQLite's message for
    // damage when one of them is damaged, so that nothing is read from it or written into the file.
    void checkTables(const QStringList& tables);
    // The same check of one long table on a connection and a thread of their own, beside the reads
    // that follow; awaitTableCheck() throws as checkTables would. Until it is awaited a statement that
    // writes on FDb first waits for the check, and is refused when the table is damaged.
    // reads run meanwhile on another connection and thread of their own; an error there counts as
    // the check's. What they find holds unless writtenSinceTableCheck(): a statement that writes into
    // the table was prepared on FDb before the check was awaited.
    void startTableCheck(const QString& table, std::function<void(SqliteConnection&)> reads = {});
    bool writtenSinceTableCheck();
    void awaitTableCheck();
    // Waits for the check started; the damage or error it found.
    std::optional<EngineError> tableCheckFailure();

    // Every clip's content row, read on a connection of its own (the start reads them beside its
    // check); taken by adoptEarlyBlobRows while no row is known yet.
    struct BlobRows
    {
        QHash<qint64, qint64> rows; // ClipID -> BLOBS ROWID
        QSet<qint64> many;
    };
    static BlobRows readBlobRows(SqliteConnection& connection);
    void adoptEarlyBlobRows(BlobRows read);

    // How long both connections wait for another process's lock; kept across reopen.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return FBusyTimeoutMs; }
    // Another program held the file locked when a clip was last to be stored.
    bool lockSeen() const { return FLockSeen; }
    void setLockSeen(bool seen) { FLockSeen = seen; }

private:
    // The content row as seen last; a row that no longer belongs to the clip costs only the slow look-up.
    void rememberBlobRow(qint64 clipId, qint64 blobId) { FBlobRows.insert(clipId, blobId); }
    // A row just written: a clip known by another row now has two.
    void rememberNewBlobRow(qint64 clipId, qint64 blobId);
    bool loadBlobRow(QByteArray& stream, qint64 clipId, qint64 blobId);
    // Reads every clip's row on that connection: FBlob for reads, FDb inside a write.
    void learnBlobRows(SqliteConnection& connection);

    static int authorize(void* database, int action, const char* table, const char*, const char*, const char*);

    Access FAccess;
    std::future<std::optional<EngineError>> FTableCheck;
    std::future<std::optional<EngineError>> FTableCheckReads;
    QString FCheckedTable;
    bool FCheckedTableWritten = false; // a statement that writes into it was prepared meanwhile
    std::optional<EngineError> FTableCheckFailure;
    std::unique_ptr<SqliteConnection> FMain;
    std::unique_ptr<SqliteConnection> FBlob;
    int FBusyTimeoutMs = SqliteConnection::DefaultBusyTimeoutMs;
    // ClipID -> BLOBS ROWID of the clips this program wrote or found.
    QHash<qint64, qint64> FBlobRows;
    // Clips seen with more than one content row: a delete must find them all.
    QSet<qint64> FManyBlobRows;
    bool FBlobRowsLearnt = false;
    bool FLockSeen = false;
};

// The main connection waits no longer than that for another program's lock for the life of a scope,
// so that a capture goes on without it rather than keep the window waiting.
class BriefLockWait
{
public:
    static constexpr int WaitMs = 100;
    BriefLockWait(ClipDatabase& db, int milliseconds)
        : FDb(db)
        , FBefore(db.busyTimeout())
    {
        FDb.setBusyTimeout(std::min(FBefore, milliseconds));
    }
    ~BriefLockWait() { FDb.setBusyTimeout(FBefore); }
    BriefLockWait(const BriefLockWait&) = delete;
    BriefLockWait& operator=(const BriefLockWait&) = delete;

private:
    ClipDatabase& FDb;
    int FBefore;
};
