#include "ClipStore.h"

#include "AnsiCodePage.h"
#include "ClipDatabase.h"
#include "ClipDate.h"
#include "ClipListView.h"
#include "ClipPicture.h"
#include "Prompts.h"
#include "RichEditBuffer.h"
#include "Switches.h"

int ClipListImageIndex(const QString& type, const QString& url)
{
    if (!url.trimmed().isEmpty())
        return 10;
    const QString kind = type.trimmed();
    if (kind == u"Bitmap")
        return 9;
    if (kind == u"Drop Files")
        return 16;
    if (kind == u"Metafile")
        return 17;
    return 8;
}

ClipStore::ClipStore(ClipDatabase& db,
                     RichEditBuffer& editCache,
                     ClipPicture& imageCache,
                     ClipListView& list,
                     Prompts& prompts,
                     const Switches& switches,
                     Clock clock)
    : FDb(db)
    , FEditCache(editCache)
    , FImageCache(imageCache)
    , FList(list)
    , FPrompts(prompts)
    , FSwitches(switches)
    , FClock(std::move(clock))
{}

namespace {

ClipListItem listRow(const QString& name,
                     const QString& size,
                     const QString& date,
                     const QString& window,
                     const QString& type,
                     const QString& url,
                     qint64 clipId)
{
    return ClipListItem{
        name, {size, date, window, type, url, QString(), QString::number(clipId)}, ClipListImageIndex(type, url)};
}

} // namespace

std::vector<ClipListItem> ClipStore::listClips(qint64 categoryId)
{
    std::vector<ClipListItem> rows;
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral(
        "SELECT ROWID, Name, Size, Date, Window, Type, URL FROM CLIPDATA WHERE CatID = ? ORDER BY ROWID DESC"));
    select.bindInt64(1, categoryId);
    while (select.step() == StepResult::Row) {
        rows.push_back(listRow(select.columnText(1), select.columnText(2), ClipDate::displayText(select.columnText(3)),
                               select.columnText(4), select.columnText(5), select.columnText(6),
                               select.columnInt64(0)));
    }
    return rows;
}

void ClipStore::LoadClipList(qint64 categoryId)
{
    if (categoryId < 0) {
        FList.clearClipList();
        return;
    }
    FList.showClips(categoryId, listClips(categoryId));
}

qint64 ClipStore::AddTextClip(const ProgramTextClip& clip)
{
    FEditCache.SetPlainText(true);
    FEditCache.SetText(clip.Content);
    return AddClip(clip.Name, clip.Size, clip.Window, clip.Type, clip.URL, clip.CatID, clip.Notes, clip.Prompt);
}

QByteArray ClipStore::SaveEditCache() const
{
    if (!FEditCache.PlainText() || AnsiCodePage::canEncode(FEditCache.Text()))
        return FEditCache.SaveToStream();
    FEditCache.SetPlainText(false);
    const QByteArray rtf = FEditCache.SaveToStream();
    FEditCache.SetPlainText(true);
    return rtf;
}

qint64 ClipStore::EditCacheSize() const
{
    if (!FEditCache.PlainText() || AnsiCodePage::canEncode(FEditCache.Text()))
        return FEditCache.SavedSize();
    FEditCache.SetPlainText(false);
    const qint64 size = FEditCache.SavedSize();
    FEditCache.SetPlainText(true);
    return size;
}

void ClipStore::saveEditCache(const ByteSink& sink) const
{
    if (!FEditCache.PlainText() || AnsiCodePage::canEncode(FEditCache.Text())) {
        FEditCache.SaveToStream(sink);
        return;
    }
    // Back to plain-text mode also when a piece cannot be written.
    struct PlainAgain
    {
        RichEditBuffer& buffer;
        ~PlainAgain() { buffer.SetPlainText(true); }
    } plainAgain{FEditCache};
    FEditCache.SetPlainText(false);
    FEditCache.SaveToStream(sink);
}

qint64 ClipStore::appendTarget(qint64 catId)
{
    SqliteStatement newest = FDb.FDb().prepare(
        QStringLiteral("SELECT ROWID, Type FROM CLIPDATA WHERE CatID = ? ORDER BY ROWID DESC LIMIT 1"));
    newest.bindInt64(1, catId);
    if (newest.step() != StepResult::Row)
        return -1;
    // A picture must not be turned into text: the new text then becomes a clip of its own.
    const QString type = newest.columnText(1).trimmed();
    if (type == u"Bitmap" || type == u"Metafile")
        return -1;
    return newest.columnInt64(0);
}

