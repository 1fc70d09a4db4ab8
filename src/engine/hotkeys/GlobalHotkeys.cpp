#include "engine/hotkeys/GlobalHotkeys.h"

#include "engine/Switches.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/operations/CopyBack.h"
#include "engine/operations/PastePickerOperations.h"
#include "engine/operations/SendKeys.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/SettingsTable.h"
#include "engine/views/ClipListView.h"
#include "engine/views/FrameView.h"
#include "engine/views/StatusView.h"
#include "platform/Clipboard.h"
#include "platform/Hotkeys.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"
#include "platform/Windows.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

const QString kPickerAtomName = QStringLiteral("SNIPVAULTCTRLV");

QString ctrlV()
{
    const char16_t keys[] = {TSendKeys::CtrlDown, u'v', TSendKeys::CtrlUp};
    return QString::fromUtf16(keys, 3);
}

} // namespace

QString HotkeyTexts::clipHotkeysTaken(const QStringList& displayTexts)
{
    return displayTexts.size() == 1 ? QStringLiteral("HotKey %1 is in use by another program").arg(displayTexts.first())
                                    : QStringLiteral("HotKeys %1 are in use by another program")
                                          .arg(displayTexts.join(QStringLiteral(", ")));
}

QString HotkeyTexts::clipHotkeysReserved(const QStringList& displayTexts)
{
    return displayTexts.size() == 1
               ? QStringLiteral("HotKey %1 is the PastePicker's HotKey").arg(displayTexts.first())
               : QStringLiteral("HotKeys %1 are the PastePicker's HotKey").arg(displayTexts.join(QStringLiteral(", ")));
}

QString HotkeyTexts::pickerHotkeyTaken(const QString& shortcut)
{
    return QStringLiteral("PastePicker HotKey %1 is in use by another program").arg(shortcut);
}

QString HotkeyTexts::pickerHotkeyIsClips(const QString& shortcut)
{
    return QStringLiteral("PastePicker HotKey %1 is a clip's HotKey").arg(shortcut);
}

QString HotkeyTexts::stepHotkeysTaken()
{
    return QStringLiteral("HotKeys Alt+Up and Alt+Down are in use by another program");
}

GlobalHotkeys::GlobalHotkeys(Platform& platform,
                             VaultViews views,
                             ClipDatabase& database,
                             SettingsTable& settings,
                             const Switches& switches,
                             CopyBack& copyBack,
                             TSendKeys& sendKeys,
                             std::function<void()> showPastePicker)
    : FPlatform(platform)
    , FViews(views)
    , FSettings(settings)
    , FSwitches(switches)
    , FCopyBack(copyBack)
    , FSendKeys(sendKeys)
    , FShowPastePicker(std::move(showPastePicker))
    , FTable(database, platform.hotkeys, platform.keyboard)
{}

void GlobalHotkeys::pump()
{
    QCoreApplication::processEvents();
}

std::vector<HotkeyCombination> GlobalHotkeys::reserved() const
{
    std::vector<HotkeyCombination> combinations = {{MOD_ALT, VirtualKey::Up}, {MOD_ALT, VirtualKey::Down}};
    if (FPickerRegistered) {
        combinations.push_back(*FPickerCombination);
    }
    return combinations;
}

void GlobalHotkeys::RegisterClipHotkeys()
{
    FTable.RegisterClipHotkeys(reserved());
    showUnregistered();
}

void GlobalHotkeys::RegisterClipHotkeys(const std::optional<std::vector<ClipHotkeyRow>>& stored)
{
    FTable.RegisterClipHotkeys(stored, reserved());
    showUnregistered();
}

void GlobalHotkeys::showUnregistered()
{
    QStringList taken;
    QStringList own;
    for (const MyHotKeyInfo& entry : FTable.entries()) {
        if (entry.state == MyHotKeyInfo::State::Taken) {
            taken << HotkeyDisplayText(entry.Code);
        } else if (entry.state == MyHotKeyInfo::State::OwnKey) {
            own << HotkeyDisplayText(entry.Code);
        }
    }
    StatusView& status = FViews.status;
    if (!taken.isEmpty()) {
        status.setStatusText(1, HotkeyTexts::clipHotkeysTaken(taken));
    } else if (!own.isEmpty()) {
        status.setStatusText(1, HotkeyTexts::clipHotkeysReserved(own));
    }
}

void GlobalHotkeys::UnregisterClipHotkeys()
{
    FTable.UnregisterClipHotkeys();
}

