#include "engine/operations/ClipListOperations.h"

#include "engine/EngineError.h"
#include "engine/Switches.h"
#include "engine/capture/ClipCapture.h"
#include "engine/capture/RulesEngine.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/CategoryTree.h"
#include "engine/operations/ClipEditor.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/operations/SearchTexts.h"
#include "engine/operations/WebBrowserOperations.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipKind.h"
#include "engine/store/ClipRows.h"
#include "engine/store/ClipStore.h"
#include "engine/views/ClipListView.h"
#include "engine/views/ClipViewerView.h"
#include "engine/views/Command.h"
#include "engine/views/Prompts.h"
#include "engine/views/StatusView.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "richtext/RichEditBuffer.h"

#include <QCoreApplication>
#include <QUrl>
#include <algorithm>
#include <numeric>

namespace {

// A walk stopped by a database error keeps what it did; the error reaches the user after the list
// shows it.
struct StoppedWalk
{
    std::optional<EngineError> error;
    void rethrow()
    {
        if (error) {
            throw *error;
        }
    }
};

} // namespace

void ClipListOperations::lstDetailsClick()
{
    const VaultViews& views = FViews;
    if (!isRunning()) {
        return;
    }
    ClipListView& list = views.clipList;
    const int row = list.selectedRow();
    QString address;
    {
        ListClickBusy = true;
        WaitCursor wait(views.status);
        struct Done
        {
            bool& busy;
            ~Done() { busy = false; }
        } done{ListClickBusy};
        if (row >= 0) {
            address = list.clipRows().url(row);
        }
        if (row >= 0 && row != list.lastShownIndex()) {
            CommandView& commands = views.commands;
            // Only an address Launch URL opens: a file or a command it leaves alone.
            const bool hasAddress = FWeb.mayOpen(address);
            commands.setCommandEnabled(Command::mnuLaunchURL, hasAddress);
            commands.setCommandEnabled(Command::tbLaunch, hasAddress);
            const bool text = !isPictureType(QStringView(list.clipRows().type(row)).trimmed());
            for (Command c :
                 {Command::tbReformat, Command::MergeClips1, Command::MergetoFile1, Command::MergetoClip1}) {
                commands.setCommandEnabled(c, text);
            }
            // The user stays on the tab they were on.
            const int tab = views.viewer.tabIndex();
            FViewer.ShowSelectedClip();
            views.viewer.setTabIndex(tab);
            FViewer.tc1Change(false);
        } else if (row < 0 && FViewer.shownClipId() >= 0) {
            FViewer.ShowSelectedClip(); // no clip selected: its comments go from view
        }
        list.setLastShownIndex(row);
    }
    if (row >= 0 && !address.isEmpty() && FSwitches.isOn(Switch::URLOnSelect)) {
        FWeb.LaunchURL(address, false); // the viewer stays on its tab
    }
}

void ClipListOperations::lstDetailsChange()
{
    if (!isRunning() || FState.SuspendListEvents || DeletingClips) {
        return;
    }
    const VaultViews& views = FViews;
    CommandView& commands = views.commands;
    const int row = views.clipList.selectedRow();
    const Command clipCommands[] = {
        Command::tbProperties,   Command::tbDelete, Command::tbCopy,        Command::tbSMTP,
        Command::mnuCut,         Command::mnuDel,   Command::mnuCopy,       Command::popCopy,
        Command::popDetDel,      Command::popEdit,  Command::SaveAs1,       Command::SaveAs2,
        Command::popSaveAs,      Command::mnuProp,  Command::mnuSMTP,       Command::popSMTP,
        Command::Print1,         Command::popPrint, Command::PrintPreview1, Command::PrintSelectedClips1,
        Command::mnuProcessRules};
    const Command textCommands[] = {Command::tbReformat,    Command::MergeClips1,   Command::MergetoFile1,
                                    Command::MergetoClip1,  Command::mnuFindInClip, Command::mnuReplace,
                                    Command::ReformatClip1, Command::mnuChangeCase, Command::SpellcheckClip1};
    if (row < 0) {
        for (Command c : clipCommands) {
            commands.setCommandEnabled(c, false);
        }
        for (Command c : {Command::MergeClips1, Command::MergetoFile1, Command::MergetoClip1, Command::ReformatClip1,
                          Command::SpellcheckClip1, Command::mnuFindInClip, Command::mnuReplace, Command::mnuViewHTML,
                          Command::popViewasHTML}) {
            commands.setCommandEnabled(c, false);
        }
        commands.setCommandEnabled(Command::mnuChangeCase, true);
        return;
    }
    for (Command c : clipCommands) {
        commands.setCommandEnabled(c, true);
    }
    if (isPictureType(QStringView(views.clipList.clipRows().type(row)).trimmed())) {
        return; // the commands for text keep their state
    }
    for (Command c : textCommands) {
        commands.setCommandEnabled(c, true);
    }
    if (FBrowserAvailable) {
        commands.setCommandEnabled(Command::mnuViewHTML, true);
        commands.setCommandEnabled(Command::popViewasHTML, true);
    }
}

