#include "ClipListControl.h"

#include "AppSettings.h"
#include "Command.h"
#include "ImageList.h"

#include <QHeaderView>

namespace {
constexpr int kIdColumn = 7;
} // namespace

ClipListControl::ClipListControl(const ImageList& images, CommandView& commands, QWidget* parent)
    : QTreeWidget(parent)
    , FImages(images)
    , FCommands(commands)
{
    setObjectName(QStringLiteral("lstDetails"));
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"), QStringLiteral("Window"),
                     QStringLiteral("Type"), QStringLiteral("URL"), QStringLiteral("Hotkey"), QString()});
    header()->setStretchLastSection(false);
    setColumnHidden(kIdColumn, true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ClipListControl::lstDetailsClick);
}

QTreeWidgetItem* ClipListControl::makeRow(const ClipListItem& item) const
{
    auto* row = new QTreeWidgetItem(QStringList{item.caption} + item.subItems); // owned by the list it joins
    row->setIcon(0, FImages.icon(item.imageIndex));
    return row;
}

void ClipListControl::showClips(qint64 categoryId, const std::vector<ClipListItem>& rows)
{
    clear();
    LastShownIndex = -1;
    FShownCategory = categoryId;
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const ClipListItem& row : rows) {
        items << makeRow(row);
    }
    addTopLevelItems(items);
    lstDetailsClick(); // clearing the rows tells no selection change
}

void ClipListControl::clearClipList()
{
    clear();
    LastShownIndex = -1;
    FShownCategory = -1;
    lstDetailsClick();
}

void ClipListControl::insertClipItem(int position, const ClipListItem& item)
{
    insertTopLevelItem(position, makeRow(item));
}

void ClipListControl::selectFirstClip()
{
    if (QTreeWidgetItem* first = topLevelItem(0)) {
        setCurrentItem(first);
        LastShownIndex = 0;
    }
}

void ClipListControl::DeselectAllClips()
{
    clearSelection();
}

void ClipListControl::showFirstClip()
{
    LastShownIndex = -1;
    selectFirstClip();
}

QString ClipListControl::selectedClipId() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? currentItem() : selected.first();
    return item ? item->text(kIdColumn) : QString();
}

void ClipListControl::setClipKind(const QString& clipId, const QString& kind, int imageIndex)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        if (row->text(kIdColumn) == clipId) {
            row->setText(4, kind);
            row->setIcon(0, FImages.icon(imageIndex));
        }
    }
}

void ClipListControl::applySettings(const AppSettings& settings)
{
    setFont(QFont(settings.FClipListFont, settings.FSizeClipListFont));
}

void ClipListControl::lstDetailsClick()
{
    const bool clip = !selectedClipId().isEmpty();
    FCommands.setCommandEnabled(Command::mnuCopy, clip);
    FCommands.setCommandEnabled(Command::tbCopy, clip);
}
