#include "TfrmMain.h"

#include "CategoryModel.h"
#include "ClipDate.h"
#include "ClipPurge.h"
#include "ClipStore.h"
#include "CopyBack.h"
#include "DataFolder.h"
#include "EngineError.h"
#include "ImageList.h"
#include "MainCommands.h"
#include "MenuImages.h"
#include "MessageBox.h"
#include "Platform.h"
#include "Registry.h"
#include "RulesEngine.h"
#include "SendKeys.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "TfrmCategoryName.h"
#include "TfrmGetComments.h"
#include "TfrmSplash.h"
#include "TrashCommands.h"
#include "WindowLookup.h"
#include "Windows.h"
#include "etCategories.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char* const kVersion = SNIPVAULT_VERSION;
// The product's web site; its pages are not part of the program.
const char* const kWebSite = "https://snipvault.example/";

struct LayoutColumn
{
    const char* key;
    int defaultWidth;
};
const LayoutColumn kColumns[] = {{"Col0", 200}, {"Col1", 50},  {"Col2", 75}, {"Col3", 100},
                                 {"Col4", 50},  {"Col5", 200}, {"Col6", 50}};

// A layout value as stored, or the default when it is missing or not a number.
int layoutValue(ClipDatabase& db, const char* key, int defaultValue)
{
    bool ok = false;
    const int value = db.GetSetting(QString::fromLatin1(key)).toInt(&ok);
    return ok ? value : defaultValue;
}

// Copy back's view of the main window: the GlimoPaste check mark and status panel 1.
class MainCopyBackView : public CopyBackView
{
public:
    explicit MainCopyBackView(TfrmMain& main)
        : FMain(main)
    {}
    bool isMainWindow(WindowHandle window) const override { return FMain.isMainWindow(window); }
    void setEditorsReadOnly(bool readOnly) override { FMain.setEditorsReadOnly(readOnly); }
    void unregisterPastePickerHotkey() override {}
    void RegisterPastePickerHotkey() override { FMain.registerPastePickerHotkey(); }
    bool glimoPasteChecked() const override { return FMain.action(QStringLiteral("mnuGlimoPaste"))->isChecked(); }
    void setGlimoPasteChecked(bool checked) override
    {
        FMain.action(QStringLiteral("mnuGlimoPaste"))->setChecked(checked);
    }
    QString statusText() const override { return FMain.statusText(1); }
    void setStatusText(const QString& text) override { FMain.setStatusText(1, text); }

private:
    TfrmMain& FMain;
};

QString longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

} // namespace

TfrmMain::TfrmMain(Platform& platform, TfrmSplash* splash, QWidget* parent)
    : QMainWindow(parent)
    , FPlatform(platform)
    , FSplash(splash)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Snipvault"));
    setStatusTip(QStringLiteral("Press F1 for Help"));
    buildControls();
    buildMenus();
    buildToolBar();
    resize(813, 479);
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    if (!FClosed) {
        FormClose();
    }
}

