#pragma once
// The clip list (lstDetails) as the engine sees it.

#include <QString>
#include <QStringList>
#include <vector>

// One row of lstDetails: the caption, the seven sub-items (Size, date, Window, Type, URL, hotkey
// text, ROWID) and the image.
struct ClipListItem
{
    QString caption;
    QStringList subItems;
    int imageIndex = 8;
};

// 9 bitmap, 16 file list, 17 metafile, 8 any other kind; 10 instead when an address is set.
int ClipListImageIndex(const QString& type, const QString& url);

class ClipListView
{
public:
    virtual ~ClipListView() = default;

    // Replaces the rows by a category's clips, newest first; the last shown row is forgotten.
    virtual void showClips(qint64 categoryId, const std::vector<ClipListItem>& rows) = 0;
    // The category whose clips are listed; -1 when the list shows none.
    virtual qint64 shownCategoryId() const = 0;
    virtual int clipListCount() const = 0;
    // Empties the list and forgets the last shown row.
    virtual void clearClipList() = 0;
    virtual void insertClipItem(int position, const ClipListItem& item) = 0;

    // Selects the list's first row and shows that clip.
    virtual void selectFirstClip() = 0;
    virtual void DeselectAllClips() = 0;
    // Selects the first row and shows it after forgetting the last shown row and the selection.
    virtual void showFirstClip() = 0;
    virtual void resetLastShownIndex() = 0;
    // The ROWID of the list's first selected clip; empty when none is selected.
    virtual QString selectedClipId() const = 0;
    // The kind sub-item and the image of the clip's row, when the list shows it.
    virtual void setClipKind(const QString& clipId, const QString& kind, int imageIndex) = 0;
};
