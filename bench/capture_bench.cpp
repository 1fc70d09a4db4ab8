// Capture latency of the real program: from another program's copy (xclip) to the committed clip row,
// beside the floor of the same run (reading the clipboard over X plus one committed SQLite insert),
// the time each copy costs the program's window thread, and bursts of copies 20 ms apart with the count
// captured: one program copying every 20 ms, a new xclip every 20 ms, one program copying as fast as it
// can, and a burst while another program reads the database in a loop; and a spreadsheet's 8,000 rows
// copied whole, with the longest the window leaves a ping unanswered meanwhile beside the same while
// nothing is copied. All of it with 2,500, 10,000 and 100,000 clips in the default category. Run under
// a display: `. scripts/xsession`.
//
// A commit is seen as the deletion of the database's rollback journal (inotify), so the bench never
// holds a lock on the file the program writes.
//
// The floor is a plain capture done by the bench between the program's copies: xclip copies to PRIMARY,
// which the program does not capture, and the bench, from the owner change it sees, asks TARGETS and
// the text at once, as the least a capture must ask, and commits one insert. Qt's own clipboard read
// is no floor: it asks one after the other and waits in steps of its own.
//
// Diodon's database (Zeitgeist's, in WAL mode with synchronous=NORMAL) is not synced at a commit: its
// first write is the commit's writing of the log, all there is. The program's rollback journal is synced
// before the commit ends, so beside Diodon stands the program's own first write of the clip too (the
// journal's), and the commit with its syncs.

#include "BenchClips.h"
#include "SpreadsheetCopy.h"
#include "WindowPing.h"
#include "X11TestSession.h"
#include "engine/store/ClipDatabase.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int kCopies = 200;
constexpr int kBurstGapMs = 20;

// Loops read transactions on the database for argv[2] seconds, then reports what it did.
const char* const kReaderScript = R"(
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], timeout=5, isolation_level=None)
end = time.monotonic() + float(sys.argv[2])
done = refused = 0
longest = 0.0
print("reading", flush=True)
while time.monotonic() < end:
    start = time.monotonic()
    try:
        db.execute("BEGIN")
        db.execute("SELECT COUNT(*), MAX(ROWID) FROM CLIPDATA").fetchall()
        db.execute("SELECT ClipID, ITEM FROM BLOBS ORDER BY ROWID DESC LIMIT 50").fetchall()
        db.execute("COMMIT")
        done += 1
    except sqlite3.OperationalError:
        refused += 1
        if db.in_transaction:
            db.execute("ROLLBACK")
    longest = max(longest, time.monotonic() - start)
    time.sleep(0.002)
print(f"{done} read transactions, {refused} refused, longest {longest * 1000:.1f} ms")
)";

// Reports every commit of the program's database.
class CommitWatch : public QObject
{
public:
    // A commit of the program's database removes its rollback journal; a peer's database in WAL mode
    // is written to its log instead.
    explicit CommitWatch(const QString& dataDir,
                         const char* fileName = "snipvault.db3-journal",
                         quint32 event = IN_DELETE)
        : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , FFileName(fileName)
    {
        inotify_add_watch(FFd, dataDir.toLocal8Bit().constData(), event);
        FNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Read);
        connect(FNotifier.get(), &QSocketNotifier::activated, this, &CommitWatch::drain);
    }
    ~CommitWatch() override
    {
        FNotifier.reset();
        close(FFd);
    }

    std::function<void()> onCommit;
    qint64 commits = 0;

