#include "SettingsTable.h"

#include "ClipDatabase.h"
#include "DataFolder.h"
#include "DataProtection.h"

#include <variant>

namespace {

enum class Back
{
    No,
    Yes,
    Always // written as "1" or "0" every time
};

using Field = std::variant<int AppSettings::*, QString AppSettings::*, bool AppSettings::*>;

// When a switch reads as on.
enum class On
{
    IsOne,
    IsTrue,     // "True"
    EmptyOrOne, // missing means on
    NotZero     // only "0" is off
};

struct Key
{
    const char* name;
    const char* defaultValue;
    Back back;
    Field field;
    On on = On::IsOne;
};

// The order is the order of reading (and of writing defaults back).
const Key kKeys[] = {
    {"NumClips", "10", Back::Yes, &AppSettings::FNumClips},
    {"NumBaks", "3", Back::Yes, &AppSettings::FNumBaks},
    {"DblClick", "1", Back::Yes, &AppSettings::FDblClick},
    {"CommentSize", "10", Back::Yes, &AppSettings::FCommentSize},
    {"DefSize", "10", Back::Yes, &AppSettings::FDefSize},
    {"SizeClipListFont", "8", Back::Yes, &AppSettings::FSizeClipListFont},
    {"SizeCatFont", "8", Back::Yes, &AppSettings::FSizeCatFont},
    {"StartMin", "0", Back::Yes, &AppSettings::FStartMin},
    {"WinStart", "0", Back::Yes, &AppSettings::FWinStart},
    {"CloseButton", "1", Back::Yes, &AppSettings::FCloseButton},
    {"CommentFont", "Arial", Back::Yes, &AppSettings::FCommentFont},
    {"DefFont", "Arial", Back::Yes, &AppSettings::FDefFont},
    {"ClipListFont", "Arial", Back::Yes, &AppSettings::FClipListFont},
    {"CatFont", "Arial", Back::Yes, &AppSettings::FCatFont},
    {"WavFile", "", Back::No, &AppSettings::FWavFile},
    {"PlayWav", "", Back::No, &AppSettings::FPlayWav},
    {"IgnoreText", "", Back::No, &AppSettings::FIgnoreText},
    {"TextSize", "20480", Back::No, &AppSettings::FTextSize},
    {"IgnoreImage", "", Back::No, &AppSettings::FIgnoreImage},
    {"ImageSize", "512000", Back::No, &AppSettings::FImageSize},
    {"URLLaunch", "0", Back::Yes, &AppSettings::FURLLaunch},
    {"URLColor", "16711680", Back::Yes, &AppSettings::FURLColor},
    {"email", "", Back::No, &AppSettings::FEmail},
    {"smtpserver", "", Back::No, &AppSettings::FSmtpServer},
    {"smtpuser", "", Back::No, &AppSettings::FSmtpUser},
    {"smtppass", "", Back::No, &AppSettings::FSmtpPass},
    {"WebSite", "https://snipvault.example/", Back::No, &AppSettings::FWebSite},
    {"delicious", "", Back::No, &AppSettings::FBookmarkUser},
    {"AutoExpand", "", Back::No, &AppSettings::FAutoExpand, On::IsTrue},
    {"&H001E", "0", Back::No, &AppSettings::FStartCount},
    {"GlimoPaste", "0", Back::Always, &AppSettings::FGlimoPaste},
    {"CaptureOff", "0", Back::Always, &AppSettings::FCaptureOff},
    {"WordWrap", "", Back::No, &AppSettings::FWordWrap, On::EmptyOrOne},
    {"AltIE", "", Back::No, &AppSettings::FAltIE},
    {"Backup", "", Back::No, &AppSettings::FBackup},
    {"DisableURLs", "", Back::No, &AppSettings::FDisableURLs},
    {"PastePicker", "", Back::No, &AppSettings::FPastePicker},
    {"ShowTrash", "", Back::No, &AppSettings::FShowTrash},
    {"ImageScale", "0", Back::No, &AppSettings::FImageScale},
    {"IgnoreHDROPS", "0", Back::No, &AppSettings::FIgnoreHDROPS},
    {"livespelling", "", Back::No, &AppSettings::FLiveSpelling, On::NotZero},
};

bool switchValue(On on, const QString& value)
{
    switch (on) {
    case On::IsTrue:
        return value == u"True";
    case On::EmptyOrOne:
        return value.isEmpty() || value == u"1";
    case On::NotZero:
        return value != u"0";
    case On::IsOne:
        break;
    }
    return value == u"1";
}

int numberValue(const QString& value, const QString& defaultValue)
{
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    return ok ? n : defaultValue.toInt();
}

const Key* findKey(const QString& name)
{
    for (const Key& key : kKeys) {
        if (name == QLatin1String(key.name)) {
            return &key;
        }
    }
    return nullptr;
}

// Puts a stored value into its cache field as loading reads it.
void assign(AppSettings& s, const Key& key, const QString& value)
{
    const QString defaultValue = QString::fromLatin1(key.defaultValue);
    if (auto* field = std::get_if<int AppSettings::*>(&key.field)) {
        s.*(*field) = numberValue(value.isEmpty() ? defaultValue : value, defaultValue);
    } else if (auto* field = std::get_if<QString AppSettings::*>(&key.field)) {
        s.*(*field) = value.isEmpty() ? defaultValue : value;
    } else {
        s.*std::get<bool AppSettings::*>(key.field) = switchValue(key.on, value.isEmpty() ? defaultValue : value);
    }
}

} // namespace