void TfrmMain::buildControls()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    FImages = std::make_unique<ImageList>(ImageList::mainImages(style()));
    FTree = new etCategories(Splitter1);
    FTree->setObjectName(QStringLiteral("etCategories"));
    FTree->setHeaderHidden(true);
    FTree->setImages(FImages.get());
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!SuspendListEvents) {
            LoadClipList();
        }
    });

    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    HSplit = new QSplitter(Qt::Vertical, Panel1);
    HSplit->setObjectName(QStringLiteral("HSplit"));
    HSplit->setHandleWidth(3);
    HSplit->setChildrenCollapsible(false);
    panelLayout->addWidget(HSplit);

    lstDetails = new QTreeWidget(HSplit);
    lstDetails->setObjectName(QStringLiteral("lstDetails"));
    lstDetails->setRootIsDecorated(false);
    lstDetails->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDetails->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"),
                                 QStringLiteral("Window"), QStringLiteral("Type"), QStringLiteral("URL"),
                                 QStringLiteral("Hotkey"), QString()});
    lstDetails->header()->setStretchLastSection(false);
    lstDetails->setColumnHidden(7, true);
    connect(lstDetails, &QTreeWidget::itemSelectionChanged, this, [this] {
        const bool clip = !selectedClipId().isEmpty();
        action(QStringLiteral("mnuCopy"))->setEnabled(clip);
        if (QAction* button = action(QStringLiteral("tbCopy"))) {
            button->setEnabled(clip);
        }
    });

    tc1 = new QTabWidget(HSplit);
    tc1->setObjectName(QStringLiteral("tc1"));
    auto* clipTab = new QWidget;
    auto* clipLayout = new QVBoxLayout(clipTab);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    EditView = new QTextEdit(clipTab);
    EditView->setObjectName(QStringLiteral("EditView"));
    ImageView = new QScrollArea(clipTab);
    ImageView->setObjectName(QStringLiteral("ImageView"));
    ImageViewer = new QLabel;
    ImageViewer->setObjectName(QStringLiteral("ImageViewer"));
    ImageView->setWidget(ImageViewer);
    ImageView->hide();
    clipLayout->addWidget(EditView);
    clipLayout->addWidget(ImageView);
    tc1->addTab(clipTab, QStringLiteral("Clip"));
    memoComments = new QPlainTextEdit;
    memoComments->setObjectName(QStringLiteral("memoComments"));
    tc1->addTab(memoComments, QStringLiteral("Comments"));
    tc1->addTab(new QWidget, QStringLiteral("Web Browser"));
    HSplit->setStretchFactor(1, 1);
    Splitter1->setStretchFactor(1, 1);
    setCentralWidget(Splitter1);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    const int widths[3] = {200, 200, 322};
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new QLabel(bar);
        FPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        FPanels[i]->setMinimumWidth(widths[i]);
        FPanels[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        bar->addWidget(FPanels[i], i == 2 ? 1 : 0);
    }
    FPanels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FPanels[0]->setText(QStringLiteral("Press F1 for Help"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    TrayIcon1 = new QSystemTrayIcon(QApplication::windowIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Snipvault"));
}

void TfrmMain::buildMenus()
{
    for (const TopMenu& top : mainMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(top.caption));
        menu->setObjectName(QString::fromLatin1(top.name));
        FMenus.insert(menu->objectName(), menu);
    }
    for (const MenuCommand& c : menuCommands()) {
        QMenu* menu = FMenus.value(QString::fromLatin1(c.menu));
        const QString name = QString::fromLatin1(c.name);
        if (name == u"-" || name.startsWith(u"N_")) {
            QAction* separator = menu->addSeparator();
            if (name != u"-") {
                separator->setObjectName(name);
                FActions.insert(name, separator);
            }
            continue;
        }
        QAction* item = nullptr;
        if (c.submenu) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(c.caption));
            sub->setObjectName(name);
            FMenus.insert(name, sub);
            item = sub->menuAction();
        } else {
            item = menu->addAction(QString::fromUtf8(c.caption));
        }
        item->setObjectName(name);
        item->setStatusTip(QString::fromUtf8(c.hint));
        if (*c.shortcut) {
            item->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        }
        item->setCheckable(c.checkable);
        item->setChecked(c.checked);
        // A command stays off until the code behind it exists.
        item->setEnabled(c.submenu && c.startsEnabled);
        item->setProperty("startsEnabled", c.startsEnabled);
        FActions.insert(name, item);
    }
    wire("mnuExit", &TfrmMain::mnuExitClick);
    wire("mnuHide", &TfrmMain::mnuHideClick);
    wire("HelpContents1", &TfrmMain::HelpContents1Click);
    wire("CheckforUpdate1", &TfrmMain::CheckforUpdate1Click);
    wire("OtherTimeSavingSoftware1", &TfrmMain::OtherTimeSavingSoftware1Click);
    wire("ReconnecttoClipboardChain1", &TfrmMain::ReconnecttoClipboardChain1Click);
    wire("mnuCapOn", &TfrmMain::mnuCapOnClick);
    wire("mnuRulesOn", &TfrmMain::mnuRulesOnClick);
    wire("mnuAppend", &TfrmMain::mnuAppendClick);
    wire("mnuCategory", &TfrmMain::mnuCategoryClick);
    wire("RenameCategory1", &TfrmMain::RenameCategory1Click);
    wire("DeleteCategory1", &TfrmMain::DeleteCategory1Click);
    wire("SetasDefault1", &TfrmMain::SetasDefault1Click);
    wire("EmptyTrash1", &TfrmMain::EmptyTrash1Click);
    wire("BackupDatabase1", &TfrmMain::BackupDatabase1Click);
    wire("Refresh1", &TfrmMain::FormShow);
    wire("mnuGlimoPaste", &TfrmMain::mnuGlimoPasteClick);
    wire("mnuCopy", &TfrmMain::mnuCopyClick);
}

