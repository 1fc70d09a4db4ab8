#include "engine/hotkeys/HotKeyTable.h"

#include "platform/Hotkeys.h"

#include <algorithm>

HotKeyTable::HotKeyTable(ClipDatabase& database, Hotkeys& hotkeys, Keyboard& keyboard)
    : FRows(database)
    , FHotkeys(hotkeys)
    , FKeyboard(keyboard)
{}

HotKeyTable::~HotKeyTable() = default;

void HotKeyTable::RegisterClipHotkeys(const std::vector<HotkeyCombination>& reserved)
{
    UnregisterClipHotkeys();
    FEntries.clear();
    std::vector<HotkeyCombination> earlier; // the combinations of the entries so far
    if (FRows.forEachHotkey([&](const ClipHotkeyRow& row) { addEntry(row, earlier, reserved); })) {
        FRegistered = true;
    }
}

void HotKeyTable::RegisterClipHotkeys(const std::optional<std::vector<ClipHotkeyRow>>& stored,
                                      const std::vector<HotkeyCombination>& reserved)
{
    UnregisterClipHotkeys();
    FEntries.clear();
    if (!stored) {
        return;
    }
    FRegistered = true;
    std::vector<HotkeyCombination> earlier;
    for (const ClipHotkeyRow& row : *stored) {
        addEntry(row, earlier, reserved);
    }
}

void HotKeyTable::addEntry(const ClipHotkeyRow& row,
                           std::vector<HotkeyCombination>& earlier,
                           const std::vector<HotkeyCombination>& reserved)
{
    FRegistered = true;
    if (HotKeyCount() >= Capacity) {
        return;
    }
    MyHotKeyInfo entry;
    entry.Code = row.code;
    entry.Action = row.action;
    entry.ClipID = QString::number(row.clipId);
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
    const std::optional<QString> code = FRows.hotkeyOf(entry.ClipID.toLongLong());
    return code && *code == entry.Code;
}