private:
    void drain()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = read(FFd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && qstrcmp(event->name, FFileName) == 0) {
                    ++commits;
                    if (onCommit) {
                        onCommit();
                    }
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

    int FFd;
    const char* FFileName;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

// A selection's text read as a capture must at least: TARGETS and the text asked together, both
// answers waited for once and both properties read with one more wait for the server.
class PlainSelectionRead
{
public:
    explicit PlainSelectionRead(const char* selection)
        : FC(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(FC)) {
            return;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(FC)).data->root;
        FWindow = xcb_generate_id(FC);
        xcb_create_window(FC, XCB_COPY_FROM_PARENT, FWindow, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const char* names[] = {selection, "TARGETS", "UTF8_STRING", "BENCH_TARGETS", "BENCH_TEXT"};
        xcb_intern_atom_cookie_t cookies[5];
        for (int i = 0; i < 5; ++i) {
            cookies[i] = xcb_intern_atom(FC, 0, quint16(qstrlen(names[i])), names[i]);
        }
        for (int i = 0; i < 5; ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(FC, cookies[i], nullptr);
            FAtoms[i] = reply ? reply->atom : XCB_NONE;
            free(reply);
        }
    }
    ~PlainSelectionRead() { xcb_disconnect(FC); }

    // The text; empty when the owner gave none within a second.
    QByteArray read()
    {
        enum
        {
            Selection,
            Targets,
            Utf8,
            TargetsProperty,
            TextProperty
        };
        if (xcb_connection_has_error(FC)) {
            return {};
        }
        xcb_convert_selection(FC, FWindow, FAtoms[Selection], FAtoms[Targets], FAtoms[TargetsProperty],
                              XCB_CURRENT_TIME);
        xcb_convert_selection(FC, FWindow, FAtoms[Selection], FAtoms[Utf8], FAtoms[TextProperty], XCB_CURRENT_TIME);
        xcb_flush(FC);
        int answers = 0;
        QElapsedTimer clock;
        clock.start();
        while (answers < 2 && clock.elapsed() < 1000) {
            xcb_generic_event_t* event = xcb_poll_for_event(FC);
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(FC), POLLIN, 0};
                poll(&fd, 1, 100);
                continue;
            }
            if ((event->response_type & ~0x80) == XCB_SELECTION_NOTIFY &&
                reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == FWindow) {
                ++answers;
            }
            free(event);
        }
        if (answers < 2) {
            return {};
        }
        const auto targets = xcb_get_property(FC, 1, FWindow, FAtoms[TargetsProperty], XCB_ATOM_ANY, 0, 16384);
        const auto text = xcb_get_property(FC, 1, FWindow, FAtoms[TextProperty], XCB_ATOM_ANY, 0, 16384);
        free(xcb_get_property_reply(FC, targets, nullptr));
        xcb_get_property_reply_t* reply = xcb_get_property_reply(FC, text, nullptr);
        QByteArray bytes;
        if (reply) {
            bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            free(reply);
        }
        return bytes;
    }

private:
    xcb_connection_t* FC;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FAtoms[5] = {};
};

// Runs the event loop until the condition holds or the time is up.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return condition();
}

// Events keep coming until the program is done with the pass (content and notes follow the row).
void spinUntilQuiet(CommitWatch& watch, int quietMs)
{
    qint64 seen = -1;
    QElapsedTimer still;
    while (seen != watch.commits) {
        seen = watch.commits;
        still.start();
        spinUntil([&] { return watch.commits != seen || still.elapsed() >= quietMs; }, quietMs + 50);
    }
}

std::unique_ptr<QProcess> startXclip(const QByteArray& text, const QString& selection = QStringLiteral("clipboard"))
{
    auto p = std::make_unique<QProcess>();
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), selection,
                                       QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
    p->waitForStarted();
    p->write(text);
    p->waitForBytesWritten();
    p->closeWriteChannel();
    return p;
}

void finish(std::vector<std::unique_ptr<QProcess>>& owners)
{
    for (auto& p : owners) {
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(0)) {
            p->kill();
        }
        p->waitForFinished();
    }
    owners.clear();
}

struct Stats
{
    double median, p10, p90, min, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[size_t(q * double(v.size() - 1) + 0.5)]; };
    return {at(0.5), at(0.1), at(0.9), v.front(), v.back()};
}