void TfrmMain::wire(const char* name, void (TfrmMain::*handler)())
{
    QAction* item = FActions.value(QString::fromLatin1(name));
    item->setEnabled(item->property("startsEnabled").toBool());
    FWired.insert(item->objectName());
    connect(item, &QAction::triggered, this, handler);
}

void TfrmMain::buildToolBar()
{
    for (const ToolCommand& t : toolCommands()) {
        if (QString::fromLatin1(t.name) == u"-") {
            ToolBar1->addSeparator();
            continue;
        }
        QAction* button = ToolBar1->addAction(menuImage(t.image), QString::fromLatin1(t.toolTip));
        button->setObjectName(QString::fromLatin1(t.name));
        button->setToolTip(QString::fromLatin1(t.toolTip));
        button->setStatusTip(QString::fromLatin1(t.hint));
        QAction* target = *t.action ? FActions.value(QString::fromLatin1(t.action)) : nullptr;
        const bool wired = target && FWired.contains(target->objectName());
        button->setEnabled(t.startsEnabled && wired);
        if (wired) {
            connect(button, &QAction::triggered, target, &QAction::trigger);
        }
        FActions.insert(button->objectName(), button);
    }
}

void TfrmMain::splashProgress(int position)
{
    if (FSplash && FSettings.FSplashScreen4 != u"N") {
        FSplash->setProgress(position);
    }
}

void TfrmMain::FormCreate()
{
    try {
        FDataDirPath = DataFolder::DetermineDataDir(FPlatform.shell, FPlatform.registry);
        // No embedded browser in this build: the Web Browser tab goes and addresses open outside.
        FBrowserAvailableFlag = false;
        tc1->removeTab(2);
        FDatabase = std::make_unique<ClipDatabase>(FDataDirPath);
        FDatabase->createSchema();
        createEngine();
        LoadSettings();
        DesignLeft = 100;
        if (const QScreen* screen = QApplication::primaryScreen()) {
            move(2 * screen->geometry().width(), y());
        }
        TrayIcon1->hide();
        FFlags.IgnoreClipChange = false;
        if (FSettings.FStartMin != u"1") {
            RestoreLayout();
            RePosition();
        }
        splashProgress(10);
        PurgeClips(*FDatabase);
        FCategories->LoadCategories();
        FCapture->StartNotification();
        FClipListenerMode = FCapture->ClipListenerMode();
        action(QStringLiteral("ReconnecttoClipboardChain1"))->setVisible(!FClipListenerMode);
        action(QStringLiteral("N_ChainSeparator"))->setVisible(!FClipListenerMode);
        FPlatform.singleInstance.setMessageHandler([this](unsigned message) { AppMessage(message); });
        FirstActivation = true;
        SuspendListEvents = false;
        DragInProgress = false;
        FLookup->IEWindowTitle = FLookup->GetBrowserWindowTitle();
        splashProgress(90);
        FullPaneOn = false;
        splashProgress(100);
        FCapture->FCopyCount = 0;
        FTrash->UpdateEmptyTrashState(FCategories->FTrashCat);
        Timer1->start();
        if (GetSetting(QStringLiteral("ExpandOnStart")) == u"True") {
            FTree->expandAll();
            FExpandOnStart = true;
        }
    } catch (const EngineError& e) {
        MessageBox::error(this, e.message());
    }
}

