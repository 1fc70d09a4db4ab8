#pragma once
// The clip list (lstDetails) as the engine sees it: its rows, its selection and the row last shown.

#include "engine/store/ClipRows.h"

#include <QString>
#include <vector>

// A column of the list as its header shows it.
struct ClipListColumn
{
    QString caption;
    int width = 0;    // pixels; 0 for a hidden column
    int position = 0; // where the header shows it, from the left
};

class ClipListView
{
public:
    virtual ~ClipListView() = default;

    // Replaces the rows by a category's clips, newest first; the last shown row is forgotten.
    virtual void showClips(qint64 categoryId, ClipRows rows) = 0;
    // Replaces the rows by the clips a search found, in their own layout (dates as stored). The
    // category shown stays categoryId, the tree's, so commands act on the rows as on its own clips;
    // the list holds them until a category is listed again.
    virtual void showSearchResults(qint64 categoryId, ClipRows rows) = 0;
    virtual bool showsSearchResults() const = 0;
    // A bulk update: the list draws nothing until the matching end.
    virtual void beginListUpdate() = 0;
    virtual void endListUpdate() = 0;
    // The category whose clips are listed; -1 when the list shows none.
    virtual qint64 shownCategoryId() const = 0;
    virtual int clipListCount() const = 0;
    // The rows as listed, top first.
    virtual const ClipRows& clipRows() const = 0;
    // The eight columns in column order.
    virtual std::vector<ClipListColumn> shownColumns() const = 0;
    // Empties the list and forgets the last shown row.
    virtual void clearClipList() = 0;
    virtual void insertClipItem(int position, const ClipListItem& item) = 0;
    // The row shows the item's texts.
    virtual void updateClipItem(int row, const ClipListItem& item) = 0;
    // Removes the rows with these indexes (ascending); the rows below move up.
    virtual void removeClipRows(const std::vector<int>& rows) = 0;
    // Puts the rows in a new order (order[i] is the row that goes to position i) and shows the sort
    // indicator on the column.
    virtual void sortClipRows(const std::vector<int>& order, int column, bool descending) = 0;

    // The selected rows, ascending.
    virtual std::vector<int> selectedRows() const = 0;
    // The first selected row; -1 when none is selected.
    virtual int selectedRow() const = 0;
    // Selects only this row, focuses it and scrolls it into view.
    virtual void selectClipRow(int row) = 0;
    virtual void selectAllClips() = 0;
    // Deselects one row and selects another, which becomes the current row and comes into view; the
    // other selected rows stay selected.
    virtual void moveClipSelection(int from, int to) = 0;
    virtual void DeselectAllClips() = 0;
    // Selects the list's first row and shows that clip.
    virtual void selectFirstClip() = 0;
    // Forgets the last shown row, selects the first row and runs the click handler.
    virtual void showFirstClip() = 0;
    // As showFirstClip, the click handler run on the event loop's next turn unless another run comes
    // first: a big copy takes a good part of a tenth of a second to store and as much to show, each
    // a turn of its own so that the window answers between them.
    virtual void showFirstClipLater() { showFirstClip(); }

    // LastShownIndex: the row last shown by the click handler; -1 when none.
    virtual int lastShownIndex() const = 0;
    virtual void setLastShownIndex(int row) = 0;
    void resetLastShownIndex() { setLastShownIndex(-1); }

    // The ROWID of the list's first selected clip; empty when none is selected.
    QString selectedClipId() const
    {
        const int row = selectedRow();
        return row < 0 ? QString() : QString::number(clipRows().id(row));
    }
    // The kind of the clip's row (its image follows), when the list shows the clip.
    virtual void setClipKind(qint64 clipId, const QString& kind) = 0;
};

// The list's drawing frozen for the life of a scope.
class ClipListUpdate
{
public:
    explicit ClipListUpdate(ClipListView& list)
        : FList(list)
    {
        FList.beginListUpdate();
    }
    ~ClipListUpdate() { FList.endListUpdate(); }
    ClipListUpdate(const ClipListUpdate&) = delete;
    ClipListUpdate& operator=(const ClipListUpdate&) = delete;

private:
    ClipListView& FList;
};
