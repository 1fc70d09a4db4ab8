#include "engine/store/SqliteStatement.h"

#include "engine/EngineError.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

QString messageOf(sqlite3* db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt)
    : FDbHandle(db)
    , FStmt(stmt)
{}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : FDbHandle(other.FDbHandle)
    , FStmt(std::exchange(other.FStmt, nullptr))
{}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(FStmt);
        FDbHandle = other.FDbHandle;
        FStmt = std::exchange(other.FStmt, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(FStmt);
}

void SqliteStatement::check(int rc) const
{
    if (rc != SQLITE_OK) {
        throw EngineError(messageOf(FDbHandle, rc), rc);
    }
}

SqliteStatement& SqliteStatement::bindInt64(int index, qint64 value)
{
    check(sqlite3_bind_int64(FStmt, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, const QString& value)
{
    // An empty QString has no data pointer; bind it as an empty text, not NULL.
    static const char16_t empty = 0;
    const void* data = value.isEmpty() ? static_cast<const void*>(&empty) : value.utf16();
    check(sqlite3_bind_text16(FStmt, index, data, int(value.size() * 2), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindTextNoCopy(int index, const QString& value)
{
    static const char16_t empty = 0;
    const void* data = value.isEmpty() ? static_cast<const void*>(&empty) : value.utf16();
    check(sqlite3_bind_text16(FStmt, index, data, int(value.size() * 2), SQLITE_STATIC));
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const QByteArray& value)
{
    static const char empty = 0;
    const void* data = value.isEmpty() ? static_cast<const void*>(&empty) : value.constData();
    check(sqlite3_bind_blob64(FStmt, index, data, sqlite3_uint64(value.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindBlobNoCopy(int index, const QByteArray& value)
{
    static const char empty = 0;
    const void* data = value.isEmpty() ? static_cast<const void*>(&empty) : value.constData();
    check(sqlite3_bind_blob64(FStmt, index, data, sqlite3_uint64(value.size()), SQLITE_STATIC));
    return *this;
}

SqliteStatement& SqliteStatement::bindZeroBlob(int index, qint64 size)
{
    check(sqlite3_bind_zeroblob64(FStmt, index, sqlite3_uint64(size)));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(FStmt, index));
    return *this;
}

StepResult SqliteStatement::step()
{
    // A lock held elsewhere is waited for inside sqlite3_step (the connection's busy timeout).
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) {
        return StepResult::Row;
    }
    if (rc == SQLITE_DONE || rc == SQLITE_OK) {
        return StepResult::Done;
    }
    const QString message = messageOf(FDbHandle, rc);
    sqlite3_reset(FStmt);
    throw EngineError(message, rc);
}

void SqliteStatement::reset()
{
    sqlite3_reset(FStmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(FStmt);
}

QString SqliteStatement::columnName(int column) const
{
    const void* name = sqlite3_column_name16(FStmt, column);
    return name ? QString::fromUtf16(static_cast<const char16_t*>(name)) : QString();
}

bool SqliteStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(FStmt, column) == SQLITE_NULL;
}

QString SqliteStatement::columnText(int column) const
{
    const void* text = sqlite3_column_text16(FStmt, column);
    const int bytes = sqlite3_column_bytes16(FStmt, column);
    return text ? QString::fromUtf16(static_cast<const char16_t*>(text), bytes / 2) : QString();
}

QStringView SqliteStatement::columnTextView(int column) const
{
    const void* text = sqlite3_column_text16(FStmt, column);
    const int bytes = sqlite3_column_bytes16(FStmt, column);
    return text ? QStringView(static_cast<const char16_t*>(text), bytes / 2) : QStringView();
}

std::string_view SqliteStatement::columnUtf8(int column) const
{
    const unsigned char* text = sqlite3_column_text(FStmt, column);
    const int bytes = sqlite3_column_bytes(FStmt, column);
    return text ? std::string_view(reinterpret_cast<const char*>(text), std::size_t(bytes)) : std::string_view();
}

bool SqliteStatement::columnIsInteger(int column) const
{
    return sqlite3_column_type(FStmt, column) == SQLITE_INTEGER;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(FStmt, column);
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    const void* data = sqlite3_column_blob(FStmt, column);
    const int bytes = sqlite3_column_bytes(FStmt, column);
    return data ? QByteArray(static_cast<const char*>(data), bytes) : QByteArray();
}

SqliteConnection::SqliteConnection(QString path, Mode mode)
    : FPath(std::move(path))
    , FMode(mode)
{
    if (FMode == Mode::OpenOrCreateUtf16 || FMode == Mode::ReadOnly) {
        open();
    }
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(FDb);
}

void SqliteConnection::open()
{
    if (FDb) {
        return;
    }
    if (FMode == Mode::OpenOrCreateUtf16) {
        // The UTF-16 open gives a new file UTF-16le text; a failure shows at the first statement.
        // A failed open keeps its handle, so the first statement reports SQLite's reason.
        sqlite3_open16(FPath.utf16(), &FDb);
        sqlite3_busy_timeout(FDb, FBusyTimeoutMs);
        return;
    }
    const QByteArray path = FPath.toUtf8();
    const bool readOnly = FMode == Mode::ReadOnly || FMode == Mode::LazyReadOnly;
    const int rc =
        sqlite3_open_v2(path.constData(), &FDb, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            (rc & 0xFF) == SQLITE_CANTOPEN ? QStringLiteral("Cannot open file %1").arg(FPath) : messageOf(FDb, rc);
        sqlite3_close_v2(FDb);
        FDb = nullptr;
        throw EngineError(message);
    }
    sqlite3_busy_timeout(FDb, FBusyTimeoutMs);
}

bool SqliteConnection::isLockedError(const EngineError& error)
{
    const int code = error.sqliteCode() & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void SqliteConnection::setBusyTimeout(int milliseconds)
{
    FBusyTimeoutMs = milliseconds;
    if (FDb) {
        sqlite3_busy_timeout(FDb, FBusyTimeoutMs);
    }
}

bool SqliteConnection::storesUtf8()
{
    if (!FStoresUtf8) {
        // A file's text encoding is fixed when its first table is made.
        SqliteStatement encoding = prepare(QStringLiteral("PRAGMA encoding"));
        if (encoding.step() != StepResult::Row) {
            return false;
        }
        FStoresUtf8 = encoding.columnText(0) == u"UTF-8";
    }
    return *FStoresUtf8;
}

bool SqliteConnection::inTransaction()
{
    return sqlite3_get_autocommit(handle()) == 0;
}

sqlite3* SqliteConnection::handle()
{
    open();
    return FDb;
}

SqliteStatement SqliteConnection::tryPrepare(const QString& sql)
{
    sqlite3* db = handle();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    return SqliteStatement(db, stmt);
}

SqliteStatement SqliteConnection::prepare(const QString& sql)
{
    SqliteStatement stmt = tryPrepare(sql);
    if (!stmt.isValid()) {
        throw EngineError(errorMessage(), sqlite3_errcode(FDb));
    }
    return stmt;
}

void SqliteConnection::execute(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : messageOf(FDb, rc);
        sqlite3_free(error);
        throw EngineError(message, rc);
    }
}

qint64 SqliteConnection::lastInsertRowId()
{
    return sqlite3_last_insert_rowid(handle());
}

qint64 SqliteConnection::changes()
{
    return sqlite3_changes64(handle());
}

void SqliteConnection::writeBlob(const char* table, const char* column, qint64 rowId, const QByteArray& bytes)
{
    sqlite3_blob* blob = nullptr;
    int rc = sqlite3_blob_open(handle(), "main", table, column, rowId, 1, &blob);
    if (rc == SQLITE_OK && !bytes.isEmpty()) {
        rc = sqlite3_blob_write(blob, bytes.constData(), int(bytes.size()), 0);
    }
    const QString message = rc == SQLITE_OK ? QString() : messageOf(FDb, rc);
    const int closeRc = sqlite3_blob_close(blob);
    if (rc != SQLITE_OK) {
        throw EngineError(message, rc);
    }
    if (closeRc != SQLITE_OK) {
        throw EngineError(messageOf(FDb, closeRc), closeRc);
    }
}

void SqliteConnection::writeBlob(const char* table,
                                 const char* column,
                                 qint64 rowId,
                                 const std::function<void(const ByteSink&)>& write)
{
    sqlite3_blob* opened = nullptr;
    const int rc = sqlite3_blob_open(handle(), "main", table, column, rowId, 1, &opened);
    // Closed on every way out, a failed piece included.
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)> blob(opened, &sqlite3_blob_close);
    if (rc != SQLITE_OK) {
        throw EngineError(messageOf(FDb, rc));
    }
    const qint64 length = sqlite3_blob_bytes(blob.get());
    qint64 offset = 0;
    write([&](QByteArrayView piece) {
        // A piece past the end fails here; SQLite would refuse it as well.
        if (piece.size() > length - offset) {
            throw EngineError(QStringLiteral("Content longer than its row"));
        }
        const int pieceRc = sqlite3_blob_write(blob.get(), piece.data(), int(piece.size()), int(offset));
        if (pieceRc != SQLITE_OK) {
            throw EngineError(messageOf(FDb, pieceRc));
        }
        offset += piece.size();
    });
    if (offset != length) {
        throw EngineError(QStringLiteral("Content shorter than its row"));
    }
}

QString SqliteConnection::errorMessage() const
{
    return FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("Cannot open file %1").arg(FPath);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : FConnection(connection)
{
    FConnection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    FOpen = true;
}

SqliteTransaction::~SqliteTransaction()
{
    // SQLite may already have rolled back by itself (a full disk, an I/O error).
    if (FOpen && FConnection.inTransaction()) {
        sqlite3_exec(FConnection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::commit()
{
    FConnection.execute(QStringLiteral("COMMIT"));
    FOpen = false;
}
