#pragma once
// The CATEGORIES rows: the tree's categories, their names, parents and purge options.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ClipDatabase;

// A CATEGORIES row as the tree is built from it.
struct CategoryRow
{
    qint64 rowId = 0;
    QString parentId; // as stored
    QString name;
};

class CategoriesTable
{
public:
    explicit CategoriesTable(ClipDatabase& db)
        : FDb(db)
    {}

    bool exists(qint64 categoryId);
    // A top-level row named "Trash" is there.
    bool hasTrashRow();
    // The top-level rows "Trash" and "Snipvault" with no purging; their ROWIDs.
    qint64 insertTrashRow();
    qint64 insertDefaultRow();
    // The number of rows, counted up to most.
    int countRows(int most);
    // Every row in the table's order, handed to visit while the table is read.
    void forEachRow(const std::function<void(const CategoryRow&)>& visit);
    // A new row; its ROWID.
    qint64 insertCategory(qint64 parentId, const QString& name, const QString& purgeOptions);
    void rename(qint64 categoryId, const QString& name);
    void setParent(qint64 categoryId, qint64 parentId);
    // The categories and their clips with their contents, in one transaction: a failure leaves every
    // row as it was.
    void deleteCategories(const std::vector<qint64>& ids);
    // The PurgeOpts value, empty when NULL; none when there is no such row or it cannot be read.
    std::optional<QString> purgeOptions(qint64 categoryId);
    void setPurgeOptions(qint64 categoryId, const QString& option);
    // Reads the table once: a file that cannot be used throws EngineError.
    void probe();

private:
    ClipDatabase& FDb;
};
