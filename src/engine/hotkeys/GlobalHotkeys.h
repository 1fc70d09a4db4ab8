#pragma once
// The program's system-wide hotkeys: Alt+Up and Alt+Down stepping through the clip list, the
// per-clip hotkeys with their actions, and the paste picker's hotkey; and what a press of each does.

#include "engine/hotkeys/HotKeyTable.h"
#include "engine/views/VaultViews.h"
#include "platform/WindowHandle.h"

#include <QString>
#include <functional>

class ClipDatabase;
class CopyBack;
class SettingsTable;
class Switches;
class TSendKeys;
struct Platform;

// The hotkey message as the application's message handler takes it (its wParam is the id).
constexpr unsigned WM_HOTKEY = 0x0312;

namespace HotkeyTexts {
inline const QString InUse = QStringLiteral("The HotKey you have chosen is already in use, Please re-select.");
inline const QString Reserved =
    QStringLiteral("The HotKey you have chosen is the PastePicker's HotKey, Please re-select.");
inline const QString Taken =
    QStringLiteral("The HotKey you have chosen is in use by another program, Please re-select.");
inline const QString NoKey = QStringLiteral("Please select a key for the HotKey.");
// Status panel 1 after a registration the hotkey service refused.
QString clipHotkeysTaken(const QStringList& displayTexts);
QString clipHotkeysReserved(const QStringList& displayTexts);
QString pickerHotkeyTaken(const QString& shortcut);
QString pickerHotkeyIsClips(const QString& shortcut);
QString stepHotkeysTaken();
} // namespace HotkeyTexts

class GlobalHotkeys
{
public:
    // showPastePicker opens the paste picker when its hotkey is pressed.
    GlobalHotkeys(Platform& platform,
                  VaultViews views,
                  ClipDatabase& database,
                  SettingsTable& settings,
                  const Switches& switches,
                  CopyBack& copyBack,
                  TSendKeys& sendKeys,
                  std::function<void()> showPastePicker);

    HotKeyTable& table() { return FTable; }

    // The per-clip hotkeys from the database again; codes that do not fire are told in status
    // panel 1.
    void RegisterClipHotkeys();
    // The same with the codes read already (ClipHotkeyRows::readAll).
    void RegisterClipHotkeys(const std::optional<std::vector<ClipHotkeyRow>>& stored);
    void UnregisterClipHotkeys();

    // Alt+Up and Alt+Down under the atoms "HPPrevClip" and "HPNextClip", for the whole run.
    void registerStepHotkeys();
    void unregisterStepHotkeys();
    void deleteStepAtoms();

    // The picker hotkey from "PPickerHK", only while "PastePicker" reads "1"; registering again
    // first releases the one held.
    void RegisterPastePickerHotkey();
    void unregisterPastePickerHotkey();
    void deletePastePickerAtom();

    // WM_HOTKEY with the id of the combination pressed.
    void WMHotkey(int id);

    // Keys the program sends while the user still holds the hotkey's own keys are lost or merged
    // with them by the X server: waits (a second at most, the event loop running) until they are
    // up. A hotkey that fires meanwhile is the held key repeating and does nothing.
    void waitForKeysUp(const std::optional<HotkeyCombination>& combination);
    // The picker's combination while it is registered.
    std::optional<HotkeyCombination> pickerCombination() const
    {
        return FPickerRegistered ? FPickerCombination : std::nullopt;
    }

    // Whether a code can serve a clip's hotkey: not one of the program's own combinations (the
    // picker's, Alt+Up, Alt+Down), and not held by another program. A code this program holds for a
    // clip counts as free: whether another clip has it is the uniqueness test's question.
    enum class CodeCheck
    {
        Free,
        Reserved,
        Taken
    };
    CodeCheck checkCode(const QString& code);

    int PrevClipAtom = 0;
    int NextClipAtom = 0;
    int PastePickerAtom = 0;
    // The last registered "PPickerHK".
    QString FPPickerHK;

private:
    // Status panel 1 names the codes that another program holds or that are the program's own.
    void showUnregistered();
    // The combinations the program holds for itself, which no clip's code may take.
    std::vector<HotkeyCombination> reserved() const;
    void stepClip(bool up);
    void runClipHotkey(const MyHotKeyInfo& entry);
    // Brings the window the keys go to forward (the remembered target, or with GlimoPaste off the
    // other program that was in front); true when it is in front then (and it is not the main window).
    bool activateTarget(WindowHandle front);
    void sendCtrlV();
    void pump();

    Platform& FPlatform;
    VaultViews FViews;
    SettingsTable& FSettings;
    const Switches& FSwitches;
    CopyBack& FCopyBack;
    TSendKeys& FSendKeys;
    std::function<void()> FShowPastePicker;
    HotKeyTable FTable;
    bool FPickerRegistered = false;
    std::optional<HotkeyCombination> FPickerCombination;
    bool FStepRegistered = false;
    bool FWaitingForKeysUp = false;
};
