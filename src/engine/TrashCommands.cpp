#include "TrashCommands.h"

#include "ClipDatabase.h"
#include "ClipListView.h"
#include "ClipStore.h"
#include "Command.h"
#include "Prompts.h"
#include "StatusView.h"

QString TrashCommands::confirmationText()
{
    return QStringLiteral("Are you sure you want to permanently remove all items from the trash.");
}

void TrashCommands::EmptyTrash1Click(const QString& trashCat)
{
    if (!FPrompts.askYesNo(MessageIcon::Question, confirmationText()))
        return;
    const qint64 trashId = trashCat.toLongLong();
    {
        WaitCursor wait(FStatus);
        SqliteConnection& db = FDb.FDb();
        db.prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (SELECT ROWID FROM CLIPDATA WHERE CatID = ?)"))
            .bindInt64(1, trashId)
            .step();
        db.prepare(QStringLiteral("DELETE FROM CLIPDATA WHERE CatID = ?")).bindInt64(1, trashId).step();
    }
    if (FList.shownCategoryId() == trashId)
        FStore.LoadClipList(trashId);
    setEnabled(false);
}

void TrashCommands::UpdateEmptyTrashState(const QString& trashCat)
{
    SqliteStatement clips = FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ? LIMIT 1"));
    clips.bindInt64(1, trashCat.toLongLong());
    if (clips.step() == StepResult::Row)
        setEnabled(true);
}

void TrashCommands::setEnabled(bool enabled)
{
    FCommands.setCommandEnabled(Command::EmptyTrash1, enabled);
    FCommands.setCommandEnabled(Command::ToolbarButton979, enabled);
}
