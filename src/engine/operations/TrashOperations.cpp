#include "engine/operations/TrashOperations.h"

#include "engine/operations/ClipStoreOperations.h"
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
        const QSet<qint64> going = results ? FTrashStore.clipIds(trashId) : QSet<qint64>();
        FTrashStore.deleteClips(trashId);
        if (results)
            removeResults(going);
    }
    if (FList.shownCategoryId() == trashId && !results)
        FStoreOps.LoadClipList(trashId);
    setEnabled(false);
    FStore.changes().changed(ClipChange::Removed);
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
    FStoreOps.showListStatus();
}

void TrashOperations::UpdateEmptyTrashState(const QString& trashCat)
{
    UpdateEmptyTrashState(FStore.hasClips(trashCat.toLongLong()));
}

void TrashOperations::UpdateEmptyTrashState(bool trashHoldsClips)
{
    if (trashHoldsClips)
        setEnabled(true);
}

void TrashOperations::setEnabled(bool enabled)
{
    FCommands.setCommandEnabled(Command::EmptyTrash1, enabled);
    FCommands.setCommandEnabled(Command::ToolbarButton979, enabled);
}