void ClipListOperations::lstDetailsDblClick()
{
    switch (FSettings().FDblClick) {
    case 1:
        FViews.commands.runCommand(Command::mnuProp);
        break;
    case 2:
        FViewer.mnuCopyClick();
        break;
    default:
        break;
    }
}

void ClipListOperations::setEmptyTrashEnabled(bool enabled)
{
    FViews.commands.setCommandEnabled(Command::EmptyTrash1, enabled);
    FViews.commands.setCommandEnabled(Command::ToolbarButton979, enabled);
}

void ClipListOperations::removeRows(const std::vector<int>& rows, std::size_t done)
{
    ClipListView& list = FViews.clipList;
    list.removeClipRows(std::vector<int>(rows.begin(), rows.begin() + qsizetype(done)));
}

void ClipListOperations::popDetDelClick()
{
    if (!isRunning()) {
        return;
    }
    const VaultViews& views = FViews;
    ClipListView& list = views.clipList;
    const std::vector<int> rows = list.selectedRows();
    if (rows.empty()) {
        return;
    }
    // Comments typed for the shown clip are kept before it goes.
    FViewer.memoCommentsExit();
    const int first = rows.front();
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (int row : rows) {
        ids.push_back(list.clipRows().id(row));
    }
    const qint64 trashId = FRun->categories.FTrashCat.toLongLong();
    const bool trashShown = list.shownCategoryId() == trashId;

    StoppedWalk stopped;
    std::size_t done = 0;
    std::vector<qint64> deletedForGood;
    DeletingClips = true;
    try {
        FRun->store.deleteToTrash(ids, trashId, trashShown, done, deletedForGood);
    } catch (const EngineError& e) {
        stopped.error = e;
    }
    removeRows(rows, done);
    views.viewer.setClipPane(ClipPane::Editor);
    views.viewer.clearEditor();
    FRun->editor.editorCleared();
    DeletingClips = false;
    FViewer.forgetShownClip(deletedForGood);
    FRun->capture.LastClipText.clear(); // the same text copied again is captured again
    if (list.showsSearchResults()) {
        views.status.setStatusText(2, SearchTexts::results(list.clipListCount()));
    } else {
        const CategoryNode* node = views.tree.focusedNode();
        views.status.setStatusText(2, (node ? node->Text() : QString()) + QStringLiteral(" - ") +
                                          QString::number(list.clipListCount()) + QStringLiteral(" items     "));
    }
    if (done > deletedForGood.size()) {
        setEmptyTrashEnabled(true);
    } else if (trashShown && list.clipListCount() == 0 && !FRun->store.hasClips(trashId)) {
        setEmptyTrashEnabled(false);
    }

    if (first < list.clipListCount()) {
        list.selectClipRow(first);
        FViewer.ShowSelectedClip();
    } else if (list.clipListCount() > 0) {
        list.selectClipRow(0);
        FViewer.ShowSelectedClip();
    }
    list.resetLastShownIndex();
    lstDetailsChange();
    stopped.rethrow();
}

