/*
 * Connects ClipStore to the clip list and the status panels: listing a category's clips, storing
 * new clips and showing them at the top, and retrying captured copies that a locked database held
 * back. Any change the store reports drops the rows read ahead, so LoadClipList uses them only
 * when nothing changed in between. A capture that finds the lock starts FKeptTimer, which calls
 * storeKeptClips every 250 ms until all kept copies are stored; errors raised there are shown as
 * messages.
 */
#include "engine/operations/ClipStoreOperations.h"

#include "engine/EngineError.h"
#include "engine/operations/SearchTexts.h"
#include "engine/views/ClipListView.h"
#include "engine/views/Prompts.h"
#include "engine/views/StatusView.h"

#include <utility>

namespace {

// How often kept clips are tried again.
constexpr int kKeptRetryMs = 250;

} // namespace

ClipStoreOperations::ClipStoreOperations(ClipStore& store, ClipListView& list, StatusView& status, Prompts& prompts)
    : FStore(store)
    , FList(list)
    , FStatus(status)
    , FPrompts(prompts)
{
    FKeptTimer.setInterval(kKeptRetryMs);
    FStore.changes().listen([this](ClipChange) { FReadAhead.reset(); });
    QObject::connect(&FKeptTimer, &QTimer::timeout, [this] {
        try {
            storeKeptClips();
        } catch (const EngineError& e) {
            // An exception must not leave a Qt slot, so the timer's error is shown here rather
            // than thrown on.
            FPrompts.showMessage(MessageIcon::Error, e.message());
        }
    });
}

void ClipStoreOperations::LoadClipList(qint64 categoryId)
{
    if (categoryId < 0) {
        FList.clearClipList();
        return;
    }
    // std::exchange takes the read-ahead out and leaves none, so it is used at most once,
    // whichever category is listed.
    std::optional<ReadAhead> ahead = std::exchange(FReadAhead, std::nullopt);
    // Example: rows read ahead for category 5 with HotkeyItemsOnly off are used only when listing
    // 5 with the switch still off; after the switch flips, the table is read again.
    ClipRows rows = ahead && ahead->categoryId == categoryId && ahead->hotkeysOnly == HotkeyItemsOnly
                        ? std::move(ahead->rows)
                        : FStore.listClips(categoryId, HotkeyItemsOnly);
    FCurrentCatName = FStore.categoryName(categoryId);
    FList.showClips(categoryId, std::move(rows));
    showListStatus();
}

void ClipStoreOperations::readClipListAhead(qint64 categoryId)
{
    // Cleared first so that if listClips throws, no older read-ahead is left behind.
    FReadAhead.reset();
    FReadAhead = ReadAhead{categoryId, HotkeyItemsOnly, FStore.listClips(categoryId, HotkeyItemsOnly)};
}

void ClipStoreOperations::showListStatus()
{
    if (FList.showsSearchResults()) {
        FStatus.setStatusText(2, SearchTexts::results(FList.clipListCount()));
        return;
    }
    FStatus.setStatusText(2, FCurrentCatName + QStringLiteral(" - ") + QString::number(FList.clipListCount()) +
                                 QStringLiteral(" items     "));
}

PreparedClip ClipStoreOperations::withNotes(PreparedClip clip)
{
    // Only a clip that asks for notes gets the prompt's answer in storeNotes; any other keeps the
    // prepared value.
    if (clip.askNotes)
        clip.storeNotes = FPrompts.askComments(clip.clip.Notes);
    return clip;
}

qint64 ClipStoreOperations::store(const PreparedClip& clip)
{
    const StoredClip stored = FStore.storeClip(clip);
    showStoredClip(stored);
    return stored.id;
}

qint64 ClipStoreOperations::AddClip(const NewClip& clip)
{
    return store(withNotes(FStore.prepareClip(clip)));
}

qint64 ClipStoreOperations::AddOwnClip(const NewClip& clip)
{
    return store(withNotes(FStore.prepareClip(clip, false)));
}

qint64 ClipStoreOperations::AddTextClip(const QString& text, const NewClip& clip)
{
    return store(withNotes(FStore.prepareText(text, clip)));
}

qint64 ClipStoreOperations::CaptureClip(const NewClip& clip)
{
    const StoredClip stored = FStore.captureClip(withNotes(FStore.prepareClip(clip)));
    // A positive kept count means the lock held this copy back; -1 tells the caller that no clip
    // id exists yet.
    if (stored.kept > 0) {
        tellKept(stored.kept);
        FKeptTimer.start();
        return -1;
    }
    showStoredClip(stored, true);
    return stored.id;
}

bool ClipStoreOperations::storeKeptClips()
{
    KeptClips kept;
    try {
        kept = FStore.storeKeptClips([this](const StoredClip& stored) { showStoredClip(stored, true); });
    } catch (const EngineError&) {
        // The timer stops on an error only when nothing is kept any more; otherwise it keeps
        // retrying, and the error still goes to the caller.
        if (FStore.keptClips() == 0)
            FKeptTimer.stop();
        throw;
    }
    if (!kept.allStored) {
        tellKept(kept.kept);
        return false;
    }
    FKeptTimer.stop();
    // Panel 1's lock message is cleared only when the store reports that the lock ended.
    if (kept.lockEnded)
        FStatus.setStatusText(1, QString());
    return true;
}

void ClipStoreOperations::showStoredClip(const StoredClip& clip, bool later)
{
    // Search results stay as they are: a new clip is no result.
    if (!FList.showsSearchResults() && FList.shownCategoryId() >= 0 && FList.shownCategoryId() == clip.catId) {
        // A clip appended to an existing clip gets no new row; the list only scrolls to its first
        // clip.
        if (!clip.appended) {
            FList.insertClipItem(0, clip.row);
            showListStatus();
            FList.DeselectAllClips();
        }
        if (later) {
            FList.showFirstClipLater();
        } else {
            FList.showFirstClip();
        }
    }
}

void ClipStoreOperations::tellKept(int kept)
{
    // Example: tellKept(1) uses the singular text; tellKept(3) gives "The database is locked: 3
    // copies wait to be stored".
    FStatus.setStatusText(1, kept == 1
                                 ? QStringLiteral("The database is locked: 1 copy waits to be stored")
                                 : QStringLiteral("The database is locked: %1 copies wait to be stored").arg(kept));
}
