#pragma once
// Every fake in one place, for tests that need a whole platform.

#include "FakeClipboard.h"
#include "FakeDataProtection.h"
#include "FakeDdeClient.h"
#include "FakeDisplayCapture.h"
#include "FakeHotkeys.h"
#include "FakeKeyboard.h"
#include "FakeRegistry.h"
#include "FakeShell.h"
#include "FakeSingleInstance.h"
#include "FakeSound.h"
#include "FakeWindows.h"
#include "Platform.h"

struct FakePlatform
{
    FakeRegistry registry;
    FakeSingleInstance singleInstance;
    FakeShell shell;
    FakeDataProtection dataProtection;
    FakeClipboard clipboard;
    FakeWindows windows;
    FakeKeyboard keyboard;
    FakeHotkeys hotkeys;
    FakeDdeClient ddeClient;
    FakeSound sound;
    FakeDisplayCapture display;

    Platform platform{registry, singleInstance, shell,     dataProtection, clipboard, windows,
                      keyboard, hotkeys,        ddeClient, sound,          display};
};
