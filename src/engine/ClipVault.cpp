#include "engine/ClipVault.h"

#include "engine/EngineError.h"
#include "engine/capture/RuleStore.h"
#include "engine/capture/RulesEngine.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/CategoryTree.h"
#include "engine/categories/CategoryTreeOperations.h"
#include "engine/files/DataFolder.h"
#include "engine/files/DataFolderMove.h"
#include "engine/files/DatabaseBackup.h"
#include "engine/hotkeys/GlobalHotkeys.h"
#include "engine/hotkeys/HotKeyTable.h"
#include "engine/mail/ClipMail.h"
#include "engine/operations/ClipEditor.h"
#include "engine/operations/ClipFindReplace.h"
#include "engine/operations/ClipListOperations.h"
#include "engine/operations/ClipProperties.h"
#include "engine/operations/ClipSearch.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/operations/CopyBack.h"
#include "engine/operations/MergeExport.h"
#include "engine/operations/PastePickerOperations.h"
#include "engine/operations/SendKeys.h"
#include "engine/operations/TrashOperations.h"
#include "engine/operations/WebBrowserOperations.h"
#include "engine/operations/WindowLookup.h"
#include "engine/spelling/LiveSpelling.h"
#include "engine/spelling/SpellChecker.h"
#include "engine/store/CategoriesTable.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipPurge.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"
#include "engine/views/ClipEditorView.h"
#include "engine/views/ClipListView.h"
#include "engine/views/ClipViewerView.h"
#include "engine/views/Command.h"
#include "engine/views/FrameView.h"
#include "engine/views/Prompts.h"
#include "engine/views/StatusView.h"
#include "platform/Hotkeys.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/Windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

const QString kGlimoPasteOn = QStringLiteral("GlimoPaste On");
const QString kGlimoPasteOff = QStringLiteral("GlimoPaste Off");

// The layout settings: key and the field it fills.
struct LayoutKey
{
    const char* key;
    int WindowLayout::*field;
};
const LayoutKey kLayoutKeys[] = {{"Top", &WindowLayout::top},           {"Left", &WindowLayout::left},
                                 {"Height", &WindowLayout::height},     {"Width", &WindowLayout::width},
                                 {"HSplit", &WindowLayout::listHeight}, {"VSplit", &WindowLayout::treeWidth}};

QString columnKey(int column)
{
    return QStringLiteral("Col%1").arg(column);
}

// Whether the database can be written: a file or a folder that cannot be written opens read-only;
// a folder that cannot hold a new file ends the start.
ClipDatabase::Access databaseAccess(const QString& dataDir)
{
    const QString folderPath = QDir::fromNativeSeparators(dataDir);
    const QFileInfo folder(folderPath);
    const QFileInfo file(ClipDatabase::databasePath(dataDir));
    if (!folder.isDir()) {
        throw EngineError(QStringLiteral("the folder %1 cannot be created").arg(folderPath));
    }
    if (file.exists()) {
        // Writing needs the folder too: SQLite keeps its journal beside the file.
        return file.isWritable() && folder.isWritable() ? ClipDatabase::Access::ReadWrite
                                                        : ClipDatabase::Access::ReadOnly;
    }
    if (!folder.isWritable()) {
        throw EngineError(QStringLiteral("the folder %1 cannot be written").arg(folderPath));
    }
    return ClipDatabase::Access::ReadWrite;
}

// Drawing of the tree is held for the length of a scope, also when a step fails.
class TreeUpdate
{
public:
    explicit TreeUpdate(CategoryTree& tree)
        : FTree(tree)
    {
        FTree.beginUpdate();
    }
    ~TreeUpdate() { FTree.endUpdate(); }
    TreeUpdate(const TreeUpdate&) = delete;
    TreeUpdate& operator=(const TreeUpdate&) = delete;

private:
    CategoryTree& FTree;
};

} // namespace

QString VaultTexts::startFailed(const QString& file, const QString& reason)
{
    QString why = reason;
    if (why == u"database is locked") {
        why += QStringLiteral(": another program is using the file");
    }
    if (!why.isEmpty()) {
        why[0] = why[0].toUpper();
    }
    if (!why.endsWith(u'.')) {
        why += u'.';
    }
    return QStringLiteral("Snipvault cannot use its clip database\r\n%1\r\n\r\n%2\r\n\r\n"
                          "Nothing can be recorded, so Snipvault will close.")
        .arg(QDir::toNativeSeparators(file), why);
}

