#include "MainCommands.h"

const std::vector<TopMenu>& mainMenus()
{
    static const std::vector<TopMenu> menus = {
        {"File1", "&File"},   {"mnuEdit", "&Edit"}, {"View1", "&View"}, {"Categories1", "&Categories"},
        {"Tools1", "&Tools"}, {"Help1", "&Help"},
    };
    return menus;
}

const std::vector<MenuCommand>& menuCommands()
{
    static const std::vector<MenuCommand> commands = {
        {"File1", "mnuNew", "&New (Manual Entry)", "Ctrl+N", "Creates a new manual entry"},
        {"File1", "-", "", "", ""},
        {"File1", "Save1", "&Save", "", "Save all changes to database"},
        {"File1", "SaveAs1", "Save &As ...", "", "Save selected clip to file", false},
        {"File1", "-", "", "", ""},
        {"File1", "PageSetup1", "Page Set&up ...", "", "Page Setup Options"},
        {"File1", "PrintPreview1", "Print Pre&view ...", "", "Preview Clip"},
        {"File1", "Print1", "&Print ...", "Ctrl+P", "Print current clip", false},
        {"File1", "PrintSelectedClips1", "P&rint Selected Clips", "", "Print all selected clips", false},
        {"File1", "-", "", "", ""},
        {"File1", "MergeClips1", "&Merge Clips", "", "Merge selected clips", false, false, false, true},
        {"MergeClips1", "ToNewClip1", "To New &Clip", "", "Merge clips to one new clip"},
        {"MergeClips1", "ToFile1", "To &File", "", "Merge clips to a file"},
        {"File1", "BackupDatabase1", "&Backup Database", "", "Backup Database"},
        {"File1", "ExportCategoryList1", "&Export Category List", "", "Export category details to file"},
        {"File1", "-", "", "", ""},
        {"File1", "mnuSMTP", "Send Clip by Emai&l...", "", "Send Clip by Email", false},
        {"File1", "-", "", "", ""},
        {"File1", "mnuHide", "&Hide Snipvault", "", "Hide Snipvault"},
        {"File1", "-", "", "", ""},
        {"File1", "mnuExit", "E&xit", "", "Exit Snipvault"},

        {"mnuEdit", "mnuUndo", "&Undo", "Ctrl+Z", "Undo changes made in Clip Editor"},
        {"mnuEdit", "-", "", "", ""},
        {"mnuEdit", "mnuCut", "Cu&t", "", "Cut clip or selected text", false},
        {"mnuEdit", "mnuCopy", "&Copy", "Ctrl+C", "Copy clip or selected text", false},
        {"mnuEdit", "mnuPaste", "&Paste", "Ctrl+V", "Paste clipboard contents"},
        {"mnuEdit", "mnuDel", "&Delete", "Shift+Del", "Delete selected clip", false},
        {"mnuEdit", "SelectAll1", "Se&lect All", "Ctrl+A", "Select all clips"},
        {"mnuEdit", "-", "", "", ""},
        {"mnuEdit", "Find2", "&Find", "", "Search Options", true, false, false, true},
        {"Find2", "Find1", "&Search Clips...", "Ctrl+Alt+F", "Search clips"},
        {"Find2", "mnuFindInClip", "Find Within Clip...", "Ctrl+F", "Find text within Clip", false},
        {"Find2", "-", "", "", ""},
        {"Find2", "mnuReplace", "Replace Within Clip...", "Ctrl+R", "Replace text in clip", false},
        {"mnuEdit", "-", "", "", ""},
        {"mnuEdit", "mnuFont", "Clip F&ont...", "", "Modify properties of clip font"},

        {"View1", "Refresh1", "&Refresh", "F5", "Refresh category"},
        {"View1", "mnuHKs", "&HotKey Items Only", "", "Show only clips with hotkeys", true, true},
        {"View1", "ToggleClipComments1", "&Toggle Clip/Comments", "Ctrl+T", "Toggle clip/comments panes"},
        {"View1", "FullPaneView1", "&Full Pane View", "F11", "Zoom to full view"},

        {"Categories1", "SetasDefault1", "&Set as Default", "", "Set current category to default"},
        {"Categories1", "Properties1", "Category &Properties", "", "Category Properties"},
        {"Categories1", "-", "", "", ""},
        {"Categories1", "mnuCategory", "New &Category", "Ctrl+Ins", "Create a new category"},
        {"Categories1", "RenameCategory1", "&Rename Category", "", "Rename selected category"},
        {"Categories1", "DeleteCategory1", "&Delete Category", "Ctrl+Del", "Delete selected category"},

        {"Tools1", "mnuProp", "&Item Properties", "", "Display/Edit Clip properties", false},
        {"Tools1", "Filters1", "&Filters / Rules", "", "Edit filters and rules"},
        {"Tools1", "EmptyTrash1", "&Empty Trash", "", "Empty Trash folder", false},
        {"Tools1", "-", "", "", ""},
        {"Tools1", "mnuLaunchURL", "&Launch URL", "Ctrl+L", "Choose browser in options", false},
        {"Tools1", "mnuViewHTML", "View as &HTML", "", "View clip as HTML", false},
        {"Tools1", "-", "", "", ""},
        {"Tools1", "ReformatClip1", "Reforma&t Clip", "", "Reformat Text Clip", false},
        {"Tools1", "mnuChangeCase", "Change Ca&se...", "", "Convert selection or whole clip", false, false, false,
         true},
        {"mnuChangeCase", "UpperCase1", "&Upper Case", "", ""},
        {"mnuChangeCase", "LowerCase1", "&Lower Case", "", ""},
        {"mnuChangeCase", "MixedCase1", "&Mixed Case", "", ""},
        {"mnuChangeCase", "ToggleCase2", "&Toggle Case", "", ""},
        {"Tools1", "SpellcheckClip1", "&Spell Check Clip", "", "Spell Check Clip", false},
        {"Tools1", "mnuProcessRules", "Filte&r Selected Clips", "", "Process Category Transfer Filters", false},
        {"Tools1", "-", "", "", ""},
        {"Tools1", "mnuCapOn", "Capture O&n", "", "Switch clip capture on and off", true, true, true},
        {"Tools1", "mnuRulesOn", "&Rules Enabled", "", "Enable/Disable rules", true, true, true},
        {"Tools1", "mnuGlimoPaste", "&GlimoPaste On", "", "Allow copy to paste into active app", true, true},
        {"Tools1", "mnuAppend", "&Append Clips", "", "Append new clips together", true, true},
        {"Tools1", "mnuURLOnSelect", "Launch &URL on Select", "", "Launch URL when clip is selected", true, true},
        {"Tools1", "-", "", "", ""},
        {"Tools1", "ScreenCapture1", "Capture Screen", "Shift+F12", "Copies entire screen"},
        {"Tools1", "CaptureScreenArea2", "Capture Screen Area", "Ctrl+Shift+F12", "Copy a part of the screen"},
        {"Tools1", "-", "", "", ""},
        {"Tools1", "Options2", "&Options ...", "", "Display Snipvault options"},

        {"Help1", "HelpContents1", "&Contents", "", "Help Contents"},
        {"Help1", "-", "", "", ""},
        {"Help1", "OtherTimeSavingSoftware1", "&Other Time Saving Software", "", "Other great time saving software"},
        {"Help1", "CheckforUpdate1", "Check for &Update...", "", ""},
        {"Help1", "-", "", "", ""},
        {"Help1", "ReconnecttoClipboardChain1", "&Reconnect to Clipboard Chain", "",
         "Re-establish link in Clipboard Chain"},
        {"Help1", "N_ChainSeparator", "", "", ""},
        {"Help1", "About1", "&About Snipvault", "", "Display About box"},
    };
    return commands;
}

