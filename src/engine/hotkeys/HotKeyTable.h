#pragma once
// The registered per-clip hotkeys: one entry per clip that carries a hotkey code, in table order,
// each registered with the hotkey service under the atom of its code.

#include "engine/hotkeys/HotkeyCode.h"
#include "engine/store/ClipHotkeyRows.h"

#include <QString>
#include <optional>
#include <vector>

class ClipDatabase;
class Hotkeys;
class Keyboard;

struct MyHotKeyInfo
{
    // Why an entry fires or not.
    enum class State
    {
        Registered,
        Taken,  // the hotkey service refused it: another program holds the combination
        OwnKey, // the combination is one the program keeps for itself (the picker, Alt+Up/Down)
        Shared, // an earlier entry has the same code (or the same keys) and answers it
        NoKey   // the code names no key
    };

    int Atom = 0;
    QString ClipID; // the clip's ROWID as decimal text
    int Action = 0;
    QString Code;
    State state = State::NoKey;
};

class HotKeyTable
{
public:
    static constexpr int Capacity = 255;

    HotKeyTable(ClipDatabase& database, Hotkeys& hotkeys, Keyboard& keyboard);
    ~HotKeyTable();
    HotKeyTable(const HotKeyTable&) = delete;
    HotKeyTable& operator=(const HotKeyTable&) = delete;

    // Unregisters the table, reads every clip's code again and registers one hotkey per code; a
    // code on one of the reserved combinations is not registered. Rows past the 255th get none.
    // When the statement cannot be prepared the table stays empty.
    void RegisterClipHotkeys(const std::vector<HotkeyCombination>& reserved);
    // The same with the codes read already.
    void RegisterClipHotkeys(const std::optional<std::vector<ClipHotkeyRow>>& stored,
                             const std::vector<HotkeyCombination>& reserved);
    // Unregisters every entry's hotkey and deletes its atom; the entries stay until the next
    // registration.
    void UnregisterClipHotkeys();

    int HotKeyCount() const { return int(FEntries.size()); }
    const std::vector<MyHotKeyInfo>& entries() const { return FEntries; }
    // The first entry under the atom; null when none has it.
    const MyHotKeyInfo* find(int atom) const;
    // The clip of the entry still carries the entry's code: a clip deleted (or given another code)
    // since the registration does not answer, whatever row now has its ROWID.
    bool isCurrent(const MyHotKeyInfo& entry);

private:
    void addEntry(const ClipHotkeyRow& row,
                  std::vector<HotkeyCombination>& earlier,
                  const std::vector<HotkeyCombination>& reserved);

    ClipHotkeyRows FRows;
    Hotkeys& FHotkeys;
    Keyboard& FKeyboard;
    std::vector<MyHotKeyInfo> FEntries;
    bool FRegistered = false;
};
