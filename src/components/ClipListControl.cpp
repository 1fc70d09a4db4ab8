#include "components/ClipListControl.h"

#include "components/ClipListDelegate.h"
#include "components/ClipListHeader.h"
#include "components/ClipListModel.h"
#include "engine/ClipVault.h"
#include "engine/categories/ClipDragData.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/operations/ClipListOperations.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipDate.h"
#include "engine/store/ClipKind.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QTimer>

namespace {

// "URLColor" is a Windows colour value: red in the low byte, blue in the third.
QColor colorOf(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

ClipListControl::ClipListControl(const ImageList& images, QWidget* parent)
    : QTreeView(parent)
    , FModel(new ClipListModel(images, this))
    , FDelegate(new ClipListDelegate(this))
    , FHeader(new ClipListHeader(this))
{
    setObjectName(QStringLiteral("lstDetails"));
    setHeader(FHeader);
    setModel(FModel);
    setItemDelegate(FDelegate);
    // The tree view makes its header clickable only for its own sorting; the list sorts itself.
    FHeader->setSectionsClickable(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAcceptDrops(false);
    setMouseTracking(true);
    setColumnHidden(7, true);
    const int widths[] = {200, 50, 75, 150, 50, 150, 50};
    for (int i = 0; i < 7; ++i) {
        setColumnWidth(i, widths[i]);
    }
    connect(FHeader, &QHeaderView::sectionClicked, this, &ClipListControl::lstDetailsColumnClick);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClipListControl::lstDetailsChange);
}

void ClipListControl::applySettings(const AppSettings& settings)
{
    setFont(QFont(settings.FClipListFont, settings.FSizeClipListFont));
    FDelegate->setLinks(!settings.FDisableURLs, colorOf(settings.FURLColor));
    viewport()->update();
}

int ClipListControl::clipListCount() const
{
    return FModel->rows().count();
}

const ClipRows& ClipListControl::clipRows() const
{
    return FModel->rows();
}

std::vector<ClipListColumn> ClipListControl::shownColumns() const
{
    std::vector<ClipListColumn> columns;
    for (int i = 0; i < FModel->columnCount(); ++i) {
        columns.push_back({FModel->headerData(i, Qt::Horizontal).toString(),
                           FHeader->isSectionHidden(i) ? 0 : FHeader->sectionSize(i), FHeader->visualIndex(i)});
    }
    return columns;
}

void ClipListControl::showClips(qint64 categoryId, ClipRows rows)
{
    FModel->setRows(std::move(rows));
    FSearchResults = false;
    LastShownIndex = -1;
    FShownCategory = categoryId;
    FHeader->setSortSection(-1, false);
    setColumnHidden(7, true);
    lstDetailsChange(); // a new set of rows tells no selection change
}

void ClipListControl::showSearchResults(qint64 categoryId, ClipRows rows)
{
    FModel->setRows(std::move(rows), ClipListModel::Layout::SearchResults);
    FSearchResults = true;
    LastShownIndex = -1;
    FShownCategory = categoryId;
    FHeader->setSortSection(-1, false);
    setColumnHidden(7, true);
    lstDetailsChange();
}

void ClipListControl::beginListUpdate()
{
    if (FUpdateDepth++ == 0) {
        setUpdatesEnabled(false);
    }
}

void ClipListControl::endListUpdate()
{
    if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
        setUpdatesEnabled(true);
    }
}

void ClipListControl::clearClipList()
{
    FModel->setRows(ClipRows());
    FSearchResults = false;
    LastShownIndex = -1;
    FShownCategory = -1;
    lstDetailsChange();
}

void ClipListControl::insertClipItem(int position, const ClipListItem& item)
{
    FModel->insertClip(position, item);
}

void ClipListControl::updateClipItem(int row, const ClipListItem& item)
{
    FModel->updateClip(row, item);
}

void ClipListControl::setClipKind(qint64 clipId, const QString& kind)
{
    const int row = FModel->rows().rowOf(clipId);
    if (row >= 0) {
        FModel->setClipType(row, kind);
    }
}

void ClipListControl::removeClipRows(const std::vector<int>& rows)
{
    FModel->removeClips(rows);
}

void ClipListControl::sortClipRows(const std::vector<int>& order, int column, bool descending)
{
    FModel->reorder(order);
    FHeader->setSortSection(column, descending);
}

std::vector<int> ClipListControl::selectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int ClipListControl::selectedRow() const
{
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first) {
            first = range.top();
        }
    }
    return first;
}

