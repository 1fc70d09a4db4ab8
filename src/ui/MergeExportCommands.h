#pragma once
// File > Merge Clips (and the list's Merge to Clip, Merge to File) and File > Export Category List.

#include <QObject>
#include <functional>

class ClipVault;
class MainActions;
class QWidget;

class MergeExportCommands : public QObject
{
    Q_OBJECT
public:
    // window: the owner of the save dialog.
    MergeExportCommands(ClipVault& vault, MainActions& actions, QWidget& window);

    void ToNewClip1Click();
    void ToFile1Click();
    void ExportCategoryList1Click();

private:
    QString chooseFile(const QString& filter);
    // A merge whose big clips are read off the window's thread.
    void merge(bool toFile);
    void writeOffThread(std::function<void()> write);

    ClipVault& FVault;
    QWidget& FWindow;
};
