#pragma once
// What storing a clip needs from the main window's clip list and category tree.

#include <QString>
#include <QStringList>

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
    // Tag of the selected category node, -1 when none is selected.
    virtual qint64 selectedCategoryId() const = 0;
    virtual void insertClipItem(int position, const ClipListItem& item) = 0;
    virtual void DeselectAllClips() = 0;
    // Selects the first row and shows it: through the Web Browser tab when it is shown, otherwise
    // after resetting LastShownIndex and the current selection.
    virtual void showFirstClip() = 0;
};

// The comment prompt of a rule: the typed text, every line followed by CR LF, or nothing when
// the prompt was not closed with OK.
class CommentPrompt
{
public:
    virtual ~CommentPrompt() = default;
    virtual bool askComments(QString& comments) = 0;
};
