#pragma once
// The dialogs of the Tools and Help menus: the rules list, the Options dialog and the about box.

#include <QObject>

class ClipVault;
class MainActions;
class QWidget;

class DialogCommands : public QObject
{
    Q_OBJECT
public:
    // window: the main window the dialogs belong to.
    DialogCommands(ClipVault& vault, MainActions& actions, QWidget& window);

    // Filters / Rules (also the tool button tbFilters).
    void Filters1Click();
    // Options; does nothing while an Options dialog is open (the tray menu runs it too).
    void Options2Click();
    bool settingsOpen() const { return FSettingsOpen; }
    // Help > About Snipvault.
    void About1Click();

private:
    bool writable();

    ClipVault& FVault;
    QWidget& FWindow;
    bool FSettingsOpen = false;
};
