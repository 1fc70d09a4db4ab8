#pragma once
// Empty Trash and the enabling of its menu item and tool button.

#include "engine/store/TrashStore.h"

#include <QSet>
#include <QString>

class ClipDatabase;
class ClipListView;
class ClipStore;
class ClipStoreOperations;
class CommandView;
class Prompts;
class StatusView;

class TrashOperations
{
public:
    TrashOperations(ClipDatabase& db,
                    ClipStore& store,
                    ClipStoreOperations& storeOps,
                    ClipListView& list,
                    Prompts& prompts,
                    StatusView& status,
                    CommandView& commands)
        : FTrashStore(db)
        , FStore(store)
        , FStoreOps(storeOps)
        , FList(list)
        , FPrompts(prompts)
        , FStatus(status)
        , FCommands(commands)
    {}

    static QString confirmationText();

    // After the user's Yes, deletes every clip of the Trash (its sub-categories are not emptied).
    void EmptyTrash1Click(const QString& trashCat);
    // Enables both controls when the Trash holds a clip; never disables them.
    void UpdateEmptyTrashState(const QString& trashCat);
    // The same with the answer read already (ClipStore::hasClips).
    void UpdateEmptyTrashState(bool trashHoldsClips);

private:
    void setEnabled(bool enabled);
    // Search results of clips that are gone leave the list.
    void removeResults(const QSet<qint64>& ids);

    TrashStore FTrashStore;
    ClipStore& FStore;
    ClipStoreOperations& FStoreOps;
    ClipListView& FList;
    Prompts& FPrompts;
    StatusView& FStatus;
    CommandView& FCommands;
};
