#include "engine/capture/RuleStore.h"

#include "engine/store/SettingsTable.h"
#include "engine/store/TextLines.h"

namespace {

const QString kRuleSeq = QStringLiteral("RuleSeq");

} // namespace

QStringList RuleStore::ruleSequence()
{
    return SplitLines(FSettings.get(kRuleSeq));
}

void RuleStore::setRuleSequence(const QStringList& names)
{
    FSettings.set(kRuleSeq, JoinLines(names));
}