void print(const char* what, const Stats& s)
{
    std::printf("%-34s median %7.2f ms   p10 %7.2f   p90 %7.2f   min %7.2f   max %7.2f\n", what, s.median, s.p10, s.p90,
                s.min, s.max);
}

// CPU time the thread has had so far, in nanoseconds (the scheduler's own count).
qint64 threadRunNs(qint64 pid, qint64 tid)
{
    QFile file(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(tid));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return file.readAll().split(' ').value(0).toLongLong();
}

qint64 countClips(const QString& dataDir, const QString& prefix)
{
    ClipDatabase db(dataDir);
    SqliteStatement q = db.FDb().prepare(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE Name LIKE ?"));
    q.bindText(1, prefix + u'%');
    return q.step() == StepResult::Row ? q.columnInt64(0) : 0;
}

// Diodon beside it, in the same run: another program's copy to Diodon's first write of its database
// (Zeitgeist's, in WAL mode). Skipped when Diodon is not installed.
void measureDiodon(int copies)
{
    const QString diodon = QStandardPaths::findExecutable(QStringLiteral("diodon"));
    if (diodon.isEmpty()) {
        std::printf("\nDiodon is not installed: no figures beside it\n");
        return;
    }
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/zeitgeist"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess peer;
    peer.setProcessEnvironment(env);
    peer.setStandardOutputFile(QProcess::nullDevice());
    peer.setStandardErrorFile(QProcess::nullDevice());
    peer.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), diodon});
    const QString wal = data + QStringLiteral("/zeitgeist/activity.sqlite-wal");
    spinUntil([&] { return QFile::exists(wal); }, 15000);
    spinUntil([] { return false; }, 2000);
    CommitWatch watch(data + QStringLiteral("/zeitgeist"), "activity.sqlite-wal", IN_MODIFY);

    QElapsedTimer clock;
    clock.start();
    qint64 ownerChangedNs = -1;
    qint64 committedNs = -1;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMetaObject::Connection seen =
        QObject::connect(clipboard, &QClipboard::changed, clipboard, [&](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && ownerChangedNs < 0) {
                ownerChangedNs = clock.nsecsElapsed();
            }
        });
    watch.onCommit = [&] {
        if (committedNs < 0 && ownerChangedNs >= 0) {
            committedNs = clock.nsecsElapsed();
        }
    };
    std::vector<double> latency;
    std::vector<std::unique_ptr<QProcess>> owners;
    int lost = 0;
    for (int i = 0; i < copies; ++i) {
        ownerChangedNs = committedNs = -1;
        owners.push_back(startXclip(QStringLiteral("Diodon copy %1").arg(i).toUtf8()));
        if (!spinUntil([&] { return ownerChangedNs >= 0 && committedNs >= 0; }, 5000)) {
            ++lost;
        } else {
            latency.push_back(double(committedNs - ownerChangedNs) / 1e6);
        }
        spinUntilQuiet(watch, 50);
        std::unique_ptr<QProcess> newest = std::move(owners.back());
        owners.pop_back();
        finish(owners);
        owners.push_back(std::move(newest));
    }
    QObject::disconnect(seen);
    std::printf("\nDiodon beside it, %d copies (%d not seen within 5 s)\n", copies, lost);
    if (!latency.empty()) {
        print("Diodon: owner change -> written", stats(latency));
    }
    finish(owners);
    peer.terminate();
    if (!peer.waitForFinished(5000)) {
        peer.kill();
        peer.waitForFinished();
    }
}

