#pragma once
// The clips' hotkey codes in CLIPDATA, as the hotkeys are registered from them.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ClipDatabase;
class SqliteConnection;

struct ClipHotkeyRow
{
    QString code;
    int action = 0;
    qint64 clipId = 0;
};

class ClipHotkeyRows
{
public:
    explicit ClipHotkeyRows(ClipDatabase& db)
        : FDb(db)
    {}

    // Every clip with a code, on any connection to the file; none when it cannot be read.
    static std::optional<std::vector<ClipHotkeyRow>> readAll(SqliteConnection& connection);
    // Every clip with a code, handed to visit while the table is read; false when it cannot be read.
    bool forEachHotkey(const std::function<void(const ClipHotkeyRow&)>& visit);
    // The clip's code; none when there is no such row or it cannot be read.
    std::optional<QString> hotkeyOf(qint64 clipId);

private:
    ClipDatabase& FDb;
};
