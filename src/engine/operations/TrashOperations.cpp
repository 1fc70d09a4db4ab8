#include "engine/operations/TrashOperations.h"

#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipStore.h"
#include "engine/views/ClipListView.h"
#include "engine/views/Command.h"
#include "engine/views/Prompts.h"
#include "engine/views/StatusView.h"

#include <QSet>

QString TrashOperations::confirmationText()
{
    return QStringLiteral("Are you sure you want to permanently remove all items from the trash.");
}

void TrashOperations::EmptyTrash1Click(const QString& trashCat)
{
    if (!FPrompts.askYesNo(MessageIcon::Question, confirmationText()))
        return;
    const qint64 trashId = trashCat.toLongLong();
    const bool results = FList.showsSearchResults();
    {
        WaitCursor wait(FStatus);
        SqliteConnection& db = FDb.FDb();
        const QSet<qint64> going = results ? clipsIn(trashId) : QSet<qint64>();
        {
            // All or nothing: contents without their clips' rows, or rows without contents, are never left.
            SqliteTransaction transaction(db);
            FDb.DeleteCategoryClips(trashId);
            transaction.commit();
        }
        if (results)
            removeResults(going);
    }
    if (FList.shownCategoryId() == trashId && !results)
        FStore.LoadClipList(trashId);
    setEnabled(false);
    FStore.changes().changed(ClipChange::Removed);
}

QSet<qint64> TrashOperations::clipsIn(qint64 categoryId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ?"));
    select.bindInt64(1, categoryId);
    QSet<qint64> ids;
    while (select.step() == StepResult::Row)
        ids.insert(select.columnInt64(0));
    return ids;
}

void TrashOperations::removeResults(const QSet<qint64>& ids)
{
    std::vector<int> rows;
    const ClipRows& shown = FList.clipRows();
    for (int row = 0; row < shown.count(); ++row) {
        if (ids.contains(shown.id(row)))
            rows.push_back(row);
    }
    if (rows.empty())
        return;
    FList.removeClipRows(rows);
    FStore.showListStatus();
}

void TrashOperations::UpdateEmptyTrashState(const QString& trashCat)
{
    UpdateEmptyTrashState(holdsClips(FDb.FDb(), trashCat));
}

void TrashOperations::UpdateEmptyTrashState(bool trashHoldsClips)
{
    if (trashHoldsClips)
        setEnabled(true);
}

bool TrashOperations::holdsClips(SqliteConnection& connection, const QString& trashCat)
{
    SqliteStatement clips = connection.prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ? LIMIT 1"));
    clips.bindInt64(1, trashCat.toLongLong());
    return clips.step() == StepResult::Row;
}

void TrashOperations::setEnabled(bool enabled)
{
    FCommands.setCommandEnabled(Command::EmptyTrash1, enabled);
    FCommands.setCommandEnabled(Command::ToolbarButton979, enabled);
}
