#pragma once
// The clip list as the store fills it: a category's clips listed with their status text, a clip
// stored (its new row at the top, the notes asked for first), and the copies a lock keeps waiting.

#include "engine/store/ClipStore.h"

#include <QString>
#include <QTimer>
#include <optional>

class ClipListView;
class Prompts;
class StatusView;

class ClipStoreOperations
{
public:
    ClipStoreOperations(ClipStore& store, ClipListView& list, StatusView& status, Prompts& prompts);

    // Fills the list with the category's clips (only those with a hotkey while HotkeyItemsOnly is
    // set) and shows its status text; a negative id empties it.
    void LoadClipList(qint64 categoryId);
    // The category's rows read now for the next LoadClipList, which takes them when it lists that
    // category and nothing of the clips has changed since; any other keeps to the table.
    void readClipListAhead(qint64 categoryId);
    // The "HotKey Items Only" switch of the View menu; off at start, not stored.
    bool HotkeyItemsOnly = false;
    // The list's status text in panel 2: the category shown, " - ", the row count, " items     "; the
    // count of the results while the list shows a search's.
    void showListStatus();
    // The name of the category the list shows (FCurrentCatName).
    QString FCurrentCatName;

    // Stores the clip and shows it on top of the list when the list shows its category. Returns the
    // id of the clip written: the new one, or in append mode the one appended to. Database errors
    // throw EngineError.
    qint64 AddClip(const NewClip& clip);
    // AddClip for a captured copy; while another program holds the database locked the copy waits
    // (panel 1 tells how many do) and is stored once the lock goes; -1 then.
    qint64 CaptureClip(const NewClip& clip);
    // Tries to store the clips kept; false while the database is still locked.
    bool storeKeptClips();
    // AddClip that always stores a clip of its own, also while Append Clips is on.
    qint64 AddOwnClip(const NewClip& clip);
    // A text made by the program, stored the way a capture stores one (see ClipStore::prepareText).
    qint64 AddTextClip(const QString& text, const NewClip& clip);

private:
    PreparedClip withNotes(PreparedClip clip);
    qint64 store(const PreparedClip& clip);
    // A captured clip (later) is shown on the event loop's next turn.
    void showStoredClip(const StoredClip& clip, bool later = false);
    void tellKept(int kept);

    ClipStore& FStore;
    ClipListView& FList;
    StatusView& FStatus;
    Prompts& FPrompts;
    QTimer FKeptTimer;
    struct ReadAhead
    {
        qint64 categoryId;
        bool hotkeysOnly;
        ClipRows rows;
    };
    std::optional<ReadAhead> FReadAhead;
};
