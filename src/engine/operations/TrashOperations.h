#pragma once
// Empty Trash and the enabling of its menu item and tool button.

#include <QSet>
#include <QString>

class ClipDatabase;
class SqliteConnection;
class ClipListView;
class ClipStore;
class CommandView;
class Prompts;
class StatusView;

class TrashOperations
{
public:
    TrashOperations(ClipDatabase& db,
                    ClipStore& store,
                    ClipListView& list,
                    Prompts& prompts,
                    StatusView& status,
                    CommandView& commands)
        : FDb(db)
        , FStore(store)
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
    // The same with the answer read already (holdsClips).
    void UpdateEmptyTrashState(bool trashHoldsClips);
    // Whether the category holds a clip, on any connection to the file.
    static bool holdsClips(SqliteConnection& connection, const QString& trashCat);

private:
    void setEnabled(bool enabled);
    QSet<qint64> clipsIn(qint64 categoryId);
    // Search results of clips that are gone leave the list.
    void removeResults(const QSet<qint64>& ids);

    ClipDatabase& FDb;
    ClipStore& FStore;
    ClipListView& FList;
    Prompts& FPrompts;
    StatusView& FStatus;
    CommandView& FCommands;
};
