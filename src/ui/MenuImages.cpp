#include "MenuImages.h"

#include <QApplication>
#include <QStyle>

QIcon menuImage(int index)
{
    QStyle::StandardPixmap pixmap = QStyle::SP_FileIcon;
    switch (index) {
    case 1:
        pixmap = QStyle::SP_FileIcon;
        break;
    case 2:
        pixmap = QStyle::SP_DialogSaveButton;
        break;
    case 3:
        pixmap = QStyle::SP_ComputerIcon;
        break;
    case 4:
        pixmap = QStyle::SP_DriveNetIcon;
        break;
    case 7:
        pixmap = QStyle::SP_FileDialogDetailedView;
        break;
    case 8:
        pixmap = QStyle::SP_FileDialogContentsView;
        break;
    case 9:
        pixmap = QStyle::SP_FileLinkIcon;
        break;
    case 10:
        pixmap = QStyle::SP_TrashIcon;
        break;
    case 14:
        pixmap = QStyle::SP_FileDialogNewFolder;
        break;
    case 16:
        pixmap = QStyle::SP_DialogDiscardButton;
        break;
    case 17:
        pixmap = QStyle::SP_FileDialogListView;
        break;
    case 19:
        pixmap = QStyle::SP_FileDialogInfoView;
        break;
    case 20:
        pixmap = QStyle::SP_ArrowRight;
        break;
    case 31:
        pixmap = QStyle::SP_DialogApplyButton;
        break;
    case 35:
        pixmap = QStyle::SP_BrowserReload;
        break;
    case 38:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    case 39:
        pixmap = QStyle::SP_TitleBarNormalButton;
        break;
    case 42:
        pixmap = QStyle::SP_DialogHelpButton;
        break;
    default:
        break;
    }
    return QApplication::style()->standardIcon(pixmap);
}
