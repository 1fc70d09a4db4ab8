#include "engine/store/NewestClips.h"

#include "engine/store/ClipDatabase.h"

std::vector<NamedClip> NewestClips::newest(std::optional<qint64> leftOut)
{
    constexpr int kMax = 10;
    std::vector<NamedClip> clips;
    SqliteConnection& db = FDb.FDb();
    SqliteStatement select =
        !leftOut ? db.tryPrepare(QStringLiteral("SELECT ROWID, Name FROM CLIPDATA ORDER BY ROWID DESC LIMIT 10"))
                 : db.tryPrepare(QStringLiteral(
                       "SELECT ROWID, Name FROM CLIPDATA WHERE CatID <> ? ORDER BY ROWID DESC LIMIT 10"));
    if (!select.isValid()) {
        return clips;
    }
    if (leftOut) {
        select.bindInt64(1, *leftOut);
    }
    while (select.step() == StepResult::Row && int(clips.size()) < kMax) {
        clips.push_back({select.columnInt64(0), select.columnText(1)});
    }
    return clips;
}
