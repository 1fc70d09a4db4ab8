#pragma once
// The registry: string values under key paths of two hives, with Windows semantics
// (key paths are separated by "\" and compared without regard to ASCII case).

#include <QString>
#include <QStringList>
#include <optional>

enum class RegistryHive
{
    CurrentUser,
    LocalMachine
};

class Registry
{
public:
    virtual ~Registry() = default;

    virtual bool keyExists(RegistryHive hive, const QString& keyPath) const = 0;
    // Creates the key and every missing key above it; false when it cannot be stored.
    virtual bool createKey(RegistryHive hive, const QString& keyPath) = 0;
    // No value when the key or the value is missing.
    virtual std::optional<QString> readString(RegistryHive hive, const QString& keyPath, const QString& name) const = 0;
    // Creates the key when missing.
    virtual bool writeString(RegistryHive hive, const QString& keyPath, const QString& name, const QString& value) = 0;
    virtual bool deleteValue(RegistryHive hive, const QString& keyPath, const QString& name) = 0;
    virtual QStringList valueNames(RegistryHive hive, const QString& keyPath) const = 0;
};
