#include "engine/capture/RulesEngine.h"

#include "engine/EngineError.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/SettingsTable.h"
#include "engine/store/TextLines.h"
#include "platform/AsciiCase.h"

#include <algorithm>

namespace {

// Blanks and control characters off both ends, as rule values are compared.
QString trimmed(const QString& s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start].unicode() <= u' ')
        ++start;
    while (end > start && s[end - 1].unicode() <= u' ')
        --end;
    return s.mid(start, end - start);
}

QString columnByName(const QHash<QString, QString>& row, const char* name)
{
    return row.value(asciiUpper(QString::fromLatin1(name)));
}

char16_t asciiUpperChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
}

// The field's letters a to z are folded as they are compared, so a clip text of any size is not
// copied for its rules.
bool containsUpper(QStringView field, QStringView upperValue)
{
    const auto equal = [](QChar f, QChar v) { return asciiUpperChar(f) == v.unicode(); };
    return std::search(field.begin(), field.end(), upperValue.begin(), upperValue.end(), equal) != field.end();
}

bool equalsUpper(QStringView field, QStringView upperValue)
{
    const auto equal = [](QChar f, QChar v) { return asciiUpperChar(f) == v.unicode(); };
    return std::equal(field.begin(), field.end(), upperValue.begin(), upperValue.end(), equal);
}

bool condition(const QString& field, const QString& op, const QString& value, const RuleCandidate& clip)
{
    if (field.size() != 1)
        return false;
    const char16_t code = field[0].unicode();
    if (code >= u'4' && code <= u'7')
        return int(clip.kind) == code - u'0';

    QStringView f;
    switch (code) {
    case u'0':
        f = clip.text;
        break;
    case u'1':
        f = clip.window;
        break;
    case u'2':
        f = clip.url;
        break;
    case u'3':
        f = clip.name;
        break;
    default:
        return false;
    }
    const QString v = asciiUpper(trimmed(value));
    if (op == u"0" || op == u"1") {
        const bool contains = !v.isEmpty() && containsUpper(f, v);
        return op == u"0" ? contains : !contains;
    }
    if (op == u"2")
        return equalsUpper(f, v);
    if (op == u"3")
        return !equalsUpper(f, v);
    return false;
}

} // namespace

void RulesEngine::ApplyRules(const RuleCandidate& clip,
                             bool rulesEnabled,
                             const QString& defaultCat,
                             RuleOutcome& outcome)
{
    try {
        const BriefLockWait brief(FDb, FDb.lockSeen() ? 0 : BriefLockWait::WaitMs);
        FRuleSeq = FSettings.get(QStringLiteral("RuleSeq"));
    } catch (const EngineError& e) {
        if (!SqliteConnection::isLockedError(e)) {
            throw;
        }
    }
    const QStringList sequence = SplitLines(FRuleSeq);
    outcome.pasteWin.clear();
    outcome.repSrc.clear();
    outcome.repNew.clear();
    bool matched = false;

    if (rulesEnabled && !sequence.isEmpty()) {
        readRules();
    }
    for (const QString& ruleName : sequence) {
        if (matched || !rulesEnabled)
            break;
        const auto found = FRules.constFind(ruleName);
        if (found == FRules.cend())
            continue;
        const RuleRow& rule = found.value();
        const bool c1 =
            condition(columnByName(rule, "Field1"), columnByName(rule, "Op1"), columnByName(rule, "Val1"), clip);
        const bool c2 =
            condition(columnByName(rule, "Field2"), columnByName(rule, "Op2"), columnByName(rule, "Val2"), clip);
        const QString logic = columnByName(rule, "Logic");
        if (logic == u"0")
            matched = c1;
        else if (logic == u"1")
            matched = c1 && c2;
        else if (logic == u"2")
            matched = c1 || c2;
        if (!matched)
            continue;

        const QString target = trimmed(columnByName(rule, "FolderName"));
        if (target.isEmpty()) {
            outcome.drop = true;
        } else {
            outcome.catId = target;
            outcome.drop = false;
        }
        outcome.prompt = columnByName(rule, "Prompt") == u"1";
        outcome.pasteWin = columnByName(rule, "PasteWin");
        outcome.repSrc = columnByName(rule, "RepSrc");
        outcome.repNew = columnByName(rule, "RepNew");
    }

    if (!matched)
        outcome.catId = defaultCat;
}

bool RulesEngine::isCategory(const QString& catId)
{
    bool ok = false;
    const qint64 id = catId.toLongLong(&ok);
    if (!ok) {
        return false;
    }
    try {
        const BriefLockWait brief(FDb, FDb.lockSeen() ? 0 : BriefLockWait::WaitMs);
        const bool found = FTable.isCategory(id);
        FCategories.insert(id, found);
        return found;
    } catch (const EngineError& e) {
        // Locked: as last seen; a category never seen is taken as there, the store files it anyway.
        if (!SqliteConnection::isLockedError(e)) {
            throw;
        }
        return FCategories.value(id, true);
    }
}

void RulesEngine::readRules()
{
    try {
        const BriefLockWait brief(FDb, FDb.lockSeen() ? 0 : BriefLockWait::WaitMs);
        std::optional<QHash<QString, RuleRow>> rules = FTable.readRules();
        if (!rules) {
            return;
        }
        FRules = std::move(*rules);
    } catch (const EngineError&) {
        // A table that cannot be read leaves the rules as read last.
    }
}
