#include "engine/operations/PastePickerOperations.h"

#include "engine/Switches.h"
#include "engine/categories/CategoryModel.h"
#include "engine/hotkeys/GlobalHotkeys.h"
#include "engine/operations/CopyBack.h"
#include "engine/operations/SendKeys.h"
#include "engine/store/AppSettings.h"
#include "engine/views/Command.h"
#include "engine/views/FrameView.h"
#include "engine/views/Prompts.h"
#include "platform/Platform.h"
#include "platform/Windows.h"

#include <QTimer>
#include <algorithm>

namespace {

QString ctrlV()
{
    const char16_t keys[] = {TSendKeys::CtrlDown, u'v', TSendKeys::CtrlUp};
    return QString::fromUtf16(keys, 3);
}

} // namespace

QPoint PickerPosition(const QPoint& at, const QSize& size, const QRect& available)
{
    QPoint position = at;
    if (position.y() + size.height() > available.bottom() + 1) {
        position.setY(available.bottom() + 1 - size.height());
    }
    if (position.x() + size.width() > available.right() + 1) {
        position.setX(available.right() + 1 - size.width());
    }
    position.setX(std::max(position.x(), available.left()));
    position.setY(std::max(position.y(), available.top()));
    return position;
}

std::vector<PastePickerOperations::Entry> PastePickerOperations::candidates()
{
    std::vector<Entry> entries;
    const bool withTrash = FSettings().FShowTrash;
    for (const NamedClip& clip :
         FNewest.newest(withTrash ? std::nullopt : std::optional<qint64>(FCategories.FTrashCat.toLongLong()))) {
        entries.push_back({clip.id, clip.name});
    }
    return entries;
}

void PastePickerOperations::PastePicker()
{
    GlobalHotkeys& hotkeys = FHotkeys;
    Windows& windows = FWindows;
    const WindowHandle front = windows.foregroundWindow();
    if (FViews.frame.isMainWindow(front)) {
        // In the program's own window the key is an ordinary paste, once the user has let go of it.
        hotkeys.waitForKeysUp(hotkeys.pickerCombination());
        hotkeys.unregisterPastePickerHotkey();
        FSendKeys.SendKeyString(ctrlV());
        hotkeys.RegisterPastePickerHotkey();
        return;
    }
    if (frmCTRLV) {
        return; // one picker at a time
    }
    hotkeys.unregisterPastePickerHotkey();
    // Whatever happens below, the picker goes and its hotkey comes back.
    struct Done
    {
        PastePickerOperations& picker;
        ~Done()
        {
            picker.frmCTRLV.reset();
            picker.FHotkeys.RegisterPastePickerHotkey();
        }
    } done{*this};

    const std::vector<Entry> entries = candidates();
    if (entries.empty()) {
        return;
    }
    frmCTRLV = FViews.prompts.createPastePicker();
    if (!frmCTRLV) {
        return;
    }
    QStringList names;
    for (const Entry& entry : entries) {
        names << entry.name;
    }
    frmCTRLV->setEntries(names);
    FViews.commands.runCommand(Command::mnuHide);
    FState.AppHidden = true;

    // At the caret of the window the user was typing in; X11 tells no caret, so at the pointer.
    const QPoint at = windows.caretPosition().value_or(frmCTRLV->pointerPosition());
    frmCTRLV->moveTo(PickerPosition(at, frmCTRLV->frameSize(), frmCTRLV->availableGeometry(at)));
    CopyBack& copy = FCopyBack;
    const int chosen = frmCTRLV->showModal([&copy](WindowHandle picker) { copy.MakeWindowActive(picker); });
    if (chosen < 0 || chosen >= int(entries.size())) {
        return;
    }
    // The entry's own clip, whatever was captured while the picker was open.
    if (!copy.CopyClipToClipboard(entries[std::size_t(chosen)].id)) {
        return;
    }
    // With GlimoPaste on the copy has pasted it already, into GlimoPaste's window.
    if (!FSwitches.isOn(Switch::GlimoPaste)) {
        pasteInto(front);
    }
}

void PastePickerOperations::pasteInto(WindowHandle window)
{
    // Keys only for the window the user was typing in; if it cannot come forward, nothing is sent.
    if (!FCopyBack.MakeWindowActive(window) || FViews.frame.isMainWindow(FWindows.foregroundWindow())) {
        return;
    }
    FSendKeys.SendKeyString(ctrlV());
}

void PastePickerOperations::HandleActivateApp(bool active)
{
    FAppActive = active;
    if (active || !frmCTRLV || !frmCTRLV->isShown()) {
        return;
    }
    // X11 also tells of a deactivation while the window manager hands the focus on as the picker
    // comes up over a main window that hides: only one that lasts is the user leaving the picker.
    QTimer::singleShot(DeactivationSettleMs, &FTimerContext, [this] {
        if (!FAppActive && frmCTRLV && frmCTRLV->isShown()) {
            frmCTRLV->cancel();
        }
    });
}
