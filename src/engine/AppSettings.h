#pragma once
// The settings the main window keeps in memory, loaded from the SETTINGS table with their defaults.

#include <QString>
#include <optional>

class DataProtection;

struct AppSettings
{
    int FNumClips = 10;
    int FNumBaks = 3;
    int FDblClick = 1;
    int FCommentSize = 10;
    int FDefSize = 10;
    int FSizeClipListFont = 8;
    int FSizeCatFont = 8;
    QString FStartMin = QStringLiteral("0");
    QString FWinStart = QStringLiteral("0");
    QString FCloseButton = QStringLiteral("1");
    QString FCommentFont = QStringLiteral("Arial");
    QString FDefFont = QStringLiteral("Arial");
    QString FClipListFont = QStringLiteral("Arial");
    QString FCatFont = QStringLiteral("Arial");
    QString FWavFile;
    QString FPlayWav;
    QString FIgnoreText;
    int FTextSize = 20480;
    QString FIgnoreImage;
    int FImageSize = 512000;
    int FURLLaunch = 0;
    int FURLColor = 16711680;
    QString FEmail;
    QString FSmtpServer;
    QString FSmtpUser;
    QString FSmtpPass; // in the clear, memory only
    // The product's web site, named in the e-mail's body.
    QString FWebSite;
    QString FBookmarkUser;
    bool FAutoExpand = false;
    int FStartCount = 1;
    bool FGlimoPaste = false;
    bool FCaptureOff = false;
    bool FWordWrap = true;
    QString FAltIE;
    QString FBackup;
    QString FDisableURLs;
    QString FPastePicker;
    QString FShowTrash;
    QString FSplashScreen4;
    int FImageScale = 0;
    QString FIgnoreHDROPS = QStringLiteral("0");
    bool FLiveSpelling = true;
};

namespace Settings {

// The SMTP password as stored: protected and Base64 (empty for no password). Never the clear text:
// no value when it cannot be protected, and error says why.
std::optional<QString> protectPassword(DataProtection& protection, const QString& clear, QString* error = nullptr);
// The clear password of a stored value. A value that is not of the protected form was written in
// clear by an earlier version and is taken as it is; a protected value that does not open with this
// user's key is no password.
QString unprotectPassword(DataProtection& protection, const QString& stored);

} // namespace Settings
