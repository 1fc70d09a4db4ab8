#include "engine/store/TrashStore.h"

#include "engine/store/ClipDatabase.h"

QSet<qint64> TrashStore::clipIds(qint64 categoryId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ?"));
    select.bindInt64(1, categoryId);
    QSet<qint64> ids;
    while (select.step() == StepResult::Row)
        ids.insert(select.columnInt64(0));
    return ids;
}

void TrashStore::deleteClips(qint64 categoryId)
{
    SqliteTransaction transaction(FDb.FDb());
    FDb.DeleteCategoryClips(categoryId);
    transaction.commit();
}