void GlobalHotkeys::registerStepHotkeys()
{
    Hotkeys& hotkeys = FPlatform.hotkeys;
    PrevClipAtom = hotkeys.addAtom(QStringLiteral("HPPrevClip"));
    NextClipAtom = hotkeys.addAtom(QStringLiteral("HPNextClip"));
    const bool up = hotkeys.registerHotKey(PrevClipAtom, MOD_ALT, VirtualKey::Up);
    const bool down = hotkeys.registerHotKey(NextClipAtom, MOD_ALT, VirtualKey::Down);
    FStepRegistered = true;
    if (!up || !down) {
        FViews.status.setStatusText(1, HotkeyTexts::stepHotkeysTaken());
    }
}

void GlobalHotkeys::unregisterStepHotkeys()
{
    if (!FStepRegistered) {
        return;
    }
    FStepRegistered = false;
    FPlatform.hotkeys.unregisterHotKey(PrevClipAtom);
    FPlatform.hotkeys.unregisterHotKey(NextClipAtom);
}

void GlobalHotkeys::deleteStepAtoms()
{
    Hotkeys& hotkeys = FPlatform.hotkeys;
    if (PrevClipAtom != 0) {
        hotkeys.deleteAtom(quint16(PrevClipAtom));
        hotkeys.deleteAtom(quint16(NextClipAtom));
        PrevClipAtom = NextClipAtom = 0;
    }
}

void GlobalHotkeys::RegisterPastePickerHotkey()
{
    unregisterPastePickerHotkey();
    SettingsTable& settings = FSettings;
    if (!settings.isOn(SettingKeys::PastePicker)) {
        FPickerCombination.reset();
        return;
    }
    FPPickerHK = settings.get(SettingKeys::PPickerHK);
    Hotkeys& hotkeys = FPlatform.hotkeys;
    if (PastePickerAtom == 0) {
        PastePickerAtom = hotkeys.addAtom(kPickerAtomName);
    }
    // A text that names no key registers nothing.
    FPickerCombination = HotkeyCode::combinationOfShortcut(FPPickerHK);
    if (!FPickerCombination) {
        return;
    }
    FPickerRegistered =
        hotkeys.registerHotKey(PastePickerAtom, FPickerCombination->modifiers, FPickerCombination->virtualKey);
    if (!FPickerRegistered) {
        const bool clips = std::any_of(FTable.entries().cbegin(), FTable.entries().cend(), [&](const MyHotKeyInfo& e) {
            return e.state == MyHotKeyInfo::State::Registered &&
                   HotkeyCode::combinationOf(e.Code, FPlatform.keyboard) == FPickerCombination;
        });
        FViews.status.setStatusText(1, clips ? HotkeyTexts::pickerHotkeyIsClips(FPPickerHK)
                                             : HotkeyTexts::pickerHotkeyTaken(FPPickerHK));
    }
}

void GlobalHotkeys::unregisterPastePickerHotkey()
{
    if (FPickerRegistered) {
        FPickerRegistered = false;
        FPlatform.hotkeys.unregisterHotKey(PastePickerAtom);
    }
}

void GlobalHotkeys::deletePastePickerAtom()
{
    if (PastePickerAtom != 0) {
        FPlatform.hotkeys.deleteAtom(quint16(PastePickerAtom));
        PastePickerAtom = 0;
    }
}

void GlobalHotkeys::waitForKeysUp(const std::optional<HotkeyCombination>& combination)
{
    if (!combination || FWaitingForKeysUp) {
        return;
    }
    QList<quint8> keys;
    const struct
    {
        quint32 modifier;
        QList<quint8> keys;
    } modifiers[] = {{MOD_SHIFT, {VirtualKey::Shift}},
                     {MOD_CONTROL, {VirtualKey::Control}},
                     {MOD_ALT, {VirtualKey::Menu}},
                     {MOD_WIN, {VirtualKey::LWin, VirtualKey::RWin}}};
    for (const auto& m : modifiers) {
        if (combination->modifiers & m.modifier) {
            keys += m.keys;
        }
    }
    const quint8 key = quint8(combination->virtualKey);
    keys << key;
    FWaitingForKeysUp = true;
    const bool up = FSendKeys.waitForKeysUp(keys);
    FWaitingForKeysUp = false;
    // Held on: a press of the same key would be lost, so the held one is let go first (the
    // modifiers the key sender lets go and restores itself).
    Keyboard& keyboard = FPlatform.keyboard;
    if (!up && !keyboard.keysDown({key}).isEmpty()) {
        keyboard.keybdEvent(key, quint8(keyboard.mapVirtualKey(key)), KEYEVENTF_KEYUP);
    }
}

