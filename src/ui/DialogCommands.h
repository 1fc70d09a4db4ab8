#pragma once
// The Tools menu's dialogs: the rules list and the Options dialog.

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

private:
    bool writable();

    ClipVault& FVault;
    QWidget& FWindow;
    bool FSettingsOpen = false;
};
