#pragma once
// The main window's commands by menu: each group connects its actions to its handlers, which act on
// the running program (and, for the few that need it, on the window).

#include <QObject>

class ClipVault;
class MainActions;
class QMainWindow;
enum class Switch;
enum class Command;

class FileCommands : public QObject
{
    Q_OBJECT
public:
    FileCommands(ClipVault& vault, MainActions& actions, QMainWindow& window);

    void mnuExitClick();
    void mnuHideClick();
    void BackupDatabase1Click();

private:
    ClipVault& FVault;
    QMainWindow& FWindow;
};

class EditCommands : public QObject
{
    Q_OBJECT
public:
    EditCommands(ClipVault& vault, MainActions& actions);

    void mnuCopyClick();

private:
    ClipVault& FVault;
};

class CategoryCommands : public QObject
{
    Q_OBJECT
public:
    CategoryCommands(ClipVault& vault, MainActions& actions);

    void mnuCategoryClick();
    void RenameCategory1Click();
    void DeleteCategory1Click();
    void SetasDefault1Click();
    // Stores the tree cache, builds the tree again and selects the default category and its first clip.
    void Refresh1Click();

private:
    ClipVault& FVault;
};

class ToolsCommands : public QObject
{
    Q_OBJECT
public:
    ToolsCommands(ClipVault& vault, MainActions& actions);

    void mnuCapOnClick();
    void mnuRulesOnClick();
    void mnuGlimoPasteClick();
    void mnuAppendClick();
    void mnuURLOnSelectClick();
    void EmptyTrash1Click();

private:
    // A switch's check mark always shows the switch, whatever the click did to it.
    void switchClicked(Switch which);
    void showSwitch(Switch which, bool on);

    ClipVault& FVault;
    MainActions& FActions;
};

class HelpCommands : public QObject
{
    Q_OBJECT
public:
    HelpCommands(ClipVault& vault, MainActions& actions);

    void HelpContents1Click();
    void CheckforUpdate1Click();
    void OtherTimeSavingSoftware1Click();
    void ReconnecttoClipboardChain1Click();
    // Opens the help file at a context; says so when the help is not installed.
    void OpenHelp(int context);

private:
    ClipVault& FVault;
};
