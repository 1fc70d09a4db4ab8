#pragma once
// The cached copy of the category tree: the one row of CATS.

#include "engine/categories/CategoryTree.h"
#include "engine/categories/TreeNodeData.h"
#include "engine/store/TreeCacheRow.h"

#include <QString>

class ClipDatabase;

class CategoryTreeCache
{
public:
    enum class LoadResult
    {
        Loaded,
        NoCache, // CATS holds no row; the tree is left as it was
        Damaged  // the blob is cut short or damaged; the tree is left as it was
    };

    explicit CategoryTreeCache(ClipDatabase& db);

    // Replaces the CATS row by the tree's item stream.
    void SaveCategoryTree(const CategoryTree& tree);
    void SaveCategoryTree(const TreeNodeData& root);

    // Replaces the tree by the CATS row's content; a stream that does not decode whole changes nothing.
    LoadResult LoadCategoryTree(CategoryTree& tree, QString* error = nullptr);
    LoadResult LoadCategoryTree(TreeNodeData& root, QString* error = nullptr);
    // Removes the CATS row.
    void clear() { FRow.clear(); }

private:
    TreeCacheRow FRow;
};
