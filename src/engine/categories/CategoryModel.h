#pragma once
// The categories: building the tree from CATEGORIES or its cache, and New, Rename, Delete and Set as Default.

#include "engine/categories/CategoryTreeCache.h"
#include "engine/store/CategoriesTable.h"

#include <QString>
#include <vector>

class CategoryNode;
class CategoryTree;
class ClipDatabase;
class ClipListView;
class ClipStore;
class ClipStoreOperations;
class Prompts;
class SettingsTable;

namespace CategoryTexts {
inline const QString RootName = QStringLiteral("Snipvault");
inline const QString TrashName = QStringLiteral("Trash");
inline const QString NoPurge = QStringLiteral("N00000");
inline const QString DeleteDefault =
    QStringLiteral("This category is currently the default category.\r\n") +
    QStringLiteral("Please make another category the default before deleting this one.");
inline const QString DeleteWarning =
    QStringLiteral("Warning - All items within this category will be deleted.\r\nAre you sure you want to continue?");
inline const QString BadDefault = QStringLiteral("Root or trash category cannot be default category.");
} // namespace CategoryTexts

namespace CategoryImage {
constexpr int Other = 0;
constexpr int Default = 2;
constexpr int Trash = 3;
constexpr int Root = 15;
} // namespace CategoryImage

class CategoryModel
{
public:
    CategoryModel(ClipDatabase& db,
                  SettingsTable& settings,
                  CategoryTree& tree,
                  ClipStore& store,
                  ClipStoreOperations& storeOps,
                  ClipListView& list,
                  Prompts& prompts);

    // Builds the tree from the table or loads it from the cache, then shows the list.
    // defaultShownNext: the caller shows the default category next (FormShow), so when the tree has
    // its node the first node's clips are not listed first.
    void LoadCategories(bool defaultShownNext = false);
    // The Trash's id as the settings keep it, before LoadCategories.
    QString storedTrashCat();
    void SaveCategoryTree();
    // The focused node's category id; -1 when no node is focused.
    qint64 focusedCategoryId() const;
    // The list shows the focused node's clips.
    void LoadClipList();

    void mnuCategoryClick(); // New Category
    void mnuRenameClick();
    void mnuDeleteClick();
    void mnuDefaultClick();

    // "N00000" when there is no such row; a NULL value gives the empty text.
    QString GetPurgeOptions(const QString& categoryId);
    void SetPurgeOptions(const QString& categoryId, const QString& option);
    // A new category under the category parentId (0: the top node), in the table, the tree and the
    // tree cache; returns its ROWID. For the rule editor, whose tree is a copy of this one.
    qint64 NewCategoryUnder(qint64 parentId, const QString& name);
    void RenameCategoryRow(const QString& newName, const QString& categoryId);

    CategoryTreeCache& cache() { return FCache; }

    // Main-window category state: ROWIDs as text, and the name dialog's last result.
    QString FDefaultCat;
    QString FTrashCat;
    QString FNewCatName;
    // Set while the tree must be rebuilt from the table; cleared once a welcome clip is stored.
    bool RebuildCategories = false;

private:
    bool categoryExists(const QString& id);
    qint64 insertCategoryRow(qint64 parentId, const QString& name);
    void rebuildFromTable();
    void storeWelcomeClip();
    bool isTrash(const CategoryNode* node) const;
    // Whether a node below this one carries the category id.
    static bool holdsCategory(const CategoryNode* node, const QString& id);
    // The node's category id and those of every node below it.
    static void collectCategoryIds(const CategoryNode* node, std::vector<qint64>& ids);

    ClipDatabase& FDatabase;
    SettingsTable& FSettings;
    CategoryTree& FTree;
    ClipStore& FStore;
    ClipStoreOperations& FStoreOps;
    ClipListView& FList;
    Prompts& FPrompts;
    CategoryTreeCache FCache;
    CategoriesTable FTable;
};
