// The clip store's costs: saving and loading the category tree cache.

#include "CategoryTreeCache.h"
#include "ClipDatabase.h"
#include "MemoryCategoryTree.h"
#include "TreeItemStream.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A tree of 1,000 categories: 50 under the top node, each with 19 sub-categories, half of them expanded.
void fillTree(CategoryTree& tree)
{
    CategoryNode* top = tree.addNode(nullptr, {QStringLiteral("Snipvault"), {"0", "0"}, 0, 15});
    int id = 2;
    for (int i = 0; i < 50; ++i) {
        const int parentId = id++;
        CategoryNode* parent = tree.addNode(
            top, {QStringLiteral("Category %1 – Überblick").arg(i), {QString::number(parentId), "0"}, parentId, 0});
        parent->setExpanded(i % 2 == 0);
        for (int j = 0; j < 19; ++j) {
            const int childId = id++;
            tree.addNode(parent, {QStringLiteral("Sub-category %1.%2").arg(i).arg(j),
                                  {QString::number(childId), QString::number(parentId)},
                                  childId,
                                  0});
        }
    }
    tree.addNode(top, {QStringLiteral("Trash"), {"1", "0"}, 1, 3});
}

struct CacheFixture
{
    CacheFixture()
        : db(dir.path())
        , cache(db)
    {
        db.createSchema();
        fillTree(tree);
    }
    QTemporaryDir dir;
    ClipDatabase db;
    CategoryTreeCache cache;
    MemoryCategoryTree tree;
};

void BM_SaveCategoryTree(benchmark::State& state)
{
    CacheFixture f;
    for (auto _ : state) {
        f.cache.SaveCategoryTree(f.tree);
    }
    state.counters["nodes"] = f.tree.nodeCount();
}
BENCHMARK(BM_SaveCategoryTree)->Unit(benchmark::kMillisecond);

void BM_LoadCategoryTree(benchmark::State& state)
{
    CacheFixture f;
    f.cache.SaveCategoryTree(f.tree);
    MemoryCategoryTree loaded;
    for (auto _ : state) {
        if (f.cache.LoadCategoryTree(loaded) != CategoryTreeCache::LoadResult::Loaded) {
            state.SkipWithError("cache did not load");
        }
    }
    state.counters["nodes"] = loaded.nodeCount();
}
BENCHMARK(BM_LoadCategoryTree)->Unit(benchmark::kMillisecond);

// The stream codec alone, without SQLite.
void BM_TreeStreamEncodeDecode(benchmark::State& state)
{
    MemoryCategoryTree tree;
    fillTree(tree);
    const TreeNodeData data = tree.toData();
    for (auto _ : state) {
        const QByteArray bytes = TreeItemStream::SaveTreeToStream(data);
        TreeNodeData root;
        benchmark::DoNotOptimize(TreeItemStream::LoadTreeFromStream(bytes, root));
        state.counters["bytes"] = double(bytes.size());
    }
}
BENCHMARK(BM_TreeStreamEncodeDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
