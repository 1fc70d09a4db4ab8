// Start-up time of the real program: from process start to the main window mapped on the display,
// on a new database and on one with 100,000 clips in the category shown at start (rss_MiB: the
// program's resident memory then). Run under a display: `. scripts/xsession`.

#include "BenchClips.h"
#include "ClipDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <string>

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

double statusMiB(qint64 pid, const char* key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
        }
    }
    return 0;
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
            // A database that has run before: its categories exist, and the clips are in the
            // default category, the one shown at start.
            db.FDb().execute(QStringLiteral("BEGIN"));
            BenchClips::addStartCategories(db.FDb());
            BenchClips::addClips(db.FDb(), 2, clips);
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
    double residentMiB = 0;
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
        if (shown) {
            // What the program holds once its window is up and the start is through.
            usleep(500000);
            residentMiB = std::max(residentMiB, statusMiB(program.processId(), "VmRSS:"));
        }
        program.terminate();
        program.waitForFinished(5000);
        if (!shown) {
            state.SkipWithError("the main window never showed");
            break;
        }
    }
    state.counters["rss_MiB"] = residentMiB;
    XCloseDisplay(dpy);
}

} // namespace

BENCHMARK(BM_StartToMainWindow)->Arg(0)->Arg(100000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
