#include "engine/categories/CategoryTreeCache.h"

#include "engine/categories/TreeItemStream.h"

CategoryTreeCache::CategoryTreeCache(ClipDatabase& db)
    : FRow(db)
{}

void CategoryTreeCache::SaveCategoryTree(const CategoryTree& tree)
{
    SaveCategoryTree(tree.toData());
}

void CategoryTreeCache::SaveCategoryTree(const TreeNodeData& root)
{
    const QByteArray stream = TreeItemStream::SaveTreeToStream(root);
    FRow.replace(stream);
}

CategoryTreeCache::LoadResult CategoryTreeCache::LoadCategoryTree(TreeNodeData& root, QString* error)
{
    const std::optional<QByteArray> stream = FRow.read();
    if (!stream) {
        return LoadResult::NoCache;
    }
    return TreeItemStream::LoadTreeFromStream(*stream, root, error) ? LoadResult::Loaded : LoadResult::Damaged;
}

CategoryTreeCache::LoadResult CategoryTreeCache::LoadCategoryTree(CategoryTree& tree, QString* error)
{
    TreeNodeData root;
    const LoadResult result = LoadCategoryTree(root, error);
    if (result == LoadResult::Loaded) {
        tree.fromData(root);
    }
    return result;
}