void ClipStore::appendText(qint64 clipId)
{
    QByteArray old;
    FDb.LoadClipBlob(old, clipId);
    const QString added = FEditCache.Text();
    FEditCache.LoadFromStream(old);
    FEditCache.SetText(FEditCache.Text() + QStringLiteral("\r\n") + added);
    const QByteArray content = SaveEditCache();

    SqliteConnection& db = FDb.FDb();
    db.prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID = ?")).bindInt64(1, clipId).step();
    FDb.StoreClipBlob(content, clipId);
    db.prepare(QStringLiteral("UPDATE CLIPDATA SET SIZE = ? WHERE ROWID = ?"))
        .bindInt64(1, content.size())
        .bindInt64(2, clipId)
        .step();
}

qint64 ClipStore::insertClip(const QString& name,
                             const QString& size,
                             const QString& date,
                             const QString& window,
                             const QString& type,
                             const QString& url,
                             qint64 category)
{
    SqliteConnection& db = FDb.FDb();
    db.prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"))
        .bindInt64(1, category)
        .bindText(2, name)
        .bindInt64(3, size.trimmed().toLongLong())
        .bindText(4, date)
        .bindText(5, window)
        .bindText(6, type)
        .bindText(7, url)
        .step();
    return db.lastInsertRowId();
}

QByteArray ClipStore::contentOf(const QString& type) const
{
    if (type == u"Text" || type == u"RTF" || type == u"Drop Files")
        return SaveEditCache();
    if (type == u"Metafile")
        return FImageCache.SaveToStream();
    return FImageCache.SaveAsBitmap();
}

qint64 ClipStore::AddClip(const QString& name,
                          const QString& size,
                          const QString& window,
                          const QString& type,
                          const QString& url,
                          const QString& catId,
                          const QString& notes,
                          bool prompt)
{
    const QDateTime now = FClock();
    const QString dateText = ClipDate::format(now);
    const qint64 category = catId.trimmed().toLongLong();
    const bool appendMode = type == u"Text" && FSwitches.isOn(Switch::AppendClips);
    // Text goes from EditCache into its row in pieces, never held whole (a copied text can be hundreds
    // of megabytes), unless a nested capture pass could change EditCache while the prompt is open.
    const bool textType = type == u"Text" || type == u"RTF" || type == u"Drop Files";
    const bool streamed = textType && !prompt;
    const QByteArray content = appendMode || streamed ? QByteArray() : contentOf(type);

    // Asked before anything is written, so no lock is held while the user types.
    QString clipNotes;
    bool storeNotes = false;
    if (prompt)
        storeNotes = FPrompts.askComments(clipNotes);
    else if (!notes.isEmpty()) {
        clipNotes = notes;
        storeNotes = true;
    }

    // Row, content and notes commit together: a clip is stored whole or not at all.
    qint64 clipId = -1;
    bool appended = false;
    {
        SqliteTransaction transaction(FDb.FDb());
        if (appendMode) {
            clipId = appendTarget(category);
            if (clipId >= 0) {
                appendText(clipId);
                appended = true;
            }
        }
        if (!appended) {
            clipId = insertClip(name, size, dateText, window, type, url, category);
            if (streamed)
                FDb.StoreClipBlobIncremental(
                    EditCacheSize(), [this](const ByteSink& sink) { saveEditCache(sink); }, clipId);
            else
                FDb.StoreClipBlobIncremental(appendMode ? contentOf(type) : content, clipId);
        }
        if (storeNotes) {
            FDb.FDb()
                .prepare(QStringLiteral("UPDATE CLIPDATA SET Notes = ? WHERE ROWID = ?"))
                .bindText(1, clipNotes)
                .bindInt64(2, clipId)
                .step();
        }
        transaction.commit();
    }

    if (FList.shownCategoryId() >= 0 && FList.shownCategoryId() == category) {
        if (!appended) {
            FList.insertClipItem(
                0, listRow(name.trimmed(), size, ClipDate::displayText(now, QLocale()), window, type, url, clipId));
            FList.DeselectAllClips();
        }
        FList.showFirstClip();
    }
    return clipId;
}

std::optional<StoredClipKind> ClipStore::clipKind(qint64 clipId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT Type, URL FROM CLIPDATA WHERE ROWID = ?"));
    select.bindInt64(1, clipId);
    if (select.step() != StepResult::Row) {
        return std::nullopt;
    }
    return StoredClipKind{select.columnText(0), select.columnText(1)};
}

void ClipStore::ReplaceClipContent(qint64 clipId, const QByteArray& content, const QString& type)
{
    SqliteConnection& db = FDb.FDb();
    SqliteTransaction transaction(db);
    db.prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID = ?")).bindInt64(1, clipId).step();
    FDb.StoreClipBlob(content, clipId);
    db.prepare(QStringLiteral("UPDATE CLIPDATA SET Size = ?, Type = ? WHERE ROWID = ?"))
        .bindInt64(1, content.size())
        .bindText(2, type)
        .bindInt64(3, clipId)
        .step();
    transaction.commit();
}
