// Start-up time of the real program: from process start to the main window mapped on the display,
// on a new database and on one with 100,000 clips. Run under a display: `. scripts/xsession`.

#include "ClipDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

namespace {

// A viewable window titled "Snipvault" larger than the splash, at the top two levels (the window
// manager puts client windows inside its frames).
bool mainWindowMapped(Display* dpy, Window w, int depth)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) {
        return false;
    }
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) {
            continue;
        }
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name) {
            found = std::string(name) == "Snipvault" && a.width > 500;
            XFree(name);
        }
        if (!found && depth > 0) {
            found = mainWindowMapped(dpy, children[i], depth - 1);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

// Windows come and go while we look; a vanished one is no error.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

struct Home
{
    explicit Home(int clips)
    {
        for (const char* sub : {"config", "data/Snipvault", "runtime"}) {
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        }
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ClipDatabase db(dir.filePath(QStringLiteral("data/Snipvault")));
        db.createSchema();
        if (clips > 0) {
            db.FDb().execute(QStringLiteral("BEGIN"));
            SqliteStatement clip = db.FDb().prepare(QStringLiteral(
                "INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, Notes) VALUES (?,?,?,?,?,?,?,?)"));
            SqliteStatement blob = db.FDb().prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"));
            const QByteArray content =
                QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252 some clip text of a usual size\\par}");
            for (int i = 1; i <= clips; ++i) {
                clip.bindInt64(1, 1 + i % 50)
                    .bindText(2, QStringLiteral("Clip number %1").arg(i))
                    .bindInt64(3, content.size())
                    .bindText(4, QStringLiteral("12/15/2026 09:30:00"))
                    .bindText(5, QStringLiteral("Editor - notes.txt"))
                    .bindText(6, QStringLiteral("RTF"))
                    .bindText(7, QString())
                    .bindText(8, QString())
                    .step();
                clip.reset();
                blob.bindInt64(1, i).bindBlob(2, content).step();
                blob.reset();
            }
            db.FDb().execute(QStringLiteral("COMMIT"));
        }
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    }
    QTemporaryDir dir;
    QProcessEnvironment env;
};

void BM_StartToMainWindow(benchmark::State& state)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        state.SkipWithError("no display");
        return;
    }
    XSetErrorHandler(ignoreXError);
    Home home(int(state.range(0)));
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(home.env);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(SNIPVAULT_PROGRAM), {});
        bool shown = false;
        while (!shown && clock.elapsed() < 20000) {
            shown = mainWindowMapped(dpy, DefaultRootWindow(dpy), 1);
            if (!shown) {
                usleep(1000);
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        program.terminate();
        program.waitForFinished(5000);
        if (!shown) {
            state.SkipWithError("the main window never showed");
            break;
        }
    }
    XCloseDisplay(dpy);
}

} // namespace

BENCHMARK(BM_StartToMainWindow)->Arg(0)->Arg(100000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
