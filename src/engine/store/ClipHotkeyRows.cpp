#include "engine/store/ClipHotkeyRows.h"

#include "engine/store/ClipDatabase.h"

bool ClipHotkeyRows::forEachHotkey(const std::function<void(const ClipHotkeyRow&)>& visit)
{
    SqliteStatement select = FDb.FDb().tryPrepare(
        QStringLiteral("SELECT HotKeyChars, HotKeyAction, ROWID FROM CLIPDATA WHERE HotKeyChars <> ''"));
    if (!select.isValid()) {
        return false;
    }
    while (select.step() == StepResult::Row) {
        visit(ClipHotkeyRow{select.columnText(0), int(select.columnInt64(1)), select.columnInt64(2)});
    }
    return true;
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