void TfrmMain::createEngine()
{
    ClipDatabase& db = *FDatabase;
    FCategories = std::make_unique<CategoryModel>(db, *FTree, *this);
    FRules = std::make_unique<RulesEngine>(db);
    FPrompt = std::make_unique<GetCommentsPrompt>(this);
    FStore = std::make_unique<ClipStore>(db, EditCache, ImageCache, *this, *FPrompt);
    auto pump = [] { QCoreApplication::processEvents(); };
    FLookup = std::make_unique<WindowLookup>(FPlatform.windows, FPlatform.registry, FPlatform.ddeClient, pump);
    SendKeys1 = std::make_unique<TSendKeys>(FPlatform.keyboard, pump);
    FCapture =
        std::make_unique<ClipCapture>(FPlatform, *this, FFlags, *FLookup, *FRules, *FStore, EditCache, ImageCache,
                                      *SendKeys1, [this]() -> const AppSettings& { return FSettings; });
    FTrash = std::make_unique<TrashCommands>(db, *this);
    FCopyBackView = std::make_unique<MainCopyBackView>(*this);
    FCopyBack = std::make_unique<CopyBack>(db, FPlatform.clipboard, FPlatform.windows, *SendKeys1, EditCache,
                                           ImageCache, *FCopyBackView, FFlags.IgnoreClipChange);
}

void TfrmMain::LoadSettings()
{
    FSettings =
        Settings::LoadSettings(*FDatabase, FPlatform.registry, FPlatform.dataProtection, FBrowserAvailableFlag, *this);
    FLookup->FAltIE = FSettings.FAltIE;
}

void TfrmMain::RestoreLayout()
{
    ClipDatabase& db = *FDatabase;
    const int height = layoutValue(db, "Height", 480);
    const int width = layoutValue(db, "Width", 640);
    const int top = layoutValue(db, "Top", y());
    const int left = layoutValue(db, "Left", DesignLeft);
    resize(width, height);
    move(left, top);
    const int listHeight = layoutValue(db, "HSplit", 150);
    const int treeWidth = layoutValue(db, "VSplit", 105);
    const int panelHeight = std::max(HSplit->height(), listHeight + 100);
    HSplit->setSizes({listHeight, panelHeight - listHeight - HSplit->handleWidth()});
    Splitter1->setSizes({treeWidth, std::max(1, width - treeWidth - Splitter1->handleWidth())});
    for (int i = 0; i < 7; ++i) {
        lstDetails->setColumnWidth(i, layoutValue(db, kColumns[i].key, kColumns[i].defaultWidth));
    }
    FLayoutRestored = true;
}

void TfrmMain::RePosition()
{
    if (EditView->isVisible()) {
        EditView->viewport()->update();
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    if (!FCategories || FCategories->FDefaultCat.isEmpty()) {
        return;
    }
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        auto* node = dynamic_cast<CategoryNode*>(*it);
        if (node && QString::number(node->Tag()) == FCategories->FDefaultCat) {
            FTree->setFocusedNode(node);
            break;
        }
    }
    if (lstDetails->topLevelItemCount() > 0) {
        selectFirstClip();
    }
}

bool TfrmMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowHintInStatusBar(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    if (event->type() == QEvent::WindowActivate && FirstActivation) {
        const bool result = QMainWindow::event(event);
        FormActivate();
        return result;
    }
    return QMainWindow::event(event);
}

void TfrmMain::FormActivate()
{
    if (!FirstActivation || QCoreApplication::closingDown()) {
        return;
    }
    if (FSettings.FStartMin == u"1") {
        mnuHideClick();
        RestoreLayout();
        RePosition();
    }
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon1->show();
    }
    FirstActivation = false;
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RePosition();
}

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OpenHelp(50);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrmMain::ShowHintInStatusBar(const QString& hint)
{
    setStatusText(0, longHint(hint));
}

QString TfrmMain::statusText(int panel) const
{
    return FPanels[panel]->text();
}

void TfrmMain::setStatusText(int panel, const QString& text)
{
    FPanels[panel]->setText(text);
}

void TfrmMain::AppMessage(unsigned message)
{
    if (message == FActivateMessage) {
        // A second start asks for this window.
        showNormal();
        raise();
        activateWindow();
        AppHidden = false;
    }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!FClosed) {
        FormCloseQuery();
        FormClose();
    }
    event->accept();
    QCoreApplication::quit();
}

