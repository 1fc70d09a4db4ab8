#pragma once
// What Empty Trash reads and deletes: the clips of a category, and all of them with their contents.

#include <QSet>

class ClipDatabase;

class TrashStore
{
public:
    explicit TrashStore(ClipDatabase& db)
        : FDb(db)
    {}

    // The ROWIDs of the category's clips.
    QSet<qint64> clipIds(qint64 categoryId);
    // Deletes every clip of the category with its content, in one transaction: contents without
    // their clips' rows, or rows without contents, are never left.
    void deleteClips(qint64 categoryId);

private:
    ClipDatabase& FDb;
};