void GlobalHotkeys::WMHotkey(int id)
{
    if (id == 0) {
        return;
    }
    if (FWaitingForKeysUp && id != PrevClipAtom && id != NextClipAtom) {
        return; // the held hotkey repeating
    }
    if (id == PrevClipAtom || id == NextClipAtom) {
        stepClip(id == PrevClipAtom);
    } else if (id == PastePickerAtom) {
        FShowPastePicker();
    } else if (const MyHotKeyInfo* entry = FTable.find(id)) {
        const MyHotKeyInfo found = *entry; // the table may be rebuilt while the keys are sent
        runClipHotkey(found);
    }
}

void GlobalHotkeys::stepClip(bool up)
{
    ClipListView& list = FViews.clipList;
    const int row = list.selectedRow();
    if (row < 0 || (!up && row >= list.clipListCount() - 1)) {
        return;
    }
    FCopyBack.CopyClipToClipboard(list.clipRows().id(row));
    // The copy may have pumped events: step from the row that is selected now.
    const int now = list.selectedRow();
    const int next = up ? now - 1 : now + 1;
    if (now >= 0 && next >= 0 && next < list.clipListCount()) {
        list.moveClipSelection(now, next);
    }
}

void GlobalHotkeys::runClipHotkey(const MyHotKeyInfo& entry)
{
    // A clip deleted or given another code since the registration: its ROWID may belong to
    // another clip by now, so nothing is copied, pasted or typed.
    if (!FTable.isCurrent(entry)) {
        RegisterClipHotkeys();
        return;
    }
    CopyBack& copy = FCopyBack;
    const WindowHandle front = FPlatform.windows.foregroundWindow();
    // GlimoPaste stays out of it: the action says whether the clip is pasted.
    if (!copy.CopyClipToClipboard(entry.ClipID, false)) {
        return;
    }
    pump();
    if (entry.Action != 1 && entry.Action != 2) {
        return;
    }
    waitForKeysUp(HotkeyCode::combinationOf(entry.Code, FPlatform.keyboard));
    // The keys of the hotkey may still be held.
    TSendKeys& keys = FSendKeys;
    keys.SendKeyString(QString(QChar(TSendKeys::AltUp)));
    keys.SendKeyString(QString(QChar(TSendKeys::CtrlUp)));
    keys.SendKeyString(QString(QChar(TSendKeys::ShiftUp)));
    pump();
    if (!activateTarget(front)) {
        return;
    }
    if (entry.Action == 2) {
        Clipboard& clipboard = FPlatform.clipboard;
        std::optional<QString> text;
        if (clipboard.open()) {
            text = clipboard.text();
            clipboard.close();
        }
        if (text) {
            keys.SendText(*text);
        }
        return;
    }
    sendCtrlV();
}

bool GlobalHotkeys::activateTarget(WindowHandle front)
{
    CopyBack& copy = FCopyBack;
    // Without GlimoPaste no window is remembered as it changes: the program the hotkey was pressed
    // in is the one the user works in, unless it is this one.
    const bool tracked = FSwitches.isOn(Switch::GlimoPaste);
    const bool own = front == 0 || FViews.frame.isMainWindow(front) || FPlatform.windows.isOwnWindow(front);
    const WindowHandle target = tracked || own ? copy.GlimoPasteTarget : front;
    return copy.MakeWindowActive(target) && !FViews.frame.isMainWindow(FPlatform.windows.foregroundWindow());
}

void GlobalHotkeys::sendCtrlV()
{
    // With Ctrl+V as the picker's key, the synthetic one must not open the picker.
    unregisterPastePickerHotkey();
    FSendKeys.SendKeyString(ctrlV());
    RegisterPastePickerHotkey();
}

GlobalHotkeys::CodeCheck GlobalHotkeys::checkCode(const QString& code)
{
    const std::optional<HotkeyCombination> combination = HotkeyCode::combinationOf(code, FPlatform.keyboard);
    if (!combination) {
        return CodeCheck::Free;
    }
    const std::vector<HotkeyCombination> own = reserved();
    if (std::find(own.cbegin(), own.cend(), *combination) != own.cend()) {
        return CodeCheck::Reserved;
    }
    for (const MyHotKeyInfo& entry : FTable.entries()) {
        if (entry.Code == code && entry.state == MyHotKeyInfo::State::Registered) {
            // Held by this program: by this clip already, or by a clip the uniqueness test reports.
            return CodeCheck::Free;
        }
    }
    Hotkeys& hotkeys = FPlatform.hotkeys;
    const int probe = hotkeys.addAtom(QStringLiteral("SNIPVAULTHKPROBE"));
    const bool free = hotkeys.registerHotKey(probe, combination->modifiers, combination->virtualKey);
    if (free) {
        hotkeys.unregisterHotKey(probe);
    }
    hotkeys.deleteAtom(quint16(probe));
    return free ? CodeCheck::Free : CodeCheck::Taken;
}
