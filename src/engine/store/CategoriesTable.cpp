#include "engine/store/CategoriesTable.h"

#include "engine/store/ClipDatabase.h"

namespace {
const QString kSelectAll = QStringLiteral("SELECT *, ROWID FROM Categories;");
} // namespace

bool CategoriesTable::exists(qint64 categoryId)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM CATEGORIES WHERE ROWID = ?"));
    select.bindInt64(1, categoryId);
    return select.step() == StepResult::Row;
}

bool CategoriesTable::hasTrashRow()
{
    SqliteStatement select =
        FDb.FDb().prepare(QStringLiteral("SELECT ROWID FROM Categories WHERE ParentId=0 AND CATNAME='Trash'"));
    return select.step() == StepResult::Row;
}

qint64 CategoriesTable::insertTrashRow()
{
    SqliteConnection& db = FDb.FDb();
    db.execute(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES(0,'Trash', 'N00000');"));
    return db.lastInsertRowId();
}

qint64 CategoriesTable::insertDefaultRow()
{
    SqliteConnection& db = FDb.FDb();
    db.execute(
        QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES(0,'Snipvault', 'N00000');"));
    return db.lastInsertRowId();
}

int CategoriesTable::countRows(int most)
{
    int rows = 0;
    SqliteStatement select = FDb.FDb().prepare(kSelectAll);
    while (rows < most && select.step() == StepResult::Row) {
        ++rows;
    }
    return rows;
}

void CategoriesTable::forEachRow(const std::function<void(const CategoryRow&)>& visit)
{
    SqliteStatement select = FDb.FDb().prepare(kSelectAll);
    const int rowIdColumn = ClipDatabase::ColumnIndexByName(select, QStringLiteral("ROWID"));
    const int parentColumn = ClipDatabase::ColumnIndexByName(select, QStringLiteral("PARENTID"));
    const int nameColumn = ClipDatabase::ColumnIndexByName(select, QStringLiteral("CATNAME"));
    while (select.step() == StepResult::Row) {
        visit(CategoryRow{select.columnInt64(rowIdColumn), select.columnText(parentColumn),
                          select.columnText(nameColumn)});
    }
}

qint64 CategoriesTable::insertCategory(qint64 parentId, const QString& name, const QString& purgeOptions)
{
    SqliteConnection& db = FDb.FDb();
    db.prepare(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES (?, ?, ?)"))
        .bindInt64(1, parentId)
        .bindText(2, name)
        .bindText(3, purgeOptions)
        .step();
    return db.lastInsertRowId();
}

void CategoriesTable::rename(qint64 categoryId, const QString& name)
{
    FDb.FDb()
        .prepare(QStringLiteral("UPDATE CATEGORIES SET CatName = ? WHERE ROWID = ?"))
        .bindText(1, name)
        .bindInt64(2, categoryId)
        .step();
}

void CategoriesTable::setParent(qint64 categoryId, qint64 parentId)
{
    FDb.FDb()
        .prepare(QStringLiteral("UPDATE CATEGORIES SET ParentID = ? WHERE ROWID = ?"))
        .bindInt64(1, parentId)
        .bindInt64(2, categoryId)
        .step();
}

void CategoriesTable::deleteCategories(const std::vector<qint64>& ids)
{
    SqliteConnection& db = FDb.FDb();
    SqliteTransaction transaction(db);
    SqliteStatement row = db.prepare(QStringLiteral("DELETE FROM CATEGORIES WHERE ROWID = ?"));
    for (const qint64 catId : ids) {
        FDb.DeleteCategoryClips(catId);
        row.bindInt64(1, catId).step();
        row.reset();
    }
    transaction.commit();
}

std::optional<QString> CategoriesTable::purgeOptions(qint64 categoryId)
{
    SqliteStatement select = FDb.FDb().tryPrepare(QStringLiteral("SELECT PurgeOpts FROM CATEGORIES WHERE ROWID = ?"));
    if (!select.isValid()) {
        return std::nullopt;
    }
    select.bindInt64(1, categoryId);
    if (select.step() != StepResult::Row) {
        return std::nullopt;
    }
    return select.columnIsNull(0) ? QString() : select.columnText(0);
}

void CategoriesTable::setPurgeOptions(qint64 categoryId, const QString& option)
{
    FDb.FDb()
        .prepare(QStringLiteral("UPDATE CATEGORIES SET PurgeOpts = ? WHERE ROWID = ?"))
        .bindText(1, option)
        .bindInt64(2, categoryId)
        .step();
}

void CategoriesTable::probe()
{
    FDb.FDb().prepare(QStringLiteral("SELECT count(*) FROM CATEGORIES")).step();
}
