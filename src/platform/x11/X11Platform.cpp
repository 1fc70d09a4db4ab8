#include "X11Platform.h"

#include "IniRegistry.h"
#include "LinuxShell.h"
#include "LocalSingleInstance.h"
#include "SodiumDataProtection.h"

#include <QDir>
#include <QStandardPaths>
#include <unistd.h>

struct X11Platform::Parts
{
    Parts(const QString& programFolder, const QStringList& arguments)
        : registry(configFolder())
        , singleInstance(runtimeFolder())
        , shell(programFolder, arguments)
        , dataProtection(configFolder() + QStringLiteral("/secret.key"))
    {
    }

    IniRegistry registry;
    LocalSingleInstance singleInstance;
    LinuxShell shell;
    SodiumDataProtection dataProtection;
};

X11Platform::X11Platform(const QString& programFolder, const QStringList& arguments)
    : FParts(std::make_unique<Parts>(programFolder, arguments))
    , FPlatform(std::make_unique<Platform>(
          Platform{FParts->registry, FParts->singleInstance, FParts->shell, FParts->dataProtection}))
{
}

X11Platform::~X11Platform() = default;

QString X11Platform::configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Snipvault");
}

QString X11Platform::runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath() + QStringLiteral("/snipvault-") + QString::number(getuid());
    }
    return dir + QStringLiteral("/snipvault");
}
