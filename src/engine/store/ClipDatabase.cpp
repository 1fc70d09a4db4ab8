#include "engine/store/ClipDatabase.h"

#include "engine/EngineError.h"
#include "engine/files/PrivateFiles.h"
#include "platform/AsciiCase.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <sqlite3.h>

namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS CATEGORIES (ParentID INT64,CatName TEXT,PurgeOpts TEXT);",
    "CREATE TABLE IF NOT EXISTS CLIPDATA (CatID INT64,Name TEXT,Size INTEGER,Date TEXT,Window TEXT,Type TEXT,URL "
    "TEXT,BlobFile TEXT,Notes TEXT,HotkeyChars TEXT,HotkeyAction INTEGER);",
    "CREATE TABLE IF NOT EXISTS BLOBS (ClipID INT64,ITEM BLOB);",
    "CREATE TABLE IF NOT EXISTS RULES (Name TEXT,Field1 TEXT,Op1 TEXT,Val1 TEXT,Field2 TEXT,Op2 TEXT,Val2 TEXT,Logic "
    "TEXT,FolderName TEXT,Prompt TEXT,PasteWin TEXT,RepSrc TEXT,RepNew TEXT,PRIMARY KEY (NAME));",
    "CREATE TABLE IF NOT EXISTS CATS (DATA BLOB);",
    "CREATE TABLE IF NOT EXISTS SETTINGS (NAME TEXT,VALUE TEXT);",
};

const QString kSelectSetting = QStringLiteral("SELECT VALUE FROM SETTINGS WHERE NAME = ?");
const QString kInsertBlob = QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)");

} // namespace

ClipDatabase::ClipDatabase(const QString& dataDir, Access access)
    : FAccess(access)
{
    reopen(dataDir);
}

ClipDatabase::~ClipDatabase()
{
    close();
}

QString ClipDatabase::databasePath(const QString& dataDir)
{
    return QDir::fromNativeSeparators(dataDir) + QStringLiteral("/snipvault.db3");
}

void ClipDatabase::reopen(const QString& dataDir)
{
    close();
    const QString path = databasePath(dataDir);
    const bool writable = FAccess == Access::ReadWrite;
    const bool existed = QFileInfo::exists(path);
    FMain = std::make_unique<SqliteConnection>(path, writable ? SqliteConnection::Mode::OpenOrCreateUtf16
                                                              : SqliteConnection::Mode::ReadOnly);
    if (writable && !existed && QFileInfo::exists(path)) {
        // SQLite gives its journals the database's mode.
        PrivateFiles::restrict(path);
    }
    FBlob = std::make_unique<SqliteConnection>(path, writable ? SqliteConnection::Mode::LazyNoCreate
                                                              : SqliteConnection::Mode::LazyReadOnly);
    FMain->setBusyTimeout(FBusyTimeoutMs);
    FBlob->setBusyTimeout(FBusyTimeoutMs);
}

void ClipDatabase::close()
{
    tableCheckFailure();
    FBlobRows.clear();
    FManyBlobRows.clear();
    FBlobRowsLearnt = false;
    FBlob.reset();
    FMain.reset();
}

void ClipDatabase::createSchema()
{
    for (const char* sql : kSchema) {
        FMain->execute(QString::fromLatin1(sql));
    }
}

int ClipDatabase::ColumnIndexByName(const SqliteStatement& statement, const QString& name)
{
    const QString wanted = asciiUpper(name);
    for (int i = 0; i < statement.columnCount(); ++i) {
        if (asciiUpper(statement.columnName(i)) == wanted) {
            return i;
        }
    }
    return -1;
}

QString ClipDatabase::GetSetting(const QString& name)
{
    SqliteStatement stmt = FMain->tryPrepare(kSelectSetting);
    if (!stmt.isValid()) {
        return {};
    }
    stmt.bindText(1, name);
    if (stmt.step() != StepResult::Row) {
        return {};
    }
    const int column = ColumnIndexByName(stmt, QStringLiteral("VALUE"));
    return column < 0 ? QString() : stmt.columnText(column);
}

void ClipDatabase::SetSetting(const QString& name, const QString& value)
{
    bool exists = false;
    {
        SqliteStatement stmt = FMain->tryPrepare(kSelectSetting);
        if (!stmt.isValid()) {
            return;
        }
        stmt.bindText(1, name);
        exists = stmt.step() == StepResult::Row;
    }
    SqliteStatement write = exists ? FMain->prepare(QStringLiteral("UPDATE SETTINGS SET VALUE = ? WHERE NAME = ?"))
                                   : FMain->prepare(QStringLiteral("INSERT INTO SETTINGS (VALUE, NAME) VALUES (?, ?)"));
    write.bindText(1, value).bindText(2, name).step();
}

