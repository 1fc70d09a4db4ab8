#pragma once
// Every command of the main window's menus and tool bar by its control name. The engine and the
// controls enable commands by these ids; the window's action set maps each to its menu item or button.

enum class Command
{
    mnuNew,
    Save1,
    SaveAs1,
    PageSetup1,
    PrintPreview1,
    Print1,
    PrintSelectedClips1,
    MergeClips1,
    ToNewClip1,
    ToFile1,
    BackupDatabase1,
    ExportCategoryList1,
    mnuSMTP,
    mnuHide,
    mnuExit,
    mnuUndo,
    mnuCut,
    mnuCopy,
    mnuPaste,
    mnuDel,
    SelectAll1,
    Find2,
    Find1,
    mnuFindInClip,
    mnuReplace,
    mnuFont,
    Refresh1,
    mnuHKs,
    ToggleClipComments1,
    FullPaneView1,
    SetasDefault1,
    Properties1,
    mnuCategory,
    RenameCategory1,
    DeleteCategory1,
    // The category tree's pop-up menu CatPop.
    mnuDefault,
    mnuCatProps,
    mnuNewCat,
    mnuRename,
    mnuDelete,
    mnuProp,
    Filters1,
    EmptyTrash1,
    mnuLaunchURL,
    mnuViewHTML,
    ReformatClip1,
    mnuChangeCase,
    UpperCase1,
    LowerCase1,
    MixedCase1,
    ToggleCase2,
    SpellcheckClip1,
    mnuProcessRules,
    mnuCapOn,
    mnuRulesOn,
    mnuGlimoPaste,
    mnuAppend,
    mnuURLOnSelect,
    ScreenCapture1,
    CaptureScreenArea2,
    Options2,
    HelpContents1,
    OtherTimeSavingSoftware1,
    CheckforUpdate1,
    ReconnecttoClipboardChain1,
    N_ChainSeparator,
    About1,
    Print,
    Copy,
    Search,
    Font,
    Help,
    ToolbarButton971,
    ToolbarButton973,
    tbPrint,
    tbSMTP,
    tbDelete,
    tbCopy,
    ToolbarButton977,
    tbFont,
    ToolbarButton976,
    tbProperties,
    tbFilters,
    ToolbarButton979,
    tbLaunch,
    tbReformat,
    tbSpellCheck,
    ToolbarButton975,
};

// The control's name, as its object name carries it.
const char* commandName(Command command);

constexpr int CommandCount = int(Command::ToolbarButton975) + 1;

// What enabling a command does on screen.
class CommandView
{
public:
    virtual ~CommandView() = default;
    virtual void setCommandEnabled(Command command, bool enabled) = 0;
    virtual bool isCommandEnabled(Command command) const = 0;
    // The check mark of a checkable command.
    virtual void setCommandChecked(Command command, bool checked) = 0;
};
