// Export Category List and Merge Clips as a user meets them, in the real main window on the display
// (scripts/xsession):
//   BM_ExportList/F     the command on a listed category of 100,000 clips until the file is on disk;
//                       F: 0 text, 1 CSV, 2 HTML
//   BM_WriteFloor/F     the floor: a file of the same size written and committed, nothing else
//   BM_MergeToClip      Merge to Clip on 1,000 selected clips until the new clip is stored and shown
//   BM_MergeReadFloor   the floor: the same clips read from the database into a document, nothing
//                       merged or stored
//   BM_MergeBigClips/T  Merge Clips of two clips of 20 MB (too big to edit) until the file is on disk
//                       or the new clip is listed; T: 0 to an RTF file, 1 to a text file, 2 to a new
//                       clip. longest_ping_ms: the longest wait for the window's answer to a ping
//                       (_NET_WM_PING every 20 ms) meanwhile, beside floor_ping_ms, the same idle

#include "BenchClips.h"
#include "BenchWindow.h"
#include "PingWatch.h"
#include "components/ClipListControl.h"
#include "engine/ClipVault.h"
#include "engine/categories/CategoryTree.h"
#include "engine/store/ClipDatabase.h"
#include "engine/views/Command.h"
#include "platform/fake/FakePlatform.h"
#include "richtext/RtfReader.h"
#include "ui/MainActions.h"
#include "ui/SaveFileDialog.h"
#include "ui/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBigClips = 100000;
constexpr int kMergedClips = 1000;
const char* const kExtensions[] = {"txt", "csv", "htm"};

// Two formatted texts of 20 MB in the category.
void addTwentyMegabyteClips(SqliteConnection& sql, qint64 categoryId)
{
    const QByteArray content = BenchClips::richText(20 * 1000 * 1000);
    for (int i = 0; i < 2; ++i) {
        sql.prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type) VALUES (?, ?, ?, "
                                   "'02/03/2026 09:05:07', 'Editor - notes.txt', 'RTF')"))
            .bindInt64(1, categoryId)
            .bindText(2, QStringLiteral("twenty %1").arg(i))
            .bindInt64(3, content.size())
            .step();
        sql.prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"))
            .bindInt64(1, sql.lastInsertRowId())
            .bindBlob(2, content)
            .step();
    }
}

// A data folder with the categories of a new database, Big (N clips of the sizes users keep), Merge
// (1,000 of them) and Twenty (two clips of 20 MB).
struct ExportData
{
    ExportData()
    {
        dataDir = BenchClips::makeDataFolder(
            dir, "(0, 'Big', 'N00000'), (0, 'Merge', 'N00000'), (0, 'Twenty', 'N00000')", [&](SqliteConnection& sql) {
                BenchClips::addClips(sql, 3, kBigClips);
                BenchClips::addClips(sql, 4, kMergedClips, kBigClips + 1);
                addTwentyMegabyteClips(sql, 5);
            });
    }
    QString exportPath(int format) const
    {
        return dir.filePath(QStringLiteral("list.") + QString::fromLatin1(kExtensions[format]));
    }
    QTemporaryDir dir;
    QString dataDir;
};

ExportData* data = nullptr;

// The main window showing one category.
struct Window : BenchWindow
{
    explicit Window(const QString& category)
        : BenchWindow(data->dir.path())
    {
        select(category);
        QApplication::processEvents();
    }
    void trigger(Command command) { window->actions()[command]->trigger(); }
};

void BM_ExportList(benchmark::State& state)
{
    const int format = int(state.range(0));
    Window window(QStringLiteral("Big"));
    const QString path = data->exportPath(format);
    for (auto _ : state) {
        SaveFileDialog::setNextFileName(path);
        window.trigger(Command::ExportCategoryList1);
    }
    state.counters["rows"] = window.list->clipListCount();
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void BM_WriteFloor(benchmark::State& state)
{
    const QString exported = data->exportPath(int(state.range(0)));
    const QByteArray bytes(QFileInfo(exported).size(), 'x');
    const QString path = exported + QStringLiteral(".floor");
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            state.SkipWithError("cannot write the floor's file");
            return;
        }
    }
    state.counters["file_MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

void BM_MergeToClip(benchmark::State& state)
{
    Window window(QStringLiteral("Merge"));
    for (auto _ : state) {
        state.PauseTiming();
        window.trigger(Command::popSelectAll);
        state.ResumeTiming();
        window.trigger(Command::MergetoClip1);
        window.paint();
    }
    state.counters["clips"] = kMergedClips;
}

void BM_MergeReadFloor(benchmark::State& state)
{
    ClipDatabase db(data->dataDir);
    for (auto _ : state) {
        SqliteStatement select = db.FDb().prepare(QStringLiteral(
            "SELECT ITEM FROM BLOBS WHERE ClipID IN (SELECT ROWID FROM CLIPDATA WHERE CatID = 4 LIMIT ?)"));
        select.bindInt64(1, kMergedClips);
        qsizetype characters = 0;
        while (select.step() == StepResult::Row) {
            QTextDocument document;
            RtfReader::read(select.columnBlob(0), document);
            characters += document.toPlainText().size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.counters["clips"] = kMergedClips;
}

// Runs the event loop for the milliseconds.
void spin(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void BM_MergeBigClips(benchmark::State& state)
{
    const int to = int(state.range(0));
    Window window(QStringLiteral("Twenty"));
    const auto id = quint32(window.window->winId());
    const QString path = data->dir.filePath(to == 0 ? QStringLiteral("twenty.rtf") : QStringLiteral("twenty.txt"));
    int longest = 0;
    int floor = 0;
    for (auto _ : state) {
        {
            PingWatch idle(id);
            spin(2000);
            floor = std::max(floor, idle.stop());
        }
        window.trigger(Command::popSelectAll);
        QFile::remove(path);
        const int listed = window.list->clipListCount();
        const auto done = [&] { return to == 2 ? window.list->clipListCount() > listed : QFile::exists(path); };
        QElapsedTimer clock;
        clock.start();
        PingWatch ping(id);
        if (to == 2) {
            window.trigger(Command::MergetoClip1);
        } else {
            SaveFileDialog::setNextFileName(path);
            window.trigger(Command::MergetoFile1);
        }
        while (!done()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        longest = std::max(longest, ping.stop());
    }
    state.counters["longest_ping_ms"] = longest;
    state.counters["floor_ping_ms"] = floor;
    if (to != 2) {
        state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    }
}

} // namespace

// The floors read the sizes the exports left, so each runs after its export.
BENCHMARK(BM_ExportList)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteFloor)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportList)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteFloor)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportList)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteFloor)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MergeToClip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MergeReadFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
// Each merge to a clip adds a clip of 40 MB to those it merges: one.
BENCHMARK(BM_MergeBigClips)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeBigClips)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ExportData exportData;
    data = &exportData;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
