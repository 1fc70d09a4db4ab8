#include "engine/categories/CategoryTreeOperations.h"

#include "engine/categories/CategoryDrag.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/CategoryTree.h"
#include "engine/operations/ClipEditor.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/CategoriesTable.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/SettingsTable.h"
#include "engine/views/ClipListView.h"
#include "engine/views/ClipViewerView.h"
#include "engine/views/Command.h"
#include "engine/views/StatusView.h"

namespace {

const QString kLoading = QStringLiteral("Loading category, please wait ... ");
const QString kMoving = QStringLiteral("Moving Category ....");

// Shows a passing text in status panel 1 and puts the earlier one back, also when a statement fails.
class PassingStatus
{
public:
    PassingStatus(StatusView& status, const QString& text)
        : FStatus(status)
        , FEarlier(status.statusText(1))
    {
        FStatus.setStatusText(1, text);
    }
    ~PassingStatus() { FStatus.setStatusText(1, FEarlier); }
    PassingStatus(const PassingStatus&) = delete;
    PassingStatus& operator=(const PassingStatus&) = delete;

private:
    StatusView& FStatus;
    QString FEarlier;
};

void expandAll(TreeNodeData& node)
{
    node.Expanded = true;
    for (TreeNodeData& child : node.Children) {
        expandAll(child);
    }
}

} // namespace

CategoryTreeOperations::CategoryTreeOperations(VaultViews views, ViewState& state, ClipViewerOperations& viewer)
    : FViews(views)
    , FState(state)
    , FViewer(viewer)
{}

bool CategoryTreeOperations::isTrash(const CategoryNode* node) const
{
    return QString::number(node->Tag()) == FRun->categories.FTrashCat;
}

int CategoryTreeOperations::imageOf(const CategoryNode* node) const
{
    if (QString::number(node->Tag()) == FRun->categories.FDefaultCat) {
        return CategoryImage::Default;
    }
    return isTrash(node) ? CategoryImage::Trash : CategoryImage::Other;
}

void CategoryTreeOperations::etCategoriesItemSelectedChange()
{
    const ViewState& state = FState;
    if (!isRunning()) {
        return;
    }
    const VaultViews& views = FViews;
    if (views.viewer.editorHasFocus()) {
        FRun->editor.EditViewExit(); // a pending edit goes to its clip
    }
    if (state.SuspendListEvents || state.DragInProgress) {
        return;
    }
    views.clipList.resetLastShownIndex();
    WaitCursor wait(views.status);
    FViewer.resetViewer();
    // What acted on the clip shown has nothing to act on until a clip is shown again.
    for (Command command : {Command::tbReformat, Command::mnuLaunchURL, Command::tbLaunch}) {
        views.commands.setCommandEnabled(command, false);
    }
    CategoryNode* node = views.tree.focusedNode();
    if (node && QString::number(node->Tag()) != FCurrentCat) {
        PassingStatus loading(views.status, kLoading);
        FRun->categories.LoadClipList();
        if (views.clipList.selectedRow() < 0) {
            FViewer.ShowSelectedClip(); // no clip: the comments of the one before go from view
        }
        FCurrentCat = QString::number(node->Tag());
        if (FCurrentCat != u"0" && !isTrash(node)) {
            node->setImageIndex(imageOf(node));
        }
    }
    // The shortcuts of the category commands follow the focused node, not only the opened menu.
    Categories1Click();
}

bool CategoryTreeOperations::etCategoriesDragOver(TreeDragSource source, const CategoryNode* target)
{
    FState.DragInProgress = true;
    if (!isRunning()) {
        return false;
    }
    const CategoryNode* focused = FViews.tree.focusedNode();
    switch (source) {
    case TreeDragSource::Clips:
        return CategoryDrag::acceptsClips(target, focused);
    case TreeDragSource::Category:
        return CategoryDrag::acceptsCategory(focused, target, FRun->categories.FTrashCat);
    }
    return false;
}

bool CategoryTreeOperations::etCategoriesDragDrop(CategoryNode* target)
{
    if (!isRunning()) {
        return false;
    }
    CategoryTree& tree = FViews.tree;
    CategoryNode* dragged = tree.focusedNode();
    // The drop is checked again: what the pointer passed over on its way is no promise.
    if (!CategoryDrag::acceptsCategory(dragged, target, FRun->categories.FTrashCat)) {
        return false;
    }
    StatusView& status = FViews.status;
    PassingStatus moving(status, kMoving);
    WaitCursor wait(status);
    // The row first: when the statement fails, the tree stays as it was.
    CategoriesTable(FRun->database).setParent(dragged->Tag(), target->Tag());
    tree.moveNode(dragged, target);
    dragged->setColumnText({dragged->column(0), QString::number(target->Tag())});
    // The default and the Trash keep their images wherever they go.
    dragged->setImageIndex(imageOf(dragged));
    FRun->categories.SaveCategoryTree();
    return true;
}

