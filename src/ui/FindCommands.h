#pragma once
// Search Clips (Edit menu and the Search tool button): the Find dialog over the clip list.

#include <QObject>

class ClipVault;
class MainActions;
class QWidget;

class FindCommands : public QObject
{
    Q_OBJECT
public:
    // window: the main window the dialog opens beside.
    FindCommands(ClipVault& vault, MainActions& actions, QWidget& window);

    // Runs the Find dialog; the list's change handlers stay quiet while it is open.
    void Find1Click();

private:
    ClipVault& FVault;
    QWidget& FWindow;
    bool FOpen = false;
};
