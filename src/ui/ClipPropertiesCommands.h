#pragma once
// Item Properties (Tools menu, the list's menu, the tool button, a double click): the clip
// properties dialog for the selected clip, then the clips' hotkeys registered again.

#include <QObject>

class ClipVault;
class MainActions;
class QWidget;

class ClipPropertiesCommands : public QObject
{
    Q_OBJECT
public:
    // window: the main window the dialog belongs to.
    ClipPropertiesCommands(ClipVault& vault, MainActions& actions, QWidget& window);

    void mnuPropClick();
    void popEditClick();

private:
    ClipVault& FVault;
    QWidget& FWindow;
};