void ClipListOperations::mnuNewClick()
{
    if (!isRunning()) {
        return;
    }
    const VaultViews& views = FViews;
    QString title;
    if (!views.prompts.askText(QStringLiteral("Snipvault"), QStringLiteral("Please enter a title for your new entry :"),
                               QStringLiteral("Snipvault Note"), title)) {
        return;
    }
    RichEditBuffer& edit = FEditCache;
    edit.SetPlainText(false);
    edit.Clear();
    edit.SetFont(FSettings().FDefFont, FSettings().FDefSize, Qt::black);
    edit.SetText(QStringLiteral("Edit this item. Press the Save button above to save it."));
    ClipListView& list = views.clipList;
    if (list.showsSearchResults()) {
        FRun->categories.LoadClipList(); // the new entry is shown on top of its category, to be written
    }
    if (list.selectedRow() >= 0) {
        list.DeselectAllClips();
    }
    list.resetLastShownIndex();
    const qint64 category = std::max<qint64>(list.shownCategoryId(), 0);
    // A manual entry is a clip of its own, also while Append Clips is on.
    FRun->storeOps.AddOwnClip(
        {.Name = title, .Size = 0, .Window = QStringLiteral("Snipvault"), .Type = ClipType::Text, .CatID = category});
    views.viewer.setTabIndex(ViewerTab::Clip);
    FViewer.tc1Change(false);
    views.viewer.focusEditorSelectAll();
}

void ClipListOperations::SelectAll1Click()
{
    FViews.clipList.selectAllClips();
}

void ClipListOperations::mnuHKsClick()
{
    if (!isRunning()) {
        return;
    }
    ClipStoreOperations& store = FRun->storeOps;
    store.HotkeyItemsOnly = !store.HotkeyItemsOnly;
    FViews.commands.setCommandChecked(Command::mnuHKs, store.HotkeyItemsOnly);
    WaitCursor wait(FViews.status);
    FRun->categories.LoadClipList();
}

void ClipListOperations::mnuProcessRulesClick()
{
    if (!isRunning()) {
        return;
    }
    const VaultViews& views = FViews;
    ClipListView& list = views.clipList;
    const ClipRows& rows = list.clipRows();
    const QString current = QString::number(list.shownCategoryId());
    const QString defaultCat = FRun->categories.FDefaultCat;
    const bool rulesOn = FSwitches.isOn(Switch::RulesEnabled);
    std::vector<int> moving;
    std::vector<qint64> ids;
    std::vector<qint64> targets;
    for (int row : list.selectedRows()) {
        // The content is not loaded: conditions on the clip text see an empty text.
        const RuleCandidate candidate{rows.name(row), rows.window(row), rows.url(row), QString(),
                                      ClipKindFromType(rows.type(row))};
        // Each clip by its own result: nothing found for an earlier row carries over.
        RuleOutcome outcome;
        FRun->rules.ApplyRules(candidate, rulesOn, defaultCat, outcome);
        bool ok = false;
        const qint64 target = outcome.catId.toLongLong(&ok);
        // A rule that drops clips, or names a category that is gone, leaves the clip where it is.
        if (!ok || outcome.drop || outcome.catId == current || outcome.catId == defaultCat ||
            !FRun->store.categoryExists(target)) {
            continue;
        }
        moving.push_back(row);
        ids.push_back(rows.id(row));
        targets.push_back(target);
    }
    if (moving.empty()) {
        return;
    }
    StoppedWalk stopped;
    std::size_t done = 0;
    try {
        FRun->store.moveClips(ids, targets, done);
    } catch (const EngineError& e) {
        stopped.error = e;
    }
    removeRows(moving, done);
    QCoreApplication::processEvents();
    FRun->storeOps.showListStatus();
    stopped.rethrow();
}

