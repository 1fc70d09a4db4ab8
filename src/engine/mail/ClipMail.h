#pragma once
// Send Clip by Email without the dialog: the check of the settings, the recipient history, the
// attachment file in the data folder and the message for the shown clip.

#include "engine/files/HistoryFile.h"
#include "engine/mail/SmtpSender.h"
#include "engine/views/VaultViews.h"

#include <QString>
#include <functional>
#include <optional>

struct AppSettings;

namespace MailTexts {
inline const QString AllDone = QStringLiteral("All Done!");
inline const QString UnableToConnect = QStringLiteral("Unable to Connect");
// A login goes only over an encrypted session.
inline const QString NoEncryptionForLogin =
    QStringLiteral("The server offers no encryption (STARTTLS): the user name and password were not sent");
inline const QString Disconnected = QStringLiteral("Disconnected");
inline const QString SetYourAddress =
    QStringLiteral("You need to set your email address and SMTP server in Settings \r\n"
                   "before you can send email.  Select Tools/Options and then Internet.");
inline const QString Subject = QStringLiteral("Snipvault Clip");
} // namespace MailTexts

class ClipViewerOperations;

class ClipMail
{
public:
    // The data folder is read when used: moving it moves the history and the attachment too.
    ClipMail(VaultViews views,
             ClipViewerOperations& viewerOps,
             const QString& dataDir,
             std::function<const AppSettings&()> settings)
        : FViews(views)
        , FViewerOps(viewerOps)
        , FDataDir(dataDir)
        , FSettings(std::move(settings))
    {}

    // The sender's address and the server are set.
    bool canSend() const;
    // "_emails" in the data folder.
    HistoryFile emails() const;
    // The attachment's file in the data folder for the selected clip's kind: "clip.bmp" for a
    // bitmap, "clip.emf" for a metafile, "clip.rtf" for the text kinds.
    QString attachmentPath() const;
    // Everything Send does before connecting: the address goes into the history, the shown clip is
    // written to its attachment file and the message is built anew. Throws EngineError when a file
    // cannot be written.
    SmtpJob prepare(const QString& address);

    // The same in two steps, so that a big clip's part is done off the window's thread.
    struct Draft
    {
        // Set for a big stored clip the editor shows in part: reads it on any thread (none when it
        // cannot be read there; clipContent then reads it on the window's thread).
        std::function<std::optional<QByteArray>()> readClip;
        qint64 clipId = -1;
        // Writes the attachment file and builds the message, on any thread; given the stored clip
        // when readClip is set.
        std::function<SmtpJob(const std::optional<QByteArray>& clip)> build;
    };
    // The first step, on the window's thread: the address goes into the history and the shown clip
    // is taken.
    Draft draft(const QString& address);

private:
    // The selected clip's kind, trimmed.
    QString attachmentType() const;

    VaultViews FViews;
    ClipViewerOperations& FViewerOps;
    const QString& FDataDir;
    std::function<const AppSettings&()> FSettings;
};