// What a capture pass reads of the running program.
class ClipVault::CaptureHost : public CaptureView
{
public:
    explicit CaptureHost(ClipVault& vault)
        : FVault(vault)
    {}
    bool isMainWindow(WindowHandle window) const override { return FVault.FViews.frame.isMainWindow(window); }
    bool webTabShown() const override { return FVault.FViews.viewer.webTabShown(); }
    QString browserLocation() const override { return FVault.FViews.viewer.browserLocation(); }
    bool captureOn() const override { return FVault.FSwitches.isOn(Switch::CaptureOn); }
    bool rulesEnabled() const override { return FVault.FSwitches.isOn(Switch::RulesEnabled); }
    QString defaultCategory() const override { return FVault.FCategories->FDefaultCat; }
    void stopTimer() override
    {
        FVault.FTimerHeld = true;
        FVault.Timer1.stop();
    }
    void startTimer() override
    {
        FVault.FTimerHeld = false;
        if (!FVault.FClosed) {
            FVault.Timer1.start();
        }
    }
    void resetLastShownIndex() override { FVault.FViews.clipList.resetLastShownIndex(); }
    void pumpMessages() override { QCoreApplication::processEvents(); }
    bool MakeWindowActive(WindowHandle window) override { return FVault.FCopyBack->MakeWindowActive(window); }
    void setStatusText(const QString& text) override { FVault.FViews.status.setStatusText(1, text); }

private:
    ClipVault& FVault;
};

// What copy back reads and changes of the running program.
class ClipVault::CopyBackHost : public CopyBackView
{
public:
    explicit CopyBackHost(ClipVault& vault)
        : FVault(vault)
    {}
    bool isMainWindow(WindowHandle window) const override { return FVault.FViews.frame.isMainWindow(window); }
    void setEditorsReadOnly(bool readOnly) override { FVault.FViews.viewer.setEditorsReadOnly(readOnly); }
    void unregisterPastePickerHotkey() override { FVault.FHotkeys->unregisterPastePickerHotkey(); }
    void RegisterPastePickerHotkey() override { FVault.FHotkeys->RegisterPastePickerHotkey(); }
    bool glimoPasteChecked() const override { return FVault.FSwitches.isOn(Switch::GlimoPaste); }
    void setGlimoPasteChecked(bool checked) override { FVault.FSwitches.set(Switch::GlimoPaste, checked); }
    QString statusText() const override { return FVault.FViews.status.statusText(1); }
    void setStatusText(const QString& text) override { FVault.FViews.status.setStatusText(1, text); }

private:
    ClipVault& FVault;
};

ClipVault::ClipVault(Platform& platform, VaultViews views, QObject* parent)
    : QObject(parent)
    , FPlatform(platform)
    , FViews(views)
{
    // These exist for the vault's whole life; what they need of the open database they get in open().
    const auto settingsSource = [this]() -> const AppSettings& { return settings(); };
    FViewerOps = std::make_unique<ClipViewerOperations>(FViews, FState, EditCache, FBrowserAvailable);
    FWeb = std::make_unique<WebBrowserOperations>(FViews, *FViewerOps, FPlatform.shell, FDataDir, FBrowserAvailable,
                                                  settingsSource);
    FMail = std::make_unique<ClipMail>(FViews, *FViewerOps, FDataDir, settingsSource);
    FTreeOps = std::make_unique<CategoryTreeOperations>(FViews, FState, *FViewerOps);
    FListOps = std::make_unique<ClipListOperations>(FViews, FState, FSwitches, EditCache, *FViewerOps, *FWeb,
                                                    FBrowserAvailable, settingsSource);
    FMergeExport = std::make_unique<MergeExport>(FViews, *FViewerOps, EditCache, settingsSource);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &ClipVault::Timer1Timer);
}