std::vector<int> ClipListOperations::sortOrder(const ClipRows& rows, int key, bool descending)
{
    const int n = rows.count();
    std::vector<int> order(std::size_t(n), 0);
    std::iota(order.begin(), order.end(), 0);
    auto sortBy = [&](auto compare) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return descending ? compare(a, b) > 0 : compare(a, b) < 0; });
    };
    auto byRank = [&](ClipRows::Shared field) {
        const std::vector<int> ranks = rows.sharedRanks(field);
        sortBy([&](int a, int b) { return ranks[rows.sharedIndex(a, field)] - ranks[rows.sharedIndex(b, field)]; });
    };
    switch (key) {
    case 0:
        sortBy([&](int a, int b) { return rows.compare(a, b, ClipRows::Text::Name); });
        break;
    case 1: {
        // A size that is no whole number sorts before every number.
        std::vector<std::optional<qint64>> sizes;
        sizes.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            const qint64 size = rows.size(i).trimmed().toLongLong(&ok);
            sizes.push_back(ok ? std::optional<qint64>(size) : std::nullopt);
        }
        sortBy([&](int a, int b) {
            const auto& x = sizes[std::size_t(a)];
            const auto& y = sizes[std::size_t(b)];
            if (!x || !y) {
                return int(bool(x)) - int(bool(y));
            }
            return *x < *y ? -1 : *x > *y ? 1 : 0;
        });
        break;
    }
    case 2: {
        std::vector<qint64> ids;
        ids.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            ids.push_back(rows.id(i));
        }
        const std::vector<qint64> dates = FRun->store.clipDateKeys(ids);
        sortBy([&](int a, int b) {
            const qint64 x = dates[std::size_t(a)];
            const qint64 y = dates[std::size_t(b)];
            return x < y ? -1 : x > y ? 1 : 0;
        });
        break;
    }
    case 3:
        byRank(ClipRows::Shared::Window);
        break;
    case 4:
        byRank(ClipRows::Shared::Type);
        break;
    case 5:
        sortBy([&](int a, int b) { return rows.compare(a, b, ClipRows::Text::Url); });
        break;
    default:
        byRank(ClipRows::Shared::Hotkey);
        break;
    }
    return order;
}

void ClipListOperations::lstDetailsColumnClick(int column)
{
    if (!isRunning()) {
        return;
    }
    const int key = std::clamp(column, 0, 6);
    if (key == SortColumn) {
        SortDescending = !SortDescending;
    }
    SortColumn = key;
    ClipListView& list = FViews.clipList;
    {
        WaitCursor wait(FViews.status);
        list.sortClipRows(sortOrder(list.clipRows(), key, SortDescending), key, SortDescending);
    }
    lstDetailsSortDone();
}

void ClipListOperations::lstDetailsSortDone()
{
    FViews.clipList.resetLastShownIndex();
}

void ClipListOperations::lstDetailsStartDrag()
{
    FState.DragInProgress = true;
}

void ClipListOperations::lstDetailsEndDrag(std::optional<qint64> target)
{
    ViewState& state = FState;
    ClipListView& list = FViews.clipList;
    struct Ended
    {
        ViewState& state;
        ClipListView& list;
        ~Ended()
        {
            state.DragInProgress = false;
            list.resetLastShownIndex();
        }
    } ended{state, list};
    const std::vector<int> rows = list.selectedRows();
    // The root is no category, and the category shown already holds the clips.
    if (!isRunning() || !target || *target <= 0 || *target == list.shownCategoryId() || rows.empty()) {
        return;
    }
    std::vector<qint64> ids;
    for (int row : rows) {
        ids.push_back(list.clipRows().id(row));
    }
    StoppedWalk stopped;
    std::size_t done = 0;
    try {
        FRun->store.moveClips(ids, std::vector<qint64>(ids.size(), *target), done);
    } catch (const EngineError& e) {
        stopped.error = e;
    }
    removeRows(rows, done);
    QCoreApplication::processEvents();
    FViews.viewer.setClipPane(ClipPane::Editor);
    // The moved clip keeps its edits; the emptied editor is no edit of it.
    FRun->editor.savePendingEdit();
    FViews.viewer.clearEditor();
    FRun->editor.editorCleared();
    FRun->storeOps.showListStatus();
    stopped.rethrow();
}

void ClipListOperations::lstDetailsAnchorClick(const QString& link)
{
    if (link.contains(QStringLiteral("://"))) {
        openClipAddress(link);
    }
}

bool ClipListOperations::isOpenableAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") {
        return !url.path().isEmpty();
    }
    return (scheme == u"http" || scheme == u"https" || scheme == u"ftp") && !url.host().isEmpty();
}

void ClipListOperations::openClipAddress(const QString& address)
{
    if (isOpenableAddress(address)) {
        FWeb.LaunchURL(address.trimmed());
    }
}
