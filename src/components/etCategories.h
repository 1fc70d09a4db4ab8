#pragma once
// The category tree control: a QTreeWidget whose nodes carry Text, ColumnText, Tag and ImageIndex.

#include "CategoryTree.h"
#include "ImageList.h"

#include <QTreeWidget>

class etCategoryItem : public QTreeWidgetItem, public CategoryNode
{
public:
    etCategoryItem(const CategoryNodeProps& props, const ImageList* images);

    using QTreeWidgetItem::setText;

    QString Text() const override { return text(0); }
    void setText(const QString& value) override { QTreeWidgetItem::setText(0, value); }
    QStringList ColumnText() const override { return FColumnText; }
    void setColumnText(const QStringList& columns) override { FColumnText = columns; }
    qint64 Tag() const override { return FTag; }
    void setTag(qint64 tag) override { FTag = tag; }
    int ImageIndex() const override { return FImageIndex; }
    void setImageIndex(int index) override;
    bool Expanded() const override { return isExpanded(); }
    void setExpanded(bool expanded) override { QTreeWidgetItem::setExpanded(expanded); }

    CategoryNode* parentNode() const override;
    int childCount() const override { return QTreeWidgetItem::childCount(); }
    CategoryNode* child(int index) const override;

    void setImages(const ImageList* images);

private:
    QStringList FColumnText;
    qint64 FTag = 0;
    int FImageIndex = 0;
    const ImageList* FImages = nullptr;
};

struct AppSettings;
class ClipVault;

class etCategories : public QTreeWidget, public CategoryTree
{
    Q_OBJECT

public:
    explicit etCategories(QWidget* parent = nullptr);

    // The running program the tree's handlers act on; until then they do nothing.
    void attach(ClipVault* vault) { FVault = vault; }
    void applySettings(const AppSettings& settings);
    // The focused category changed: its clips are listed (not while list events are suspended).
    void etCategoriesItemSelectedChange();

    // The list stays owned by the caller and must outlive the tree.
    void setImages(const ImageList* images);
    const ImageList* images() const { return FImages; }

    void clearNodes() override;
    CategoryNode* addNode(CategoryNode* parent, const CategoryNodeProps& props) override;
    void removeNode(CategoryNode* node) override;
    int topLevelCount() const override { return topLevelItemCount(); }
    CategoryNode* topLevelNode(int index) const override;

    CategoryNode* focusedNode() const override;
    void setFocusedNode(CategoryNode* node) override;

    TreeSortMode sortMode() const override { return FSortMode; }
    void setSortMode(TreeSortMode mode) override { FSortMode = mode; }

    void beginUpdate() override;
    void endUpdate() override;

    // The node under a point of the viewport, or null.
    CategoryNode* nodeAt(const QPoint& point) const;

    static etCategoryItem* itemOf(CategoryNode* node) { return dynamic_cast<etCategoryItem*>(node); }
    static CategoryNode* nodeOf(QTreeWidgetItem* item) { return dynamic_cast<etCategoryItem*>(item); }

private:
    void headerClicked(int section);

    const ImageList* FImages = nullptr;
    ClipVault* FVault = nullptr;
    TreeSortMode FSortMode = TreeSortMode::smNone;
    int FUpdateDepth = 0;
};
