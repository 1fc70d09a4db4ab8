#pragma once
// The running program without its widgets: the database, the settings and switches, the conversion
// buffers, the categories, storing, rules, capture, copy back, Trash and backup, and the start-up and
// close order. The screen is reached only through the views it is built with.

#include "engine/Switches.h"
#include "engine/capture/ClipCapture.h"
#include "engine/spelling/SpellingOptions.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipDatabase.h"
#include "engine/views/VaultViews.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

struct Platform;
class CategoryModel;
class CategoryTree;
class ClipEditor;
class ClipFindReplace;
class ClipListOperations;
class ClipMail;
class CategoryTreeOperations;
class ClipListView;
class ClipSearch;
class ClipStore;
class ClipStoreOperations;
class ClipViewerOperations;
class ClipViewerView;
class CommandView;
class CopyBack;
class CopyBackView;
class FrameView;
class GlobalHotkeys;
class ClipProperties;
class PastePickerOperations;
class LiveSpelling;
class MergeExport;
class Prompts;
class RuleStore;
class RulesEngine;
class SettingsTable;
class SpellChecker;
class StatusView;
class TSendKeys;
class TrashOperations;
class WebBrowserOperations;
class WindowLookup;

// How the program ends: the close query is the same, what may happen around it differs.
enum class CloseReason
{
    User,       // its errors reach the error box
    SessionEnd, // a signal or the session manager: nobody is there to answer a box
    DisplayLost // the X server went away: nothing may touch the screen or the X connection
};

namespace VaultTexts {
// A start that cannot go on names the file and the reason; the program then ends.
QString startFailed(const QString& file, const QString& reason);
} // namespace VaultTexts

class ClipVault : public QObject
{
    Q_OBJECT
public:
    ClipVault(Platform& platform, VaultViews views, QObject* parent = nullptr);
    ~ClipVault() override;

    // The first start-up steps: the data folder, the browser tab, the database with its schema and
    // the engine objects on it. A database that cannot be written opens read-only. Errors throw
    // EngineError.
    void open();
    // The start-up steps in their order, open() first. An error ends the remaining steps with a
    // message that names the database and the reason; false then, and the program must end: it
    // could record nothing.
    bool start();
    bool startFailed() const { return FStartFailed; }
    // The close query and the close: stops notifications and the timer, saves the tree cache, the
    // layout and the start counter (each only when this start got as far as loading it), makes the
    // backup on exit, then closes the database. After a failed start, or on a read-only database,
    // nothing is written. Runs once; later calls do nothing.
    void close(CloseReason reason = CloseReason::User);
    bool isClosed() const { return FClosed; }
    // The database is open and the engine objects exist.
    bool isRunning() const { return FOpened && !FClosed; }
    // The database could not be written at start: the clips are shown, nothing is recorded.
    bool readOnly() const { return FDatabase && FDatabase->readOnly(); }
    // How long the database waits for another program's lock; set before the start.
    void setBusyTimeout(int milliseconds) { FBusyTimeoutMs = milliseconds; }

    Platform& platform() { return FPlatform; }
    const VaultViews& views() const { return FViews; }
    const QString& dataDir() const { return FDataDir; }
    bool browserAvailable() const { return FBrowserAvailable; }
    // The embedded browser's version text; empty while there is no browser tab.
    const QString& browserVersion() const { return FBrowserVersion; }
    // The browser engine's name and version, as the program knows it without starting it.
    void setBrowserVersion(const QString& version) { FBrowserVersion = version; }
    // Registered at program start: a second instance posts it to bring this one forward.
    void setActivateMessage(unsigned message) { FActivateMessage = message; }
    unsigned activateMessage() const { return FActivateMessage; }

    ClipDatabase& database() { return *FDatabase; }
    SettingsTable& settingsTable() { return *FSettings; }
    const AppSettings& settings() const;
    Switches& switches() { return FSwitches; }
    CaptureFlags& flags() { return FFlags; }
    ViewState& state() { return FState; }
    RichEditBuffer& editCache() { return EditCache; }
    ClipPicture& imageCache() { return ImageCache; }
    CategoryModel& categories() { return *FCategories; }
    ClipStore& store() { return *FStore; }
    // The clip list as the store fills it: listing a category, showing a stored clip.
    ClipStoreOperations& storeOps() { return *FStoreOps; }
    // The behaviour of the clip list and the clip viewer; they exist for the vault's whole life.
    ClipListOperations& listOps() { return *FListOps; }
    ClipViewerOperations& viewerOps() { return *FViewerOps; }
    MergeExport& mergeExport() { return *FMergeExport; }
    // The Find dialog's search.
    ClipSearch& search() { return *FSearch; }
    // The Web Browser tab's behaviour and Send Clip by Email; they exist for the vault's whole life.
    WebBrowserOperations& web() { return *FWeb; }
    ClipMail& mail() { return *FMail; }
    RulesEngine& rules() { return *FRules; }
    RuleStore& ruleStore() { return *FRuleStore; }
    ClipCapture& capture() { return *FCapture; }
    CopyBack& copyBack() { return *FCopyBack; }
    // The behaviour of the category tree; it exists for the vault's whole life.
    CategoryTreeOperations& treeOps() { return *FTreeOps; }
    TrashOperations& trash() { return *FTrash; }
    WindowLookup& lookup() { return *FLookup; }
    TSendKeys& sendKeys() { return *SendKeys1; }
    // The system-wide hotkeys: Alt+Up/Alt+Down, the clips' own and the picker's.
    GlobalHotkeys& hotkeys() { return *FHotkeys; }
    PastePickerOperations& pastePicker() { return *FPastePicker; }
    // Reading and storing what the clip properties dialog shows.
    ClipProperties& clipProperties() { return *FClipProperties; }
    QTimer& timer() { return Timer1; }
    ClipEditor& editor() { return *FEditor; }
    ClipFindReplace& findReplace() { return *FFindReplace; }
    SpellChecker& spelling() { return *FSpelling; }
    LiveSpelling& liveSpelling() { return *FLiveSpelling; }
    // The user's own folders: settings and word lists, and passing files such as the editor's undo copy.
    QString userConfigFolder() const;
    QString userCacheFolder() const;
    // Stores new spelling options for this user and applies them.
    void setSpellingOptions(const SpellingOptions& options);