SettingsTable::SettingsTable(ClipDatabase& db, Registry& registry, DataProtection& protection)
    : FDb(db)
    , FRegistry(registry)
    , FProtection(protection)
{}

QString SettingsTable::get(const QString& name)
{
    return FDb.GetSetting(name);
}

void SettingsTable::write(const QString& name, const QString& value)
{
    // A database that cannot be written keeps the session's values in the cache only.
    if (!FDb.readOnly()) {
        FDb.SetSetting(name, value);
    }
}

void SettingsTable::set(const QString& name, const QString& value)
{
    write(name, value);
    if (const Key* key = findKey(name);
        key && key->field != Field(&AppSettings::FSmtpPass) && key->field != Field(&AppSettings::FStartCount)) {
        assign(FValues, *key, value);
    }
}

int SettingsTable::number(const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = get(name).toInt(&ok);
    return ok ? value : defaultValue;
}

const AppSettings& SettingsTable::LoadSettings(bool browserAvailable)
{
    AppSettings s;
    for (const Key& key : kKeys) {
        const QString name = QString::fromLatin1(key.name);
        const QString defaultValue = QString::fromLatin1(key.defaultValue);
        QString value = FDb.GetSetting(name);
        if (value.isEmpty()) {
            value = defaultValue;
            if (key.back == Back::Yes) {
                write(name, value);
            }
        }
        assign(s, key, value);
        if (key.back == Back::Always) {
            write(name, s.*std::get<bool AppSettings::*>(key.field) ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    s.FStartCount += 1;
    if (!browserAvailable) {
        s.FURLLaunch = 0;
    }
    s.FSmtpPass = Settings::unprotectPassword(FProtection, s.FSmtpPass);
    s.FIgnoreHDROPS = s.FIgnoreHDROPS == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    if (s.FImageScale != 1 && s.FImageScale != 2) {
        s.FImageScale = 0;
    }
    s.FSplashScreen4 = DataFolder::ReadRegistrySetting(FRegistry, QStringLiteral("SplashScreen4"));
    FValues = s;
    return FValues;
}

namespace Settings {
std::optional<QString> protectPassword(DataProtection& protection, const QString& clear, QString* error)
{
    if (clear.isEmpty()) {
        return QString();
    }
    const auto sealed = protection.protect(clear.toUtf8(), error);
    if (!sealed) {
        return std::nullopt;
    }
    return QString::fromLatin1(sealed->toBase64());
}

QString unprotectPassword(DataProtection& protection, const QString& stored)
{
    if (stored.isEmpty()) {
        return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || stored.toLatin1() != stored.toUtf8() || !protection.isProtectedForm(*decoded)) {
        return stored; // written in clear by an earlier version
    }
    const auto clear = protection.unprotect(*decoded);
    return clear ? QString::fromUtf8(*clear) : QString();
}

} // namespace Settings
