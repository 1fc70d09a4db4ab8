#pragma once
// Runs the real program under the test display with its own home folders, and asks X about its windows.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

struct WindowGeometry
{
    int x = -1, y = -1, width = 0, height = 0;
};

class X11TestSession
{
public:
    X11TestSession()
    {
        for (const char* sub : {"config", "data", "runtime"}) {
            QDir(FHome.path()).mkpath(QString::fromLatin1(sub));
        }
        QFile::setPermissions(FHome.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert(QStringLiteral("HOME"), FHome.path());
        FEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral("config")));
        FEnv.insert(QStringLiteral("XDG_DATA_HOME"), FHome.filePath(QStringLiteral("data")));
        FEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), FHome.filePath(QStringLiteral("runtime")));
        FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    static QString program() { return QStringLiteral(SNIPVAULT_BINARY_DIR "/src/app/snipvault"); }
    QString dataDir() const { return FHome.filePath(QStringLiteral("data/Snipvault")); }
    const QProcessEnvironment& environment() const { return FEnv; }

    std::unique_ptr<QProcess> start(const QStringList& arguments = {})
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(FEnv);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program(), arguments);
        p->waitForStarted();
        return p;
    }

    // Runs a command to its end; its standard output, trimmed.
    static QString run(const QString& command, const QStringList& arguments, int timeoutMs = 10000)
    {
        QProcess p;
        p.start(command, arguments);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (condition()) {
                return true;
            }
            QThread::msleep(50);
        }
        return condition();
    }

    static QStringList visibleWindows(const QString& namePattern)
    {
        const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--name"), namePattern});
        return out.isEmpty() ? QStringList() : out.split(u'\n');
    }

    // The names of a process's child processes, as /proc tells them.
    static QStringList childProcessNames(qint64 pid)
    {
        QStringList names;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly)) {
                continue;
            }
            // pid (name) state ppid ...: the name may hold spaces and brackets, the last ')' ends it.
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            const QList<QByteArray> rest = line.mid(close + 2).split(' ');
            if (close > 0 && rest.size() > 1 && rest.at(1).toLongLong() == pid) {
                names << QString::fromUtf8(line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1));
            }
        }
        return names;
    }

    static QString activeWindowName()
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    }

    static WindowGeometry geometryOf(const QString& window)
    {
        WindowGeometry g;
        const QStringList lines =
            run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                .split(u'\n');
        for (const QString& line : lines) {
            const int value = line.section(u'=', 1).toInt();
            if (line.startsWith(QLatin1String("X="))) {
                g.x = value;
            } else if (line.startsWith(QLatin1String("Y="))) {
                g.y = value;
            } else if (line.startsWith(QLatin1String("WIDTH="))) {
                g.width = value;
            } else if (line.startsWith(QLatin1String("HEIGHT="))) {
                g.height = value;
            }
        }
        return g;
    }

private:
    QTemporaryDir FHome;
    QProcessEnvironment FEnv;
};
