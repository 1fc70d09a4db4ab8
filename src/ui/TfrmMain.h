#pragma once
// The main window: owner of the database, the cached settings and the program's state.

#include "AppSettings.h"
#include "CategoryView.h"
#include "ClipCapture.h"
#include "ClipDatabase.h"
#include "ClipListView.h"
#include "ClipPicture.h"
#include "DatabaseBackup.h"
#include "RichEditBuffer.h"
#include "TrashView.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QScrollArea;
class TfrmSplash;
class etCategories;
class CategoryModel;
class ClipStore;
class CopyBack;
class CopyBackView;
class CommentPrompt;
class ImageList;
class RulesEngine;
class TSendKeys;
class TrashCommands;
class WindowLookup;
struct Platform;

class TfrmMain : public QMainWindow,
                 public SettingsView,
                 public CategoryView,
                 public ClipListView,
                 public CaptureView,
                 public TrashView,
                 public BackupView
{
    Q_OBJECT
public:
    // splash may be null; start-up moves its progress bar.
    TfrmMain(Platform& platform, TfrmSplash* splash, QWidget* parent = nullptr);
    ~TfrmMain() override;

    ClipDatabase& database() { return *FDatabase; }
    SqliteConnection& FDb() { return FDatabase->FDb(); }
    SqliteConnection& FBlobDb() { return FDatabase->FBlobDb(); }
    QString GetSetting(const QString& name) { return FDatabase->GetSetting(name); }
    void SetSetting(const QString& name, const QString& value) { FDatabase->SetSetting(name, value); }
    const AppSettings& settings() const { return FSettings; }
    const QString& FDataDir() const { return FDataDirPath; }
    bool FBrowserAvailable() const { return FBrowserAvailableFlag; }
    unsigned ActivateMessage() const { return FActivateMessage; }
    void setActivateMessage(unsigned message) { FActivateMessage = message; }

    QAction* action(const QString& name) const { return FActions.value(name); }
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString& text);

    // Settings effects on the controls.
    void applySettingsFonts(const AppSettings& settings) override;
    void setLinkColor(int tcolor) override;
    void setShowLinks(bool show) override;
    void setAutoExpand(bool on) override;
    void setGlimoPasteChecked(bool on) override;
    void setCaptureOnChecked(bool on) override;
    void setWordWrap(bool on) override;
    void registerPastePickerHotkey() override;
    void setImageScale(int tag) override;
    void setLiveSpelling(bool on) override;

    // Category view.
    void LoadClipList() override;
    int clipListCount() const override;
    void selectFirstClip() override;
    void clearClipList() override;
    QString ShowCategoryNameDialog(const QString& startText) override;
    void ShowInformation(const QString& text) override;
    bool AskWarningYesNo(const QString& text) override;
    void ShowMessage(const QString& text) override;
    void AddTextClip(const ProgramTextClip& clip) override;

    // Clip list as storing a clip sees it.
    qint64 selectedCategoryId() const override;
    void insertClipItem(int position, const ClipListItem& item) override;
    void DeselectAllClips() override;
    void showFirstClip() override;

    // Capture pass.
    bool isMainWindow(WindowHandle window) const override;
    bool webTabShown() const override { return false; }
    QString browserLocation() const override { return {}; }
    bool captureOn() const override;
    bool rulesEnabled() const override;
    QString defaultCategory() const override;
    void stopTimer() override;
    void startTimer() override;
    void resetLastShownIndex() override { LastShownIndex = -1; }
    void pumpMessages() override;
    bool MakeWindowActive(WindowHandle window) override;
    void setStatusText(const QString& text) override { setStatusText(1, text); }

    // Empty Trash and backups.
    bool confirmEmptyTrash(const QString& question) override;
    void setEmptyTrashEnabled(bool enabled) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    qint64 focusedCategoryId() const override;
    void reloadClipList() override { LoadClipList(); }
    void showBackupMessage(const QString& text, bool failed) override;

    RichEditBuffer& editCache() { return EditCache; }
    ClipPicture& imageCache() { return ImageCache; }
    ClipCapture* capture() { return FCapture.get(); }
    CategoryModel* categories() { return FCategories.get(); }
    CaptureFlags& flags() { return FFlags; }
    CopyBack* copyBack() { return FCopyBack.get(); }
    // The ROWID of the list's first selected clip; empty when none is selected.
    QString selectedClipId() const;
    void setEditorsReadOnly(bool readOnly);
    int LastShownIndex = -1;

    void LoadSettings();
    void RestoreLayout();
    void RePosition();
    // Messages other instances post (the activation request).
    void AppMessage(unsigned message);
    void LaunchURL(const QString& address);

    bool AppHidden = false;
    bool FirstActivation = true;
    bool SuspendListEvents = false;
    bool DragInProgress = false;
    bool FullPaneOn = false;
    int FCopyCount = 0;
    bool FExpandOnStart = false;
    int DesignLeft = 100;

