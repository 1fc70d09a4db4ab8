#include "engine/store/ClipHotkeyRows.h"

#include "engine/store/ClipDatabase.h"

namespace {

bool forEachRow(SqliteConnection& connection, const std::function<void(const ClipHotkeyRow&)>& visit)
{
    SqliteStatement select = connection.tryPrepare(
        QStringLiteral("SELECT HotKeyChars, HotKeyAction, ROWID FROM CLIPDATA WHERE HotKeyChars <> ''"));
    if (!select.isValid()) {
        return false;
    }
    while (select.step() == StepResult::Row) {
        visit(ClipHotkeyRow{select.columnText(0), int(select.columnInt64(1)), select.columnInt64(2)});
    }
    return true;
}

} // namespace

std::optional<std::vector<ClipHotkeyRow>> ClipHotkeyRows::readAll(SqliteConnection& connection)
{
    std::vector<ClipHotkeyRow> rows;
    if (!forEachRow(connection, [&rows](const ClipHotkeyRow& row) { rows.push_back(row); })) {
        return std::nullopt;
    }
    return rows;
}

bool ClipHotkeyRows::forEachHotkey(const std::function<void(const ClipHotkeyRow&)>& visit)
{
    return forEachRow(FDb.FDb(), visit);
}

std::optional<QString> ClipHotkeyRows::hotkeyOf(qint64 clipId)
{
    SqliteStatement select = FDb.FDb().tryPrepare(QStringLiteral("SELECT HotKeyChars FROM CLIPDATA WHERE ROWID = ?"));
    if (!select.isValid()) {
        return std::nullopt;
    }
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row) {
        return std::nullopt;
    }
    return select.columnText(0);
}
