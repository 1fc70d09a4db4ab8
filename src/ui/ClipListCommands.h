#pragma once
// The commands of the clip list: New, Delete, Select All, HotKey Items Only and Filter Selected Clips.

#include <QObject>

class ClipVault;
class MainActions;

class ClipListCommands : public QObject
{
    Q_OBJECT
public:
    ClipListCommands(ClipVault& vault, MainActions& actions);

    void mnuNewClick();
    void popDetDelClick();
    void SelectAll1Click();
    void mnuHKsClick();
    void mnuProcessRulesClick();

private:
    ClipVault& FVault;
};
