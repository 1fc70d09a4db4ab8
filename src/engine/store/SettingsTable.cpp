#include "engine/store/SettingsTable.h"

#include "engine/files/DataFolder.h"
#include "engine/store/ClipDatabase.h"
#include "platform/DataProtection.h"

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
    SettingKey key;
    Back back;
    Field field;
    On on = On::IsOne;
};

// The order is the order of reading (and of writing defaults back).
const Key kKeys[] = {
    {SettingKeys::NumClips, Back::Yes, &AppSettings::FNumClips},
    {SettingKeys::NumBaks, Back::Yes, &AppSettings::FNumBaks},
    {SettingKeys::DblClick, Back::Yes, &AppSettings::FDblClick},
    {SettingKeys::CommentSize, Back::Yes, &AppSettings::FCommentSize},
    {SettingKeys::DefSize, Back::Yes, &AppSettings::FDefSize},
    {SettingKeys::SizeClipListFont, Back::Yes, &AppSettings::FSizeClipListFont},
    {SettingKeys::SizeCatFont, Back::Yes, &AppSettings::FSizeCatFont},
    {SettingKeys::StartMin, Back::Yes, &AppSettings::FStartMin},
    {SettingKeys::WinStart, Back::Yes, &AppSettings::FWinStart},
    {SettingKeys::CloseButton, Back::Yes, &AppSettings::FCloseButton},
    {SettingKeys::CommentFont, Back::Yes, &AppSettings::FCommentFont},
    {SettingKeys::DefFont, Back::Yes, &AppSettings::FDefFont},
    {SettingKeys::ClipListFont, Back::Yes, &AppSettings::FClipListFont},
    {SettingKeys::CatFont, Back::Yes, &AppSettings::FCatFont},
    {SettingKeys::WavFile, Back::No, &AppSettings::FWavFile},
    {SettingKeys::PlayWav, Back::No, &AppSettings::FPlayWav},
    {SettingKeys::IgnoreText, Back::No, &AppSettings::FIgnoreText},
    {SettingKeys::TextSize, Back::No, &AppSettings::FTextSize},
    {SettingKeys::IgnoreImage, Back::No, &AppSettings::FIgnoreImage},
    {SettingKeys::ImageSize, Back::No, &AppSettings::FImageSize},
    {SettingKeys::URLLaunch, Back::Yes, &AppSettings::FURLLaunch},
    {SettingKeys::URLColor, Back::Yes, &AppSettings::FURLColor},
    {SettingKeys::Email, Back::No, &AppSettings::FEmail},
    {SettingKeys::SmtpServer, Back::No, &AppSettings::FSmtpServer},
    {SettingKeys::SmtpUser, Back::No, &AppSettings::FSmtpUser},
    {SettingKeys::SmtpPass, Back::No, &AppSettings::FSmtpPass},
    {SettingKeys::WebSite, Back::No, &AppSettings::FWebSite},
    {SettingKeys::Delicious, Back::No, &AppSettings::FBookmarkUser},
    {SettingKeys::AutoExpand, Back::No, &AppSettings::FAutoExpand, On::IsTrue},
    {SettingKeys::StartCount, Back::No, &AppSettings::FStartCount},
    {SettingKeys::GlimoPaste, Back::Always, &AppSettings::FGlimoPaste},
    {SettingKeys::CaptureOff, Back::Always, &AppSettings::FCaptureOff},
    {SettingKeys::WordWrap, Back::No, &AppSettings::FWordWrap, On::EmptyOrOne},
    {SettingKeys::AltIE, Back::No, &AppSettings::FAltIE},
    {SettingKeys::Backup, Back::No, &AppSettings::FBackup},
    {SettingKeys::DisableURLs, Back::No, &AppSettings::FDisableURLs},
    {SettingKeys::PastePicker, Back::No, &AppSettings::FPastePicker},
    {SettingKeys::ShowTrash, Back::No, &AppSettings::FShowTrash},
    {SettingKeys::ImageScale, Back::No, &AppSettings::FImageScale},
    {SettingKeys::IgnoreHDROPS, Back::No, &AppSettings::FIgnoreHDROPS},
    {SettingKeys::LiveSpelling, Back::No, &AppSettings::FLiveSpelling, On::NotZero},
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
        if (name == QLatin1String(key.key.name)) {
            return &key;
        }
    }
    return nullptr;
}

// Puts a stored value into its cache field as loading reads it.
void assign(AppSettings& s, const Key& key, const QString& value)
{
    const QString defaultValue = key.key.defaultText();
    if (auto* field = std::get_if<int AppSettings::*>(&key.field)) {
        s.*(*field) = numberValue(value.isEmpty() ? defaultValue : value, defaultValue);
    } else if (auto* field = std::get_if<QString AppSettings::*>(&key.field)) {
        s.*(*field) = value.isEmpty() ? defaultValue : value;
    } else {
        s.*std::get<bool AppSettings::*>(key.field) = switchValue(key.on, value.isEmpty() ? defaultValue : value);
    }
}

} // namespace

AppSettings::AppSettings()
{
    for (const Key& key : kKeys) {
        assign(*this, key, QString());
    }
    FStartCount += 1; // as a start with no counter stored counts itself
}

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

QString SettingsTable::get(const SettingKey& key)
{
    return get(key.text());
}

bool SettingsTable::isOn(const SettingKey& key)
{
    return get(key) == u"1";
}

void SettingsTable::set(const SettingKey& key, const QString& value)
{
    set(key.text(), value);
}

void SettingsTable::set(const SettingKey& key, bool on)
{
    set(key.text(), on ? QStringLiteral("1") : QStringLiteral("0"));
}

int SettingsTable::number(const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = get(name).toInt(&ok);
    return ok ? value : defaultValue;
}

void SettingsTable::writeBack()
{
    for (const auto& [name, value] : std::exchange(FHeldWriteBacks, {})) {
        write(name, value);
    }
}

const AppSettings& SettingsTable::LoadSettings(bool browserAvailable, bool holdWriteBacks)
{
    FHeldWriteBacks.clear();
    AppSettings s;
    for (const Key& key : kKeys) {
        const QString name = key.key.text();
        const QString defaultValue = key.key.defaultText();
        QString value = FDb.GetSetting(name);
        if (value.isEmpty()) {
            value = defaultValue;
            if (key.back == Back::Yes) {
                write(name, value);
            }
        }
        assign(s, key, value);
        if (key.back == Back::Always) {
            const QString plain =
                s.*std::get<bool AppSettings::*>(key.field) ? QStringLiteral("1") : QStringLiteral("0");
            if (holdWriteBacks) {
                FHeldWriteBacks.emplace_back(name, plain);
            } else {
                write(name, plain);
            }
        }
    }
    s.FStartCount += 1;
    if (!browserAvailable) {
        s.FURLLaunch = 0;
    }
    s.FSmtpPass = Settings::unprotectPassword(FProtection, s.FSmtpPass);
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
