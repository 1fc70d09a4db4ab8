#pragma once
// The clip list's behaviour: showing the clicked clip, the enabling of the clip commands, deleting,
// a new manual entry, Select All, HotKey Items Only, Filter Selected Clips, sorting, the end of a
// drag of clips and the address links.

#include "engine/views/VaultViews.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct AppSettings;
class CategoryModel;
class ClipCapture;
class ClipEditor;
class ClipRows;
class ClipStore;
class ClipStoreOperations;
class ClipViewerOperations;
class RichEditBuffer;
class RulesEngine;
class Switches;
class WebBrowserOperations;

class ClipListOperations
{
public:
    // browserAvailable is read when used: the browser tab is made at the start.
    ClipListOperations(VaultViews views,
                       ViewState& state,
                       const Switches& switches,
                       RichEditBuffer& editCache,
                       ClipViewerOperations& viewer,
                       WebBrowserOperations& web,
                       const bool& browserAvailable,
                       std::function<const AppSettings&()> settings)
        : FViews(views)
        , FState(state)
        , FSwitches(switches)
        , FEditCache(editCache)
        , FViewer(viewer)
        , FWeb(web)
        , FBrowserAvailable(browserAvailable)
        , FSettings(std::move(settings))
    {}

    // The parts that exist while the database is open; without them the handlers do nothing.
    struct Running
    {
        ClipStore& store;
        ClipStoreOperations& storeOps;
        CategoryModel& categories;
        ClipEditor& editor;
        ClipCapture& capture;
        RulesEngine& rules;
    };
    void attach(const Running& running) { FRun.emplace(running); }
    void detach() { FRun.reset(); }

    // Shows the selected clip unless it is the one shown last; opens its address while Launch URL
    // on Select is on.
    void lstDetailsClick();
    // The selection changed: the commands that act on clips follow it.
    void lstDetailsChange();
    void lstDetailsDblClick();
    // Delete the selected clips: into the Trash, or for good those already in the Trash while the
    // Trash is shown.
    void popDetDelClick();
    // New (Manual Entry).
    void mnuNewClick();
    void SelectAll1Click();
    // HotKey Items Only: flips the switch and lists the category again.
    void mnuHKsClick();
    // Filter Selected Clips: moves each selected clip where the rules send it.
    void mnuProcessRulesClick();
    // A click on a column header sorts by it; a second click on it turns the direction.
    void lstDetailsColumnClick(int column);
    void lstDetailsSortDone();
    void lstDetailsStartDrag();
    // The drag of clips ended; target is the category they were dropped on, none without a drop.
    void lstDetailsEndDrag(std::optional<qint64> target);
    // A click on an address link of the list.
    void lstDetailsAnchorClick(const QString& link);

    // Opens a clip's address in the user's program for it: only web and mail addresses (http,
    // https, ftp, mailto), never a path or a command.
    void openClipAddress(const QString& address);
    static bool isOpenableAddress(const QString& address);

    // The order of the rows sorted by a key (0 Name ... 6 Hotkey), as sortClipRows takes it.
    std::vector<int> sortOrder(const ClipRows& rows, int key, bool descending);

    int SortColumn = 0;
    bool SortDescending = false;
    bool ListClickBusy = false;
    bool DeletingClips = false;

private:
    // Removes the first done rows of those given; status text after.
    void removeRows(const std::vector<int>& rows, std::size_t done);
    void setEmptyTrashEnabled(bool enabled);
    bool isRunning() const { return FRun.has_value(); }

    VaultViews FViews;
    ViewState& FState;
    const Switches& FSwitches;
    RichEditBuffer& FEditCache;
    ClipViewerOperations& FViewer;
    WebBrowserOperations& FWeb;
    const bool& FBrowserAvailable;
    std::function<const AppSettings&()> FSettings;
    std::optional<Running> FRun;
};
