#pragma once
// Storing a clip: the CLIPDATA row and its content from the hidden conversion buffers, append
// mode and notes. What was stored is handed back; ClipStoreOperations shows it in the list.

#include "engine/store/ClipChanges.h"
#include "engine/store/ClipRows.h"
#include "richtext/ByteSink.h"
#include "richtext/ClipPicture.h"

#include <QDateTime>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class ClipDatabase;
class SqliteConnection;
class RichEditBuffer;
class Switches;

// What a stored clip is, as the list shows it.
struct StoredClipKind
{
    QString type;
    QString url;
};

// A clip to be stored: its row's values and its content.
struct NewClip
{
    QString Name;
    qint64 Size = 0;
    QString Window;
    QString Type; // "Text", "RTF", "Drop Files", "Bitmap" or "Metafile"
    QString URL;
    qint64 CatID = 0;
    QString Notes;
    bool Prompt = false; // the user is asked for the notes first
    // The content as stored. Left out, a text kind's is EditCache's (given to its row in pieces, so
    // that a copied text of hundreds of megabytes is never held whole) and a picture's ImageCache's;
    // Append Clips adds EditCache's text, so a clip given here gets a row of its own.
    std::optional<QByteArray> Content;
};

// A clip ready to be written: its row's values, its notes, and its content unless that is still in
// EditCache. With askNotes the notes are the user's, asked for before it is written.
struct PreparedClip
{
    NewClip clip;
    QString dateText;
    bool appendMode = false;
    bool inEditCache = false;
    QString appendedText; // append mode: the plain text added to the newest clip
    bool askNotes = false;
    bool storeNotes = false;
};

// What storing a clip did.
struct StoredClip
{
    qint64 id = -1; // the clip written: the new one or the one appended to; -1 while kept
    bool appended = false;
    qint64 catId = 0;
    ClipListItem row; // the new clip's row as the list shows it
    int kept = 0;     // copies kept waiting for a lock to go, this one among them
};

// What a try at the kept clips did.
struct KeptClips
{
    bool allStored = false;
    int kept = 0;           // those still waiting
    bool lockEnded = false; // a lock told of has gone
};

class ClipStore
{
public:
    using Clock = std::function<QDateTime()>;

    ClipStore(ClipDatabase& db,
              RichEditBuffer& editCache,
              ClipPicture& imageCache,
              const Switches& switches,
              Clock clock = &QDateTime::currentDateTime);

    // The clips of a category as the list shows them, newest first; with hotkeysOnly only those
    // whose HotkeyChars is set.
    ClipRows listClips(qint64 categoryId, bool hotkeysOnly = false);
    // The CatName of a category; empty when there is no such row.
    QString categoryName(qint64 categoryId);
    // Told after each committed change to the stored clips; whoever changes them with statements
    // of its own tells it here too.
    ClipChanges& changes() { return FChanges; }

    // GetClipDate: the clip's stored Date read back; none when the row is missing or the Date
    // does not read as a date.
    std::optional<QDateTime> GetClipDate(qint64 clipId);
    // The same for many clips in one query, as milliseconds since the epoch (the smallest value
    // for a clip whose date is missing), in the order of ids.
    std::vector<qint64> clipDateKeys(const std::vector<qint64>& ids);

    // A clip's content; empty when it has none.
    QByteArray clipContent(qint64 clipId);
    // The contents of many clips, handed to visit one by one in the order of ids (empty for a clip
    // without one). Each is read by its row when known; nothing indexes BLOBS by clip, so the others
    // are looked up a batch to a pass over the whole table.
    void forEachClipContent(const std::vector<qint64>& ids, const std::function<void(const QByteArray&)>& visit);
    // The clip's Notes; false when there is no such row (notes then empty).
    bool loadNotes(qint64 clipId, QString& notes);
    void saveNotes(qint64 clipId, const QString& notes);

