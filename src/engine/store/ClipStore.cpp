/*
 * Reads and writes clips in a SQLite store: the list rows of a category, dates, contents, notes,
 * and moves and deletes done clip by clip inside one transaction. A new clip goes in two stages:
 * prepareClip settles its content, date and notes from the edit and picture buffers without
 * touching the database, and writeClip then stores row, content and notes in one transaction,
 * either as a new row or by appending its text to the category's newest clip. captureClip tries
 * that write with a brief lock wait and, when the database is locked, queues the prepared clip in
 * FKept, which storeKeptClips later drains front first. FStoredPicture keeps the last stored RGB32
 * bitmap under its clip id and is cleared before any write or content replacement that could make
 * it stale.
 */
#include "engine/store/ClipStore.h"

#include "engine/EngineError.h"
#include "engine/Switches.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipDate.h"
#include "engine/store/ClipKind.h"
#include "richtext/AnsiCodePage.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>
#include <limits>

// The store keeps references to the database, buffers and switches, so they must outlive it; the
// clock dates each prepared clip.
ClipStore::ClipStore(
    ClipDatabase& db, RichEditBuffer& editCache, ClipPicture& imageCache, const Switches& switches, Clock clock)
    : FDb(db)
    , FEditCache(editCache)
    , FImageCache(imageCache)
    , FSwitches(switches)
    , FClock(std::move(clock))
{}

// The rows come newest first; a statement that cannot be prepared yields an empty list instead of
// an error, which looks the same as an empty category.
ClipRows ClipStore::listClips(qint64 categoryId, bool hotkeysOnly)
{
    ClipRows rows;
    // The column order is relied on below: 0 ROWID, 1 Name, 2 Size, 3 Date, 4 Window, 5 Type, 6
    // URL, 7 HotkeyChars.
    QString sql = QStringLiteral("SELECT ROWID, Name, Size, Date, Window, Type, URL, HotkeyChars FROM CLIPDATA "
                                 "WHERE CatID = ?");
    // A NULL HotkeyChars fails the test as well.
    if (hotkeysOnly)
        sql += QStringLiteral(" AND HotkeyChars <> ''");
    SqliteStatement select = FDb.FDb().tryPrepare(sql + QStringLiteral(" ORDER BY ROWID DESC"));
    if (!select.isValid())
        return rows;
    select.bindInt64(1, categoryId);
    // Read in the file's own encoding: UTF-8, mostly ASCII, goes into the rows as SQLite keeps it.
    const bool utf8 = FDb.FDb().storesUtf8();
    // A Field only views the statement's current row, so each one must reach rows.append before
    // the next step; non-ASCII text, or any text of a file not stored as UTF-8, goes through
    // UTF-16.
    const auto text = [&select, utf8](int column) -> ClipRows::Field {
        if (utf8) {
            const std::string_view bytes = select.columnUtf8(column);
            if (ClipRows::isAscii(bytes))
                return ClipRows::Field::ascii(bytes);
        }
        return ClipRows::Field(select.columnTextView(column));
    };
    // Each distinct hotkey code is turned into display text once, however many clips carry it.
    QHash<QString, QString> hotkeys;
    // Room for any qint64 in decimal: at most 19 digits and a sign.
    char size[24];
    while (select.step() == StepResult::Row) {
        QString hotkey;
        const QStringView code = select.columnTextView(7);
        if (!code.isEmpty()) {
            auto known = hotkeys.find(code.toString());
            if (known == hotkeys.end())
                known = hotkeys.insert(code.toString(), HotkeyDisplayText(code.toString()));
            hotkey = known.value();
        }
        // A stored number reads as SQLite writes it: in decimal.
        ClipRows::Field sizeText = ClipRows::Field::ascii({});
        // An integer Size is written into the shared buffer, e.g. 1234 becomes the four bytes
        // "1234"; the buffer is overwritten on the next row, which is why the row is appended
        // within the same pass.
        if (select.columnIsInteger(2)) {
            const auto written = std::to_chars(size, size + sizeof size, select.columnInt64(2));
            sizeText = ClipRows::Field::ascii(std::string_view(size, std::size_t(written.ptr - size)));
        } else {
            sizeText = text(2);
        }
        rows.append(select.columnInt64(0), text(1), sizeText, text(3), text(4), text(5), text(6), hotkey);
    }
    return rows;
}

