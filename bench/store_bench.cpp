// The clip store's costs: saving and loading the category tree cache, and storing clips (one
// committed transaction each) beside the floor of one committed insert or one synced file write.

#include "CategoryTreeCache.h"
#include "ClipDatabase.h"
#include "ClipPicture.h"
#include "ClipStore.h"
#include "FakeViews.h"
#include "MemoryCategoryTree.h"
#include "RichEditBuffer.h"
#include "Switches.h"
#include "TreeItemStream.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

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

struct StoreFixture
{
    StoreFixture()
        : db(dir.path())
        , store(db, edit, image, views.list, views.status, views.prompts, switches)
    {
        db.createSchema();
    }
    qint64 fileSize() const { return QFileInfo(ClipDatabase::databasePath(dir.path())).size(); }

    QTemporaryDir dir;
    ClipDatabase db;
    RichEditBuffer edit;
    ClipPicture image;
    FakeViews views;
    Switches switches;
    ClipStore store;
};

const QString kLine = QStringLiteral("The quick brown fox jumps over the lazy dog, copied from a web page.");

// A captured text clip with its HTML as notes: row, content and notes in one commit.
void BM_AddTextClip(benchmark::State& state)
{
    StoreFixture f;
    f.edit.SetPlainText(false);
    f.edit.SetFont(QStringLiteral("Arial"), 10, Qt::black);
    f.edit.SetText(kLine);
    const QString notes = QStringLiteral("<p>") + kLine + QStringLiteral("</p>");
    for (auto _ : state) {
        f.store.AddClip(kLine, QString::number(kLine.size()), QStringLiteral("Browser"), QStringLiteral("Text"),
                        QStringLiteral("https://example.org/"), QStringLiteral("1"), notes, false);
    }
    state.counters["clips/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AddTextClip)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Floor: the clip's row alone as one committed insert, the least a stored clip costs.
void BM_FloorOneCommittedInsert(benchmark::State& state)
{
    StoreFixture f;
    SqliteStatement insert = f.db.FDb().prepare(
        QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES (?,?,?,?,?,?,?)"));
    for (auto _ : state) {
        insert.bindInt64(1, 1)
            .bindText(2, kLine)
            .bindInt64(3, kLine.size())
            .bindText(4, QStringLiteral("12/15/2026 09:30:00"))
            .bindText(5, QStringLiteral("Browser"))
            .bindText(6, QStringLiteral("Text"))
            .bindText(7, QStringLiteral("https://example.org/"))
            .step();
        insert.reset();
    }
    state.counters["clips/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloorOneCommittedInsert)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

QByteArray randomBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// A large picture clip (an EMF kept as its bytes): time, and how much the file grows for it.
void BM_AddLargeClip(benchmark::State& state)
{
    const QByteArray bytes = randomBytes(state.range(0) << 20);
    StoreFixture f;
    f.image = ClipPicture::fromMetafile(bytes);
    const qint64 before = f.fileSize();
    for (auto _ : state) {
        f.store.AddClip(QStringLiteral("Image"), QString::number(bytes.size()), QStringLiteral("Draw"),
                        QStringLiteral("Metafile"), QString(), QStringLiteral("1"), QString(), false);
    }
    state.counters["file growth / clip size"] =
        double(f.fileSize() - before) / double(bytes.size()) / double(state.iterations());
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_AddLargeClip)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Floor: the same bytes written to a new file beside the database and synced.
void BM_FloorSyncedFileWrite(benchmark::State& state)
{
    const QByteArray bytes = randomBytes(state.range(0) << 20);
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        QFile file(dir.filePath(QStringLiteral("clip%1").arg(n++)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
            fdatasync(file.handle()) != 0) {
            state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_FloorSyncedFileWrite)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
