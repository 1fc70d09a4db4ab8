#pragma once
// The newest clips by name, as the paste picker lists them.

#include <QString>
#include <optional>
#include <vector>

class ClipDatabase;

struct NamedClip
{
    qint64 id = 0;
    QString name;
};

class NewestClips
{
public:
    explicit NewestClips(ClipDatabase& db)
        : FDb(db)
    {}

    // Newest first, at most ten, leaving out the clips of leftOut when given; empty when the query
    // fails.
    std::vector<NamedClip> newest(std::optional<qint64> leftOut);

private:
    ClipDatabase& FDb;
};
