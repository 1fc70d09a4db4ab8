#pragma once
// The commands of the category tree: Category Properties, File > Save, the enabling of the Categories
// menu and of the tree's pop-up menu CatPop, whose items run the Categories menu's commands.

#include <QObject>

class CategoryCommands;
class ClipVault;
class MainActions;
class QWidget;

class CategoryTreeCommands : public QObject
{
    Q_OBJECT
public:
    // window owns the properties dialog.
    CategoryTreeCommands(ClipVault& vault, MainActions& actions, CategoryCommands& categories, QWidget& window);

    void mnuCatPropsClick();
    void Save1Click();
    void Categories1Click();
    void CatPopPopup();

private:
    ClipVault& FVault;
    QWidget& FWindow;
};
