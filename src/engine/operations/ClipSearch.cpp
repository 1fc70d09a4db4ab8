/*
 * Runs the Find dialog's search through ClipFinder and puts the clips found into the clip list in
 * place of the category shown, with progress and the result count in status panel 2. FindClips
 * refuses a second call while one runs and any call once the program has stopped. While the finder
 * reads, its callbacks pump window events at most every PumpIntervalMs and tell it whether to go
 * on, so Cancel or a close ends the search early.
 */
#include "engine/operations/ClipSearch.h"

#include "engine/EngineError.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/CategoryTree.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipKind.h"
#include "engine/views/ClipListView.h"
#include "engine/views/StatusView.h"

#include <QElapsedTimer>
#include <QHash>
#include <limits>

QString SearchTexts::searching(int count)
{
    // Example: searching(12) gives "Searching Item 12" followed by eight spaces.
    return QStringLiteral("Searching Item ") + QString::number(count) + QStringLiteral("        ");
}

QString SearchTexts::results(int count)
{
    return QStringLiteral("Search Results - ") + QString::number(count) + QStringLiteral(" items        ");
}

ClipSearch::ClipSearch(VaultViews views,
                       ClipDatabase& database,
                       CategoryModel& categories,
                       ClipViewerOperations& viewer,
                       std::function<bool()> running,
                       std::function<void()> pump)
    : FViews(views)
    , FCategories(categories)
    , FViewer(viewer)
    , FRunning(std::move(running))
    , FPump(std::move(pump))
    , FFinder(database)
{}

int ClipSearch::FindClips(const QString& text, SearchField field, bool allCategories)
{
    // A call made while a search runs, for instance from an event handled by the pump, returns 0
    // at once and leaves the list alone.
    if (FSearching || !FRunning()) {
        return 0;
    }
    // The guard clears FSearching on every way out of FindClips, including an exception from the
    // finder.
    struct Searching
    {
        bool& flag;
        explicit Searching(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~Searching() { flag = false; }
    } searching{FSearching};
    FCancelled = false;

    const VaultViews& views = FViews;
    ClipListView& list = views.clipList;
    StatusView& status = views.status;
    // The tree's selection and the category shown do not change: the list holds the results in its place.
    const qint64 shown = list.shownCategoryId();
    SearchRequest request{text, field, allCategories, 0};
    if (const CategoryNode* node = views.tree.focusedNode()) {
        request.categoryId = node->Tag();
    } else {
        request.categoryId = FCategories.FDefaultCat.toLongLong();
    }

    ClipListUpdate update(list);
    ClipFinder::Result found;
    {
        WaitCursor wait(status);
        // The old rows leave the list before reading starts, so they are not on view during a long
        // search.
        list.showSearchResults(shown, ClipRows());
        QElapsedTimer sincePump;
        sincePump.start();
        found = FFinder.find(
            request,
            [&](int count) {
                status.setStatusText(2, SearchTexts::searching(count));
                if (sincePump.elapsed() >= PumpIntervalMs && FPump) {
                    FFinder.pauseReading(); // a capture meanwhile writes as it always does
                    FPump();
                    sincePump.restart();
                }
                // The first callback gets the number of items read so far; the second has no count
                // and only pumps. Both return false to stop the finder.
                return !FCancelled && FRunning();
            },
            [&] {
                if (sincePump.elapsed() >= PumpIntervalMs && FPump) {
                    FPump();
                    sincePump.restart();
                }
                return !FCancelled && FRunning();
            });
    }
    if (!FRunning()) {
        return 0; // the program closed while the window took its events
    }
    // The count is read before the rows are moved into the list.
    const int count = found.rows.count();
    list.showSearchResults(shown, std::move(found.rows));
    status.setStatusText(2, SearchTexts::results(list.clipListCount()));
    if (list.selectedRow() < 0) {
        FViewer.ShowSelectedClip(); // the comments of the clip shown before go from view
    }
    return count;
}