void measure(int clipsBefore)
{
    std::printf("\n=== %d clips in the default category ===\n", clipsBefore);
    X11TestSession session;
    {
        QDir().mkpath(session.dataDir());
        ClipDatabase db(session.dataDir());
        db.createSchema();
        SqliteTransaction transaction(db.FDb());
        BenchClips::addStartCategories(db.FDb());
        BenchClips::addClips(db.FDb(), 2, clipsBefore);
        // A category the window does not show, and a rule that files a copy there: the copy is then
        // captured without being shown.
        db.FDb().execute(QStringLiteral(
            "INSERT INTO CATEGORIES VALUES (0, 'Sheets', 'N00000');"
            "INSERT INTO RULES (Name, Field1, Op1, Val1, Field2, Op2, Val2, Logic, FolderName, Prompt, PasteWin, "
            "RepSrc, RepNew) VALUES ('Sheets', '0', '0', 'Filed 1', '-', '-', '', '0', '3', '0', '', '', '');"
            "INSERT INTO SETTINGS VALUES ('RuleSeq', 'Sheets' || char(13) || char(10));"));
        // Contents of the size users keep (about 2 KB of rich text), so the file is as large as theirs.
        db.FDb().prepare(QStringLiteral("UPDATE BLOBS SET ITEM = ?")).bindBlob(1, BenchClips::richText(2048)).step();
        db.FDb().execute(QStringLiteral("UPDATE CLIPDATA SET Size = 2048"));
        transaction.commit();
    }
    auto program = session.start();
    if (!X11TestSession::waitFor(
            [] { return !X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).isEmpty(); })) {
        std::fprintf(stderr, "the program did not show its window\n");
        return;
    }
    const qint64 pid = program->processId();
    const auto windowThreadMs = [pid] { return double(threadRunNs(pid, pid)) / 1e6; };
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("other")});
    X11TestSession::waitFor([] { return !X11TestSession::visibleWindows(QStringLiteral("^xmessage$")).isEmpty(); });
    X11TestSession::run(QStringLiteral("xdotool"),
                        {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                         X11TestSession::visibleWindows(QStringLiteral("^xmessage$")).value(0)});

    CommitWatch watch(session.dataDir());
    spinUntilQuiet(watch, 500);

    QElapsedTimer clock;
    clock.start();
    qint64 ownerChangedNs = -1;
    qint64 primaryChangedNs = -1;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QObject scope; // the connection ends with this run
    QObject::connect(clipboard, &QClipboard::changed, &scope, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) {
            ownerChangedNs = clock.nsecsElapsed();
        } else if (mode == QClipboard::Selection) {
            primaryChangedNs = clock.nsecsElapsed();
        }
    });
    qint64 committedNs = -1;
    watch.onCommit = [&] {
        if (committedNs < 0 && ownerChangedNs >= 0) {
            committedNs = clock.nsecsElapsed();
        }
    };
    // The clip's first write to the disk: the journal's first, before any sync.
    qint64 firstWriteNs = -1;
    auto firstWrite = std::make_unique<CommitWatch>(session.dataDir(), "snipvault.db3-journal", IN_MODIFY);
    firstWrite->onCommit = [&] {
        if (firstWriteNs < 0 && ownerChangedNs >= 0) {
            firstWriteNs = clock.nsecsElapsed();
        }
    };

    // The floor's insert goes to a database of its own beside the program's.
    QTemporaryDir scratchDir;
    ClipDatabase scratch(scratchDir.path());
    scratch.createSchema();
    SqliteStatement insert = scratch.FDb().prepare(
        QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES (?,?,?,?,?,?,?)"));

    PlainSelectionRead plainRead("PRIMARY");
    const qint64 commitsBefore = watch.commits;
    const double threadBefore = windowThreadMs();
    std::vector<double> latency, toFirstWrite, fromStart, readMs, insertMs, floorMs;
    std::vector<std::unique_ptr<QProcess>> owners, primaryOwners;
    int lostFloor = 0;
    int lostSingle = 0;
    for (int i = 0; i < kCopies; ++i) {
        ownerChangedNs = committedNs = firstWriteNs = -1;
        const qint64 startNs = clock.nsecsElapsed();
        owners.push_back(startXclip(QStringLiteral("Latency copy %1").arg(i).toUtf8()));
        if (!spinUntil([&] { return ownerChangedNs >= 0 && committedNs >= 0; }, 5000)) {
            ++lostSingle;
            continue;
        }
        latency.push_back(double(committedNs - ownerChangedNs) / 1e6);
        if (firstWriteNs >= 0) {
            toFirstWrite.push_back(double(firstWriteNs - ownerChangedNs) / 1e6);
        }
        fromStart.push_back(double(committedNs - startNs) / 1e6);
        spinUntilQuiet(watch, 50);
        // The ones before the newest ended when they lost the clipboard.
        std::unique_ptr<QProcess> newest = std::move(owners.back());
        owners.pop_back();
        finish(owners);
        owners.push_back(std::move(newest));

        // The floor's copy, read the moment its owner change is seen.
        primaryChangedNs = -1;
        primaryOwners.push_back(startXclip(QStringLiteral("Floor copy %1").arg(i).toUtf8(), QStringLiteral("primary")));
        if (!spinUntil([&] { return primaryChangedNs >= 0; }, 5000)) {
            ++lostFloor;
            continue;
        }
        const bool read = !plainRead.read().isEmpty();
        const qint64 readNs = clock.nsecsElapsed();
        insert.bindInt64(1, 1)
            .bindText(2, QStringLiteral("Latency copy %1").arg(i))
            .bindInt64(3, 176)
            .bindText(4, QStringLiteral("12/15/2026 09:30:00"))
            .bindText(5, QStringLiteral("xmessage"))
            .bindText(6, QStringLiteral("Text"))
            .bindText(7, QString())
            .step();
        insert.reset();
        const qint64 insertedNs = clock.nsecsElapsed();
        if (read) {
            readMs.push_back(double(readNs - primaryChangedNs) / 1e6);
            insertMs.push_back(double(insertedNs - readNs) / 1e6);
            floorMs.push_back(double(insertedNs - primaryChangedNs) / 1e6);
        } else {
            ++lostFloor;
        }
        std::unique_ptr<QProcess> newestFloor = std::move(primaryOwners.back());
        primaryOwners.pop_back();
        finish(primaryOwners);
        primaryOwners.push_back(std::move(newestFloor));
        spinUntil([] { return false; }, 20);
    }
    finish(primaryOwners);
    // The newest xclip still holds the clipboard; the burst's first copy takes it over.
    std::vector<std::unique_ptr<QProcess>> held = std::move(owners);
    firstWrite.reset();

    std::printf("capture latency over %d copies (%d not seen within 5 s)\n", kCopies, lostSingle);
    if (!latency.empty() && !floorMs.empty()) {
        const Stats l = stats(latency);
        const Stats f = stats(floorMs);
        print("owner change -> committed row", l);
        if (!toFirstWrite.empty()) {
            print("owner change -> first write (journal)", stats(toFirstWrite));
        }
        print("xclip start -> committed row", stats(fromStart));
        std::printf("floor: a plain capture of %d copies to PRIMARY (%d not read)\n", kCopies, lostFloor);
        print("floor: owner change -> text read", stats(readMs));
        print("floor: one committed insert", stats(insertMs));
        print("floor: owner change -> committed", f);
        std::printf("ratio of medians (latency / floor)  %.2f   (aim: at most 1.5)\n", l.median / f.median);
    }
    std::printf("window thread per copy (CPU, whole pass: read, store, list, viewer)  %.2f ms\n",
                (windowThreadMs() - threadBefore) / kCopies);
    std::printf("stored: %lld of %d, %.1f database commits per clip\n",
                qlonglong(countClips(session.dataDir(), QStringLiteral("Latency copy "))), kCopies,
                double(watch.commits - commitsBefore) / kCopies);

    // A spreadsheet's range copied whole: the longest wait for a ping's answer from the copy until
    // its row is committed and for 3 s after, beside the same span with nothing copied; once filed by a
    // rule into a category the window does not show (the capture alone), once into the one shown (the
    // list and the viewer show it too).
    const auto sheetCopy = [&](const QByteArray& label, const char* what) {
        const SpreadsheetCopy sheet(8000, 4, label);
        QTemporaryDir files;
        QStringList arguments;
        const QList<QPair<QString, QByteArray>> offer = {{QStringLiteral("text/rtf"), sheet.rtf},
                                                         {QStringLiteral("text/plain;charset=utf-8"), sheet.text},
                                                         {QStringLiteral("text/html"), sheet.html}};
        for (const auto& [type, bytes] : offer) {
            QFile file(files.filePath(type.section(u'/', 1).section(u';', 0, 0)));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            arguments << type << u'@' + file.fileName();
        }
        WindowPing ping;
        const quint32 mainWindow = X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).value(0).toUInt();
        const auto longestPing = [&](const std::function<bool()>& done, int timeoutMs) {
            int longest = 0;
            QElapsedTimer span;
            span.start();
            while (!done() && span.elapsed() < timeoutMs) {
                longest = std::max(longest, ping.ping(mainWindow, 10000).value_or(10000));
                spinUntil([] { return false; }, 20);
            }
            return longest;
        };
        QElapsedTimer idleSpan;
        idleSpan.start();
        const int floor = longestPing([&] { return idleSpan.elapsed() >= 3000; }, 3000);
        ownerChangedNs = committedNs = -1;
        const double threadBefore = windowThreadMs();
        QProcess sheetOwner;
        sheetOwner.start(QStringLiteral(MULTITYPE_OWNER), arguments);
        sheetOwner.waitForReadyRead(10000);
        int longest = longestPing([&] { return committedNs >= 0; }, 60000);
        const double toRowMs =
            committedNs >= 0 && ownerChangedNs >= 0 ? double(committedNs - ownerChangedNs) / 1e6 : -1;
        QElapsedTimer after;
        after.start();
        longest = std::max(longest, longestPing([&] { return after.elapsed() >= 3000; }, 3000));
        spinUntilQuiet(watch, 500);
        std::printf("8,000-row spreadsheet copy %s (RTF %lld KB, text %lld KB, HTML %lld KB): owner change -> "
                    "committed row %.0f ms, window thread %.0f ms\n",
                    what, qlonglong(sheet.rtf.size() / 1024), qlonglong(sheet.text.size() / 1024),
                    qlonglong(sheet.html.size() / 1024), toRowMs, windowThreadMs() - threadBefore);
        std::printf("  longest wait for a ping's answer  %d ms   (floor, nothing copied: %d ms; aim: under 100)\n",
                    longest, floor);
        sheetOwner.kill();
        sheetOwner.waitForFinished();
    };
    sheetCopy("Filed", "into a category not shown");
    sheetCopy("Item", "into the category shown");

    // Bursts: a new owner every 20 ms, whatever the program is doing; the second one while another
    // program reads the database in a loop of read transactions.
    watch.onCommit = nullptr;
    auto burst = [&](const QString& prefix) {
        std::vector<qint64> ownerChanges;
        const QMetaObject::Connection seen =
            QObject::connect(clipboard, &QClipboard::changed, clipboard, [&](QClipboard::Mode mode) {
                if (mode == QClipboard::Clipboard) {
                    ownerChanges.push_back(clock.nsecsElapsed());
                }
            });
        QElapsedTimer span;
        span.start();
        for (int i = 0; i < kCopies; ++i) {
            const qint64 due = qint64(i) * kBurstGapMs;
            spinUntil([&] { return span.elapsed() >= due; }, kBurstGapMs + 5);
            owners.push_back(startXclip((prefix + QString::number(i)).toUtf8()));
        }
        const double spanMs = double(span.nsecsElapsed()) / 1e6;
        spinUntilQuiet(watch, 2000);
        QObject::disconnect(seen);
        // Which copies went missing, and how soon the next owner came after each of them.
        std::vector<bool> stored(kCopies, false);
        {
            ClipDatabase db(session.dataDir());
            SqliteStatement q = db.FDb().prepare(QStringLiteral("SELECT Name FROM CLIPDATA WHERE Name LIKE ?"));
            q.bindText(1, prefix + u'%');
            while (q.step() == StepResult::Row) {
                const int n = q.columnText(0).mid(prefix.size()).toInt();
                if (n >= 0 && n < kCopies) {
                    stored[size_t(n)] = true;
                }
            }
        }
        int captured = 0;
        QString lost;
        for (int i = 0; i < kCopies; ++i) {
            if (stored[size_t(i)]) {
                ++captured;
            } else if (size_t(i + 1) < ownerChanges.size()) {
                lost += QStringLiteral(" %1 (%2)")
                            .arg(i)
                            .arg(double(ownerChanges[size_t(i + 1)] - ownerChanges[size_t(i)]) / 1e6, 0, 'f', 1);
            } else {
                lost += QStringLiteral(" %1").arg(i);
            }
        }
        std::printf("burst of %d copies %d ms apart (%.0f ms in all): %d captured, %d lost\n", kCopies, kBurstGapMs,
                    spanMs, captured, kCopies - captured);
        if (!lost.isEmpty()) {
            std::printf("  lost copies (ms to the next owner):%s\n", qPrintable(lost));
        }
    };
    burst(QStringLiteral("Burst copy "));

    // One program that copies every 20 ms, and then as fast as it can, as a script or a password
    // manager does.
    auto ownerBurst = [&](const QString& prefix, int gapMs, const char* what) {
        QProcess copier;
        const double before = windowThreadMs();
        QElapsedTimer span;
        span.start();
        copier.start(QStringLiteral(CLIPBOARD_OWNER),
                     {QStringLiteral("burst"), QString::number(kCopies), QString::number(gapMs), prefix});
        spinUntil([&] { return copier.readAllStandardOutput().contains("done") || span.elapsed() > 60000; }, 60000);
        const double spanMs = double(span.nsecsElapsed()) / 1e6;
        spinUntilQuiet(watch, 2000);
        std::printf("%s: %lld of %d captured (%.0f ms in all), window thread %.2f ms a copy\n", what,
                    qlonglong(countClips(session.dataDir(), prefix)), kCopies, spanMs,
                    (windowThreadMs() - before) / kCopies);
        copier.kill();
        copier.waitForFinished();
    };
    ownerBurst(QStringLiteral("Owner burst copy "), kBurstGapMs, "one program, a copy every 20 ms");
    ownerBurst(QStringLiteral("Tight loop copy "), 0, "one program, copies back to back (tight loop)");

    // The reader: /usr/bin/python3's sqlite3 module, as a script or an indexer would read the file.
    const double readSeconds = kCopies * kBurstGapMs / 1000.0 + 2.5;
    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kReaderScript),
                  ClipDatabase::databasePath(session.dataDir()), QString::number(readSeconds)});
    if (!reader.waitForStarted() || !reader.waitForReadyRead(5000)) {
        std::fprintf(stderr, "the reader did not start\n");
    }
    std::printf("reader: %s\n", reader.readAll().trimmed().constData());
    burst(QStringLiteral("Read burst copy "));
    reader.waitForFinished(int(readSeconds * 1000) + 10000);
    std::printf("reader: %s\n", reader.readAll().trimmed().constData());

    finish(held);
    finish(owners);
    other.kill();
    other.waitForFinished();
    program->terminate();
    if (!program->waitForFinished(10000)) {
        program->kill();
        program->waitForFinished();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Sizes from the command line, else the three a user meets.
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    }
    if (sizes.isEmpty()) {
        sizes = {2500, 10000, 100000};
    }
    for (const int size : sizes) {
        measure(size);
    }
    measureDiodon(kCopies);
    return 0;
}