    // Reads the settings and applies them: switches, status panel 1, settingsLoaded.
    // holdWriteBacks: the switches written back at every start wait for the start's table check.
    void LoadSettings(bool holdWriteBacks = false);
    // Moves the database into another folder: a checked copy there first, then both connections and
    // "DataDir" switch to it, and the old file goes last. On any failure the old folder stays in use
    // with everything in it, and error says why. The side files and "Backups" stay where they are.
    bool moveDataFolder(const QString& newDir, QString& error);
    void RestoreLayout();
    // The list shows the focused category's clips.
    void LoadClipList();
    // The first show's selection, which Refresh runs too: the default category is focused, its
    // clips are listed and the first one is shown.
    void FormShow();
    // Refresh (F5): stores the tree cache, builds the tree again and selects as the first show does.
    void Refresh1Click();
    // The application's messages: the activation request another instance posts, and WM_HOTKEY
    // with the id of the hotkey pressed in wParam.
    void AppMessage(unsigned message, qintptr wParam = 0);
    // Opens a web address: in the browser tab or the user's browser, as "URLLaunch" says.
    void LaunchURL(const QString& address);
    void Timer1Timer();

    // Commands of the main window that act on the engine alone.
    void mnuGlimoPasteClick();
    void EmptyTrash1Click();
    void BackupDatabase1Click();
    void ReconnecttoClipboardChain1Click();

Q_SIGNALS:
    // The settings were (re)loaded: the controls take their fonts, colours and modes.
    void settingsLoaded(const AppSettings& settings);
    // Capture ran in viewer-chain mode: "Reconnect to Clipboard Chain" is shown then.
    void viewerChainMode(bool on);

private:
    class CaptureHost;
    class CopyBackHost;

    void createEngine();
    void saveLayout();
    void showError(const QString& text);

    Platform& FPlatform;
    VaultViews FViews;
    QString FDataDir;
    bool FBrowserAvailable = false;
    QString FBrowserVersion;
    unsigned FActivateMessage = 0;
    bool FClosed = false;
    bool FClosing = false;
    bool FOpened = false;
    bool FStartFailed = false;
    int FBusyTimeoutMs = SqliteConnection::DefaultBusyTimeoutMs;
    // How far the start got: the close stores only what was loaded.
    bool FSettingsLoaded = false;
    bool FLayoutRestored = false;
    bool FCategoriesLoaded = false;

    Switches FSwitches;
    CaptureFlags FFlags;
    ViewState FState;
    RichEditBuffer EditCache;
    ClipPicture ImageCache;
    QTimer Timer1;
    // A capture pass holds Timer1 stopped until it ends.
    bool FTimerHeld = false;

    std::unique_ptr<ClipDatabase> FDatabase;
    std::unique_ptr<SettingsTable> FSettings;
    std::unique_ptr<ClipStore> FStore;
    std::unique_ptr<ClipStoreOperations> FStoreOps;
    std::unique_ptr<CategoryModel> FCategories;
    std::unique_ptr<CategoryTreeOperations> FTreeOps;
    std::unique_ptr<RulesEngine> FRules;
    std::unique_ptr<RuleStore> FRuleStore;
    std::unique_ptr<WindowLookup> FLookup;
    std::unique_ptr<TSendKeys> SendKeys1;
    std::unique_ptr<CaptureHost> FCaptureHost;
    std::unique_ptr<ClipCapture> FCapture;
    std::unique_ptr<TrashOperations> FTrash;
    std::unique_ptr<CopyBackHost> FCopyBackHost;
    std::unique_ptr<CopyBack> FCopyBack;
    std::unique_ptr<ClipEditor> FEditor;
    std::unique_ptr<ClipFindReplace> FFindReplace;
    std::unique_ptr<SpellChecker> FSpelling;
    std::unique_ptr<LiveSpelling> FLiveSpelling;
    std::unique_ptr<ClipListOperations> FListOps;
    std::unique_ptr<ClipViewerOperations> FViewerOps;
    std::unique_ptr<GlobalHotkeys> FHotkeys;
    std::unique_ptr<PastePickerOperations> FPastePicker;
    std::unique_ptr<ClipProperties> FClipProperties;
    std::unique_ptr<MergeExport> FMergeExport;
    std::unique_ptr<ClipSearch> FSearch;
    std::unique_ptr<WebBrowserOperations> FWeb;
    std::unique_ptr<ClipMail> FMail;
};