ClipVault::~ClipVault()
{
    if (!FClosed) {
        FPlatform.singleInstance.setMessageHandler(nullptr);
        FPlatform.hotkeys.setHotkeyHandler(nullptr);
        FPlatform.windows.setForegroundChangeHandler(nullptr);
        Timer1.stop();
        FCapture.reset();
        FDatabase.reset();
    }
}

const AppSettings& ClipVault::settings() const
{
    static const AppSettings defaults;
    return FSettings ? FSettings->values() : defaults;
}

void ClipVault::showError(const QString& text)
{
    FViews.prompts.showMessage(MessageIcon::Error, text);
}

void ClipVault::open()
{
    FDataDir = DataFolder::DetermineDataDir(FPlatform.shell, FPlatform.registry);
    FBrowserAvailable = FViews.viewer.CreateWebBrowser();
    FDatabase = std::make_unique<ClipDatabase>(FDataDir, databaseAccess(FDataDir));
    FDatabase->setBusyTimeout(FBusyTimeoutMs);
    FDatabase->createSchema();
    createEngine();
    FViewerOps->attach({*FDatabase, *FStore, *FEditor, *FCopyBack});
    FTreeOps->attach({*FDatabase, *FSettings, *FCategories, *FEditor});
    FListOps->attach({*FStore, *FStoreOps, *FCategories, *FEditor, *FCapture, *FRules});
    FMergeExport->attach({*FDatabase, *FStore, *FStoreOps});
    FOpened = true;
}

bool ClipVault::start()
{
    try {
        open();
        // A damaged page in a table the start reads would show the clips as gone, and the start would
        // write a welcome clip and its settings into the damaged file.
        FDatabase->checkTables({QStringLiteral("SETTINGS"), QStringLiteral("CATEGORIES"), QStringLiteral("CATS"),
                                QStringLiteral("RULES")});
        // The clips' table is the long one: checked beside the start's own reads, and read for the
        // clips' hotkeys and the Trash's state meanwhile, each on a connection and a thread of its own.
        struct StartReads
        {
            QString trashCat;
            std::optional<std::vector<ClipHotkeyRow>> hotkeys;
            bool trashHoldsClips = false;
            ClipDatabase::BlobRows blobRows;
        };
        const auto early = std::make_shared<StartReads>();
        early->trashCat = FCategories->storedTrashCat();
        FDatabase->startTableCheck(QStringLiteral("CLIPDATA"), [early](SqliteConnection& connection) {
            early->hotkeys = ClipHotkeyRows::readAll(connection);
            early->trashHoldsClips = ClipStore::hasClips(connection, early->trashCat.toLongLong());
            early->blobRows = ClipDatabase::readBlobRows(connection);
        });
        if (!readOnly()) {
            // What a backup or a move that was cut short left behind.
            DataFolderMove::RemovePartialCopy(FDataDir);
            DatabaseBackup::RemovePartialCopies(FDataDir);
        }
        // Its writes would wait for the check here; they go in once the check is through.
        LoadSettings(/*holdWriteBacks=*/true);
        FFlags.IgnoreClipChange = false;
        if (!settings().FStartMin) {
            RestoreLayout();
            FViews.frame.RePosition();
        }
        FViews.frame.startupProgress(10);
        if (!readOnly()) {
            PurgeClips(*FDatabase);
        }
        FCategories->LoadCategories(/*defaultShownNext=*/true);
        FCategoriesLoaded = true;
        if (readOnly()) {
            // Nothing could be stored: capture stays off, and the window says why.
            FSwitches.load(Switch::CaptureOn, false);
            FViews.commands.setCommandEnabled(Command::mnuCapOn, false);
            FViews.status.setStatusText(1, VaultTexts::ReadOnlyStatus);
            FViews.frame.showReadOnly();
            Q_EMIT viewerChainMode(false);
        } else {
            FCapture->StartNotification();
            Q_EMIT viewerChainMode(!FCapture->ClipListenerMode());
        }
        FPlatform.singleInstance.setMessageHandler([this](unsigned message) { AppMessage(message); });
        FPlatform.hotkeys.setHotkeyHandler([this](int id) { AppMessage(WM_HOTKEY, id); });
        FDatabase->awaitTableCheck();
        FSettings->writeBack();
        // What was read beside holds while the start has written nothing.
        const bool earlyReadsHold = !FDatabase->writtenSinceTableCheck();
        if (earlyReadsHold) {
            FDatabase->adoptEarlyBlobRows(std::move(early->blobRows));
            FHotkeys->RegisterClipHotkeys(early->hotkeys);
        } else {
            FHotkeys->RegisterClipHotkeys();
        }
        FState.FirstActivation = true;
        FState.SuspendListEvents = false;
        FState.DragInProgress = false;
        FLookup->IEWindowTitle = FLookup->GetBrowserWindowTitle();
        FViews.frame.startupProgress(90);
        FHotkeys->registerStepHotkeys();
        FState.FullPaneOn = false;
        FViews.frame.startupProgress(100);
        FCapture->FCopyCount = 0;
        if (earlyReadsHold && early->trashCat == FCategories->FTrashCat) {
            FTrash->UpdateEmptyTrashState(early->trashHoldsClips);
        } else {
            FTrash->UpdateEmptyTrashState(FCategories->FTrashCat);
        }
        Timer1.start();
        FPlatform.windows.setForegroundChangeHandler([this] {
            if (!FClosed && !FClosing && !FTimerHeld) {
                Timer1.start();
            }
        });
        if (FSettings->get(SettingKeys::ExpandOnStart) == u"True") {
            FViews.tree.forEachNode([](CategoryNode* node) {
                node->setExpanded(true);
                return true;
            });
            FState.FExpandOnStart = true;
        }
        return true;
    } catch (const EngineError& e) {
        // A damaged table is the reason, also when a read or a write met the damage first.
        const std::optional<EngineError> damage = FDatabase ? FDatabase->tableCheckFailure() : std::nullopt;
        FStartFailed = true;
        FViews.frame.startFailed();
        showError(VaultTexts::startFailed(ClipDatabase::databasePath(FDataDir), (damage ? *damage : e).message()));
        return false;
    }
}

