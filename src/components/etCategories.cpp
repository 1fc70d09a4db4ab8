#include "etCategories.h"

#include "AppSettings.h"
#include "ClipVault.h"

#include <QHeaderView>

etCategoryItem::etCategoryItem(const CategoryNodeProps& props, const ImageList* images)
    : FColumnText(props.ColumnText)
    , FTag(props.Tag)
    , FImages(images)
{
    QTreeWidgetItem::setText(0, props.Text);
    setImageIndex(props.ImageIndex);
}

void etCategoryItem::setImageIndex(int index)
{
    FImageIndex = index;
    setIcon(0, FImages ? FImages->icon(index) : QIcon());
}

void etCategoryItem::setImages(const ImageList* images)
{
    FImages = images;
    setImageIndex(FImageIndex);
}

CategoryNode* etCategoryItem::parentNode() const
{
    return etCategories::nodeOf(parent());
}

CategoryNode* etCategoryItem::child(int index) const
{
    return etCategories::nodeOf(QTreeWidgetItem::child(index));
}

etCategories::etCategories(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("etCategories"));
    setColumnCount(1);
    setHeaderHidden(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &etCategories::etCategoriesItemSelectedChange);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(header(), &QHeaderView::sectionClicked, this, &etCategories::headerClicked);
}

void etCategories::setImages(const ImageList* images)
{
    FImages = images;
    forEachNode([images](CategoryNode* node) {
        itemOf(node)->setImages(images);
        return true;
    });
}

void etCategories::clearNodes()
{
    clear();
}

CategoryNode* etCategories::addNode(CategoryNode* parent, const CategoryNodeProps& props)
{
    auto item = std::make_unique<etCategoryItem>(props, FImages);
    etCategoryItem* added = item.get();
    if (etCategoryItem* owner = itemOf(parent)) {
        owner->addChild(item.release());
    } else {
        addTopLevelItem(item.release());
    }
    return added;
}

void etCategories::removeNode(CategoryNode* node)
{
    // The item's destructor takes it and its children out of the tree.
    delete itemOf(node);
}

CategoryNode* etCategories::topLevelNode(int index) const
{
    return nodeOf(topLevelItem(index));
}

CategoryNode* etCategories::focusedNode() const
{
    return nodeOf(currentItem());
}

void etCategories::setFocusedNode(CategoryNode* node)
{
    if (etCategoryItem* item = itemOf(node)) {
        setCurrentItem(item);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
}

void etCategories::beginUpdate()
{
    if (FUpdateDepth++ == 0) {
        setUpdatesEnabled(false);
    }
}

void etCategories::endUpdate()
{
    if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
        setUpdatesEnabled(true);
    }
}

CategoryNode* etCategories::nodeAt(const QPoint& point) const
{
    return nodeOf(itemAt(point));
}

void etCategories::applySettings(const AppSettings& settings)
{
    setFont(QFont(settings.FCatFont, settings.FSizeCatFont));
    setExpandsOnDoubleClick(!settings.FAutoExpand);
    setProperty("autoExpand", settings.FAutoExpand);
}

void etCategories::etCategoriesItemSelectedChange()
{
    if (FVault && !FVault->state().SuspendListEvents) {
        FVault->LoadClipList();
    }
}

void etCategories::headerClicked(int section)
{
    if (FSortMode == TreeSortMode::smAddClick) {
        sortItems(section, Qt::AscendingOrder);
    }
}
