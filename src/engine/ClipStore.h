#pragma once
// Storing a clip: the CLIPDATA row and its content from the hidden conversion buffers, append
// mode, notes and the new row at the top of the clip list.

#include <QDateTime>
#include <QString>
#include <functional>

class ClipDatabase;
class ClipListView;
class ClipPicture;
class CommentPrompt;
class RichEditBuffer;

class ClipStore
{
public:
    using Clock = std::function<QDateTime()>;

    ClipStore(ClipDatabase& db,
              RichEditBuffer& editCache,
              ClipPicture& imageCache,
              ClipListView& list,
              CommentPrompt& prompt,
              Clock clock = &QDateTime::currentDateTime);

    // The Append Clips switch.
    void setAppendClips(bool on) { FAppendClips = on; }
    bool appendClips() const { return FAppendClips; }

    // Stores the clip whose content the caller put into EditCache (Text, RTF, Drop Files) or
    // ImageCache (Bitmap, Metafile). Returns the id of the clip written: the new one, or in
    // append mode the one appended to. Database errors throw EngineError.
    qint64 AddClip(const QString& name,
                   const QString& size,
                   const QString& window,
                   const QString& type,
                   const QString& url,
                   const QString& catId,
                   const QString& notes,
                   bool prompt);

    // EditCache's content in its mode; in plain-text mode a text the ANSI code page cannot hold
    // is written as RTF instead, which every reader accepts, so no character is lost.
    QByteArray SaveEditCache() const;

private:
    // The newest clip of the category when its content can take more text; -1 otherwise.
    qint64 appendTarget(qint64 catId);
    void appendText(qint64 clipId);
    // The CLIPDATA row and its content; returns the new clip's id.
    qint64 insertClip(const QString& name,
                      const QString& size,
                      const QString& date,
                      const QString& window,
                      const QString& type,
                      const QString& url,
                      qint64 category,
                      const QByteArray& content);
    QByteArray contentOf(const QString& type) const;

    ClipDatabase& FDb;
    RichEditBuffer& FEditCache;
    ClipPicture& FImageCache;
    ClipListView& FList;
    CommentPrompt& FPrompt;
    Clock FClock;
    bool FAppendClips = false;
};