QString ClipStore::categoryName(qint64 categoryId)
{
    SqliteStatement select = FDb.FDb().tryPrepare(QStringLiteral("SELECT CatName FROM CATEGORIES WHERE ROWID = ?"));
    if (!select.isValid())
        return {};
    select.bindInt64(1, categoryId);
    return select.step() == StepResult::Row ? select.columnText(0) : QString();
}

// Empty when no clip has the id; otherwise whatever ClipDate::parse makes of the stored text.
std::optional<QDateTime> ClipStore::GetClipDate(qint64 clipId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT Date FROM CLIPDATA WHERE ROWID = ?"));
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row)
        return std::nullopt;
    return ClipDate::parse(select.columnText(0));
}

// The ids go in as one JSON array through json_each, so any number of them binds to a single
// parameter; the result runs parallel to ids, and a missing clip or an unparsable date gets the
// smallest qint64, which sorts before every real date.
std::vector<qint64> ClipStore::clipDateKeys(const std::vector<qint64>& ids)
{
    constexpr qint64 missing = std::numeric_limits<qint64>::min();
    QHash<qint64, qint64> keys;
    keys.reserve(qsizetype(ids.size()));
    QJsonArray idList;
    for (qint64 id : ids)
        idList.append(id);
    SqliteStatement select = FDb.FDb().prepare(
        QStringLiteral("SELECT ROWID, Date FROM CLIPDATA WHERE ROWID IN (SELECT value FROM json_each(?))"));
    select.bindText(1, QString::fromUtf8(QJsonDocument(idList).toJson(QJsonDocument::Compact)));
    while (select.step() == StepResult::Row) {
        const std::optional<QDateTime> date = ClipDate::parse(select.columnText(1));
        keys.insert(select.columnInt64(0), date ? date->toMSecsSinceEpoch() : missing);
    }
    std::vector<qint64> result;
    result.reserve(ids.size());
    for (qint64 id : ids)
        result.push_back(keys.value(id, missing));
    return result;
}

QByteArray ClipStore::clipContent(qint64 clipId)
{
    QByteArray content;
    FDb.LoadClipBlob(content, clipId);
    return content;
}

// Calls visit once per id in the order given, with an empty array for a clip that has no content;
// each clip is first tried through LoadClipBlobByRow, and only the rest are fetched from the blob
// database in one query per batch.
void ClipStore::forEachClipContent(const std::vector<qint64>& ids, const std::function<void(const QByteArray&)>& visit)
{
    // Enough clips to a pass that a long selection costs few passes, few enough that their
    // contents stay a modest amount of memory.
    constexpr std::size_t kBatch = 256;
    SqliteStatement select = FDb.FBlobDb().prepare(
        QStringLiteral("SELECT ClipID, ITEM FROM Blobs WHERE ClipID IN (SELECT value FROM json_each(?))"));
    // For example 600 ids make three passes: 0 to 255, 256 to 511 and 512 to 599.
    for (std::size_t first = 0; first < ids.size(); first += kBatch) {
        const std::size_t last = std::min(ids.size(), first + kBatch);
        QHash<qint64, QByteArray> contents;
        QJsonArray idList;
        for (std::size_t i = first; i < last; ++i) {
            QByteArray content;
            if (FDb.LoadClipBlobByRow(content, ids[i]))
                contents.insert(ids[i], content);
            else
                idList.append(ids[i]);
        }
        if (!idList.isEmpty()) {
            select.bindText(1, QString::fromUtf8(QJsonDocument(idList).toJson(QJsonDocument::Compact)));
            while (select.step() == StepResult::Row) {
                // A clip's first row, as a single look-up finds it.
                const qint64 id = select.columnInt64(0);
                if (!contents.contains(id))
                    contents.insert(id, select.columnBlob(1));
            }
            // The reset lets the same prepared statement be bound again for the next batch.
            select.reset();
        }
        for (std::size_t i = first; i < last; ++i)
            visit(contents.value(ids[i]));
    }
}

// The notes are cleared first, so a missing clip leaves them empty and returns false.
bool ClipStore::loadNotes(qint64 clipId, QString& notes)
{
    notes.clear();
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT Notes FROM CLIPDATA WHERE ROWID = ?"));
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row)
        return false;
    notes = select.columnText(0);
    return true;
}

