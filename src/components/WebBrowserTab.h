#pragma once
// The Web Browser tab's page: the web bar (Launch Clip URL, Back, Forward, the address box cboURL,
// Stop, Refresh, full view), the browser and its status bar WebStatus.

#include <QWidget>

class ClipVault;
class EmbeddedBrowser;
class QAction;
class QKeyEvent;
class QMenu;
class QStatusBar;
class QToolBar;
class TLookUpComboBox;

class WebBrowserTab : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of the browser.
    WebBrowserTab(EmbeddedBrowser* browser, QWidget* parent = nullptr);

    void attach(ClipVault* vault) { FVault = vault; }
    // The viewer's popup menu, which a right click on the page opens.
    void setPopupMenu(QMenu* menu) { FPopupMenu = menu; }
    // tbFS runs the main window's Full Pane View.
    void setFullViewAction(QAction* action);

    // Loads the address history into cboURL and opens the start page, once the tab is shown: the
    // browser engine starts on the tab's first use, not with the program.
    void startUp();
    void Navigate(const QString& address);
    // Shows a clip's HTML as the tab's page.
    void LoadHTML(const QByteArray& html);

    EmbeddedBrowser* WebBrowser1 = nullptr;
    QToolBar* webbar = nullptr;
    TLookUpComboBox* cboURL = nullptr;
    QStatusBar* WebStatus = nullptr;
    QAction* LaunchLocal = nullptr;
    QAction* tbWBBack = nullptr;
    QAction* tbWBForward = nullptr;
    QAction* tbStop = nullptr;
    QAction* tbWBReload = nullptr;
    QAction* tbFS = nullptr;

    void cboURLChange();
    void cboURLDropDown();
    void WebBrowser1NavigateComplete2(const QString& url);
    void WebBrowser1StatusTextChange(const QString& text);
    void LaunchLocalClick();
    // LaunchLocal is usable while the selected clip has an address.
    void setLaunchLocalEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadHistory();
    // Enter in the address box navigates to its text.
    bool cboURLKeyPress(const QKeyEvent& event);

    ClipVault* FVault = nullptr;
    QMenu* FPopupMenu = nullptr;
    bool NavigateOnChange = false;
    // The start page, until the tab is first shown or something else is opened.
    QString FStartPage;
};
