#pragma once
// The commands of the clip viewer: Save As and the copy commands.

#include <QObject>

class ClipVault;
class ClipViewerControl;
class MainActions;

class ClipViewerCommands : public QObject
{
    Q_OBJECT
public:
    ClipViewerCommands(ClipVault& vault, MainActions& actions, ClipViewerControl& viewer);

    // Writes the pane on view to a file: the picture, or the editor's text.
    void SaveAs1Click();
    void vpCopyClick();

private:
    // The stored clip whole, for a clip the editor shows in part.
    void saveWholeClip(const QString& fileName);

    ClipVault& FVault;
    ClipViewerControl& FViewer;
};
