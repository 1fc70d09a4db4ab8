#pragma once
// The user's rules: which category a candidate clip goes to, and what else happens to it.

#include "engine/store/ClipKind.h"
#include "engine/store/RulesTable.h"

#include <QHash>
#include <QString>

class ClipDatabase;
class SettingsTable;

struct RuleCandidate
{
    QString name;
    QString window;
    QString url;
    QString text; // plain text; empty for images and when filtering stored clips
    ClipKind kind = ClipKind::Text;
};

struct RuleOutcome
{
    bool prompt = false;
    bool drop = false;
    QString pasteWin;
    QString repSrc;
    QString repNew;
    QString catId;
};

class RulesEngine
{
public:
    RulesEngine(ClipDatabase& db, SettingsTable& settings)
        : FDb(db)
        , FTable(db)
        , FSettings(settings)
    {}

    // Runs the rules named in "RuleSeq" in order until one matches. A match sets every result
    // (a rule without a target sets drop and leaves catId as it was); no match, or rules
    // switched off, sends the clip to defaultCat and leaves prompt and drop untouched.
    void ApplyRules(const RuleCandidate& clip, bool rulesEnabled, const QString& defaultCat, RuleOutcome& outcome);
    // Whether a rule's target names a CATEGORIES row (the top node "0" names none).
    bool isCategory(const QString& catId);

private:
    // A rule's columns by their upper-cased names.
    using RuleRow = QHash<QString, QString>;
    // The rules as read last: another program's lock on the file leaves them as they were, and a
    // capture goes on with them rather than wait.
    void readRules();

    ClipDatabase& FDb; // for its lock
    RulesTable FTable;
    SettingsTable& FSettings;
    QString FRuleSeq;
    QHash<QString, RuleRow> FRules;
    QHash<qint64, bool> FCategories;
};
