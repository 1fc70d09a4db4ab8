#include "ScreenCaptureCommands.h"

#include "ClipVault.h"
#include "Command.h"
#include "MainActions.h"
#include "Platform.h"

#include <QMainWindow>

ScreenCaptureCommands::ScreenCaptureCommands(ClipVault& vault, MainActions& actions, QMainWindow& window)
    : ZelkScreenCapture1(vault.platform().display, vault.platform().clipboard)
    , FVault(vault)
    , FWindow(window)
{
    actions.connectCommand(Command::ScreenCapture1, this, &ScreenCaptureCommands::CaptureScreen1Click);
    actions.connectCommand(Command::CaptureScreenArea2, this, &ScreenCaptureCommands::CaptureScreenArea1Click);
}

template <typename Run> void ScreenCaptureCommands::captureAround(Run run)
{
    // The picture comes while this program's window is in front, which a capture normally ignores.
    FVault.flags().ForceCapture = true;
    FWindow.hide();
    FVault.state().AppHidden = true;
    struct BringBack
    {
        ScreenCaptureCommands& commands;
        ~BringBack()
        {
            commands.FWindow.showNormal();
            commands.FWindow.raise();
            commands.FWindow.activateWindow();
            commands.FVault.state().AppHidden = false;
        }
    } bringBack{*this};
    if (!run()) {
        // Nothing was put on the clipboard: the next change is not the capture's to force.
        FVault.flags().ForceCapture = false;
    }
}

void ScreenCaptureCommands::CaptureScreen1Click()
{
    captureAround([this] { return !ZelkScreenCapture1.CaptureScreen().isNull(); });
}

void ScreenCaptureCommands::CaptureScreenArea1Click()
{
    captureAround([this] {
        const std::optional<QImage> area = ZelkScreenCapture1.CaptureArea();
        return area && !area->isNull();
    });
}
