#pragma once
// System-wide hotkeys registered under an id (an atom of the local atom table) and the atom
// table itself, with the semantics the program relies on.

#include <QString>
#include <functional>

constexpr quint32 MOD_ALT = 0x0001;
constexpr quint32 MOD_CONTROL = 0x0002;
constexpr quint32 MOD_SHIFT = 0x0004;
constexpr quint32 MOD_WIN = 0x0008;
constexpr quint32 MOD_NOREPEAT = 0x4000;

class Hotkeys
{
public:
    virtual ~Hotkeys() = default;

    // AddAtom: the same name (any ASCII case) gives the same atom and one more reference;
    // "#123" gives the integer atom 123. 0 on failure.
    virtual quint16 addAtom(const QString& name) = 0;
    // DeleteAtom: drops one reference; true when the atom existed (or is an integer atom).
    virtual bool deleteAtom(quint16 atom) = 0;

    // RegisterHotKey without a window: false when the combination is taken (by any program) or
    // the key does not exist on this keyboard.
    virtual bool registerHotKey(int id, quint32 modifiers, quint32 virtualKey) = 0;
    virtual bool unregisterHotKey(int id) = 0;
    // WM_HOTKEY: runs from the event loop with the id of the combination pressed.
    virtual void setHotkeyHandler(std::function<void(int id)> onHotkey) = 0;
};
