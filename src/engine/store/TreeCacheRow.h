#pragma once
// The one row of CATS: the category tree's item stream, kept so the tree loads without the table.

#include <QByteArray>
#include <optional>

class ClipDatabase;

class TreeCacheRow
{
public:
    explicit TreeCacheRow(ClipDatabase& db)
        : FDb(db)
    {}

    // Replaces the row by the stream.
    void replace(const QByteArray& stream);
    // Removes the row.
    void clear();
    // The stream; none when CATS holds no row.
    std::optional<QByteArray> read();

private:
    ClipDatabase& FDb;
};
