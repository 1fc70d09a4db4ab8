#pragma once
// Empty Trash and the enabling of its menu item and tool button.

#include <QString>

class ClipDatabase;
class TrashView;

class TrashCommands
{
public:
    TrashCommands(ClipDatabase& db, TrashView& view)
        : FDb(db)
        , FView(view)
    {}

    static QString confirmationText();

    // After the user's Yes, deletes every clip of the Trash (its sub-categories are not emptied).
    void EmptyTrash1Click(const QString& trashCat);
    // Enables both controls when the Trash holds a clip; never disables them.
    void UpdateEmptyTrashState(const QString& trashCat);

private:
    ClipDatabase& FDb;
    TrashView& FView;
};
