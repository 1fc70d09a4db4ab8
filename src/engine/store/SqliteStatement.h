#pragma once
// RAII over SQLite connections and statements; every failure throws EngineError with SQLite's message.

#include "richtext/ByteSink.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class EngineError;
struct sqlite3;
struct sqlite3_stmt;

enum class StepResult
{
    Row,
    Done
};

class SqliteStatement
{
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt);
    SqliteStatement(SqliteStatement&&) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) noexcept;
    ~SqliteStatement();

    bool isValid() const { return FStmt != nullptr; }

    // Parameters count from 1.
    SqliteStatement& bindInt64(int index, qint64 value);
    SqliteStatement& bindText(int index, const QString& value);
    SqliteStatement& bindBlob(int index, const QByteArray& value);
    // Binds the bytes without copying them: they must stay unchanged until the statement is stepped.
    SqliteStatement& bindBlobNoCopy(int index, const QByteArray& value);
    // The same for a text: a copied page's notes are megabytes, which SQLite would copy once more.
    SqliteStatement& bindTextNoCopy(int index, const QString& value);
    SqliteStatement& bindZeroBlob(int index, qint64 size);
    SqliteStatement& bindNull(int index);

    StepResult step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    bool columnIsNull(int column) const;
    QString columnText(int column) const;
    // The text without a copy: valid until the next step or reset.
    QStringView columnTextView(int column) const;
    // The text as UTF-8 without a copy: valid until the next step or reset, and until the column
    // is read as UTF-16 (columnText, columnTextView).
    std::string_view columnUtf8(int column) const;
    bool columnIsInteger(int column) const;
    qint64 columnInt64(int column) const;
    QByteArray columnBlob(int column) const;

    sqlite3_stmt* handle() const { return FStmt; }

private:
    void check(int rc) const;

    sqlite3* FDbHandle = nullptr;
    sqlite3_stmt* FStmt = nullptr;
};

// One connection. The main one opens at once and may create the file; the blob connection opens
// itself on its first statement and never creates the file. Both wait for another connection's lock
// (a backup tool, the sqlite3 shell, a file indexer) before they report "database is locked".
// On a file that cannot be written both open read-only.
class SqliteConnection
{
public:
    enum class Mode
    {
        OpenOrCreateUtf16,
        LazyNoCreate,
        ReadOnly,
        LazyReadOnly
    };

    static constexpr int DefaultBusyTimeoutMs = 5000;

    SqliteConnection(QString path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    const QString& path() const { return FPath; }
    bool isOpen() const { return FDb != nullptr; }

    SqliteStatement prepare(const QString& sql);
    // Prepares without throwing; an invalid statement when SQLite refuses the text.
    SqliteStatement tryPrepare(const QString& sql);
    // Runs each statement of the text in turn.
    void execute(const QString& sql);
    qint64 lastInsertRowId();
    // The rows the last INSERT, UPDATE or DELETE changed.
    qint64 changes();
    // Writes bytes into an existing blob in place (incremental blob I/O).
    void writeBlob(const char* table, const char* column, qint64 rowId, const QByteArray& bytes);
    // Writes what write() gives to its sink, piece after piece, into an existing blob of that length.
    void
    writeBlob(const char* table, const char* column, qint64 rowId, const std::function<void(const ByteSink&)>& write);
    QString errorMessage() const;
    sqlite3* handle();
    // The file keeps its text as UTF-8 (a file this program made keeps UTF-16le).
    bool storesUtf8();
    // True while an explicit transaction is open.
    bool inTransaction();
    void setBusyTimeout(int milliseconds);
    // The error is another connection's lock, one that ends: the statement may be tried again.
    static bool isLockedError(const EngineError& error);

private:
    void open();

    QString FPath;
    Mode FMode;
    sqlite3* FDb = nullptr;
    int FBusyTimeoutMs = DefaultBusyTimeoutMs;
    std::optional<bool> FStoresUtf8;
};

// One write transaction (BEGIN IMMEDIATE, so the write lock is waited for up front rather than
// refused half way); rolled back unless committed, so a failure leaves nothing behind.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteConnection& FConnection;
    bool FOpen = false;
};