// No change is reported, and an id with no row updates nothing.
void ClipStore::saveNotes(qint64 clipId, const QString& notes)
{
    FDb.FDb()
        .prepare(QStringLiteral("UPDATE CLIPDATA SET Notes = ? WHERE ROWID = ?"))
        .bindText(1, notes)
        .bindInt64(2, clipId)
        .step();
}

// Runs step for each id inside one transaction, each in its own savepoint; done counts the clips
// finished, so after an EngineError the caller knows how many were handled before the rethrow.
// Listeners hear of the change whether all clips succeeded or only some.
void ClipStore::walk(ClipChange change,
                     const std::vector<qint64>& ids,
                     std::size_t& done,
                     const std::function<void(qint64)>& step)
{
    done = 0;
    SqliteConnection& db = FDb.FDb();
    SqliteTransaction transaction(db);
    try {
        for (qint64 id : ids) {
            // A clip is handled whole or not at all.
            db.execute(QStringLiteral("SAVEPOINT clip"));
            try {
                step(id);
            } catch (const EngineError&) {
                // ROLLBACK TO undoes the clip's statements but keeps the savepoint open; RELEASE
                // then removes it so the outer transaction can commit.
                db.execute(QStringLiteral("ROLLBACK TO clip; RELEASE clip"));
                throw;
            }
            db.execute(QStringLiteral("RELEASE clip"));
            ++done;
        }
    } catch (const EngineError&) {
        // The clips before the one that failed stay done.
        transaction.commit();
        FChanges.changed(change);
        throw;
    }
    transaction.commit();
    FChanges.changed(change);
}

// categories runs parallel to ids: ids[i] moves to categories[i], and i advances once per step
// call, which walk makes in the order of ids.
void ClipStore::moveClips(const std::vector<qint64>& ids, const std::vector<qint64>& categories, std::size_t& done)
{
    SqliteStatement update = FDb.FDb().prepare(QStringLiteral("UPDATE CLIPDATA SET CatID = ? WHERE ROWID = ?"));
    std::size_t i = 0;
    walk(ClipChange::Moved, ids, done, [&](qint64 id) {
        // Resetting after each step lets the one prepared statement run again for the next clip.
        update.bindInt64(1, categories[i++]).bindInt64(2, id).step();
        update.reset();
    });
}

