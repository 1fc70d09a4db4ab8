#pragma once
// A clip's kind and content, read back to be put on the clipboard.

#include <QByteArray>
#include <QString>
#include <optional>

class ClipDatabase;

class ClipContentReader
{
public:
    explicit ClipContentReader(ClipDatabase& db)
        : FDb(db)
    {}

    // The clip's Type, trimmed (empty without the column); none when there is no such row. Database
    // errors throw EngineError.
    std::optional<QString> type(qint64 clipId);
    // The clip's content; empty when it has none.
    QByteArray content(qint64 clipId);

private:
    ClipDatabase& FDb;
};
