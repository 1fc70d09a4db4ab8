#pragma once
// Searching the clips: by a column with one LIKE pattern, or by the text of every clip that is not a
// bitmap, in the category shown or in all of them; the clips found go into the clip list.

#include "engine/operations/SearchTexts.h"
#include "engine/store/ClipFinder.h"
#include "engine/store/ClipRows.h"
#include "engine/views/VaultViews.h"
#include "richtext/RichEditBuffer.h"

#include <QString>
#include <functional>

class CategoryModel;
class ClipDatabase;
class ClipViewerOperations;

// The Find dialog's search on the running program: the list, the status panel and the progress.
class ClipSearch
{
public:
    // pump lets the window repaint and take input while the contents are read.
    // running tells whether the program still runs: a close during the search ends it.
    ClipSearch(VaultViews views,
               ClipDatabase& database,
               CategoryModel& categories,
               ClipViewerOperations& viewer,
               std::function<bool()> running,
               std::function<void()> pump);

    // Empties the list, searches, shows the clips found in the list and the count in status panel 2;
    // returns the number found. The category searched is the tree's focused one, else the default
    // category. Cancel() during the search stops it with what was found until then.
    int FindClips(const QString& text, SearchField field, bool allCategories);
    void Cancel() { FCancelled = true; }
    bool cancelled() const { return FCancelled; }
    bool searching() const { return FSearching; }

    void setPump(std::function<void()> pump) { FPump = std::move(pump); }
    // How often the pump runs while the contents are read.
    int PumpIntervalMs = 15;

private:
    VaultViews FViews;
    CategoryModel& FCategories;
    ClipViewerOperations& FViewer;
    std::function<bool()> FRunning;
    std::function<void()> FPump;
    ClipFinder FFinder;
    bool FCancelled = false;
    bool FSearching = false;
};
