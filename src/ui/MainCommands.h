#pragma once
// The main window's menu and tool bar as data: captions, shortcuts, hints and names.

#include <QString>
#include <vector>

struct MenuCommand
{
    const char* menu; // object name of the menu it sits in
    const char* name; // object name of the item; "-" a separator, a sub-menu's name when submenu is set
    const char* caption;
    const char* shortcut; // empty: none
    const char* hint;     // the long hint shown in status panel 0
    bool startsEnabled = true;
    bool checkable = false;
    bool checked = false;
    bool submenu = false;
};

struct ToolCommand
{
    const char* name; // "-" a separator
    const char* toolTip;
    const char* hint;
    int image;
    const char* action; // the menu item it runs, or empty when the button has its own command
    bool startsEnabled = true;
};

struct TopMenu
{
    const char* name;
    const char* caption;
};

const std::vector<TopMenu>& mainMenus();
const std::vector<MenuCommand>& menuCommands();
const std::vector<ToolCommand>& toolCommands();