void TfrmMain::FormCloseQuery()
{
    FPlatform.singleInstance.setMessageHandler(nullptr);
    Timer1->stop();
    SuspendListEvents = true;
    if (!FDatabase) {
        return;
    }
    try {
        if (FCategories) {
            FCategories->SaveCategoryTree();
        }
        // A layout never restored (hidden start without activation) is not the user's: keep the stored one.
        if (FLayoutRestored) {
            const int values[] = {y(), x(), height(), width(), lstDetails->height(), FTree->width()};
            const char* keys[] = {"Top", "Left", "Height", "Width", "HSplit", "VSplit"};
            for (int i = 0; i < 6; ++i) {
                SetSetting(QString::fromLatin1(keys[i]), QString::number(values[i]));
            }
            for (int i = 0; i < 7; ++i) {
                SetSetting(QString::fromLatin1(kColumns[i].key), QString::number(lstDetails->columnWidth(i)));
            }
        }
        QFile::remove(QDir(FPlatform.shell.programFolder()).filePath(QStringLiteral("bak.tmp")));
        // This start counts: the stored number grows by one per start.
        SetSetting(QStringLiteral("&H001E"), QString::number(FSettings.FStartCount));
        if (FSettings.FBackup == u"1") {
            DatabaseBackup(*FDatabase, FDataDirPath).MakeBackup(FSettings.FNumBaks);
        }
    } catch (const EngineError& e) {
        MessageBox::error(this, e.message());
    }
}

void TfrmMain::FormClose()
{
    FClosed = true;
    Timer1->stop();
    FCapture.reset(); // no pass after the database is gone
    if (FDatabase) {
        FDatabase->close();
    }
}

void TfrmMain::mnuExitClick()
{
    close();
}

void TfrmMain::mnuHideClick()
{
    hide();
    AppHidden = true;
}

void TfrmMain::OpenHelp(int context)
{
    const QString file = QDir(FPlatform.shell.programFolder()).filePath(QStringLiteral("snipvault.chm"));
    if (!QFile::exists(file)) {
        MessageBox::information(this, QStringLiteral("Help is not installed: %1 was not found.").arg(file));
        return;
    }
    Q_UNUSED(context); // the viewer opens the file at its start page
    FPlatform.shell.open(file);
}

void TfrmMain::HelpContents1Click()
{
    OpenHelp(10);
}

void TfrmMain::LaunchURL(const QString& address)
{
    // Without the browser tab every address opens in the user's browser.
    FPlatform.shell.open(address);
}

void TfrmMain::CheckforUpdate1Click()
{
    LaunchURL(QString::fromLatin1(kWebSite) + QStringLiteral("vercheck.php?v=") + QString::fromLatin1(kVersion));
}

void TfrmMain::OtherTimeSavingSoftware1Click()
{
    LaunchURL(QString::fromLatin1(kWebSite));
}

void TfrmMain::ReconnecttoClipboardChain1Click()
{
    if (FCapture) {
        FCapture->ReconnectToClipboardChain(); // nothing to do in listener mode
    }
}

void TfrmMain::applySettingsFonts(const AppSettings& s)
{
    memoComments->setFont(QFont(s.FCommentFont, s.FCommentSize));
    lstDetails->setFont(QFont(s.FClipListFont, s.FSizeClipListFont));
    FTree->setFont(QFont(s.FCatFont, s.FSizeCatFont));
}

void TfrmMain::setLinkColor(int tcolor)
{
    FLinkColor = tcolor;
}

void TfrmMain::setShowLinks(bool show)
{
    FShowLinks = show;
}

void TfrmMain::setAutoExpand(bool on)
{
    FTree->setExpandsOnDoubleClick(!on);
    FTree->setProperty("autoExpand", on);
}

void TfrmMain::setGlimoPasteChecked(bool on)
{
    action(QStringLiteral("mnuGlimoPaste"))->setChecked(on);
    setStatusText(1, on ? QStringLiteral("GlimoPaste On") : QStringLiteral("GlimoPaste Off"));
}

void TfrmMain::setCaptureOnChecked(bool on)
{
    action(QStringLiteral("mnuCapOn"))->setChecked(on);
}