// A clip found already in the trash category is deleted for good, content first and then its row,
// and its id is added to deletedForGood; any other clip is moved to the trash. The category is
// only checked when trashShown is set, so otherwise every clip is moved, including those already
// there.
void ClipStore::deleteToTrash(const std::vector<qint64>& ids,
                              qint64 trashId,
                              bool trashShown,
                              std::size_t& done,
                              std::vector<qint64>& deletedForGood)
{
    SqliteConnection& db = FDb.FDb();
    SqliteStatement category = db.prepare(QStringLiteral("SELECT CatID FROM CLIPDATA WHERE ROWID = ?"));
    SqliteStatement toTrash = db.prepare(QStringLiteral("UPDATE CLIPDATA SET CatID = ? WHERE ROWID = ?"));
    SqliteStatement row = db.prepare(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID = ?"));
    deletedForGood.clear();
    walk(ClipChange::Removed, ids, done, [&](qint64 id) {
        bool inTrash = false;
        if (trashShown) {
            category.bindInt64(1, id);
            inTrash = category.step() == StepResult::Row && category.columnInt64(0) == trashId;
            category.reset();
        }
        if (inTrash) {
            // The content and the row go within the clip's savepoint, so either both are deleted
            // or neither is.
            FDb.DeleteClipBlobs({id});
            row.bindInt64(1, id).step();
            row.reset();
            deletedForGood.push_back(id);
        } else {
            toTrash.bindInt64(1, trashId).bindInt64(2, id).step();
            toTrash.reset();
        }
    });
}

bool ClipStore::hasClips(qint64 categoryId)
{
    return hasClips(FDb.FDb(), categoryId);
}

// Takes the connection as an argument so the question can be asked on any connection; LIMIT 1
// stops at the first match.
bool ClipStore::hasClips(SqliteConnection& connection, qint64 categoryId)
{
    SqliteStatement select = connection.prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ? LIMIT 1"));
    select.bindInt64(1, categoryId);
    return select.step() == StepResult::Row;
}

bool ClipStore::categoryExists(qint64 categoryId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM CATEGORIES WHERE ROWID = ?"));
    select.bindInt64(1, categoryId);
    return select.step() == StepResult::Row;
}

// The text enters the edit cache as plain text; clip.Type then decides in prepareClip whether it
// stays there until the write or is saved out at once.
PreparedClip ClipStore::prepareText(const QString& text, const NewClip& clip)
{
    FEditCache.SetPlainText(true);
    FEditCache.SetText(text);
    return prepareClip(clip);
}

namespace {

// Runs save with the buffer in the mode its text is stored in: plain text that the ANSI code page
// cannot hold is stored as rich text. The buffer is back in plain-text mode afterwards, also when
// the save throws.
template <typename Save> auto inStoredMode(RichEditBuffer& buffer, Save save)
{
    // Rich text, and plain text the ANSI code page can hold, is saved without any change of mode.
    if (!buffer.PlainText() || AnsiCodePage::canEncode(buffer.Text())) {
        return save();
    }
    // The guard is created only on this path, so a buffer that was rich text on entry is never
    // switched to plain.
    struct PlainAgain
    {
        RichEditBuffer& buffer;
        ~PlainAgain() { buffer.SetPlainText(true); }
    } plainAgain{buffer};
    buffer.SetPlainText(false);
    return save();
}

} // namespace

QByteArray ClipStore::editCacheBytes() const
{
    return inStoredMode(FEditCache, [this] { return FEditCache.SaveToStream(); });
}

// The size and the streamed bytes go through the same mode test on the same text, so the size
// given to an incremental store matches what writeEditCache then writes.
qint64 ClipStore::EditCacheSize() const
{
    return inStoredMode(FEditCache, [this] { return FEditCache.SavedSize(); });
}

void ClipStore::writeEditCache(const ByteSink& sink) const
{
    inStoredMode(FEditCache, [&] { FEditCache.SaveToStream(sink); });
}

// Returns the category's newest clip by ROWID, or -1 when the category is empty or that clip is a
// picture.
qint64 ClipStore::appendTarget(qint64 catId)
{
    SqliteStatement newest = FDb.FDb().prepare(
        QStringLiteral("SELECT ROWID, Type FROM CLIPDATA WHERE CatID = ? ORDER BY ROWID DESC LIMIT 1"));
    newest.bindInt64(1, catId);
    if (newest.step() != StepResult::Row)
        return -1;
    // A picture must not be turned into text: the new text then becomes a clip of its own.
    const QString type = newest.columnText(1).trimmed();
    if (isPictureType(type))
        return -1;
    return newest.columnInt64(0);
}

// Reloads the clip's content into the edit cache and joins the texts with CRLF, so "abc" and "def"
// become "abc\r\ndef"; the old content is deleted before the new one is stored, so the clip keeps
// a single content. The edit cache holds the joined text afterwards.
void ClipStore::appendText(qint64 clipId, const QString& added)
{
    QByteArray old;
    FDb.LoadClipBlob(old, clipId);
    FEditCache.LoadFromStream(old);
    FEditCache.SetText(FEditCache.Text() + QStringLiteral("\r\n") + added);
    const QByteArray content = editCacheBytes();

    SqliteConnection& db = FDb.FDb();
    FDb.DeleteClipBlobs({clipId});
    FDb.StoreClipBlob(content, clipId);
    db.prepare(QStringLiteral("UPDATE CLIPDATA SET SIZE = ? WHERE ROWID = ?"))
        .bindInt64(1, content.size())
        .bindInt64(2, clipId)
        .step();
}

// Notes and HotkeyChars are not set here; the return is the new row's ROWID.
qint64 ClipStore::insertClip(const NewClip& clip, const QString& date)
{
    SqliteConnection& db = FDb.FDb();
    db.prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"))
        .bindInt64(1, clip.CatID)
        .bindText(2, clip.Name)
        .bindInt64(3, clip.Size)
        .bindText(4, date)
        .bindText(5, clip.Window)
        .bindText(6, clip.Type)
        .bindText(7, clip.URL)
        .step();
    return db.lastInsertRowId();
}

// Text kinds come from the edit cache, a metafile from the picture's stream, and any other kind is
// saved as a bitmap.
QByteArray ClipStore::contentOf(const QString& type) const
{
    if (isTextType(type))
        return editCacheBytes();
    if (type == ClipType::Metafile)
        return FImageCache.SaveToStream();
    return FImageCache.SaveAsBitmap();
}

// Touches no database. Appending needs all of: mayAppend, no content already given, a type exactly
// equal to Text, and the AppendClips switch on.
PreparedClip ClipStore::prepareClip(const NewClip& clip, bool mayAppend)
{
    PreparedClip prepared;
    prepared.clip = clip;
    prepared.dateText = ClipDate::format(FClock());
    const QString& type = clip.Type;
    prepared.appendMode = mayAppend && !clip.Content && type == ClipType::Text && FSwitches.isOn(Switch::AppendClips);
    // Text goes from EditCache into its row in pieces, never held whole (a copied text can be hundreds
    // of megabytes), unless a nested capture pass could change EditCache while the prompt is open.
    const bool textType = isTextType(type);
    // For example a plain text clip without a prompt and not appended stays in the edit cache
    // until writeClip streams it; every other clip has its content taken now.
    prepared.inEditCache = !clip.Content && textType && !clip.Prompt && !prepared.appendMode;
    if (!prepared.inEditCache && !clip.Content) {
        prepared.clip.Content = contentOf(type);
    }
    if (prepared.appendMode) {
        // A copy of the text is needed because appendText reloads the edit cache with the target
        // clip's old content.
        prepared.appendedText = FEditCache.Text();
    }

    // Asked before anything is written, so no lock is held while the user types.
    prepared.clip.Notes.clear();
    if (clip.Prompt)
        prepared.askNotes = true;
    else if (!clip.Notes.isEmpty()) {
        prepared.clip.Notes = clip.Notes;
        prepared.storeNotes = true;
    }
    return prepared;
}

// Keeps a copy of the just-stored bitmap under its clip id, without its stored form; appended
// clips are not remembered.
void ClipStore::rememberPicture(const PreparedClip& clip, qint64 clipId, bool appended)
{
    // An RGB32 bitmap is what its stored form reads back as; another kind is read back to be shown.
    if (!appended && clip.clip.Type == ClipType::Bitmap && FImageCache.kind() == ClipPicture::Kind::Bitmap &&
        FImageCache.bitmap().format() == QImage::Format_RGB32) {
        FStoredPictureId = clipId;
        FStoredPicture = FImageCache;
        FStoredPicture.dropStoredForm();
    }
}

// Appends when appendMode is set and a target exists, and otherwise inserts a new row; appended
// tells the caller which happened, and the change is reported after the commit.
qint64 ClipStore::writeClip(const PreparedClip& clip, bool& appended)
{
    // A new row may take the ROWID of a clip deleted since.
    FStoredPictureId = -1;
    FStoredPicture.Clear();
    // Row, content and notes commit together: a clip is stored whole or not at all.
    qint64 clipId = -1;
    appended = false;
    SqliteTransaction transaction(FDb.FDb());
    if (clip.appendMode) {
        clipId = appendTarget(clip.clip.CatID);
        if (clipId >= 0) {
            appendText(clipId, clip.appendedText);
            appended = true;
        }
    }
    // When appending finds no target the clip is inserted instead; appendMode had kept inEditCache
    // false, so prepareClip already put its content in Content.
    if (!appended) {
        clipId = insertClip(clip.clip, clip.dateText);
        if (clip.inEditCache)
            FDb.StoreClipBlobIncremental(
                EditCacheSize(), [this](const ByteSink& sink) { writeEditCache(sink); }, clipId);
        else
            FDb.StoreClipBlobIncremental(*clip.clip.Content, clipId);
    }
    if (clip.storeNotes) {
        // The notes are bound without a copy, so clip must stay alive until the step, which it
        // does as the caller's reference.
        FDb.FDb()
            .prepare(QStringLiteral("UPDATE CLIPDATA SET Notes = ? WHERE ROWID = ?"))
            .bindTextNoCopy(1, clip.clip.Notes)
            .bindInt64(2, clipId)
            .step();
    }
    transaction.commit();
    FChanges.changed(appended ? ClipChange::ContentChanged : ClipChange::Added);
    return clipId;
}

// Builds the list row from the prepared clip without reading the database: the name trimmed, the
// size in decimal and no hotkey, since insertClip sets none. An appended clip reports the target's
// id with the new clip's fields.
StoredClip ClipStore::stored(const PreparedClip& clip, qint64 clipId, bool appended)
{
    const NewClip& row = clip.clip;
    return StoredClip{.id = clipId,
                      .appended = appended,
                      .catId = row.CatID,
                      .row = ClipListItem{clipId, row.Name.trimmed(), QString::number(row.Size), clip.dateText,
                                          row.Window, row.Type, row.URL, QString()}};
}

// Writes at once, with no brief lock wait and no queue; any error reaches the caller.
StoredClip ClipStore::storeClip(const PreparedClip& clip)
{
    bool appended = false;
    const qint64 clipId = writeClip(clip, appended);
    rememberPicture(clip, clipId, appended);
    return stored(clip, clipId, appended);
}

// While clips are queued a new one is queued behind them without trying the database, so the order
// is kept. A lock error queues the clip; any other EngineError is rethrown. A result with kept set
// gives the queue's length instead of a stored clip.
StoredClip ClipStore::captureClip(PreparedClip clip)
{
    // Copies are stored in the order made: after those still kept, which the timer stores.
    if (FKept.empty()) {
        try {
            bool appended = false;
            qint64 clipId = -1;
            {
                const BriefLockWait brief(FDb, BriefLockWait::WaitMs);
                clipId = writeClip(clip, appended);
            }
            rememberPicture(clip, clipId, appended);
            return stored(clip, clipId, appended);
        } catch (const EngineError& e) {
            if (!SqliteConnection::isLockedError(e)) {
                throw;
            }
        }
    }
    // The edit cache can change before the queue drains, so the text is taken out of it now.
    if (clip.inEditCache) {
        clip.clip.Content = contentOf(clip.clip.Type);
        clip.inEditCache = false;
    }
    FKept.push_back(std::move(clip));
    // The flag lets storeKeptClips report when the lock has ended.
    FDb.setLockSeen(true);
    return StoredClip{.kept = int(FKept.size())};
}

// Stores queued clips front first, reporting each through storedClip; a lock error stops the pass
// and leaves the queue as it is. Another error drops only the front clip before rethrowing, so the
// rest stay for the next call. Once the queue is empty a lock seen earlier is reported as ended,
// once.
KeptClips ClipStore::storeKeptClips(const std::function<void(const StoredClip&)>& storedClip)
{
    while (!FKept.empty()) {
        bool appended = false;
        qint64 clipId = -1;
        try {
            const BriefLockWait brief(FDb, BriefLockWait::WaitMs);
            clipId = writeClip(FKept.front(), appended);
        } catch (const EngineError& e) {
            if (SqliteConnection::isLockedError(e)) {
                return KeptClips{.kept = int(FKept.size())};
            }
            // Not a lock that ends: this clip cannot be stored; those after it still can.
            FKept.pop_front();
            if (FKept.empty()) {
                FDb.setLockSeen(false);
            }
            throw;
        }
        // The clip leaves the queue only after its write succeeded, so a lock error leaves it at
        // the front.
        const PreparedClip clip = std::move(FKept.front());
        FKept.pop_front();
        storedClip(stored(clip, clipId, appended));
    }
    KeptClips result{.allStored = true};
    if (FDb.lockSeen()) {
        FDb.setLockSeen(false);
        result.lockEnded = true;
    }
    return result;
}

// Empty when no clip has the id.
std::optional<StoredClipKind> ClipStore::clipKind(qint64 clipId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT Type, URL FROM CLIPDATA WHERE ROWID = ?"));
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row) {
        return std::nullopt;
    }
    return StoredClipKind{select.columnText(0), select.columnText(1)};
}

// The remembered picture is forgotten when it belongs to this clip, since its content is about to
// change; content, Size and Type are replaced in one transaction.
void ClipStore::ReplaceClipContent(qint64 clipId, const QByteArray& content, const QString& type)
{
    if (clipId == FStoredPictureId) {
        FStoredPictureId = -1;
        FStoredPicture.Clear();
    }
    SqliteConnection& db = FDb.FDb();
    SqliteTransaction transaction(db);
    FDb.DeleteClipBlobs({clipId});
    FDb.StoreClipBlob(content, clipId);
    db.prepare(QStringLiteral("UPDATE CLIPDATA SET Size = ?, Type = ? WHERE ROWID = ?"))
        .bindInt64(1, content.size())
        .bindText(2, type)
        .bindInt64(3, clipId)
        .step();
    transaction.commit();
    FChanges.changed(ClipChange::ContentChanged);
}
