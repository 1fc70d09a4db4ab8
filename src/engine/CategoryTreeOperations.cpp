#include "CategoryTreeOperations.h"

#include "CategoryDrag.h"
#include "CategoryModel.h"
#include "CategoryTree.h"
#include "ClipDatabase.h"
#include "ClipEditor.h"
#include "ClipListView.h"
#include "ClipVault.h"
#include "ClipViewerOperations.h"
#include "ClipViewerView.h"
#include "Command.h"
#include "SettingsTable.h"
#include "StatusView.h"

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

CategoryTreeOperations::CategoryTreeOperations(ClipVault& vault)
    : FVault(vault)
{}

bool CategoryTreeOperations::isTrash(const CategoryNode* node) const
{
    return QString::number(node->Tag()) == FVault.categories().FTrashCat;
}

int CategoryTreeOperations::imageOf(const CategoryNode* node) const
{
    if (QString::number(node->Tag()) == FVault.categories().FDefaultCat) {
        return CategoryImage::Default;
    }
    return isTrash(node) ? CategoryImage::Trash : CategoryImage::Other;
}

void CategoryTreeOperations::etCategoriesItemSelectedChange()
{
    const ViewState& state = FVault.state();
    if (!FVault.isRunning()) {
        return;
    }
    const VaultViews& views = FVault.views();
    if (views.viewer.editorHasFocus()) {
        FVault.editor().EditViewExit(); // a pending edit goes to its clip
    }
    if (state.SuspendListEvents || state.DragInProgress) {
        return;
    }
    views.clipList.resetLastShownIndex();
    WaitCursor wait(views.status);
    FVault.viewerOps().resetViewer();
    // What acted on the clip shown has nothing to act on until a clip is shown again.
    for (Command command : {Command::tbReformat, Command::mnuLaunchURL, Command::tbLaunch}) {
        views.commands.setCommandEnabled(command, false);
    }
    CategoryNode* node = views.tree.focusedNode();
    if (node && QString::number(node->Tag()) != FCurrentCat) {
        PassingStatus loading(views.status, kLoading);
        FVault.LoadClipList();
        if (views.clipList.selectedRow() < 0) {
            FVault.viewerOps().ShowSelectedClip(); // no clip: the comments of the one before go from view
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
    FVault.state().DragInProgress = true;
    if (!FVault.isRunning()) {
        return false;
    }
    const CategoryNode* focused = FVault.views().tree.focusedNode();
    switch (source) {
    case TreeDragSource::Clips:
        return CategoryDrag::acceptsClips(target, focused);
    case TreeDragSource::Category:
        return CategoryDrag::acceptsCategory(focused, target, FVault.categories().FTrashCat);
    }
    return false;
}

bool CategoryTreeOperations::etCategoriesDragDrop(CategoryNode* target)
{
    if (!FVault.isRunning()) {
        return false;
    }
    CategoryTree& tree = FVault.views().tree;
    CategoryNode* dragged = tree.focusedNode();
    // The drop is checked again: what the pointer passed over on its way is no promise.
    if (!CategoryDrag::acceptsCategory(dragged, target, FVault.categories().FTrashCat)) {
        return false;
    }
    StatusView& status = FVault.views().status;
    PassingStatus moving(status, kMoving);
    WaitCursor wait(status);
    // The row first: when the statement fails, the tree stays as it was.
    FVault.database()
        .FDb()
        .prepare(QStringLiteral("UPDATE CATEGORIES SET ParentID = ? WHERE ROWID = ?"))
        .bindInt64(1, target->Tag())
        .bindInt64(2, dragged->Tag())
        .step();
    tree.moveNode(dragged, target);
    dragged->setColumnText({dragged->column(0), QString::number(target->Tag())});
    // The default and the Trash keep their images wherever they go.
    dragged->setImageIndex(imageOf(dragged));
    FVault.categories().SaveCategoryTree();
    return true;
}

void CategoryTreeOperations::etCategoriesEndDrag()
{
    FVault.state().DragInProgress = false;
}

void CategoryTreeOperations::Categories1Click()
{
    CommandView& commands = FVault.views().commands;
    const CategoryNode* node = FVault.views().tree.focusedNode();
    bool setDefault = false;
    bool rename = false;
    bool remove = false;
    bool properties = false;
    FDefaultChecked = false;
    if (!node) {
        commands.setCommandEnabled(Command::Properties1, false);
    } else if (FVault.isRunning() && isTrash(node)) {
        // Category Properties keeps its state.
    } else {
        const bool root = node->Tag() == 0;
        setDefault = rename = properties = !root;
        remove = !root && FVault.views().tree.nodeCount() > 2;
        FDefaultChecked = FVault.isRunning() && QString::number(node->Tag()) == FVault.categories().FDefaultCat;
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
    CommandView& commands = FVault.views().commands;
    commands.setCommandEnabled(Command::mnuDefault, commands.isCommandEnabled(Command::SetasDefault1));
    commands.setCommandChecked(Command::mnuDefault, FDefaultChecked);
    commands.setCommandEnabled(Command::mnuRename, commands.isCommandEnabled(Command::RenameCategory1));
    commands.setCommandEnabled(Command::mnuDelete, commands.isCommandEnabled(Command::DeleteCategory1));
    commands.setCommandEnabled(Command::mnuCatProps, commands.isCommandEnabled(Command::Properties1));
    commands.setCommandEnabled(Command::mnuNewCat, true);
}

void CategoryTreeOperations::Save1Click()
{
    if (!FVault.isRunning()) {
        return;
    }
    FVault.categories().SaveCategoryTree();
    ClipListView& list = FVault.views().clipList;
    if (list.clipListCount() > 0) {
        list.selectFirstClip();
    }
}

PurgeOptionText::Choice CategoryTreeOperations::purgeChoice()
{
    return PurgeOptionText::fromOption(FVault.categories().GetPurgeOptions(FCurrentCat));
}

QString CategoryTreeOperations::storePurgeChoice(const PurgeOptionText::Choice& choice)
{
    const QString error = PurgeOptionText::inputError(choice);
    if (!error.isEmpty()) {
        return error;
    }
    FVault.categories().SetPurgeOptions(FCurrentCat, PurgeOptionText::toOption(choice));
    return {};
}

TreeNodeData CategoryTreeOperations::pickerTree() const
{
    TreeNodeData copy = FVault.views().tree.toData();
    for (TreeNodeData& top : copy.Children) {
        expandAll(top);
    }
    return copy;
}

void CategoryTreeOperations::pickCategory(int mode, qint64 target)
{
    if (!FVault.isRunning()) {
        return;
    }
    const QString targetCat = QString::number(target);
    if (mode == PickMode::MoveClip) {
        const QString clip = FVault.views().clipList.selectedClipId();
        if (clip.isEmpty()) {
            return;
        }
        FVault.database().MoveClipToCategory(target, clip.toLongLong());
        if (targetCat != FCurrentCat) {
            FVault.LoadClipList();
        }
        return;
    }
    CategoryModel& categories = FVault.categories();
    if (mode != PickMode::SetDefault || targetCat == categories.FTrashCat || target == 0) {
        return;
    }
    CategoryTree& tree = FVault.views().tree;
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
    FVault.settingsTable().set(QStringLiteral("DefCat40"), targetCat);
    categories.FDefaultCat = targetCat;
    chosen->setImageIndex(CategoryImage::Default);
    categories.SaveCategoryTree();
}