void ClipListControl::selectClipRow(int row)
{
    if (row < 0 || row >= clipListCount()) {
        return;
    }
    const QModelIndex index = FModel->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void ClipListControl::selectAllClips()
{
    selectAll();
}

void ClipListControl::moveClipSelection(int from, int to)
{
    if (from < 0 || from >= clipListCount() || to < 0 || to >= clipListCount()) {
        return;
    }
    selectionModel()->select(FModel->index(from, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    const QModelIndex index = FModel->index(to, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    scrollTo(index);
}

void ClipListControl::DeselectAllClips()
{
    clearSelection();
}

void ClipListControl::selectFirstClip()
{
    if (clipListCount() == 0) {
        return;
    }
    selectClipRow(0);
    if (FVault) {
        FVault->viewerOps().ShowSelectedClip();
    }
}

void ClipListControl::showFirstClip()
{
    LastShownIndex = -1;
    if (clipListCount() == 0) {
        return;
    }
    selectClipRow(0);
    lstDetailsClick();
}

void ClipListControl::showFirstClipLater()
{
    LastShownIndex = -1;
    if (clipListCount() == 0) {
        return;
    }
    selectClipRow(0);
    // A timer, not a posted call: the capture pass pumps the posted events before it ends.
    const int generation = ++FShowGeneration;
    QTimer::singleShot(kShowLaterMs, this, [this, generation] {
        if (generation == FShowGeneration && selectedRow() == 0) {
            lstDetailsClick();
        }
    });
}

void ClipListControl::lstDetailsClick()
{
    ++FShowGeneration;
    setColumnHidden(7, true);
    if (FVault) {
        FVault->listOps().lstDetailsClick();
    }
}

void ClipListControl::lstDetailsChange()
{
    if (FVault) {
        FVault->listOps().lstDetailsChange();
    }
}

void ClipListControl::lstDetailsDblClick()
{
    if (FVault) {
        FVault->listOps().lstDetailsDblClick();
    }
}

void ClipListControl::lstDetailsColumnClick(int column)
{
    if (FVault) {
        FVault->listOps().lstDetailsColumnClick(column);
    }
}

int ClipListControl::dateColumnWidth() const
{
    // A late date with two-digit parts, so every date of the list fits.
    const QString sample = ClipDate::displayText(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return QFontMetrics(font()).horizontalAdvance(sample) + margin + 6;
}

int ClipListControl::fittedColumnWidth(int column) const
{
    QStringList samples;
    switch (column) {
    case 2:
        return dateColumnWidth();
    case 4:
        samples = {ClipType::Text, ClipType::Rtf, ClipType::Bitmap, ClipType::Metafile, ClipType::DropFiles};
        break;
    case 6:
        // The longest modifier names with the widest key.
        samples = {HotkeyDisplayText(QStringLiteral("3W")), HotkeyDisplayText(QStringLiteral("2W")),
                   HotkeyDisplayText(QStringLiteral("1W")), HotkeyDisplayText(QStringLiteral("F12"))};
        break;
    default:
        return 0;
    }
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& text : samples) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return widest + margin + 6;
}

QString ClipListControl::anchorAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return {};
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return FDelegate->anchorRect(option, index).contains(point) ? FModel->rows().url(index.row()) : QString();
}

bool ClipListControl::event(QEvent* event)
{
    // Ctrl+C is the Copy command, which copies the whole clip, not the view's copy of a cell's text.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->ignore();
        return true;
    }
    return QTreeView::event(event);
}

void ClipListControl::mousePressEvent(QMouseEvent* event)
{
    ListMouseDown = true;
    FPressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTreeView::mousePressEvent(event);
}

void ClipListControl::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTreeView::mouseMoveEvent(event);
}

void ClipListControl::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    ListMouseDown = false;
    if (event->button() != Qt::LeftButton) {
        return;
    }
    lstDetailsClick();
    const QString anchor = anchorAt(event->position().toPoint());
    if (!anchor.isEmpty() && anchor == FPressedAnchor && FVault) {
        FVault->listOps().lstDetailsAnchorClick(anchor);
    }
    FPressedAnchor.clear();
}

void ClipListControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        lstDetailsDblClick();
    }
}

void ClipListControl::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        lstDetailsDblClick();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        FDeletePressed = !event->isAutoRepeat() || FDeletePressed;
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ClipListControl::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        QTreeView::keyReleaseEvent(event);
        return;
    }
    QCoreApplication::processEvents();
    switch (event->key()) {
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        lstDetailsClick();
        break;
    case Qt::Key_Delete:
        // Only a press the list saw: Shift+Delete went to the menu command when it came down.
        if (FDeletePressed && FVault) {
            FDeletePressed = false;
            FVault->listOps().popDetDelClick();
            LastShownIndex = -1;
        }
        break;
    default:
        break;
    }
    QTreeView::keyReleaseEvent(event);
}

void ClipListControl::contextMenuEvent(QContextMenuEvent* event)
{
    if (!DetPop) {
        return;
    }
    lstDetailsClick();
    DetPop->exec(event->globalPos());
}

void ClipListControl::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions);
    // A plain drag with the left button alone, and not while a click is being handled.
    if (!FVault || !ListMouseDown || FVault->listOps().ListClickBusy ||
        QGuiApplication::mouseButtons() != Qt::LeftButton || QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
        return;
    }
    std::vector<qint64> ids;
    for (int row : selectedRows()) {
        ids.push_back(FModel->rows().id(row));
    }
    if (ids.empty()) {
        return;
    }
    FVault->listOps().lstDetailsStartDrag();
    auto* data = new ClipDragData(std::move(ids));
    QDrag drag(this);
    drag.setMimeData(data); // the drag owns it
    drag.exec(Qt::MoveAction);
    const std::optional<qint64> target = data->dropCategory();
    ListMouseDown = false;
    FVault->listOps().lstDetailsEndDrag(target);
}

void ClipListControl::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore(); // nothing can be dropped on the list
}

void ClipListControl::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}
