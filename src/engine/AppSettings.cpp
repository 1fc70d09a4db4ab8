#include "AppSettings.h"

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

} // namespace

namespace Settings {

AppSettings LoadSettings(
    ClipDatabase& db, Registry& registry, DataProtection& protection, bool browserAvailable, SettingsView& view)
{
    AppSettings s;
    for (const Key& key : kKeys) {
        const QString name = QString::fromLatin1(key.name);
        const QString defaultValue = QString::fromLatin1(key.defaultValue);
        QString value = db.GetSetting(name);
        if (value.isEmpty()) {
            value = defaultValue;
            if (key.back == Back::Yes) {
                db.SetSetting(name, value);
            }
        }
        if (auto* field = std::get_if<int AppSettings::*>(&key.field)) {
            s.*(*field) = numberValue(value, defaultValue);
        } else if (auto* field = std::get_if<QString AppSettings::*>(&key.field)) {
            s.*(*field) = value;
        } else {
            const bool on = switchValue(key.on, value);
            s.*std::get<bool AppSettings::*>(key.field) = on;
            if (key.back == Back::Always) {
                db.SetSetting(name, on ? QStringLiteral("1") : QStringLiteral("0"));
            }
        }
    }
    s.FStartCount += 1;
    if (!browserAvailable) {
        s.FURLLaunch = 0;
    }
    s.FSmtpPass = unprotectPassword(protection, s.FSmtpPass);
    s.FIgnoreHDROPS = s.FIgnoreHDROPS == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    if (s.FImageScale != 1 && s.FImageScale != 2) {
        s.FImageScale = 0;
    }
    s.FSplashScreen4 = DataFolder::ReadRegistrySetting(registry, QStringLiteral("SplashScreen4"));

    view.applySettingsFonts(s);
    view.setLinkColor(s.FURLColor);
    view.setAutoExpand(s.FAutoExpand);
    view.setGlimoPasteChecked(s.FGlimoPaste);
    view.setCaptureOnChecked(!s.FCaptureOff);
    view.setWordWrap(s.FWordWrap);
    view.setShowLinks(s.FDisableURLs != u"1");
    view.registerPastePickerHotkey();
    view.setImageScale(s.FImageScale);
    view.setLiveSpelling(s.FLiveSpelling);
    return s;
}

QString protectPassword(DataProtection& protection, const QString& clear)
{
    if (clear.isEmpty()) {
        return {};
    }
    const auto sealed = protection.protect(clear.toUtf8());
    return sealed ? QString::fromLatin1(sealed->toBase64()) : clear;
}

QString unprotectPassword(DataProtection& protection, const QString& stored)
{
    if (stored.isEmpty()) {
        return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || stored.toLatin1() != stored.toUtf8()) {
        return stored; // written in clear by an earlier version
    }
    const auto clear = protection.unprotect(*decoded);
    return clear ? QString::fromUtf8(*clear) : stored;
}

} // namespace Settings
