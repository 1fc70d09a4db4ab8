// AddClip of text clips beside the bare SQLite statements one AddClip commits, and PurgeClips over
// a large database.

#include "FakeViews.h"
#include "engine/Switches.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipDate.h"
#include "engine/store/ClipPurge.h"
#include "engine/store/ClipStore.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const int kClips = qEnvironmentVariableIntValue("CLIPSTORE_CLIPS") > 0 ? qEnvironmentVariableIntValue("CLIPSTORE_CLIPS")
                                                                       : 10000;

const QString kText = QStringLiteral("The quick brown fox jumps over the lazy dog. Copied from a text editor, "
                                     "a line of ordinary length for a clip.");

void BM_AddClip(benchmark::State& state)
{
    QTemporaryDir dir;
    ClipDatabase db(dir.path());
    db.createSchema();
    RichEditBuffer edit;
    ClipPicture image;
    FakeViews views;
    Switches switches;
    ClipStore store(db, edit, image, switches);
    ClipStoreOperations storeOps(store, views.list, views.status, views.prompts);
    edit.SetPlainText(false);
    edit.SetFont(QStringLiteral("Arial"), 10, Qt::black);
    edit.SetText(kText);
    for (auto _ : state) {
        storeOps.AddClip({.Name = kText,
                          .Size = kText.size(),
                          .Window = QStringLiteral("Editor"),
                          .Type = QStringLiteral("Text"),
                          .CatID = 1});
    }
    state.counters["clips/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    bind(stmt);
    check(sqlite3_step(stmt), db);
    sqlite3_finalize(stmt);
}

// The same four committed statements on two connections, with the content made once up front.
void BM_BareStatements(benchmark::State& state)
{
    QTemporaryDir dir;
    {
        ClipDatabase schema(dir.path());
        schema.createSchema();
    }
    RichEditBuffer edit;
    edit.SetPlainText(false);
    edit.SetFont(QStringLiteral("Arial"), 10, Qt::black);
    edit.SetText(kText);
    const QByteArray content = edit.SaveToStream();
    const QString date = ClipDate::format(QDateTime::currentDateTime());
    const QByteArray path = QFile::encodeName(ClipDatabase::databasePath(dir.path()));
    sqlite3* main = nullptr;
    sqlite3* blob = nullptr;
    sqlite3_open_v2(path.constData(), &main, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(path.constData(), &blob, SQLITE_OPEN_READWRITE, nullptr);
    const QString window = QStringLiteral("Editor");
    const QString type = QStringLiteral("Text");
    for (auto _ : state) {
        run(main, "INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES (?, ?, ?, ?, ?, ?, ?)",
            [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, 1);
                sqlite3_bind_text16(s, 2, kText.utf16(), int(kText.size() * 2), SQLITE_STATIC);
                sqlite3_bind_int64(s, 3, kText.size());
                sqlite3_bind_text16(s, 4, date.utf16(), int(date.size() * 2), SQLITE_STATIC);
                sqlite3_bind_text16(s, 5, window.utf16(), int(window.size() * 2), SQLITE_STATIC);
                sqlite3_bind_text16(s, 6, type.utf16(), int(type.size() * 2), SQLITE_STATIC);
                sqlite3_bind_text16(s, 7, u"", 0, SQLITE_STATIC);
            });
        const sqlite3_int64 clipId = sqlite3_last_insert_rowid(main);
        run(blob, "INSERT INTO Blobs (ITEM) VALUES (?)",
            [&](sqlite3_stmt* s) { sqlite3_bind_zeroblob(s, 1, int(content.size())); });
        const sqlite3_int64 blobId = sqlite3_last_insert_rowid(blob);
        sqlite3_blob* handle = nullptr;
        check(sqlite3_blob_open(blob, "main", "Blobs", "ITEM", blobId, 1, &handle), blob);
        check(sqlite3_blob_write(handle, content.constData(), int(content.size()), 0), blob);
        sqlite3_blob_close(handle);
        run(main, "UPDATE BLOBS SET ClipID = ? WHERE ROWID = ?", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, clipId);
            sqlite3_bind_int64(s, 2, blobId);
        });
    }
    sqlite3_close(blob);
    sqlite3_close(main);
    state.counters["clips/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// 100,000 clips in 50 categories: a third purged by age, a third kept to the latest 1,000, a third never.
QString seedPurgeDatabase(const QTemporaryDir& dir)
{
    ClipDatabase db(dir.path());
    db.createSchema();
    SqliteConnection& sql = db.FDb();
    sql.execute(QStringLiteral("BEGIN"));
    for (int c = 0; c < 50; ++c) {
        const QString option = c % 3 == 0   ? QStringLiteral("D00030")
                               : c % 3 == 1 ? QStringLiteral("L01000")
                                            : QStringLiteral("N00000");
        sql.prepare(QStringLiteral("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, ?)"))
            .bindText(1, QStringLiteral("Category %1").arg(c))
            .bindText(2, option)
            .step();
    }
    const QDate today = QDate::currentDate();
    const QByteArray content(200, 'x');
    SqliteStatement clip = sql.prepare(
        QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Type) VALUES (?, 'clip', 200, ?, 'Text')"));
    SqliteStatement blob = sql.prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"));
    for (int i = 0; i < 100000; ++i) {
        const QDateTime when(today.addDays(-(i % 60)), QTime(12, 0, 0));
        clip.bindInt64(1, 1 + i % 50).bindText(2, ClipDate::format(when)).step();
        clip.reset();
        blob.bindInt64(1, sql.lastInsertRowId()).bindBlob(2, content).step();
        blob.reset();
    }
    sql.execute(QStringLiteral("COMMIT"));
    return ClipDatabase::databasePath(dir.path());
}

void BM_PurgeClips(benchmark::State& state)
{
    QTemporaryDir seedDir;
    const QString seed = seedPurgeDatabase(seedDir);
    qint64 removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QFile::copy(seed, ClipDatabase::databasePath(dir.path()));
        {
            ClipDatabase db(dir.path());
            state.ResumeTiming();
            const PurgeCounts counts = PurgeClips(db);
            removed = counts.byAge + counts.byCount;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["removed"] = double(removed);
}

BENCHMARK(BM_AddClip)->Iterations(kClips)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStatements)->Iterations(kClips)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeClips)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