void ClipVault::createEngine()
{
    ClipDatabase& db = *FDatabase;
    FSettings = std::make_unique<SettingsTable>(db, FPlatform.registry, FPlatform.dataProtection);
    FSwitches.setSettings(FSettings.get());
    FStore = std::make_unique<ClipStore>(db, EditCache, ImageCache, FSwitches);
    FStoreOps = std::make_unique<ClipStoreOperations>(*FStore, FViews.clipList, FViews.status, FViews.prompts);
    FCategories = std::make_unique<CategoryModel>(db, *FSettings, FViews.tree, *FStore, *FStoreOps, FViews.clipList,
                                                  FViews.prompts);
    FRules = std::make_unique<RulesEngine>(db, *FSettings);
    FRuleStore = std::make_unique<RuleStore>(db, *FSettings);
    auto pump = [] { QCoreApplication::processEvents(); };
    FLookup = std::make_unique<WindowLookup>(FPlatform.windows, FPlatform.registry, FPlatform.ddeClient, pump);
    SendKeys1 = std::make_unique<TSendKeys>(FPlatform.keyboard, pump);
    FSearch = std::make_unique<ClipSearch>(
        FViews, db, *FCategories, *FViewerOps, [this] { return isRunning(); }, pump);
    FCaptureHost = std::make_unique<CaptureHost>(*this);
    FCapture = std::make_unique<ClipCapture>(FPlatform, *FCaptureHost, FFlags, *FLookup, *FRules, *FStore, *FStoreOps,
                                             EditCache, ImageCache, *SendKeys1,
                                             [this]() -> const AppSettings& { return settings(); });
    FTrash = std::make_unique<TrashOperations>(db, *FStore, *FStoreOps, FViews.clipList, FViews.prompts, FViews.status,
                                               FViews.commands);
    FCopyBackHost = std::make_unique<CopyBackHost>(*this);
    FCopyBack = std::make_unique<CopyBack>(db, FPlatform.clipboard, FPlatform.windows, *SendKeys1, EditCache,
                                           ImageCache, *FCopyBackHost, FFlags.IgnoreClipChange);
    FHotkeys = std::make_unique<GlobalHotkeys>(FPlatform, FViews, db, *FSettings, FSwitches, *FCopyBack, *SendKeys1,
                                               [this] { FPastePicker->PastePicker(); });
    // The clips' hotkeys follow the stored clips: a hotkey of a clip deleted for good must not answer
    // for a later clip that gets its ROWID, and the Trash's clips answer to none.
    FStore->changes().listen([this](ClipChange change) {
        if (change == ClipChange::Removed || change == ClipChange::Moved || change == ClipChange::HotkeyChanged) {
            FHotkeys->RegisterClipHotkeys();
        }
    });
    FPastePicker = std::make_unique<PastePickerOperations>(
        FViews, FState, FPlatform.windows, db, *FCategories, FSwitches, *FHotkeys, *FCopyBack, *SendKeys1,
        [this]() -> const AppSettings& { return settings(); }, *this);
    FClipProperties = std::make_unique<ClipProperties>(FViews, db, *FHotkeys, *FViewerOps, FStore->changes());
    ClipEditorView& editorView = FViews.viewer.editor();
    FEditor = std::make_unique<ClipEditor>(*FStore, *FSettings, editorView, FViews.clipList, userCacheFolder(),
                                           [this](const QString& address) { LaunchURL(address); });
    FFindReplace = std::make_unique<ClipFindReplace>(editorView, FViews.prompts, pump);
    FSpelling = std::make_unique<SpellChecker>(SpellChecker::systemDictionaryFolders(),
                                               QDir(userConfigFolder()).filePath(QStringLiteral("custom.dic")));
    FSpelling->setOptions(SpellingOptions::load(FPlatform.registry));
    FLiveSpelling = std::make_unique<LiveSpelling>(*FSpelling);
    // Each clip comes into the editor as a document of its own: live checking follows it.
    connect(FEditor.get(), &ClipEditor::loadedClipChanged, this, [this] {
        FLiveSpelling->attach(settings().FLiveSpelling ? &FViews.viewer.editor().editorDocument() : nullptr);
    });
}

