#pragma once
// The operating system as the program sees it: one reference per facility, chosen by the
// executable (X11) or by a test (the in-memory fake).

class Registry;
class SingleInstance;
class Shell;
class DataProtection;
class Clipboard;
class Windows;
class Keyboard;
class Hotkeys;
class DdeClient;
class Sound;
class DisplayCapture;

struct Platform
{
    Registry& registry;
    SingleInstance& singleInstance;
    Shell& shell;
    DataProtection& dataProtection;
    Clipboard& clipboard;
    Windows& windows;
    Keyboard& keyboard;
    Hotkeys& hotkeys;
    DdeClient& ddeClient;
    Sound& sound;
    DisplayCapture& display;
};
