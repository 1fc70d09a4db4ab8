#include "engine/store/RulesTable.h"

#include "engine/EngineError.h"
#include "engine/store/ClipDatabase.h"
#include "platform/AsciiCase.h"

namespace {

// The columns in the order of the row's fields.
constexpr QString RuleRow::*kColumns[] = {&RuleRow::Name,       &RuleRow::Field1, &RuleRow::Op1,      &RuleRow::Val1,
                                          &RuleRow::Field2,     &RuleRow::Op2,    &RuleRow::Val2,     &RuleRow::Logic,
                                          &RuleRow::FolderName, &RuleRow::Prompt, &RuleRow::PasteWin, &RuleRow::RepSrc,
                                          &RuleRow::RepNew};
const char* const kColumnNames[] = {"Name",  "Field1",     "Op1",    "Val1",     "Field2", "Op2",   "Val2",
                                    "Logic", "FolderName", "Prompt", "PasteWin", "RepSrc", "RepNew"};

} // namespace

std::optional<RuleRow> RulesTable::readRule(const QString& name)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT * FROM RULES WHERE Name = ?"));
    select.bindText(1, name);
    if (select.step() != StepResult::Row) {
        return std::nullopt;
    }
    RuleRow row;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const int column = ClipDatabase::ColumnIndexByName(select, QString::fromLatin1(kColumnNames[i]));
        row.*kColumns[i] = column < 0 ? QString() : select.columnText(column);
    }
    return row;
}

bool RulesTable::insertRuleName(const QString& name)
{
    try {
        FDb.FDb().prepare(QStringLiteral("INSERT INTO RULES (Name) VALUES (?)")).bindText(1, name).step();
    } catch (const EngineError&) {
        return false;
    }
    return true;
}

void RulesTable::updateRule(const QString& name, const RuleRow& row)
{
    SqliteStatement update = FDb.FDb().prepare(
        QStringLiteral("UPDATE RULES SET Name = ?, Field1 = ?, Op1 = ?, Val1 = ?, Field2 = ?, Op2 = ?, Val2 = ?, "
                       "Logic = ?, FolderName = ?, Prompt = ?, PasteWin = ?, RepSrc = ?, RepNew = ? WHERE Name = ?"));
    int index = 1;
    for (QString RuleRow::*column : kColumns) {
        update.bindText(index++, row.*column);
    }
    update.bindText(index, name);
    update.step();
}

void RulesTable::deleteRule(const QString& name)
{
    FDb.FDb().prepare(QStringLiteral("DELETE FROM RULES WHERE Name = ?")).bindText(1, name).step();
}

std::optional<QHash<QString, QHash<QString, QString>>> RulesTable::readRules()
{
    SqliteStatement select = FDb.FDb().tryPrepare(QStringLiteral("SELECT * FROM RULES"));
    if (!select.isValid()) {
        return std::nullopt;
    }
    QHash<QString, QHash<QString, QString>> rules;
    const int nameColumn = ClipDatabase::ColumnIndexByName(select, QStringLiteral("Name"));
    while (select.step() == StepResult::Row) {
        QHash<QString, QString> row;
        for (int i = 0; i < select.columnCount(); ++i) {
            row.insert(asciiUpper(select.columnName(i)), select.columnText(i));
        }
        rules.insert(nameColumn < 0 ? QString() : select.columnText(nameColumn), row);
    }
    return rules;
}

bool RulesTable::isCategory(qint64 id)
{
    SqliteStatement select = FDb.FDb().prepare(QStringLiteral("SELECT 1 FROM CATEGORIES WHERE ROWID = ?"));
    select.bindInt64(1, id);
    return select.step() == StepResult::Row;
}
