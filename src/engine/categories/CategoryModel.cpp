#include "engine/categories/CategoryModel.h"

#include "engine/categories/CategoryTree.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipKind.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"
#include "engine/store/WelcomeClip.h"
#include "engine/views/ClipListView.h"
#include "engine/views/Prompts.h"

#include <QHash>
#include <algorithm>

namespace {
const QString kDefCatKey = QStringLiteral("DefCat40");
const QString kTrashCatKey = QStringLiteral("TrashCat40");
} // namespace

CategoryModel::CategoryModel(ClipDatabase& db,
                             SettingsTable& settings,
                             CategoryTree& tree,
                             ClipStore& store,
                             ClipStoreOperations& storeOps,
                             ClipListView& list,
                             Prompts& prompts)
    : FDatabase(db)
    , FSettings(settings)
    , FTree(tree)
    , FStore(store)
    , FStoreOps(storeOps)
    , FList(list)
    , FPrompts(prompts)
    , FCache(db)
    , FTable(db)
{}

qint64 CategoryModel::focusedCategoryId() const
{
    const CategoryNode* node = FTree.focusedNode();
    return node ? node->Tag() : -1;
}

void CategoryModel::LoadClipList()
{
    // With no node selected the list shows the first node's clips (the top node's: id 0).
    const CategoryNode* node = FTree.focusedNode();
    if (!node && FTree.topLevelCount() > 0) {
        node = FTree.topLevelNode(0);
    }
    FStoreOps.LoadClipList(node ? node->Tag() : 0);
}

bool CategoryModel::categoryExists(const QString& id)
{
    bool ok = false;
    const qint64 rowId = id.toLongLong(&ok);
    if (!ok) {
        return false;
    }
    return FTable.exists(rowId);
}

bool CategoryModel::isTrash(const CategoryNode* node) const
{
    return QString::number(node->Tag()) == FTrashCat;
}

void CategoryModel::collectCategoryIds(const CategoryNode* node, std::vector<qint64>& ids)
{
    ids.push_back(node->Tag());
    for (int i = 0; i < node->childCount(); ++i) {
        collectCategoryIds(node->child(i), ids);
    }
}

bool CategoryModel::holdsCategory(const CategoryNode* node, const QString& id)
{
    for (int i = 0; i < node->childCount(); ++i) {
        const CategoryNode* child = node->child(i);
        if (QString::number(child->Tag()) == id || holdsCategory(child, id)) {
            return true;
        }
    }
    return false;
}

void CategoryModel::SaveCategoryTree()
{
    if (!FDatabase.readOnly()) {
        FCache.SaveCategoryTree(FTree);
    }
}

QString CategoryModel::storedTrashCat()
{
    return FSettings.get(kTrashCatKey);
}

void CategoryModel::LoadCategories(bool defaultShownNext)
{
    FDefaultCat = FSettings.get(kDefCatKey);
    FTrashCat = FSettings.get(kTrashCatKey);
    if (!FDefaultCat.isEmpty() && !categoryExists(FDefaultCat)) {
        FDefaultCat.clear();
    }
    const bool readOnly = FDatabase.readOnly();
    if (FDefaultCat.isEmpty()) {
        if (!readOnly) {
            FCache.clear();
        }
        RebuildCategories = true;
    }

    if (RebuildCategories) {
        rebuildFromTable();
    } else if (FCache.LoadCategoryTree(FTree) != CategoryTreeCache::LoadResult::Loaded) {
        // A missing or damaged cache is no reason to fail the start: the table has every category.
        rebuildFromTable();
    }

    // The welcome clip goes into a rebuilt tree's list only when that list is empty.
    const bool listedNext = defaultShownNext && !RebuildCategories && !FDefaultCat.isEmpty() && [this] {
        bool found = false;
        FTree.forEachNode([&](CategoryNode* node) {
            found = QString::number(node->Tag()) == FDefaultCat;
            return !found;
        });
        return found;
    }();
    if (listedNext) {
        // Read now, while the start still checks the table: a damage it meets fails the start.
        FStoreOps.readClipListAhead(FDefaultCat.toLongLong());
        FTree.setSortMode(TreeSortMode::smAddClick);
        return;
    }
    LoadClipList();
    FTree.setSortMode(TreeSortMode::smAddClick);
    if (FList.clipListCount() > 0) {
        FList.selectFirstClip();
    } else if (RebuildCategories && !readOnly) {
        storeWelcomeClip();
        RebuildCategories = false;
    }
}

