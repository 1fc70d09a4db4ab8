#include "engine/hotkeys/HotKeyTable.h"

#include "engine/store/ClipDatabase.h"
#include "platform/Hotkeys.h"

#include <algorithm>

HotKeyTable::HotKeyTable(ClipDatabase& database, Hotkeys& hotkeys, Keyboard& keyboard)
    : FDatabase(database)
    , FHotkeys(hotkeys)
    , FKeyboard(keyboard)
{}

HotKeyTable::~HotKeyTable() = default;

std::optional<std::vector<StoredHotkey>> HotKeyTable::readClipHotkeys(SqliteConnection& connection)
{
    SqliteStatement select = connection.tryPrepare(
        QStringLiteral("SELECT HotKeyChars, HotKeyAction, ROWID FROM CLIPDATA WHERE HotKeyChars <> ''"));
    if (!select.isValid()) {
        return std::nullopt;
    }
    std::vector<StoredHotkey> stored;
    while (select.step() == StepResult::Row) {
        stored.push_back({select.columnText(0), int(select.columnInt64(1)), select.columnInt64(2)});
    }
    return stored;
}

void HotKeyTable::RegisterClipHotkeys(const std::vector<HotkeyCombination>& reserved)
{
    UnregisterClipHotkeys();
    FEntries.clear();
    RegisterClipHotkeys(readClipHotkeys(FDatabase.FDb()), reserved);
}

void HotKeyTable::RegisterClipHotkeys(const std::optional<std::vector<StoredHotkey>>& stored,
                                      const std::vector<HotkeyCombination>& reserved)
{
    UnregisterClipHotkeys();
    FEntries.clear();
    if (!stored) {
        return;
    }
    FRegistered = true;
    std::vector<HotkeyCombination> earlier; // the combinations of the entries so far
    for (const StoredHotkey& clip : *stored) {
        if (HotKeyCount() >= Capacity) {
            break;
        }
        MyHotKeyInfo entry;
        entry.Code = clip.code;
        entry.Action = clip.action;
        entry.ClipID = QString::number(clip.clipId);
        entry.Atom = FHotkeys.addAtom(entry.Code);
        const std::optional<HotkeyCombination> combination = HotkeyCode::combinationOf(entry.Code, FKeyboard);
        const bool shared = combination && std::find(earlier.cbegin(), earlier.cend(), *combination) != earlier.cend();
        if (combination) {
            earlier.push_back(*combination);
        }
        if (!combination) {
            entry.state = MyHotKeyInfo::State::NoKey;
        } else if (shared) {
            entry.state = MyHotKeyInfo::State::Shared;
        } else if (std::find(reserved.cbegin(), reserved.cend(), *combination) != reserved.cend()) {
            entry.state = MyHotKeyInfo::State::OwnKey;
        } else {
            entry.state = FHotkeys.registerHotKey(entry.Atom, combination->modifiers, combination->virtualKey)
                              ? MyHotKeyInfo::State::Registered
                              : MyHotKeyInfo::State::Taken;
        }
        FEntries.push_back(entry);
    }
}

void HotKeyTable::UnregisterClipHotkeys()
{
    if (!FRegistered) {
        return;
    }
    FRegistered = false;
    for (const MyHotKeyInfo& entry : FEntries) {
        if (entry.state == MyHotKeyInfo::State::Registered) {
            FHotkeys.unregisterHotKey(entry.Atom);
        }
        FHotkeys.deleteAtom(quint16(entry.Atom));
    }
}

const MyHotKeyInfo* HotKeyTable::find(int atom) const
{
    for (const MyHotKeyInfo& entry : FEntries) {
        if (entry.Atom == atom) {
            return &entry;
        }
    }
    return nullptr;
}

bool HotKeyTable::isCurrent(const MyHotKeyInfo& entry)
{
    SqliteStatement select =
        FDatabase.FDb().tryPrepare(QStringLiteral("SELECT HotKeyChars FROM CLIPDATA WHERE ROWID = ?"));
    if (!select.isValid()) {
        return false;
    }
    select.bindInt64(1, entry.ClipID.toLongLong());
    return select.step() == StepResult::Row && select.columnText(0) == entry.Code;
}
