#pragma once
// The X server's keyboard mapping as the program uses it: virtual keys to keysyms (our own
// table), keysyms and characters to keycodes, and spare keycodes free for remapping.

#include <QHash>
#include <QList>
#include <QVector>
#include <optional>

class XcbSession;

class KeyboardMap
{
public:
    struct Key
    {
        quint8 keycode = 0;
        int level = 0; // 0 plain, 1 with Shift
    };

    explicit KeyboardMap(XcbSession& session);

    static quint32 keysymOfVirtualKey(quint32 virtualKey);
    static quint8 virtualKeyOfKeysym(quint32 keysym);

    // Reads the mapping again when it may have changed since the last read.
    void refresh();
    std::optional<Key> keyForKeysym(quint32 keysym);
    // Every keycode that carries the keysym at level 0 or 1 (a keyboard may have it twice).
    QList<quint8> keycodesOf(quint32 keysym);
    // A key at level 0 or 1 that types the character.
    std::optional<Key> keyForCharacter(char32_t character);
    quint32 keysymAt(quint8 keycode, int level) const;
    // Keycodes that carry no keysym at all.
    QList<quint8> spareKeycodes();
    // Gives a keycode one keysym on both levels (NoSymbol clears it).
    void remap(quint8 keycode, quint32 keysym);

private:
    void load();

    XcbSession& FSession;
    quint8 FMinKeycode = 0;
    int FPerKeycode = 0;
    QVector<quint32> FKeysyms;
    QHash<char32_t, Key> FCharacters;
    QList<quint8> FRemapped;
    qint64 FLoadedAt = -1;
};
