#include "IniRegistry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

IniRegistry::IniRegistry(const QString& configDir)
    : FConfigDir(configDir)
{}

QString IniRegistry::filePath(RegistryHive hive) const
{
    return FConfigDir + (hive == RegistryHive::CurrentUser ? QStringLiteral("/registry-HKCU.ini")
                                                           : QStringLiteral("/registry-HKLM.ini"));
}

RegistryStore IniRegistry::load(RegistryHive hive) const
{
    QFile f(filePath(hive));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return RegistryStore::parse(f.readAll());
}

bool IniRegistry::save(RegistryHive hive, const RegistryStore& store)
{
    if (!QDir().mkpath(FConfigDir)) {
        return false;
    }
    QSaveFile f(filePath(hive));
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    f.write(store.serialize());
    return f.commit();
}

bool IniRegistry::keyExists(RegistryHive hive, const QString& keyPath) const
{
    return load(hive).keyExists(keyPath);
}

bool IniRegistry::createKey(RegistryHive hive, const QString& keyPath)
{
    RegistryStore store = load(hive);
    if (store.keyExists(keyPath)) {
        return true;
    }
    store.createKey(keyPath);
    return save(hive, store);
}

std::optional<QString> IniRegistry::readString(RegistryHive hive, const QString& keyPath, const QString& name) const
{
    return load(hive).read(keyPath, name);
}

bool IniRegistry::writeString(RegistryHive hive, const QString& keyPath, const QString& name, const QString& value)
{
    RegistryStore store = load(hive);
    store.write(keyPath, name, value);
    return save(hive, store);
}

bool IniRegistry::deleteValue(RegistryHive hive, const QString& keyPath, const QString& name)
{
    RegistryStore store = load(hive);
    return store.remove(keyPath, name) && save(hive, store);
}

QStringList IniRegistry::valueNames(RegistryHive hive, const QString& keyPath) const
{
    return load(hive).valueNames(keyPath);
}