void CategoryModel::rebuildFromTable()
{
    FTree.beginUpdate();
    FTree.clearNodes();
    FTree.setSortMode(TreeSortMode::smNone);
    CategoryNode* top = FTree.addNode(
        nullptr, {CategoryTexts::RootName, {QStringLiteral("0"), QStringLiteral("0")}, 0, CategoryImage::Root});

    // A database that cannot be written is shown as its table stands: no rows are added to it.
    const bool readOnly = FDatabase.readOnly();
    const bool haveTrashRow = FTable.hasTrashRow();
    if (!haveTrashRow && FTrashCat.isEmpty() && !readOnly) {
        FTrashCat = QString::number(FTable.insertTrashRow());
        FSettings.set(kTrashCatKey, FTrashCat);
    }

    const int rows = FTable.countRows(2);
    if (rows < 2 && !readOnly) {
        FDefaultCat = QString::number(FTable.insertDefaultRow());
        FSettings.set(kDefCatKey, FDefaultCat);
    }

    // Each ROWID is in one node only, so the first node in tree order that carries an id is the one indexed.
    QHash<QString, CategoryNode*> nodesById;
    nodesById.insert(QStringLiteral("0"), top);
    FTable.forEachRow([&](const CategoryRow& row) {
        const qint64 rowId = row.rowId;
        const QString id = QString::number(rowId);
        if (id == FTrashCat) {
            return;
        }
        const QString& parentId = row.parentId;
        CategoryNode* parent = nodesById.value(parentId, top);
        int image = CategoryImage::Other;
        if (FDefaultCat.isEmpty()) {
            FDefaultCat = id;
            FSettings.set(kDefCatKey, FDefaultCat);
            image = CategoryImage::Default;
        } else if (id == FDefaultCat) {
            image = CategoryImage::Default;
        }
        CategoryNode* node = FTree.addNode(parent, {row.name, {id, parentId}, rowId, image});
        nodesById.insert(id, node);
    });

    if (!readOnly || !FTrashCat.isEmpty()) {
        FTree.addNode(
            top,
            {CategoryTexts::TrashName, {FTrashCat, QStringLiteral("0")}, FTrashCat.toLongLong(), CategoryImage::Trash});
    }
    FTree.endUpdate();
    SaveCategoryTree();
}

void CategoryModel::storeWelcomeClip()
{
    const QString text = WelcomeClip::documentText();
    FStoreOps.AddTextClip(text, {.Name = WelcomeClip::Name,
                                 .Size = text.size(),
                                 .Window = QStringLiteral("Snipvault"),
                                 .Type = ClipType::Text,
                                 .CatID = FDefaultCat.trimmed().toLongLong()});
}

void CategoryModel::mnuCategoryClick()
{
    FNewCatName = FPrompts.ShowCategoryNameDialog(QString());
    if (FNewCatName.isEmpty()) {
        return;
    }
    CategoryNode* parent = FTree.focusedNode();
    if (!parent) {
        if (FTree.topLevelCount() == 0) {
            return;
        }
        parent = FTree.topLevelNode(0);
        FTree.setFocusedNode(parent);
    }
    const qint64 rowId = insertCategoryRow(parent->Tag(), FNewCatName);
    FTree.addNode(parent,
                  {FNewCatName, {QString::number(rowId), QString::number(parent->Tag())}, rowId, CategoryImage::Other});
    SaveCategoryTree();
}

qint64 CategoryModel::insertCategoryRow(qint64 parentId, const QString& name)
{
    return FTable.insertCategory(parentId, name, CategoryTexts::NoPurge);
}

