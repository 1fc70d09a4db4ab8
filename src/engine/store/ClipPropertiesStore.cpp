#include "engine/store/ClipPropertiesStore.h"

#include "engine/store/ClipDatabase.h"

bool ClipPropertiesStore::load(qint64 clipId, ClipPropertiesRecord& record)
{
    SqliteStatement select = FDb.FDb().tryPrepare(QStringLiteral("SELECT * FROM CLIPDATA WHERE ROWID = ?"));
    if (!select.isValid()) {
        return false;
    }
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row) {
        return false;
    }
    auto text = [&select](const char* column) {
        const int index = ClipDatabase::ColumnIndexByName(select, QString::fromLatin1(column));
        return index < 0 ? QString() : select.columnText(index);
    };
    record.Name = text("Name");
    record.Size = text("Size");
    record.Date = text("Date");
    record.Window = text("Window");
    record.Type = text("Type");
    record.URL = text("URL");
    record.Notes = text("Notes");
    record.HotkeyChars = text("HotKeyChars");
    record.HotkeyAction = text("HotKeyAction");
    return true;
}

bool ClipPropertiesStore::codeInUse(const QString& code, qint64 clipId)
{
    SqliteStatement select =
        FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE HotkeyChars = ? AND ROWID <> ? LIMIT 1"));
    select.bindText(1, code).bindInt64(2, clipId);
    return select.step() == StepResult::Row;
}

void ClipPropertiesStore::save(qint64 clipId, const ClipPropertiesEdit& edit, int action)
{
    FDb.FDb()
        .prepare(QStringLiteral("UPDATE CLIPDATA SET Name = ?, Window = ?, URL = ?, Notes = ?, HotkeyChars = ?, "
                                "HotkeyAction = ? WHERE ROWID = ?"))
        .bindText(1, edit.Name)
        .bindText(2, edit.Window)
        .bindText(3, edit.URL)
        .bindText(4, edit.Notes)
        .bindText(5, edit.HotkeyChars)
        .bindInt64(6, action)
        .bindInt64(7, clipId)
        .step();
}
