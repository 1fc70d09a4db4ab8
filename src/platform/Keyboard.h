#pragma once
// Synthetic key events in virtual-key terms, as the key sender and the hotkeys use them.

#include <QList>
#include <QtGlobal>

constexpr quint32 KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr quint32 KEYEVENTF_KEYUP = 0x0002;

namespace VirtualKey {
constexpr quint8 Back = 0x08;
constexpr quint8 Tab = 0x09;
constexpr quint8 Return = 0x0D;
constexpr quint8 Shift = 0x10;
constexpr quint8 Control = 0x11;
constexpr quint8 Menu = 0x12; // Alt
constexpr quint8 Escape = 0x1B;
constexpr quint8 Space = 0x20;
constexpr quint8 Prior = 0x21;
constexpr quint8 Next = 0x22;
constexpr quint8 End = 0x23;
constexpr quint8 Home = 0x24;
constexpr quint8 Left = 0x25;
constexpr quint8 Up = 0x26;
constexpr quint8 Right = 0x27;
constexpr quint8 Down = 0x28;
constexpr quint8 Insert = 0x2D;
constexpr quint8 Delete = 0x2E;
constexpr quint8 F1 = 0x70;
constexpr quint8 F12 = 0x7B;
constexpr quint8 LWin = 0x5B;
constexpr quint8 RWin = 0x5C;
constexpr quint8 LShift = 0xA0;
constexpr quint8 RShift = 0xA1;
constexpr quint8 LControl = 0xA2;
constexpr quint8 RControl = 0xA3;
constexpr quint8 LMenu = 0xA4;
constexpr quint8 RMenu = 0xA5;
} // namespace VirtualKey

class Keyboard
{
public:
    virtual ~Keyboard() = default;

    // keybd_event: one key down (flags 0) or up (KEYEVENTF_KEYUP) into the focused window.
    virtual void keybdEvent(quint8 virtualKey, quint8 scanCode, quint32 flags) = 0;
    // VkKeyScan: low byte the virtual key, high byte the shift state (1 Shift, 2 Ctrl, 4 Alt);
    // -1 when the layout has no key for the character.
    virtual qint16 vkKeyScan(char16_t character) = 0;
    // MapVirtualKey(MAPVK_VK_TO_VSC): the scan code of a virtual key, 0 when it has none.
    virtual quint32 mapVirtualKey(quint32 virtualKey) = 0;
    // GetAsyncKeyState for several keys at one look: those of them that are down now. Shift, Ctrl
    // and Alt (16, 17, 18) are down when either of their two keys is; 0xA0 to 0xA5 name one side.
    virtual QList<quint8> keysDown(const QList<quint8>& virtualKeys) = 0;
};
