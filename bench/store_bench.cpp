// The clip store's costs: saving and loading the category tree cache, and storing clips (one
// committed transaction each) beside the floor of one committed insert or one synced file write;
// and a large plain text copied with no size limit, from the change to the stored clip, beside the
// floor of one insert of its stored bytes.

#include "FakeViews.h"
#include "engine/Switches.h"
#include "engine/capture/ClipCapture.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/CategoryTreeCache.h"
#include "engine/categories/MemoryCategoryTree.h"
#include "engine/categories/TreeItemStream.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipStore.h"
#include "platform/fake/FakePlatform.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"

#include <QElapsedTimer>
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
        , store(db, edit, image, switches)
        , storeOps(store, views.list, views.status, views.prompts)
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
    ClipStoreOperations storeOps;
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
        f.storeOps.AddClip({kLine, kLine.size(), QStringLiteral("Browser"), QStringLiteral("Text"),
                            QStringLiteral("https://example.org/"), 1, notes});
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
        f.storeOps.AddClip({.Name = QStringLiteral("Image"),
                            .Size = bytes.size(),
                            .Window = QStringLiteral("Draw"),
                            .Type = QStringLiteral("Metafile"),
                            .CatID = 1});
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

// Resident memory of this process in MB: the peak since the last reset, or the current size.
double residentMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return double(line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
        }
    }
    return -1;
}

void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

// Lines of prose as an editor or a log gives them: LF line ends, a tab now and then, a few accents.
QString largePlainText(qint64 bytes)
{
    static const char* const words[] = {"clip", "the", "copied", "text",  "window", "over",  "résumé", "lazy",
                                        "dog",  "fox", "jumps",  "quick", "brown",  "naïve", "data",   "line"};
    QRandomGenerator random(7);
    QString text;
    text.reserve(bytes + 100);
    qsizetype lineStart = 0;
    while (text.size() < bytes) {
        text += QString::fromUtf8(words[random.bounded(16)]);
        if (text.size() - lineStart > 60 + random.bounded(20)) {
            text += u'\n';
            lineStart = text.size();
        } else {
            text += random.bounded(40) == 0 ? u'\t' : u' ';
        }
    }
    text.truncate(bytes);
    return text;
}

// A plain text of n MB copied in another program with no text limit set: the time the pass holds the
// GUI thread (the read itself runs before it, off that thread) and the peak memory over the process
// before the text existed, as a multiple of the text's UTF-16 size (the clipboard's copy included);
// beside the floor of one committed insert of the stored bytes, and what one new copy of the text
// costs this machine in memory alone.
void BM_CaptureLargeText(benchmark::State& state)
{
    const qint64 chars = state.range(0) << 20;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        FakePlatform fake;
        FakeViews views;
        fake.shell.FAppData = dir.path() + u'/';
        fake.shell.FProgramFolder = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(fake.shell.FProgramFolder);
        views.frame.FMainWindow = fake.windows.addWindow(QStringLiteral("Snipvault"));
        fake.windows.setForeground(fake.windows.addWindow(QStringLiteral("Editor - big.log")));
        ClipVault vault(fake.platform, views.views());
        vault.open();
        vault.categories().FDefaultCat = QStringLiteral("2");
        const double before = residentMb("VmRSS:");
        fake.clipboard.setForeignContent(ClipboardContent{largePlainText(chars), std::nullopt, {}});
        resetPeakMemory();
        state.ResumeTiming();

        QElapsedTimer held;
        held.start();
        vault.capture().CapturePass();
        const double heldMs = double(held.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        const double peak = residentMb("VmHWM:") - before;
        SqliteStatement newest = vault.database().FDb().prepare(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA"));
        newest.step();
        QByteArray stored;
        vault.database().LoadClipBlob(stored, newest.columnInt64(0));
        if (stored.isEmpty()) {
            state.SkipWithError("nothing stored");
        }
        // Floor of the same run: those bytes written by one committed insert.
        QElapsedTimer floor;
        floor.start();
        vault.database()
            .FDb()
            .prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"))
            .bindInt64(1, 0)
            .bindBlobNoCopy(2, stored)
            .step();
        state.counters["floor ms"] = double(floor.nsecsElapsed()) / 1e6;
        // What one new copy of the text costs this machine in memory alone (its pages touched once).
        QElapsedTimer touch;
        touch.start();
        QString copy(chars, Qt::Uninitialized);
        copy.fill(u'x');
        state.counters["copy ms"] = double(touch.nsecsElapsed()) / 1e6;
        state.counters["held ms"] = heldMs;
        state.counters["stored MB"] = double(stored.size()) / (1 << 20);
        state.counters["peak MB"] = peak;
        state.counters["peak / UTF-16 size"] = peak / (double(chars) * 2 / (1 << 20));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaptureLargeText)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
