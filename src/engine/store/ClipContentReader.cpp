#include "engine/store/ClipContentReader.h"

#include "engine/store/ClipDatabase.h"

std::optional<QString> ClipContentReader::type(qint64 clipId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT * FROM CLIPDATA WHERE ROWID = ?"));
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row) {
        return std::nullopt;
    }
    const int column = ClipDatabase::ColumnIndexByName(select, QStringLiteral("Type"));
    return column >= 0 ? select.columnText(column).trimmed() : QString();
}

QByteArray ClipContentReader::content(qint64 clipId)
{
    QByteArray stream;
    FDb.LoadClipBlob(stream, clipId);
    return stream;
}