QString ClipVault::userConfigFolder() const
{
    const QString base = FPlatform.shell.specialFolderPath(ShellFolder::UserConfig);
    return base.isEmpty() ? FDataDir : QDir(base).filePath(QStringLiteral("Snipvault"));
}

QString ClipVault::userCacheFolder() const
{
    const QString base = FPlatform.shell.specialFolderPath(ShellFolder::UserCache);
    return base.isEmpty() ? FDataDir : QDir(base).filePath(QStringLiteral("Snipvault"));
}

void ClipVault::setSpellingOptions(const SpellingOptions& options)
{
    options.save(FPlatform.registry);
    if (FSpelling) {
        FSpelling->setOptions(options);
    }
}

void ClipVault::LoadSettings(bool holdWriteBacks)
{
    const AppSettings& s = FSettings->LoadSettings(FBrowserAvailable, holdWriteBacks);
    FSettingsLoaded = true;
    FLookup->FAltIE = s.FAltIE;
    FSwitches.load(Switch::CaptureOn, !s.FCaptureOff);
    FSwitches.load(Switch::GlimoPaste, s.FGlimoPaste);
    FViews.status.setStatusText(1, s.FGlimoPaste ? kGlimoPasteOn : kGlimoPasteOff);
    if (!FClosing && !FClosed) {
        FHotkeys->RegisterPastePickerHotkey();
    }
    FLiveSpelling->attach(s.FLiveSpelling ? &FViews.viewer.editor().editorDocument() : nullptr);
    Q_EMIT settingsLoaded(s);
}