qint64 CategoryModel::NewCategoryUnder(qint64 parentId, const QString& name)
{
    const qint64 rowId = insertCategoryRow(parentId, name);
    CategoryNode* parent = nullptr;
    FTree.forEachNode([&](CategoryNode* node) {
        if (node->Tag() != parentId) {
            return true;
        }
        parent = node;
        return false;
    });
    if (!parent && FTree.topLevelCount() > 0) {
        parent = FTree.topLevelNode(0);
    }
    FTree.addNode(parent, {name, {QString::number(rowId), QString::number(parentId)}, rowId, CategoryImage::Other});
    SaveCategoryTree();
    return rowId;
}

void CategoryModel::mnuRenameClick()
{
    CategoryNode* node = FTree.focusedNode();
    if (!node || node->Tag() == 0 || isTrash(node)) {
        return;
    }
    FNewCatName = FPrompts.ShowCategoryNameDialog(node->Text());
    if (FNewCatName.isEmpty()) {
        return;
    }
    node->setText(FNewCatName);
    RenameCategoryRow(FNewCatName, QString::number(node->Tag()));
    SaveCategoryTree();
}

void CategoryModel::RenameCategoryRow(const QString& newName, const QString& categoryId)
{
    if (newName.isEmpty()) {
        return;
    }
    FTable.rename(categoryId.toLongLong(), newName);
}

void CategoryModel::mnuDeleteClick()
{
    CategoryNode* node = FTree.focusedNode();
    if (!node || node->Tag() == 0) {
        return;
    }
    const QString id = QString::number(node->Tag());
    // Removing the node would take the default's or the Trash's node with it while the setting
    // still names that category, so new clips would go where no node shows them.
    if (id == FDefaultCat || holdsCategory(node, FDefaultCat) || holdsCategory(node, FTrashCat)) {
        FPrompts.showMessage(MessageIcon::Information, CategoryTexts::DeleteDefault);
        return;
    }
    if (id == FTrashCat) {
        return;
    }
    // The node takes the nodes below it along, so their clips go with the category's own: none may stay
    // behind under no node.
    std::vector<qint64> going;
    collectCategoryIds(node, going);
    const bool anyClip =
        std::any_of(going.begin(), going.end(), [this](qint64 catId) { return FStore.hasClips(catId); });
    if ((FList.clipListCount() > 0 || anyClip) &&
        !FPrompts.askYesNo(MessageIcon::Warning, CategoryTexts::DeleteWarning)) {
        return;
    }
    // One transaction: a failure (another program's lock, a full disk) leaves every row as it was, and
    // the rows go too, so a rule that names one of these categories files its clips in the default.
    FTable.deleteCategories(going);

    FTree.removeNode(node);
    FList.clearClipList();
    // The tree focuses another node in its place; the list shows that category, not nothing.
    LoadClipList();
    SaveCategoryTree();
    FStore.changes().changed(ClipChange::Removed); // the category's clips took their hotkeys with them
}

void CategoryModel::mnuDefaultClick()
{
    CategoryNode* focused = FTree.focusedNode();
    if (!focused) {
        return;
    }
    CategoryNode* current = nullptr;
    FTree.forEachNode([&](CategoryNode* node) {
        if (QString::number(node->Tag()) == FDefaultCat) {
            current = node;
        }
        return true;
    });
    if (focused->Tag() == 0 || isTrash(focused)) {
        FPrompts.showMessage(MessageIcon::None, CategoryTexts::BadDefault);
        return;
    }
    FDefaultCat = QString::number(focused->Tag());
    FSettings.set(kDefCatKey, FDefaultCat);
    if (current && current->Tag() != 0) {
        current->setImageIndex(CategoryImage::Other);
    }
    focused->setImageIndex(CategoryImage::Default);
}

QString CategoryModel::GetPurgeOptions(const QString& categoryId)
{
    return FTable.purgeOptions(categoryId.toLongLong()).value_or(CategoryTexts::NoPurge);
}

void CategoryModel::SetPurgeOptions(const QString& categoryId, const QString& option)
{
    FTable.setPurgeOptions(categoryId.toLongLong(), option);
}
