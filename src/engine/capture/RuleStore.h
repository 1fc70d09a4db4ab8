#pragma once
// The RULES rows and the rule order "RuleSeq" as the rules list and the rule editor keep them.

#include "engine/store/RulesTable.h"

#include <QString>
#include <QStringList>
#include <optional>

class ClipDatabase;
class SettingsTable;

class RuleStore
{
public:
    RuleStore(ClipDatabase& db, SettingsTable& settings)
        : FTable(db)
        , FSettings(settings)
    {}

    // The row whose Name is exactly name (letter case counts); no value when there is none.
    std::optional<RuleRow> readRule(const QString& name) { return FTable.readRule(name); }
    // A row that holds only the name; false when the statement fails (the name is taken).
    bool insertRuleName(const QString& name) { return FTable.insertRuleName(name); }
    // Sets all thirteen columns of the row named name, so a changed Name renames the rule. A rename
    // onto another rule's name raises EngineError with SQLite's message and changes nothing.
    void updateRule(const QString& name, const RuleRow& row) { FTable.updateRule(name, row); }
    void deleteRule(const QString& name) { FTable.deleteRule(name); }

    // "RuleSeq": one name a line.
    QStringList ruleSequence();
    void setRuleSequence(const QStringList& names);

private:
    RulesTable FTable;
    SettingsTable& FSettings;
};