bool ClipVault::moveDataFolder(const QString& newDir, QString& error)
{
    if (!FDatabase) {
        return false;
    }
    const QString oldDir = FDataDir;
    const QString oldFile = ClipDatabase::databasePath(oldDir);
    if (QFileInfo(QDir::fromNativeSeparators(newDir)).canonicalFilePath() ==
        QFileInfo(QDir::fromNativeSeparators(oldDir)).canonicalFilePath()) {
        return true; // the same folder under another name: nothing to move
    }
    if (FPlatform.shell.commandLine().contains(QStringLiteral("-LOCAL"), Qt::CaseSensitive)) {
        // The next start would open the program's folder again and find no database there.
        error = QStringLiteral("The data folder cannot be moved while the program is started with -LOCAL.");
        return false;
    }
    if (!DataFolderMove::copyInto(*FDatabase, newDir, error)) {
        return false;
    }
    const QString newFile = ClipDatabase::databasePath(newDir);
    auto goBack = [&](const QString& reason) {
        error = reason;
        FDatabase->reopen(oldDir);
        QFile::remove(newFile);
        DataFolderMove::finishMove(newDir);
        return false;
    };
    try {
        FDatabase->reopen(newDir);
        CategoriesTable(*FDatabase).probe();
    } catch (const EngineError& e) {
        return goBack(QStringLiteral("The database could not be opened in %1: %2")
                          .arg(QDir::toNativeSeparators(newDir), e.message()));
    }
    DataFolder::SaveDataDir(FPlatform.registry, newDir);
    if (DataFolder::ReadRegistrySetting(FPlatform.registry, QStringLiteral("DataDir")) != newDir) {
        // Without "DataDir" the next start would look in the old folder, where no database is left.
        return goBack(QStringLiteral("The new data folder could not be recorded in the registry."));
    }
    FDataDir = newDir;
    QFile::remove(oldFile);
    DataFolderMove::finishMove(newDir);
    return true;
}

void ClipVault::RestoreLayout()
{
    // A missing or unreadable value keeps the designed one: the current top, the designed left.
    const WindowLayout current = FViews.frame.windowLayout();
    WindowLayout layout;
    layout.top = current.top;
    layout.left = FViews.frame.designLeft();
    const WindowLayout defaults = layout;
    for (const LayoutKey& k : kLayoutKeys) {
        layout.*k.field = FSettings->number(QString::fromLatin1(k.key), defaults.*k.field);
    }
    for (int i = 0; i < 7; ++i) {
        layout.columns[std::size_t(i)] = FSettings->number(columnKey(i), FViews.frame.designColumnWidth(i));
    }
    FViews.frame.applyLayout(layout);
    FLayoutRestored = true;
}

void ClipVault::saveLayout()
{
    const WindowLayout layout = FViews.frame.windowLayout();
    for (const LayoutKey& k : kLayoutKeys) {
        FSettings->set(QString::fromLatin1(k.key), QString::number(layout.*k.field));
    }
    for (int i = 0; i < 7; ++i) {
        FSettings->set(columnKey(i), QString::number(layout.columns[std::size_t(i)]));
    }
}

void ClipVault::close(CloseReason reason)
{
    if (FClosed || FClosing) {
        return;
    }
    FClosing = true;
    FPlatform.singleInstance.setMessageHandler(nullptr);
    FPlatform.hotkeys.setHotkeyHandler(nullptr);
    FPlatform.windows.setForegroundChangeHandler(nullptr);
    Timer1.stop();
    FState.SuspendListEvents = true;
    // A display that is gone holds no grabs any more, and its connection must not be touched.
    if (FHotkeys && reason != CloseReason::DisplayLost) {
        FHotkeys->UnregisterClipHotkeys();
        FHotkeys->unregisterStepHotkeys();
        FHotkeys->unregisterPastePickerHotkey();
    }
    // After a failed start the program ends at once, and a read-only database takes no writes.
    if (FDatabase && !FStartFailed && !FDatabase->readOnly()) {
        try {
            // An edit still in the editor is kept, not lost with the window, and so are comments typed
            // into the memo not left yet (a close box takes no focus from it).
            if (FViewerOps) {
                FViewerOps->memoCommentsExit();
            }
            if (FEditor) {
                FEditor->savePendingEdit();
            }
        } catch (const EngineError& e) {
            if (reason == CloseReason::User) {
                showError(e.message());
            } else {
                qWarning("Snipvault: %s", qPrintable(e.message()));
            }
        }
        try {
            if (FCategoriesLoaded) {
                FCategories->SaveCategoryTree();
            }
            // The layout saved is the normal one, not the full pane's.
            if (FState.FullPaneOn) {
                FViews.frame.FullPane();
            }
            // A layout never restored (a hidden start without activation) is not the user's: keep the stored one.
            if (FLayoutRestored) {
                saveLayout();
            }
            if (FEditor) {
                FEditor->deleteUndoFile();
            }
            if (FSettingsLoaded) {
                // This start counts: the stored number grows by one per start.
                FSettings->set(SettingKeys::StartCount, QString::number(settings().FStartCount));
                if (settings().FBackup) {
                    DatabaseBackup(*FDatabase, *FSettings, FDataDir).MakeBackup(settings().FNumBaks);
                }
            }
        } catch (const EngineError& e) {
            if (reason == CloseReason::User) {
                showError(e.message());
            } else {
                qWarning("Snipvault: %s", qPrintable(e.message()));
            }
        }
    }
    FClosed = true;
    FViewerOps->detach();
    FTreeOps->detach();
    FListOps->detach();
    FMergeExport->detach();
    if (reason != CloseReason::DisplayLost) {
        FCapture.reset(); // no pass after the database is gone
    }
    if (FDatabase) {
        FDatabase->close();
    }
    if (FHotkeys) {
        FHotkeys->deletePastePickerAtom();
        FHotkeys->deleteStepAtoms();
    }
}

