#include "engine/mail/ClipMail.h"

#include "engine/EngineError.h"
#include "engine/files/PrivateFiles.h"
#include "engine/mail/MailMessage.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipKind.h"
#include "engine/store/ClipRows.h"
#include "engine/views/ClipListView.h"
#include "engine/views/ClipViewerView.h"
#include "richtext/RichEditBuffer.h"
#include "richtext/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString dataFile(const QString& dataDir, const QString& name)
{
    return QDir::fromNativeSeparators(dataDir) + u'/' + name;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, PrivateFiles::FileMode) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        throw EngineError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}

} // namespace

bool ClipMail::canSend() const
{
    const AppSettings& s = FSettings();
    return !s.FEmail.isEmpty() && !s.FSmtpServer.isEmpty();
}

HistoryFile ClipMail::emails() const
{
    return HistoryFile(dataFile(FDataDir, QStringLiteral("_emails")));
}

QString ClipMail::attachmentType() const
{
    const ClipListView& list = FViews.clipList;
    const int row = list.selectedRow();
    return row < 0 ? QString() : list.clipRows().type(row).trimmed();
}

QString ClipMail::attachmentPath() const
{
    const QString type = attachmentType();
    const QString name = type == ClipType::Bitmap     ? QStringLiteral("clip.bmp")
                         : type == ClipType::Metafile ? QStringLiteral("clip.emf")
                                                      : QStringLiteral("clip.rtf");
    return dataFile(FDataDir, name);
}

SmtpJob ClipMail::prepare(const QString& address)
{
    const Draft mail = draft(address);
    return mail.build(mail.readClip ? std::optional(FViewerOps.shownClipContent()) : std::nullopt);
}

ClipMail::Draft ClipMail::draft(const QString& address)
{
    emails().appendIfNew(address.trimmed());

    const QString type = attachmentType();
    const ClipViewerView& viewer = FViews.viewer;
    Draft draft;
    MailAttachment attachment;
    attachment.fileName = QFileInfo(attachmentPath()).fileName();
    bool storedClip = false;
    if (type == ClipType::Bitmap) {
        attachment.mimeType = "image/bmp";
        attachment.content = viewer.pictureContent();
    } else if (type == ClipType::Metafile) {
        attachment.mimeType = "image/emf";
        attachment.content = viewer.pictureContent();
    } else {
        attachment.mimeType = "application/rtf";
        if (viewer.editorShowsPart()) {
            // The editor holds only the clip's first part: the stored clip goes whole.
            storedClip = true;
            draft.clipId = FViewerOps.shownClipId();
            draft.readClip = FViewerOps.shownClipReader();
            if (!draft.readClip) {
                attachment.content = FViewerOps.shownClipContent();
            }
        } else {
            attachment.content = viewer.editorContent();
        }
    }

    const AppSettings& s = FSettings();
    MailMessage message;
    message.from = s.FEmail;
    message.replyTo = s.FEmail;
    message.to = ParseAddressList(address);
    message.subject = MailTexts::Subject;
    message.bodyLines = {QStringLiteral("Snipvault Image Clip Attached ... "), QString(), QString(),
                         QStringLiteral("A clipping sent directly from Snipvault - THE clipboard extender "
                                        "and web enabled information manager. Available from ") +
                             s.FWebSite,
                         QString()};

    SmtpJob job;
    job.server = s.FSmtpServer;
    job.user = s.FSmtpUser;
    job.password = s.FSmtpUser.isEmpty() ? QString() : s.FSmtpPass;
    job.from = s.FEmail;
    job.recipients = message.to;
    draft.build = [path = attachmentPath(), attachment, message, job,
                   storedClip](const std::optional<QByteArray>& clip) mutable {
        if (clip) {
            attachment.content = *clip;
        }
        if (storedClip && !RtfReader::isRtfDocument(attachment.content)) {
            RichEditBuffer buffer;
            buffer.SetPlainText(false);
            buffer.LoadFromStream(attachment.content);
            attachment.content = buffer.SaveToStream();
        }
        writeFile(path, attachment.content);
        message.attachment = std::move(attachment);
        job.message = message.toBytes();
        return job;
    };
    return draft;
}
