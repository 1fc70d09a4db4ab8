#pragma once
// The behaviour of the category tree on the main window: choosing the category the list shows, the drops
// it takes, the enabling of the category commands, File > Save, the purge option of Category Properties
// and the category picker.

#include "engine/categories/TreeNodeData.h"
#include "engine/store/PurgeOptionText.h"
#include "engine/views/VaultViews.h"

#include <QString>
#include <optional>

class CategoryModel;
class CategoryNode;
class ClipDatabase;
class ClipEditor;
class ClipViewerOperations;
class SettingsTable;

// What is dragged over the tree.
enum class TreeDragSource
{
    Clips,   // rows of the clip list
    Category // the tree's focused node
};

// The category picker's modes.
namespace PickMode {
constexpr int MoveClip = 1;   // move the clip selected in the list
constexpr int SetDefault = 2; // make the chosen category the default
} // namespace PickMode

class CategoryTreeOperations
{
public:
    CategoryTreeOperations(VaultViews views, ViewState& state, ClipViewerOperations& viewer);

    // The parts that exist while the database is open; without them the handlers do nothing.
    struct Running
    {
        ClipDatabase& database;
        SettingsTable& settings;
        CategoryModel& categories;
        ClipEditor& editor;
    };
    void attach(const Running& running) { FRun.emplace(running); }
    void detach() { FRun.reset(); }

    // The focused node changed: a category other than the one shown gets its clips listed.
    void etCategoriesItemSelectedChange();
    // Whether a drop from source on target (null: no node under the pointer) is taken. A drag of our
    // own is in progress from here until its end.
    bool etCategoriesDragOver(TreeDragSource source, const CategoryNode* target);
    // Moves the focused category, with its descendants, below target: the row, the node and the tree
    // cache. False when the drop is refused.
    bool etCategoriesDragDrop(CategoryNode* target);
    void etCategoriesEndDrag();

    // The enabling of the Categories menu by the focused node.
    void Categories1Click();
    // The same enabling, copied to the tree's pop-up menu.
    void CatPopPopup();
    void Save1Click();

    // The purge option of the category shown, as Category Properties fills its boxes.
    PurgeOptionText::Choice purgeChoice();
    // Stores the choice as the purge option of the category shown; a choice that would purge every clip
    // is refused with its message (returned; empty when stored).
    QString storePurgeChoice(const PurgeOptionText::Choice& choice);

    // The picker's tree: a copy of the tree's nodes with every node expanded.
    TreeNodeData pickerTree() const;
    // A double-click on the picker's node with this Tag, in the picker's mode.
    void pickCategory(int mode, qint64 target);

    // The category whose clips the list shows, as ROWID text (its name: ClipStoreOperations::FCurrentCatName).
    QString FCurrentCat;

private:
    bool isTrash(const CategoryNode* node) const;
    // 2 for the default category, 3 for the Trash, 0 for any other.
    int imageOf(const CategoryNode* node) const;

    bool isRunning() const { return FRun.has_value(); }

    VaultViews FViews;
    ViewState& FState;
    ClipViewerOperations& FViewer;
    std::optional<Running> FRun;
    bool FDefaultChecked = false;
};