void ClipVault::LoadClipList()
{
    if (FCategories) {
        FCategories->LoadClipList();
    } else {
        FViews.clipList.clearClipList();
    }
}

void ClipVault::FormShow()
{
    if (!isRunning() || FCategories->FDefaultCat.isEmpty()) {
        return;
    }
    CategoryTree& tree = FViews.tree;
    CategoryNode* node = nullptr;
    tree.forEachNode([&](CategoryNode* n) {
        if (QString::number(n->Tag()) != FCategories->FDefaultCat) {
            return true;
        }
        node = n;
        return false;
    });
    if (!node) {
        return;
    }
    tree.setFocusedNode(node);
    // A tree on screen lists the clips through its selection handler; one that already had this
    // node focused, or one in memory, does not.
    if (FViews.clipList.shownCategoryId() != node->Tag() || FViews.clipList.showsSearchResults()) {
        LoadClipList();
    }
    if (FViews.clipList.clipListCount() > 0) {
        FViews.clipList.selectFirstClip();
    }
}

void ClipVault::Refresh1Click()
{
    if (!isRunning()) {
        return;
    }
    WaitCursor wait(FViews.status);
    TreeUpdate update(FViews.tree);
    FCategories->SaveCategoryTree();
    FCategories->LoadCategories();
    FormShow();
}

void ClipVault::AppMessage(unsigned message, qintptr wParam)
{
    if (FClosing || FClosed || QCoreApplication::closingDown()) {
        return;
    }
    if (message == FActivateMessage) {
        // A second start asks for this window.
        FViews.frame.bringToFront();
        FState.AppHidden = false;
    } else if (message == WM_HOTKEY && FHotkeys) {
        FHotkeys->WMHotkey(int(wParam));
    }
}

void ClipVault::LaunchURL(const QString& address)
{
    FWeb->LaunchURL(address);
}

void ClipVault::Timer1Timer()
{
    const WindowHandle foreground = FPlatform.windows.foregroundWindow();
    if (!FLookup || FViews.frame.isMainWindow(foreground)) {
        // Each further tick would do no more than this until another window comes to the front:
        // where the desktop tells of that, the timer rests until it does, so an idle program sleeps.
        if (FLookup && FPlatform.windows.foregroundChanges()) {
            Timer1.stop();
        }
        return;
    }
    FCopyBack->TrackGlimoPasteTarget(foreground);
    FLookup->UpdateBrowserURL(foreground);
}

void ClipVault::mnuGlimoPasteClick()
{
    if (FCopyBack) {
        FCopyBack->mnuGlimoPasteClick();
    }
}

void ClipVault::EmptyTrash1Click()
{
    if (FTrash) {
        FTrash->EmptyTrash1Click(FCategories->FTrashCat); // the hotkeys of the clips that went are free again
    }
}

void ClipVault::BackupDatabase1Click()
{
    if (FDatabase) {
        DatabaseBackup(*FDatabase, *FSettings, FDataDir).BackupDatabase1Click(settings().FNumBaks, FViews.prompts);
    }
}

void ClipVault::ReconnecttoClipboardChain1Click()
{
    if (FCapture) {
        FCapture->ReconnectToClipboardChain(); // nothing to do in listener mode
    }
}