void CategoryTreeOperations::etCategoriesEndDrag()
{
    FState.DragInProgress = false;
}

void CategoryTreeOperations::Categories1Click()
{
    CommandView& commands = FViews.commands;
    const CategoryNode* node = FViews.tree.focusedNode();
    bool setDefault = false;
    bool rename = false;
    bool remove = false;
    bool properties = false;
    FDefaultChecked = false;
    if (!node) {
        commands.setCommandEnabled(Command::Properties1, false);
    } else if (isRunning() && isTrash(node)) {
        // Category Properties keeps its state.
    } else {
        const bool root = node->Tag() == 0;
        setDefault = rename = properties = !root;
        remove = !root && FViews.tree.nodeCount() > 2;
        FDefaultChecked = isRunning() && QString::number(node->Tag()) == FRun->categories.FDefaultCat;
        commands.setCommandEnabled(Command::Properties1, properties);
    }
    commands.setCommandEnabled(Command::SetasDefault1, setDefault);
    commands.setCommandChecked(Command::SetasDefault1, FDefaultChecked);
    commands.setCommandEnabled(Command::RenameCategory1, rename);
    commands.setCommandEnabled(Command::DeleteCategory1, remove);
}

void CategoryTreeOperations::CatPopPopup()
{
    Categories1Click();
    CommandView& commands = FViews.commands;
    commands.setCommandEnabled(Command::mnuDefault, commands.isCommandEnabled(Command::SetasDefault1));
    commands.setCommandChecked(Command::mnuDefault, FDefaultChecked);
    commands.setCommandEnabled(Command::mnuRename, commands.isCommandEnabled(Command::RenameCategory1));
    commands.setCommandEnabled(Command::mnuDelete, commands.isCommandEnabled(Command::DeleteCategory1));
    commands.setCommandEnabled(Command::mnuCatProps, commands.isCommandEnabled(Command::Properties1));
    commands.setCommandEnabled(Command::mnuNewCat, true);
}

void CategoryTreeOperations::Save1Click()
{
    if (!isRunning()) {
        return;
    }
    FRun->categories.SaveCategoryTree();
    ClipListView& list = FViews.clipList;
    if (list.clipListCount() > 0) {
        list.selectFirstClip();
    }
}

PurgeOptionText::Choice CategoryTreeOperations::purgeChoice()
{
    return PurgeOptionText::fromOption(FRun->categories.GetPurgeOptions(FCurrentCat));
}

QString CategoryTreeOperations::storePurgeChoice(const PurgeOptionText::Choice& choice)
{
    const QString error = PurgeOptionText::inputError(choice);
    if (!error.isEmpty()) {
        return error;
    }
    FRun->categories.SetPurgeOptions(FCurrentCat, PurgeOptionText::toOption(choice));
    return {};
}

TreeNodeData CategoryTreeOperations::pickerTree() const
{
    TreeNodeData copy = FViews.tree.toData();
    for (TreeNodeData& top : copy.Children) {
        expandAll(top);
    }
    return copy;
}

void CategoryTreeOperations::pickCategory(int mode, qint64 target)
{
    if (!isRunning()) {
        return;
    }
    const QString targetCat = QString::number(target);
    if (mode == PickMode::MoveClip) {
        const QString clip = FViews.clipList.selectedClipId();
        if (clip.isEmpty()) {
            return;
        }
        FRun->database.MoveClipToCategory(target, clip.toLongLong());
        if (targetCat != FCurrentCat) {
            FRun->categories.LoadClipList();
        }
        return;
    }
    CategoryModel& categories = FRun->categories;
    if (mode != PickMode::SetDefault || targetCat == categories.FTrashCat || target == 0) {
        return;
    }
    CategoryTree& tree = FViews.tree;
    CategoryNode* chosen = nullptr;
    tree.forEachNode([&](CategoryNode* node) {
        if (node->Tag() != target) {
            return true;
        }
        chosen = node;
        return false;
    });
    if (!chosen) {
        return;
    }
    tree.forEachNode([](CategoryNode* node) {
        if (node->ImageIndex() == CategoryImage::Default) {
            node->setImageIndex(CategoryImage::Other);
        }
        return true;
    });
    FRun->settings.set(QStringLiteral("DefCat40"), targetCat);
    categories.FDefaultCat = targetCat;
    chosen->setImageIndex(CategoryImage::Default);
    categories.SaveCategoryTree();
}
