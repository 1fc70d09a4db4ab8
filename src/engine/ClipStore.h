#pragma once
// Storing a clip: the CLIPDATA row and its content from the hidden conversion buffers, append
// mode, notes and the new row at the top of the clip list.

#include "ByteSink.h"
#include "ClipListView.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ClipDatabase;
class ClipPicture;
class Prompts;
class RichEditBuffer;
class Switches;

// What a stored clip is, as the list shows it.
struct StoredClipKind
{
    QString type;
    QString url;
};

// A text clip made by the program, stored the way a capture stores one.
struct ProgramTextClip
{
    QString Content; // the text that goes into EditCache before the clip is stored
    QString Name;
    QString Size; // decimal text
    QString Window;
    QString Type;
    QString URL;
    QString CatID; // decimal ROWID text
    QString Notes;
    bool Prompt = false;
};

class ClipStore
{
public:
    using Clock = std::function<QDateTime()>;

    ClipStore(ClipDatabase& db,
              RichEditBuffer& editCache,
              ClipPicture& imageCache,
              ClipListView& list,
              Prompts& prompts,
              const Switches& switches,
              Clock clock = &QDateTime::currentDateTime);

    // The clips of a category as the list shows them, newest first.
    std::vector<ClipListItem> listClips(qint64 categoryId);
    // Fills the list with the category's clips; a negative id empties it.
    void LoadClipList(qint64 categoryId);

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

    // Puts the content into EditCache in plain-text mode, so the document's own text is stored as it
    // is, and stores it with AddClip and the clip's other arguments.
    qint64 AddTextClip(const ProgramTextClip& clip);

    // EditCache's content in its mode; in plain-text mode a text the ANSI code page cannot hold
    // is written as RTF instead, which every reader accepts, so no character is lost.
    QByteArray SaveEditCache() const;
    // The length of SaveEditCache's bytes, without holding them.
    qint64 EditCacheSize() const;

    // The clip's Type and URL; none when the clip is not stored (any more).
    std::optional<StoredClipKind> clipKind(qint64 clipId);
    // An edited clip: its content, Size and Type replaced in one transaction, so a failure leaves
    // the old content in place.
    void ReplaceClipContent(qint64 clipId, const QByteArray& content, const QString& type);

private:
    // The newest clip of the category when its content can take more text; -1 otherwise.
    qint64 appendTarget(qint64 catId);
    void appendText(qint64 clipId);
    // The CLIPDATA row; returns the new clip's id.
    qint64 insertClip(const QString& name,
                      const QString& size,
                      const QString& date,
                      const QString& window,
                      const QString& type,
                      const QString& url,
                      qint64 category);
    QByteArray contentOf(const QString& type) const;
    // SaveEditCache's bytes given to the sink in pieces.
    void saveEditCache(const ByteSink& sink) const;

    ClipDatabase& FDb;
    RichEditBuffer& FEditCache;
    ClipPicture& FImageCache;
    ClipListView& FList;
    Prompts& FPrompts;
    const Switches& FSwitches;
    Clock FClock;
};