// The content goes in on FDb with its ClipID, so it shares the transaction of the clip's row, and it
// is written once: setting ClipID afterwards would rewrite the whole row.
qint64 ClipDatabase::StoreClipBlobIncremental(const QByteArray& stream, qint64 clipId)
{
    FMain->prepare(kInsertBlob).bindInt64(1, clipId).bindZeroBlob(2, stream.size()).step();
    const qint64 blobId = FMain->lastInsertRowId();
    FMain->writeBlob("Blobs", "ITEM", blobId, stream);
    rememberNewBlobRow(clipId, blobId);
    return blobId;
}

qint64
ClipDatabase::StoreClipBlobIncremental(qint64 length, const std::function<void(const ByteSink&)>& write, qint64 clipId)
{
    FMain->prepare(kInsertBlob).bindInt64(1, clipId).bindZeroBlob(2, length).step();
    const qint64 blobId = FMain->lastInsertRowId();
    FMain->writeBlob("Blobs", "ITEM", blobId, write);
    rememberNewBlobRow(clipId, blobId);
    return blobId;
}

qint64 ClipDatabase::StoreClipBlob(const QByteArray& stream, qint64 clipId)
{
    FMain->prepare(kInsertBlob).bindInt64(1, clipId).bindBlobNoCopy(2, stream).step();
    const qint64 blobId = FMain->lastInsertRowId();
    rememberNewBlobRow(clipId, blobId);
    return blobId;
}

void ClipDatabase::checkTables(const QStringList& tables)
{
    for (const QString& table : tables) {
        SqliteStatement check = FMain->prepare(QStringLiteral("PRAGMA quick_check(%1)").arg(table));
        // One row "ok", or one row for each fault found.
        if (check.step() != StepResult::Row || check.columnText(0) != u"ok") {
            throw EngineError(QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)));
        }
    }
}

void ClipDatabase::startTableCheck(const QString& table, std::function<void(SqliteConnection&)> reads)
{
    tableCheckFailure();
    const auto onConnection = [path = FMain->path(), busy = FBusyTimeoutMs](
                                  const std::function<void(SqliteConnection&)>& work) -> std::optional<EngineError> {
        try {
            SqliteConnection connection(path, SqliteConnection::Mode::ReadOnly);
            connection.setBusyTimeout(busy);
            work(connection);
            return std::nullopt;
        } catch (const EngineError& e) {
            return e;
        }
    };
    FTableCheck = std::async(std::launch::async, onConnection, [table](SqliteConnection& connection) {
        SqliteStatement check = connection.prepare(QStringLiteral("PRAGMA quick_check(%1)").arg(table));
        if (check.step() != StepResult::Row || check.columnText(0) != u"ok") {
            throw EngineError(QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)));
        }
    });
    if (reads) {
        FTableCheckReads = std::async(std::launch::async, onConnection, std::move(reads));
    }
    FCheckedTable = table;
    FCheckedTableWritten = false;
    sqlite3_set_authorizer(FMain->handle(), &ClipDatabase::authorize, this);
}

// Asked while a statement is prepared, before it takes any lock: a statement that writes waits for
// the check there (at its commit it would hold the lock the check's reads wait for).
int ClipDatabase::authorize(void* database, int action, const char* table, const char*, const char*, const char*)
{
    auto* self = static_cast<ClipDatabase*>(database);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (table && QString::fromUtf8(table).compare(self->FCheckedTable, Qt::CaseInsensitive) == 0) {
            self->FCheckedTableWritten = true;
        }
        break;
    default:
        break;
    }
    return self->tableCheckFailure() ? SQLITE_DENY : SQLITE_OK;
}

std::optional<EngineError> ClipDatabase::tableCheckFailure()
{
    if (FTableCheck.valid()) {
        FTableCheckFailure = FTableCheck.get();
    }
    if (FTableCheckReads.valid()) {
        std::optional<EngineError> failure = FTableCheckReads.get();
        if (!FTableCheckFailure) {
            FTableCheckFailure = std::move(failure);
        }
    }
    return FTableCheckFailure;
}

bool ClipDatabase::writtenSinceTableCheck()
{
    return FCheckedTableWritten;
}

void ClipDatabase::awaitTableCheck()
{
    if (FMain && FMain->isOpen()) {
        sqlite3_set_authorizer(FMain->handle(), nullptr, nullptr);
    }
    if (const std::optional<EngineError> failure = tableCheckFailure()) {
        throw *failure;
    }
}

