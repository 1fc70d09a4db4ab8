#include "SendKeys.h"

#include "Keyboard.h"

#include <QCoreApplication>

namespace {

constexpr quint8 ShiftBit = 1;
constexpr quint8 CtrlBit = 2;
constexpr quint8 AltBit = 4;

// Virtual keys of the codes 240 to 249.
constexpr quint8 NavigationKeys[] = {VirtualKey::Home,   VirtualKey::End,   VirtualKey::Up,    VirtualKey::Down,
                                     VirtualKey::Left,   VirtualKey::Right, VirtualKey::Prior, VirtualKey::Next,
                                     VirtualKey::Insert, VirtualKey::Delete};

} // namespace

TSendKeys::TSendKeys(Keyboard& keyboard, std::function<void()> pump)
    : FKeyboard(keyboard)
    , FPump(std::move(pump))
{
    if (!FPump) {
        FPump = [] {
            if (QCoreApplication::instance()) {
                QCoreApplication::processEvents();
            }
        };
    }
}

void TSendKeys::SendKeyString(const QString& text)
{
    send(text, true);
}

void TSendKeys::SendText(const QString& text)
{
    send(text, false);
}

void TSendKeys::send(const QString& text, bool instructions)
{
    bool explicitModifiers = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!instructions && c >= 32) {
            const quint16 scan = quint16(FKeyboard.vkKeyScan(c));
            sendKey(quint8(scan & 0xFF), quint8(scan >> 8), false);
        } else if (c >= ShiftDown && c <= AltUp) {
            const quint8 vk = c <= ShiftUp ? VirtualKey::Shift : c <= CtrlUp ? VirtualKey::Control : VirtualKey::Menu;
            const quint8 scan = quint8(FKeyboard.mapVirtualKey(vk));
            const bool down = (c % 2) == 0;
            FKeyboard.keybdEvent(vk, scan, down ? 0 : KEYEVENTF_KEYUP);
            explicitModifiers = down;
        } else if (c < 32) {
            sendKey(quint8(c), 0, explicitModifiers);
        } else if (c >= 228 && c <= 239) {
            sendKey(quint8(c - 116), 0, explicitModifiers);
        } else if (c >= 240 && c <= 249) {
            sendKey(NavigationKeys[c - 240], 0, explicitModifiers);
        } else {
            // A character the layout has no key for comes back as -1: key 255 with every shift bit.
            const quint16 scan = quint16(FKeyboard.vkKeyScan(c));
            sendKey(quint8(scan & 0xFF), quint8(scan >> 8), explicitModifiers);
        }
        FPump();
    }
}

void TSendKeys::sendKey(quint8 virtualKey, quint8 shiftState, bool explicitModifiers)
{
    const bool own = !explicitModifiers;
    if (own) {
        if (shiftState & ShiftBit) {
            FKeyboard.keybdEvent(VirtualKey::Shift, 0, 0);
        }
        if (shiftState & CtrlBit) {
            FKeyboard.keybdEvent(VirtualKey::Control, 0, 0);
        }
        if (shiftState & AltBit) {
            FKeyboard.keybdEvent(VirtualKey::Menu, 0, 0);
        }
    }
    const quint8 scan = quint8(FKeyboard.mapVirtualKey(virtualKey));
    FKeyboard.keybdEvent(virtualKey, scan, 0);
    FKeyboard.keybdEvent(virtualKey, scan, KEYEVENTF_KEYUP);
    if (own) {
        if (shiftState & AltBit) {
            FKeyboard.keybdEvent(VirtualKey::Menu, 0, KEYEVENTF_KEYUP);
        }
        if (shiftState & CtrlBit) {
            FKeyboard.keybdEvent(VirtualKey::Control, 0, KEYEVENTF_KEYUP);
        }
        if (shiftState & ShiftBit) {
            FKeyboard.keybdEvent(VirtualKey::Shift, 0, KEYEVENTF_KEYUP);
        }
    }
}
