#pragma once
// What Empty Trash needs from the main window.

#include <QString>

class TrashView
{
public:
    virtual ~TrashView() = default;
    // A Yes/No confirmation; true for Yes.
    virtual bool confirmEmptyTrash(const QString& question) = 0;
    // EmptyTrash1 and ToolbarButton979 together.
    virtual void setEmptyTrashEnabled(bool enabled) = 0;
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;
    // Tag of the focused category node, -1 when none.
    virtual qint64 focusedCategoryId() const = 0;
    virtual void reloadClipList() = 0;
};