void ClipDatabase::setBusyTimeout(int milliseconds)
{
    FBusyTimeoutMs = milliseconds;
    for (SqliteConnection* connection : {FMain.get(), FBlob.get()}) {
        if (connection) {
            connection->setBusyTimeout(milliseconds);
        }
    }
}

bool ClipDatabase::loadBlobRow(QByteArray& stream, qint64 clipId, qint64 blobId)
{
    SqliteStatement select = FBlob->prepare(QStringLiteral("SELECT ITEM FROM Blobs WHERE ROWID = ? AND ClipID = ?"));
    select.bindInt64(1, blobId).bindInt64(2, clipId);
    if (select.step() != StepResult::Row) {
        return false;
    }
    stream += select.columnBlob(0);
    return true;
}

void ClipDatabase::rememberNewBlobRow(qint64 clipId, qint64 blobId)
{
    const auto it = FBlobRows.constFind(clipId);
    if (it != FBlobRows.cend() && it.value() != blobId) {
        FManyBlobRows.insert(clipId);
    }
    rememberBlobRow(clipId, blobId);
}

// One pass over the table, reading no content: what a single look-up by ClipID costs.
ClipDatabase::BlobRows ClipDatabase::readBlobRows(SqliteConnection& connection)
{
    SqliteStatement select = connection.prepare(QStringLiteral("SELECT ClipID, ROWID FROM Blobs ORDER BY ROWID DESC"));
    BlobRows read;
    while (select.step() == StepResult::Row) {
        const qint64 clipId = select.columnInt64(0);
        if (read.rows.contains(clipId)) {
            read.many.insert(clipId);
        }
        // Walked backwards, the first row of a clip is the one kept, as a look-up by ClipID finds it.
        read.rows.insert(clipId, select.columnInt64(1));
    }
    return read;
}

void ClipDatabase::learnBlobRows(SqliteConnection& connection)
{
    BlobRows read = readBlobRows(connection);
    // Rows this program has written but not yet committed are not read here.
    for (auto it = FBlobRows.cbegin(); it != FBlobRows.cend(); ++it) {
        if (!read.rows.contains(it.key())) {
            read.rows.insert(it.key(), it.value());
        }
    }
    FBlobRows = std::move(read.rows);
    FManyBlobRows = std::move(read.many);
    FBlobRowsLearnt = true;
}

void ClipDatabase::adoptEarlyBlobRows(BlobRows read)
{
    // Only while this program knows no row of its own: one written or seen since is newer than the read.
    if (FBlobRowsLearnt || !FBlobRows.isEmpty() || !FManyBlobRows.isEmpty()) {
        return;
    }
    FBlobRows = std::move(read.rows);
    FManyBlobRows = std::move(read.many);
    FBlobRowsLearnt = true;
}

bool ClipDatabase::LoadClipBlobByRow(QByteArray& stream, qint64 clipId)
{
    if (!FBlobRowsLearnt && !FBlobRows.contains(clipId)) {
        learnBlobRows(*FBlob);
    }
    const auto it = FBlobRows.constFind(clipId);
    return it != FBlobRows.cend() && loadBlobRow(stream, clipId, it.value());
}

void ClipDatabase::LoadClipBlob(QByteArray& stream, qint64 clipId)
{
    const auto known = [&] {
        const auto it = FBlobRows.constFind(clipId);
        return it == FBlobRows.cend() ? -1 : it.value();
    };
    const qint64 seen = known();
    if (seen >= 0 && loadBlobRow(stream, clipId, seen)) {
        return;
    }
    if (!FBlobRowsLearnt) {
        learnBlobRows(*FBlob);
        const qint64 learnt = known();
        if (learnt >= 0 && learnt != seen && loadBlobRow(stream, clipId, learnt)) {
            return;
        }
    }
    SqliteStatement select = FBlob->prepare(QStringLiteral("SELECT ROWID, ITEM FROM Blobs WHERE ClipID = ?"));
    select.bindInt64(1, clipId);
    if (select.step() == StepResult::Row) {
        rememberBlobRow(clipId, select.columnInt64(0));
        stream += select.columnBlob(1);
    } else {
        FBlobRows.remove(clipId);
    }
}

QString ClipDatabase::idArray(const std::vector<qint64>& ids)
{
    QString text = QStringLiteral("[");
    for (const qint64 id : ids) {
        if (text.size() > 1) {
            text += u',';
        }
        text += QString::number(id);
    }
    return text + u']';
}

