#pragma once
// The commands of the web browser tab and of e-mail: Launch URL, View as HTML, Send Clip by Email.

#include <QObject>

class ClipVault;
class MainActions;
class QWidget;

class WebCommands : public QObject
{
    Q_OBJECT
public:
    WebCommands(ClipVault& vault, MainActions& actions, QWidget& window);

    // Launch URL (also tbLaunch).
    void mnuLaunchURLClick();
    // View as HTML in the Tools menu and the viewer's pop-up.
    void mnuViewHTMLClick();
    // Send Clip by Email (File menu, the list's pop-up, tbSMTP).
    void mnuSMTPClick();

private:
    ClipVault& FVault;
    QWidget& FWindow;
};
