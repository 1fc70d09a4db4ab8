#pragma once
// The SETTINGS table with its cache: every read and write of a setting goes through here, so the
// cached value of a key never differs from its row.

#include "engine/store/AppSettings.h"
#include "engine/store/SettingKey.h"

#include <QString>
#include <utility>
#include <vector>

class ClipDatabase;
class DataProtection;
class Registry;

class SettingsTable
{
public:
    SettingsTable(ClipDatabase& db, Registry& registry, DataProtection& protection);

    // Reads every cached key in order and writes the defaults back where the key table says so.
    // A number that does not parse takes its key's default.
    // holdWriteBacks: the switches always written back wait for writeBack().
    const AppSettings& LoadSettings(bool browserAvailable, bool holdWriteBacks = false);
    void writeBack();
    const AppSettings& values() const { return FValues; }

    QString get(const QString& name);
    QString get(const SettingKey& key);
    // A switch stored as "1" (on) or anything else (off).
    bool isOn(const SettingKey& key);
    // Writes the row and, for a cached key, its field.
    void set(const QString& name, const QString& value);
    void set(const SettingKey& key, const QString& value);
    // A switch, stored as "1" or "0".
    void set(const SettingKey& key, bool on);
    // A decimal setting, or defaultValue when it is missing or not a number.
    int number(const QString& name, int defaultValue);

private:
    std::vector<std::pair<QString, QString>> FHeldWriteBacks;
    void write(const QString& name, const QString& value);

    ClipDatabase& FDb;
    Registry& FRegistry;
    DataProtection& FProtection;
    AppSettings FValues;
};