void ClipDatabase::DeleteClipBlobs(const std::vector<qint64>& clipIds)
{
    const auto known = [this](qint64 clipId) { return FBlobRows.contains(clipId) && !FManyBlobRows.contains(clipId); };
    if (clipIds.empty()) {
        return;
    }
    // One statement by ClipID was all or nothing; the rows deleted one by one are too.
    std::optional<SqliteTransaction> own;
    if (!FMain->inTransaction()) {
        own.emplace(*FMain);
    }
    // On the connection that writes, so that its own uncommitted rows count too.
    if (!FBlobRowsLearnt && !std::all_of(clipIds.begin(), clipIds.end(), known)) {
        learnBlobRows(*FMain);
    }
    std::vector<qint64> unknown;
    SqliteStatement byRow;
    for (const qint64 clipId : clipIds) {
        if (!known(clipId)) {
            unknown.push_back(clipId);
            continue;
        }
        if (!byRow.isValid()) {
            byRow = FMain->prepare(QStringLiteral("DELETE FROM BLOBS WHERE ROWID = ? AND ClipID = ?"));
        }
        byRow.bindInt64(1, FBlobRows.value(clipId)).bindInt64(2, clipId).step();
        // Deleted or replaced by another program meanwhile: the slow way finds what the clip has now.
        if (FMain->changes() == 0) {
            unknown.push_back(clipId);
        }
        byRow.reset();
        FBlobRows.remove(clipId);
    }
    if (!unknown.empty()) {
        FMain->prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (SELECT value FROM json_each(?))"))
            .bindText(1, idArray(unknown))
            .step();
        for (const qint64 id : unknown) {
            FBlobRows.remove(id);
            FManyBlobRows.remove(id);
        }
    }
    if (own) {
        own->commit();
    }
}

void ClipDatabase::DeleteCategoryClips(qint64 categoryId)
{
    std::vector<qint64> ids;
    {
        SqliteStatement select = FMain->prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ?"));
        select.bindInt64(1, categoryId);
        while (select.step() == StepResult::Row) {
            ids.push_back(select.columnInt64(0));
        }
    }
    DeleteClipBlobs(ids);
    FMain->prepare(QStringLiteral("DELETE FROM CLIPDATA WHERE CatID = ?")).bindInt64(1, categoryId).step();
}

bool ClipDatabase::findClipBlob(qint64 clipId, qint64& blobId, qint64& length)
{
    const auto lengthAt = [&](qint64 row) {
        SqliteStatement select =
            FBlob->prepare(QStringLiteral("SELECT length(ITEM) FROM Blobs WHERE ROWID = ? AND ClipID = ?"));
        select.bindInt64(1, row).bindInt64(2, clipId);
        if (select.step() != StepResult::Row) {
            return false;
        }
        blobId = row;
        length = select.columnInt64(0);
        return true;
    };
    const auto known = [&] {
        const auto it = FBlobRows.constFind(clipId);
        return it == FBlobRows.cend() ? -1 : it.value();
    };
    const qint64 seen = known();
    if (seen >= 0 && lengthAt(seen)) {
        return true;
    }
    if (!FBlobRowsLearnt) {
        learnBlobRows(*FBlob);
        const qint64 learnt = known();
        if (learnt >= 0 && learnt != seen && lengthAt(learnt)) {
            return true;
        }
    }
    SqliteStatement select = FBlob->prepare(QStringLiteral("SELECT ROWID, length(ITEM) FROM Blobs WHERE ClipID = ?"));
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row) {
        FBlobRows.remove(clipId);
        return false;
    }
    blobId = select.columnInt64(0);
    length = select.columnInt64(1);
    rememberBlobRow(clipId, blobId);
    return true;
}

std::optional<QByteArray>
ClipDatabase::readClipBlob(const QString& path, qint64 blobId, qint64 clipId, int busyTimeoutMs)
{
    try {
        SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
        db.setBusyTimeout(busyTimeoutMs);
        SqliteStatement select = db.prepare(QStringLiteral("SELECT ITEM FROM Blobs WHERE ROWID = ? AND ClipID = ?"));
        select.bindInt64(1, blobId).bindInt64(2, clipId);
        if (select.step() != StepResult::Row) {
            return std::nullopt;
        }
        return select.columnBlob(0);
    } catch (...) {
        return std::nullopt;
    }
}

void ClipDatabase::MoveClipToCategory(qint64 categoryId, qint64 clipId)
{
    FMain->prepare(QStringLiteral("UPDATE CLIPDATA SET CatID = ? WHERE ROWID = ?"))
        .bindInt64(1, categoryId)
        .bindInt64(2, clipId)
        .step();
}
