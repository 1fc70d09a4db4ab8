#include "TfrmMain.h"

#include "DataFolder.h"
#include "EngineError.h"
#include "MainCommands.h"
#include "MenuImages.h"
#include "MessageBox.h"
#include "Platform.h"
#include "Registry.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "TfrmSplash.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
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
const LayoutColumn kColumns[] = {{"Col0", 200}, {"Col1", 50}, {"Col2", 75},  {"Col3", 100},
                                 {"Col4", 50},  {"Col5", 200}, {"Col6", 50}};

// A layout value as stored, or the default when it is missing or not a number.
int layoutValue(ClipDatabase& db, const char* key, int defaultValue)
{
    bool ok = false;
    const int value = db.GetSetting(QString::fromLatin1(key)).toInt(&ok);
    return ok ? value : defaultValue;
}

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
    etCategories = new QTreeWidget(Splitter1);
    etCategories->setObjectName(QStringLiteral("etCategories"));
    etCategories->setHeaderHidden(true);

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
        item->setEnabled(c.submenu && c.designedEnabled);
        item->setProperty("designedEnabled", c.designedEnabled);
        FActions.insert(name, item);
    }
    wire("mnuExit", &TfrmMain::mnuExitClick);
    wire("mnuHide", &TfrmMain::mnuHideClick);
    wire("HelpContents1", &TfrmMain::HelpContents1Click);
    wire("CheckforUpdate1", &TfrmMain::CheckforUpdate1Click);
    wire("OtherTimeSavingSoftware1", &TfrmMain::OtherTimeSavingSoftware1Click);
    wire("ReconnecttoClipboardChain1", &TfrmMain::ReconnecttoClipboardChain1Click);
}

void TfrmMain::wire(const char* name, void (TfrmMain::*handler)())
{
    QAction* item = FActions.value(QString::fromLatin1(name));
    item->setEnabled(item->property("designedEnabled").toBool());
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
        button->setEnabled(t.designedEnabled && wired);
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
        LoadSettings();
        DesignLeft = 100;
        if (const QScreen* screen = QApplication::primaryScreen()) {
            move(2 * screen->geometry().width(), y());
        }
        TrayIcon1->hide();
        IgnoreClipChange = false;
        if (FSettings.FStartMin != u"1") {
            RestoreLayout();
            RePosition();
        }
        splashProgress(10);
        // Viewer-chain mode never arises here: the clipboard always tells of its changes.
        FClipListenerMode = true;
        action(QStringLiteral("ReconnecttoClipboardChain1"))->setVisible(!FClipListenerMode);
        action(QStringLiteral("N_ChainSeparator"))->setVisible(!FClipListenerMode);
        FPlatform.singleInstance.setMessageHandler([this](unsigned message) { AppMessage(message); });
        FirstActivation = true;
        SuspendListEvents = false;
        DragInProgress = false;
        splashProgress(90);
        FullPaneOn = false;
        splashProgress(100);
        FCopyCount = 0;
        if (GetSetting(QStringLiteral("ExpandOnStart")) == u"True") {
            etCategories->expandAll();
            FExpandOnStart = true;
        }
    } catch (const EngineError& e) {
        MessageBox::error(this, e.message());
    }
}

void TfrmMain::LoadSettings()
{
    FSettings = Settings::LoadSettings(*FDatabase, FPlatform.registry, FPlatform.dataProtection,
                                       FBrowserAvailableFlag, *this);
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
    // The default category's clips are listed once the category tree exists.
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
        // A layout never restored (hidden start without activation) is not the user's: keep the stored one.
        if (FLayoutRestored) {
            const int values[] = {y(), x(), height(), width(), lstDetails->height(), etCategories->width()};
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
    } catch (const EngineError& e) {
        MessageBox::error(this, e.message());
    }
}

void TfrmMain::FormClose()
{
    FClosed = true;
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
    // Only the viewer chain needs reconnecting; the clipboard listener never loses its place.
}

void TfrmMain::applySettingsFonts(const AppSettings& s)
{
    memoComments->setFont(QFont(s.FCommentFont, s.FCommentSize));
    lstDetails->setFont(QFont(s.FClipListFont, s.FSizeClipListFont));
    etCategories->setFont(QFont(s.FCatFont, s.FSizeCatFont));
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
    etCategories->setExpandsOnDoubleClick(!on);
    etCategories->setProperty("autoExpand", on);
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