void TfrmMain::setWordWrap(bool on)
{
    if (QAction* item = action(QStringLiteral("mnuWordWrap"))) {
        item->setChecked(on);
    }
    EditView->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    EditView->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void TfrmMain::registerPastePickerHotkey()
{
    // The paste picker hotkey is registered once the paste picker exists.
}

void TfrmMain::setImageScale(int tag)
{
    FImageScaleTag = tag;
    ImageView->setWidgetResizable(tag != 0);
    ImageViewer->setScaledContents(tag == 2);
    ImageViewer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TfrmMain::setLiveSpelling(bool on)
{
    FLiveSpelling = on;
}

void TfrmMain::mnuCapOnClick()
{
    // The item was checked by the click already; its new state is the switch.
    const bool on = action(QStringLiteral("mnuCapOn"))->isChecked();
    setCaptureOnChecked(on);
    SetSetting(QStringLiteral("CaptureOff"), on ? QStringLiteral("0") : QStringLiteral("1"));
}

void TfrmMain::mnuRulesOnClick() {}

void TfrmMain::mnuAppendClick()
{
    if (FStore) {
        FStore->setAppendClips(action(QStringLiteral("mnuAppend"))->isChecked());
    }
}

void TfrmMain::mnuCategoryClick()
{
    if (FCategories) {
        FCategories->mnuCategoryClick();
    }
}

void TfrmMain::RenameCategory1Click()
{
    if (FCategories) {
        FCategories->mnuRenameClick();
    }
}

void TfrmMain::DeleteCategory1Click()
{
    if (FCategories) {
        FCategories->mnuDeleteClick();
    }
}

void TfrmMain::SetasDefault1Click()
{
    if (FCategories) {
        FCategories->mnuDefaultClick();
    }
}

void TfrmMain::EmptyTrash1Click()
{
    if (FTrash) {
        FTrash->EmptyTrash1Click(FCategories->FTrashCat);
    }
}

void TfrmMain::BackupDatabase1Click()
{
    if (FDatabase) {
        DatabaseBackup(*FDatabase, FDataDirPath).BackupDatabase1Click(FSettings.FNumBaks, *this);
    }
}

void TfrmMain::Timer1Timer()
{
    const WindowHandle foreground = FPlatform.windows.foregroundWindow();
    if (!FLookup || isMainWindow(foreground)) {
        return;
    }
    FCopyBack->TrackGlimoPasteTarget(foreground);
    FLookup->UpdateBrowserURL(foreground);
}

// Category view

void TfrmMain::LoadClipList()
{
    lstDetails->clear();
    LastShownIndex = -1;
    const qint64 category = selectedCategoryId();
    if (category < 0 || !FDatabase) {
        return;
    }
    SqliteStatement select = FDb().prepare(QStringLiteral(
        "SELECT ROWID, Name, Size, Date, Window, Type, URL FROM CLIPDATA WHERE CatID = ? ORDER BY ROWID DESC"));
    select.bindInt64(1, category);
    QList<QTreeWidgetItem*> items;
    while (select.step() == StepResult::Row) {
        const QString type = select.columnText(5);
        const QString url = select.columnText(6);
        ClipListItem item{select.columnText(1),
                          {select.columnText(2), ClipDate::displayText(select.columnText(3)), select.columnText(4),
                           type, url, QString(), QString::number(select.columnInt64(0))},
                          ClipListImageIndex(type, url)};
        items << makeListRow(item);
    }
    lstDetails->addTopLevelItems(items);
}

int TfrmMain::clipListCount() const
{
    return lstDetails->topLevelItemCount();
}

void TfrmMain::selectFirstClip()
{
    if (QTreeWidgetItem* first = lstDetails->topLevelItem(0)) {
        lstDetails->setCurrentItem(first);
        LastShownIndex = 0;
    }
}

void TfrmMain::clearClipList()
{
    lstDetails->clear();
    LastShownIndex = -1;
}

QString TfrmMain::ShowCategoryNameDialog(const QString& startText)
{
    return TfrmCategoryName::Execute(this, startText);
}

void TfrmMain::ShowInformation(const QString& text)
{
    MessageBox::information(this, text);
}

bool TfrmMain::AskWarningYesNo(const QString& text)
{
    return MessageBox::warning(this, text);
}

void TfrmMain::ShowMessage(const QString& text)
{
    MessageBox::information(this, text);
}

void TfrmMain::AddTextClip(const ProgramTextClip& clip)
{
    // In plain-text mode the buffer keeps the document's own text, which is stored as it is.
    EditCache.SetPlainText(true);
    EditCache.SetText(clip.Content);
    FStore->AddClip(clip.Name, clip.Size, clip.Window, clip.Type, clip.URL, clip.CatID, clip.Notes, clip.Prompt);
}

// Clip list

qint64 TfrmMain::selectedCategoryId() const
{
    const CategoryNode* node = FTree->focusedNode();
    return node ? node->Tag() : -1;
}

QTreeWidgetItem* TfrmMain::makeListRow(const ClipListItem& item) const
{
    auto* row = new QTreeWidgetItem(QStringList{item.caption} + item.subItems); // owned by the list it joins
    row->setIcon(0, FImages->icon(item.imageIndex));
    return row;
}

void TfrmMain::insertClipItem(int position, const ClipListItem& item)
{
    lstDetails->insertTopLevelItem(position, makeListRow(item));
}

void TfrmMain::DeselectAllClips()
{
    lstDetails->clearSelection();
}

void TfrmMain::showFirstClip()
{
    LastShownIndex = -1;
    selectFirstClip();
}

// Capture

bool TfrmMain::isMainWindow(WindowHandle window) const
{
    return window != 0 && window == WindowHandle(winId());
}

bool TfrmMain::captureOn() const
{
    return action(QStringLiteral("mnuCapOn"))->isChecked();
}

bool TfrmMain::rulesEnabled() const
{
    return action(QStringLiteral("mnuRulesOn"))->isChecked();
}

QString TfrmMain::defaultCategory() const
{
    return FCategories ? FCategories->FDefaultCat : QString();
}

void TfrmMain::stopTimer()
{
    Timer1->stop();
}

void TfrmMain::startTimer()
{
    if (!FClosed) {
        Timer1->start();
    }
}

void TfrmMain::pumpMessages()
{
    QCoreApplication::processEvents();
}

bool TfrmMain::MakeWindowActive(WindowHandle window)
{
    return FCopyBack && FCopyBack->MakeWindowActive(window);
}

// Empty Trash and backups

bool TfrmMain::confirmEmptyTrash(const QString& question)
{
    return MessageBox::question(this, question);
}

void TfrmMain::setEmptyTrashEnabled(bool enabled)
{
    action(QStringLiteral("EmptyTrash1"))->setEnabled(enabled);
    action(QStringLiteral("ToolbarButton979"))->setEnabled(enabled);
}

void TfrmMain::beginWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfrmMain::endWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

qint64 TfrmMain::focusedCategoryId() const
{
    return selectedCategoryId();
}

void TfrmMain::showBackupMessage(const QString& text, bool failed)
{
    failed ? MessageBox::error(this, text) : MessageBox::information(this, text);
}

void TfrmMain::mnuGlimoPasteClick()
{
    if (!FCopyBack) {
        return;
    }
    // The click toggled the check mark already; the toggle reads the state before it.
    QAction* item = action(QStringLiteral("mnuGlimoPaste"));
    item->setChecked(!item->isChecked());
    FCopyBack->mnuGlimoPasteClick();
    FSettings.FGlimoPaste = item->isChecked();
}

void TfrmMain::mnuCopyClick()
{
    const QString id = selectedClipId();
    if (FCopyBack && !id.isEmpty()) {
        FCopyBack->CopyClipToClipboard(id);
    }
}

QString TfrmMain::selectedClipId() const
{
    const QList<QTreeWidgetItem*> selected = lstDetails->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? lstDetails->currentItem() : selected.first();
    return item ? item->text(7) : QString();
}

void TfrmMain::setEditorsReadOnly(bool readOnly)
{
    EditView->setReadOnly(readOnly);
    memoComments->setReadOnly(readOnly);
}