    // Moves each clip to its category (categories[i] for ids[i]) in one transaction. done counts
    // the clips handled; a database error stops the walk at that clip, keeps what was done before
    // it and is thrown after.
    void moveClips(const std::vector<qint64>& ids, const std::vector<qint64>& categories, std::size_t& done);
    // The delete command: clips go to the Trash; while the Trash is shown, a clip that is in the
    // Trash is deleted for good with its content (its id then lands in deletedForGood). As moveClips.
    void deleteToTrash(const std::vector<qint64>& ids,
                       qint64 trashId,
                       bool trashShown,
                       std::size_t& done,
                       std::vector<qint64>& deletedForGood);
    // The category holds at least one clip.
    bool hasClips(qint64 categoryId);
    // The same on any connection to the file.
    static bool hasClips(SqliteConnection& connection, qint64 categoryId);
    bool categoryExists(qint64 categoryId);

    // The clip's row values and content taken from the buffers (the notes are not asked for here);
    // mayAppend false gives it a row of its own also while Append Clips is on.
    PreparedClip prepareClip(const NewClip& clip, bool mayAppend = true);
    // A text made by the program, prepared the way a capture's is: put into EditCache in plain-text
    // mode, so the document's own text is stored as it is.
    PreparedClip prepareText(const QString& text, const NewClip& clip);
    // Stores the clip. Database errors throw EngineError.
    StoredClip storeClip(const PreparedClip& clip);
    // storeClip for a captured copy. While another program holds the database locked the window is
    // not kept waiting: the clip is kept in memory, after any kept before it, and stored once the lock
    // goes (id -1 and kept then). Other database errors throw EngineError.
    StoredClip captureClip(PreparedClip clip);
    // Captured clips waiting for the database.
    int keptClips() const { return int(FKept.size()); }
    // Tries to store the clips kept, handing each stored to stored; stops while the database is
    // still locked. A clip that fails otherwise is dropped and its error thrown.
    KeptClips storeKeptClips(const std::function<void(const StoredClip&)>& stored);

    // EditCache's content in its mode; in plain-text mode a text the ANSI code page cannot hold
    // is written as RTF instead, which every reader accepts, so no character is lost.
    QByteArray editCacheBytes() const;
    // The length of editCacheBytes(), without holding them.
    qint64 EditCacheSize() const;

    // The clip's Type and URL; none when the clip is not stored (any more).
    std::optional<StoredClipKind> clipKind(qint64 clipId);
    // An edited clip: its content, Size and Type replaced in one transaction, so a failure leaves
    // the old content in place.
    void ReplaceClipContent(qint64 clipId, const QByteArray& content, const QString& type);

    // The picture of the bitmap clip stored last from ImageCache, while it is that clip's content: the
    // viewer shows it without reading and decoding its bitmap again. Null for any other clip.
    const ClipPicture* storedPicture(qint64 clipId) const
    {
        return clipId >= 0 && clipId == FStoredPictureId ? &FStoredPicture : nullptr;
    }

private:
    // Row, content and notes in one transaction; the id written and whether it was appended to.
    qint64 writeClip(const PreparedClip& clip, bool& appended);
    static StoredClip stored(const PreparedClip& clip, qint64 clipId, bool appended);
    // Runs one clip's statements of a walk; see moveClips.
    void
    walk(ClipChange change, const std::vector<qint64>& ids, std::size_t& done, const std::function<void(qint64)>& step);
    // The newest clip of the category when its content can take more text; -1 otherwise.
    qint64 appendTarget(qint64 catId);
    void appendText(qint64 clipId, const QString& added);
    // The CLIPDATA row; returns the new clip's id.
    qint64 insertClip(const NewClip& clip, const QString& date);
    QByteArray contentOf(const QString& type) const;
    // editCacheBytes() given to the sink in pieces.
    void writeEditCache(const ByteSink& sink) const;

    ClipDatabase& FDb;
    RichEditBuffer& FEditCache;
    ClipPicture& FImageCache;
    const Switches& FSwitches;
    Clock FClock;
    std::deque<PreparedClip> FKept;
    qint64 FStoredPictureId = -1;
    ClipPicture FStoredPicture;
    void rememberPicture(const PreparedClip& clip, qint64 clipId, bool appended);
    ClipChanges FChanges;
};
