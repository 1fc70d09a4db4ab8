#pragma once
// What the clip properties dialog reads and writes of a CLIPDATA row.

#include <QString>

class ClipDatabase;

// The CLIPDATA row as the dialog shows it, every value as stored.
struct ClipPropertiesRecord
{
    QString Name;
    QString Size;
    QString Date;
    QString Window;
    QString Type;
    QString URL;
    QString Notes;
    QString HotkeyChars;
    QString HotkeyAction;
};

// What Save writes: the texts as typed, the code ("" for none) and its action.
struct ClipPropertiesEdit
{
    QString Name;
    QString Window;
    QString URL;
    QString Notes;
    QString HotkeyChars;
    int HotkeyAction = 0;
};

class ClipPropertiesStore
{
public:
    explicit ClipPropertiesStore(ClipDatabase& db)
        : FDb(db)
    {}

    // The clip's row; false when there is none or it cannot be read.
    bool load(qint64 clipId, ClipPropertiesRecord& record);
    // Another clip than this one carries the code.
    bool codeInUse(const QString& code, qint64 clipId);
    // The row takes the edit, with this hotkey action. Database errors throw EngineError.
    void save(qint64 clipId, const ClipPropertiesEdit& edit, int action);

private:
    ClipDatabase& FDb;
};
