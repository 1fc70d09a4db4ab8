#pragma once
// The RULES table: the rows the rule editor keeps, and the rules and their targets as capture reads
// them.

#include <QHash>
#include <QString>
#include <optional>

class ClipDatabase;

// One RULES row; every column is text.
struct RuleRow
{
    QString Name;
    QString Field1;
    QString Op1;
    QString Val1;
    QString Field2;
    QString Op2;
    QString Val2;
    QString Logic;
    QString FolderName;
    QString Prompt;
    QString PasteWin;
    QString RepSrc;
    QString RepNew;

    bool operator==(const RuleRow&) const = default;
};

class RulesTable
{
public:
    explicit RulesTable(ClipDatabase& db)
        : FDb(db)
    {}

    // The row whose Name is exactly name (letter case counts); no value when there is none.
    std::optional<RuleRow> readRule(const QString& name);
    // A row that holds only the name; false when the statement fails (the name is taken).
    bool insertRuleName(const QString& name);
    // Sets all thirteen columns of the row named name, so a changed Name renames the rule. A rename
    // onto another rule's name raises EngineError with SQLite's message and changes nothing.
    void updateRule(const QString& name, const RuleRow& row);
    void deleteRule(const QString& name);

    // Every rule's columns by their upper-cased names, by the rule's Name; none when the table cannot
    // be read. An error while reading throws EngineError.
    std::optional<QHash<QString, QHash<QString, QString>>> readRules();
    // Whether a CATEGORIES row has the id. Database errors throw EngineError.
    bool isCategory(qint64 id);

private:
    ClipDatabase& FDb;
};
