#include "ui/ClipPropertiesCommands.h"

#include "engine/ClipVault.h"
#include "engine/hotkeys/GlobalHotkeys.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/views/ClipListView.h"
#include "ui/MainActions.h"
#include "ui/TfrmProperties.h"

ClipPropertiesCommands::ClipPropertiesCommands(ClipVault& vault, MainActions& actions, QWidget& window)
    : FVault(vault)
    , FWindow(window)
{
    actions.connectCommand(Command::mnuProp, this, &ClipPropertiesCommands::mnuPropClick);
    actions.connectCommand(Command::popEdit, this, &ClipPropertiesCommands::popEditClick);
}

void ClipPropertiesCommands::mnuPropClick()
{
    if (!FVault.isRunning()) {
        return;
    }
    const QString id = FVault.views().clipList.selectedClipId();
    if (id.isEmpty()) {
        return;
    }
    // Comments typed into the memo and not left yet go into the clip first: the dialog shows its
    // stored notes and stores them back.
    FVault.viewerOps().memoCommentsExit();
    {
        TfrmProperties frmProperties(FVault, id.toLongLong(), &FWindow);
        frmProperties.exec(); // a changed hotkey takes effect as it is stored
    }
}

void ClipPropertiesCommands::popEditClick()
{
    mnuPropClick();
}
