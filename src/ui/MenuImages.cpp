#include "MenuImages.h"

#include "ThemeIcons.h"

QIcon menuImage(int index)
{
    switch (index) {
    case 1:
        return ThemeIcons::icon("document-new", QStyle::SP_FileIcon);
    case 2:
        return ThemeIcons::icon("document-save-as", QStyle::SP_DialogSaveButton);
    case 3:
        return ThemeIcons::icon("document-print", QStyle::SP_FileIcon);
    case 4:
        return ThemeIcons::icon("mail-send", QStyle::SP_FileIcon);
    case 7:
        return ThemeIcons::icon("preferences-desktop-font", QStyle::SP_FileIcon);
    case 8:
        return ThemeIcons::icon("edit-find", QStyle::SP_FileDialogContentsView);
    case 9:
        return ThemeIcons::icon("edit-copy", QStyle::SP_FileLinkIcon);
    case 10:
        return ThemeIcons::icon("edit-delete", QStyle::SP_DialogDiscardButton);
    case 14:
        return ThemeIcons::icon("folder-new", QStyle::SP_FileDialogNewFolder);
    case 16:
        return ThemeIcons::icon("user-trash-full", QStyle::SP_TrashIcon);
    case 17:
        return ThemeIcons::icon("preferences-system", QStyle::SP_FileDialogListView);
    case 19:
        return ThemeIcons::icon("document-properties", QStyle::SP_FileDialogInfoView);
    case 20:
        return ThemeIcons::icon("web-browser", QStyle::SP_ArrowRight);
    case 31:
        return ThemeIcons::icon("tools-check-spelling", QStyle::SP_DialogApplyButton);
    case 35:
        return ThemeIcons::icon("format-justify-fill", QStyle::SP_BrowserReload);
    case 42:
        return ThemeIcons::icon("help-contents", QStyle::SP_DialogHelpButton);
    default:
        break;
    }
    return ThemeIcons::icon("text-x-generic", QStyle::SP_FileIcon);
}
