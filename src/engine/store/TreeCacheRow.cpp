#include "engine/store/TreeCacheRow.h"

#include "engine/store/ClipDatabase.h"

void TreeCacheRow::replace(const QByteArray& stream)
{
    clear();
    FDb.FBlobDb().prepare(QStringLiteral("INSERT INTO CATS (data) VALUES (?)")).bindBlob(1, stream).step();
}

void TreeCacheRow::clear()
{
    FDb.FDb().execute(QStringLiteral("DELETE FROM CATS"));
}

std::optional<QByteArray> TreeCacheRow::read()
{
    SqliteStatement select = FDb.FBlobDb().prepare(QStringLiteral("SELECT DATA FROM CATS LIMIT 1"));
    if (select.step() != StepResult::Row) {
        return std::nullopt;
    }
    return select.columnBlob(0);
}