public Q_SLOTS:
    void mnuExitClick();
    void mnuHideClick();
    void HelpContents1Click();
    void CheckforUpdate1Click();
    void OtherTimeSavingSoftware1Click();
    void ReconnecttoClipboardChain1Click();
    void mnuCapOnClick();
    void mnuRulesOnClick();
    void mnuAppendClick();
    void mnuCategoryClick();
    void RenameCategory1Click();
    void DeleteCategory1Click();
    void SetasDefault1Click();
    void EmptyTrash1Click();
    void BackupDatabase1Click();
    void Timer1Timer();
    void mnuGlimoPasteClick();
    void mnuCopyClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildToolBar();
    void wire(const char* name, void (TfrmMain::*handler)());
    void FormCreate();
    void createEngine();
    QTreeWidgetItem* makeListRow(const ClipListItem& item) const;
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void FormClose();
    void ShowHintInStatusBar(const QString& hint);
    void OpenHelp(int context);
    void splashProgress(int position);

    Platform& FPlatform;
    TfrmSplash* FSplash;
    std::unique_ptr<ClipDatabase> FDatabase;
    AppSettings FSettings;
    QString FDataDirPath;
    bool FBrowserAvailableFlag = false;
    unsigned FActivateMessage = 0;
    bool FClosed = false;
    bool FShown = false;
    bool FClipListenerMode = true;
    bool FLayoutRestored = false;

    QHash<QString, QAction*> FActions;
    QHash<QString, QMenu*> FMenus;
    QSet<QString> FWired; // commands whose code exists

    QToolBar* ToolBar1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    etCategories* FTree = nullptr; // etCategories
    std::unique_ptr<ImageList> FImages;
    RichEditBuffer EditCache;
    ClipPicture ImageCache;
    CaptureFlags FFlags;
    std::unique_ptr<CategoryModel> FCategories;
    std::unique_ptr<RulesEngine> FRules;
    std::unique_ptr<CommentPrompt> FPrompt;
    std::unique_ptr<ClipStore> FStore;
    std::unique_ptr<WindowLookup> FLookup;
    std::unique_ptr<TSendKeys> SendKeys1;
    std::unique_ptr<ClipCapture> FCapture;
    std::unique_ptr<TrashCommands> FTrash;
    std::unique_ptr<CopyBackView> FCopyBackView;
    std::unique_ptr<CopyBack> FCopyBack;
    QWidget* Panel1 = nullptr;
    QSplitter* HSplit = nullptr;
    QTreeWidget* lstDetails = nullptr;
    QTabWidget* tc1 = nullptr;
    QTextEdit* EditView = nullptr;
    QScrollArea* ImageView = nullptr;
    QLabel* ImageViewer = nullptr;
    QPlainTextEdit* memoComments = nullptr;
    QLabel* FPanels[3] = {};
    QTimer* Timer1 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    int FImageScaleTag = 0;
    int FLinkColor = 16711680;
    bool FShowLinks = true;
    bool FLiveSpelling = true;
};
