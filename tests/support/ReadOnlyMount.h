#pragma once
// A folder or a single file made read-only for the length of a test, as a read-only medium or a
// write-protected file is, also for root: a bind mount of the path onto itself, remounted read-only.

#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

class ReadOnlyMount
{
public:
    explicit ReadOnlyMount(const QString& path)
        : FPath(path.toLocal8Bit())
    {
        if (geteuid() != 0) {
            FWhyNot = QStringLiteral("a read-only bind mount needs root");
            return;
        }
        if (mount(FPath.constData(), FPath.constData(), nullptr, MS_BIND, nullptr) != 0) {
            FWhyNot = QStringLiteral("cannot bind mount here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        FMounted = true;
        if (mount(nullptr, FPath.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            FWhyNot = QStringLiteral("cannot remount read-only: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    ~ReadOnlyMount()
    {
        if (FMounted) {
            umount2(FPath.constData(), MNT_DETACH);
        }
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool active() const { return FMounted && FWhyNot.isEmpty(); }
    const QString& whyNot() const { return FWhyNot; }

private:
    QByteArray FPath;
    bool FMounted = false;
    QString FWhyNot;
};
