#pragma once
// A US keyboard layout that records the key events sent to it.

#include "Keyboard.h"

#include <QMap>
#include <QVector>

class FakeKeyboard : public Keyboard
{
public:
    struct Event
    {
        quint8 virtualKey;
        quint8 scanCode;
        bool up;
        bool operator==(const Event&) const = default;
    };

    FakeKeyboard();

    void keybdEvent(quint8 virtualKey, quint8 scanCode, quint32 flags) override
    {
        FEvents.push_back({virtualKey, scanCode, (flags & KEYEVENTF_KEYUP) != 0});
    }
    qint16 vkKeyScan(char16_t character) override { return FLayout.value(character, qint16(-1)); }
    quint32 mapVirtualKey(quint32 virtualKey) override { return FScanCodes.value(virtualKey, 0); }

    // Test controls.
    QVector<Event> FEvents;
    QMap<char16_t, qint16> FLayout;    // character -> VkKeyScan result
    QMap<quint32, quint32> FScanCodes; // virtual key -> scan code
};
