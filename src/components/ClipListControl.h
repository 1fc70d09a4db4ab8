#pragma once
// The clip list (lstDetails): one row per clip of the shown category, newest first, over the compact
// rows the store gives, so a category of a hundred thousand clips lists at once.

#include "engine/views/ClipListView.h"

#include <QPoint>
#include <QTreeView>

struct AppSettings;
class ClipListDelegate;
class ClipListHeader;
class ClipListModel;
class ClipVault;
class ImageList;
class QMenu;

class ClipListControl : public QTreeView, public ClipListView
{
    Q_OBJECT
public:
    // images stays owned by the caller and must outlive the list.
    explicit ClipListControl(const ImageList& images, QWidget* parent = nullptr);

    // The running program the list's handlers act on; until then they do nothing.
    void attach(ClipVault* vault) { FVault = vault; }
    // DetPop, shown on a right click; owned by the caller.
    void setPopupMenu(QMenu* menu) { DetPop = menu; }
    void applySettings(const AppSettings& settings);

    void showClips(qint64 categoryId, ClipRows rows) override;
    void showSearchResults(qint64 categoryId, ClipRows rows) override;
    bool showsSearchResults() const override { return FSearchResults; }
    void beginListUpdate() override;
    void endListUpdate() override;
    qint64 shownCategoryId() const override { return FShownCategory; }
    int clipListCount() const override;
    const ClipRows& clipRows() const override;
    std::vector<ClipListColumn> shownColumns() const override;
    void clearClipList() override;
    void insertClipItem(int position, const ClipListItem& item) override;
    void updateClipItem(int row, const ClipListItem& item) override;
    void removeClipRows(const std::vector<int>& rows) override;
    void setClipKind(qint64 clipId, const QString& kind) override;
    void sortClipRows(const std::vector<int>& order, int column, bool descending) override;
    std::vector<int> selectedRows() const override;
    int selectedRow() const override;
    void selectClipRow(int row) override;
    void selectAllClips() override;
    void moveClipSelection(int from, int to) override;
    void DeselectAllClips() override;
    void selectFirstClip() override;
    void showFirstClip() override;
    void showFirstClipLater() override;
    // How long a clip shown later waits.
    static constexpr int kShowLaterMs = 10;
    int lastShownIndex() const override { return LastShownIndex; }
    void setLastShownIndex(int row) override { LastShownIndex = row; }

    // Handlers of the list's events.
    void lstDetailsClick();
    void lstDetailsChange();
    void lstDetailsDblClick();
    void lstDetailsColumnClick(int column);
    // The width the Date column needs to show a date and time of the user's locale whole.
    int dateColumnWidth() const;
    // The width that shows the widest text the column can hold whole: the Date (2), Type (4) and
    // Hotkey (6) columns; 0 for the others.
    int fittedColumnWidth(int column) const;
    // The address link under a point of the viewport; empty when there is none.
    QString anchorAt(const QPoint& point) const;

    ClipListModel& clipModel() const { return *FModel; }
    ClipListDelegate& delegate() const { return *FDelegate; }
    ClipListHeader& headerView() const { return *FHeader; }

    int LastShownIndex = -1;
    bool ListMouseDown = false;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    ClipListModel* FModel = nullptr;
    ClipListDelegate* FDelegate = nullptr;
    ClipListHeader* FHeader = nullptr;
    ClipVault* FVault = nullptr;
    QMenu* DetPop = nullptr;
    qint64 FShownCategory = -1;
    bool FSearchResults = false;
    int FUpdateDepth = 0;
    // The link pressed on, opened when the button comes up over it.
    QString FPressedAnchor;
    // A Delete press that reached the list (Shift+Delete runs the menu command instead).
    bool FDeletePressed = false;
    // Each run of the click handler has its number: a clip shown later is shown only when none came since.
    int FShowGeneration = 0;
};
