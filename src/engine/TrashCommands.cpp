#include "TrashCommands.h"

#include "ClipDatabase.h"
#include "TrashView.h"

namespace {

struct WaitCursor
{
    explicit WaitCursor(TrashView& view)
        : FView(view)
    {
        FView.beginWaitCursor();
    }
    ~WaitCursor() { FView.endWaitCursor(); }
    TrashView& FView;
};

} // namespace

QString TrashCommands::confirmationText()
{
    return QStringLiteral("Are you sure you want to permanently remove all items from the trash.");
}

void TrashCommands::EmptyTrash1Click(const QString& trashCat)
{
    if (!FView.confirmEmptyTrash(confirmationText()))
        return;
    const qint64 trashId = trashCat.toLongLong();
    {
        WaitCursor wait(FView);
        SqliteConnection& db = FDb.FDb();
        db.prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (SELECT ROWID FROM CLIPDATA WHERE CatID = ?)"))
            .bindInt64(1, trashId)
            .step();
        db.prepare(QStringLiteral("DELETE FROM CLIPDATA WHERE CatID = ?")).bindInt64(1, trashId).step();
    }
    if (FView.focusedCategoryId() == trashId)
        FView.reloadClipList();
    FView.setEmptyTrashEnabled(false);
}

void TrashCommands::UpdateEmptyTrashState(const QString& trashCat)
{
    SqliteStatement clips = FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ? LIMIT 1"));
    clips.bindInt64(1, trashCat.toLongLong());
    if (clips.step() == StepResult::Row)
        FView.setEmptyTrashEnabled(true);
}
