#pragma once
// The paste picker: the ten newest clips in a small list at the caret (on X11 at the pointer);
// the chosen one is copied and pasted into the window the user was typing in.

#include "engine/store/NewestClips.h"
#include "engine/views/VaultViews.h"
#include "platform/WindowHandle.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct AppSettings;
class CategoryModel;
class ClipDatabase;
class CopyBack;
class GlobalHotkeys;
class QObject;
class Switches;
class TSendKeys;
class Windows;

// The picker's window (TfrmCTRLV) as the engine drives it.
class PastePickerForm
{
public:
    virtual ~PastePickerForm() = default;

    // The entries, newest first; the first one is selected.
    virtual void setEntries(const QStringList& names) = 0;
    virtual QSize frameSize() const = 0;
    virtual void moveTo(const QPoint& topLeft) = 0;
    // The mouse pointer in screen coordinates.
    virtual QPoint pointerPosition() const = 0;
    // The part of the screen at the point that windows may cover (the taskbar left out).
    virtual QRect availableGeometry(const QPoint& at) const = 0;
    // Shows the picker modally; shown runs with its window once it is on screen. The chosen entry,
    // or -1 for Cancel.
    virtual int showModal(const std::function<void(WindowHandle)>& shown) = 0;
    virtual bool isShown() const = 0;
    // Closes it with Cancel.
    virtual void cancel() = 0;
};

// Where the picker goes: its top-left corner at the point, pushed back inside the available area.
QPoint PickerPosition(const QPoint& at, const QSize& size, const QRect& available);

class PastePickerOperations
{
public:
    // One entry of the picker: the clip is kept by its ROWID, so a capture while the picker is
    // open does not change which clip an entry pastes.
    struct Entry
    {
        qint64 id = 0;
        QString name;
    };
    static constexpr int MaxEntries = 10;

    // timerContext ends the wait of a deactivation when it goes.
    PastePickerOperations(VaultViews views,
                          ViewState& state,
                          Windows& windows,
                          ClipDatabase& database,
                          CategoryModel& categories,
                          const Switches& switches,
                          GlobalHotkeys& hotkeys,
                          CopyBack& copyBack,
                          TSendKeys& sendKeys,
                          std::function<const AppSettings&()> settings,
                          QObject& timerContext)
        : FViews(views)
        , FState(state)
        , FWindows(windows)
        , FNewest(database)
        , FCategories(categories)
        , FSwitches(switches)
        , FHotkeys(hotkeys)
        , FCopyBack(copyBack)
        , FSendKeys(sendKeys)
        , FSettings(std::move(settings))
        , FTimerContext(timerContext)
    {}

    // The picker hotkey was pressed.
    void PastePicker();
    // The program was activated or deactivated: switching to another program cancels the picker.
    void HandleActivateApp(bool active);
    // How long a deactivation must last before it counts as switching to another program.
    static constexpr int DeactivationSettleMs = 250;

    // The newest clips, the Trash's too while "ShowTrash" is "1".
    std::vector<Entry> candidates();
    // The picker while it is open, else null.
    PastePickerForm* form() const { return frmCTRLV.get(); }

private:
    void pasteInto(WindowHandle window);

    VaultViews FViews;
    ViewState& FState;
    Windows& FWindows;
    NewestClips FNewest;
    CategoryModel& FCategories;
    const Switches& FSwitches;
    GlobalHotkeys& FHotkeys;
    CopyBack& FCopyBack;
    TSendKeys& FSendKeys;
    std::function<const AppSettings&()> FSettings;
    QObject& FTimerContext;
    std::unique_ptr<PastePickerForm> frmCTRLV;
    bool FAppActive = true;
};