const std::vector<ToolCommand>& toolCommands()
{
    static const std::vector<ToolCommand> tools = {
        {"ToolbarButton971", "New Entry", "Creates a new manual entry", 1, "mnuNew"},
        {"ToolbarButton973", "Save As", "Save selected clip to file", 2, "SaveAs1"},
        {"tbPrint", "Print", "Print current clip", 3, "Print1"},
        {"tbSMTP", "Email Clip", "Send Clip by Email", 4, "mnuSMTP"},
        {"-", "", "", 0, ""},
        {"tbDelete", "Delete Clip", "Delete selected clip", 10, "", false},
        {"tbCopy", "Copy", "Copy clip or selected text", 9, "mnuCopy"},
        {"ToolbarButton977", "Search", "Search clips", 8, "Find1"},
        {"tbFont", "Font", "Modify properties of clip font", 7, "mnuFont"},
        {"-", "", "", 0, ""},
        {"ToolbarButton976", "New Category", "Create a new category", 14, "mnuCategory"},
        {"tbProperties", "Clip Properties", "Display/Edit Clip properties", 19, "mnuProp", false},
        {"tbFilters", "Filters and Rules", "Edit filters and rules", 17, "Filters1"},
        {"ToolbarButton979", "Empty Trash", "Empty Trash folder", 16, "EmptyTrash1", false},
        {"tbLaunch", "Launch URL", "Choose browser in options", 20, "mnuLaunchURL"},
        {"tbReformat", "Reformat Clip", "Reformat Text Clip", 35, "ReformatClip1"},
        {"tbSpellCheck", "Spell Check", "Spell Check Clip", 31, "SpellcheckClip1"},
        {"-", "", "", 0, ""},
        {"ToolbarButton975", "Help", "Show Help Contents", 42, "HelpContents1"},
    };
    return tools;
}
