#pragma once
// The engine's views in memory: what the engine showed, asked and enabled, for tests to read.

#include "engine/ClipVault.h"
#include "engine/categories/MemoryCategoryTree.h"
#include "engine/operations/PastePickerOperations.h"
#include "engine/views/ClipEditorView.h"
#include "engine/views/ClipListView.h"
#include "engine/views/ClipViewerView.h"
#include "engine/views/Command.h"
#include "engine/views/FrameView.h"
#include "engine/views/Prompts.h"
#include "engine/views/StatusView.h"
#include "richtext/ClipPicture.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <deque>
#include <functional>
#include <utility>

class FakeClipList : public ClipListView
{
public:
    void showClips(qint64 categoryId, ClipRows rows) override;
    void showSearchResults(qint64 categoryId, ClipRows rows) override;
    bool showsSearchResults() const override { return FSearchResults; }
    void beginListUpdate() override { ++FUpdateDepth; }
    void endListUpdate() override { --FUpdateDepth; }
    qint64 shownCategoryId() const override { return FShown; }
    int clipListCount() const override { return FRows.count(); }
    const ClipRows& clipRows() const override { return FRows; }
    std::vector<ClipListColumn> shownColumns() const override { return FColumns; }
    void clearClipList() override;
    void insertClipItem(int position, const ClipListItem& item) override;
    void updateClipItem(int row, const ClipListItem& item) override { FRows.replace(row, item); }
    void removeClipRows(const std::vector<int>& rows) override;
    void sortClipRows(const std::vector<int>& order, int column, bool descending) override;
    std::vector<int> selectedRows() const override { return FSelected; }
    int selectedRow() const override { return FSelected.empty() ? -1 : FSelected.front(); }
    void selectClipRow(int row) override { FSelected = {row}; }
    void selectAllClips() override;
    void moveClipSelection(int from, int to) override;
    void DeselectAllClips() override
    {
        FSelected.clear();
        ++FDeselects;
    }
    void selectFirstClip() override;
    void showFirstClip() override;
    int lastShownIndex() const override { return FLastShown; }
    void setLastShownIndex(int row) override { FLastShown = row; }
    void setClipKind(qint64 clipId, const QString& kind) override;

    // Test control: select rows by index (ascending).
    void select(std::initializer_list<int> rows) { FSelected.assign(rows); }
    // The ROWIDs of the rows, top first.
    QStringList ids() const;
    QStringList names() const;

    // What the list on screen runs: the click handler and the viewer's ShowSelectedClip.
    std::function<void()> FOnClick;
    std::function<void()> FOnShowSelected;

    ClipRows FRows;
    // The list's columns at their designed widths.
    std::vector<ClipListColumn> FColumns = {{QStringLiteral("Name"), 200, 0},  {QStringLiteral("Size"), 50, 1},
                                            {QStringLiteral("Date"), 75, 2},   {QStringLiteral("Window"), 100, 3},
                                            {QStringLiteral("Type"), 50, 4},   {QStringLiteral("URL"), 200, 5},
                                            {QStringLiteral("Hotkey"), 50, 6}, {QString(), 0, 7}};
    qint64 FShown = -1;
    bool FSearchResults = false;
    int FUpdateDepth = 0;
    // Whether the drawing was frozen each time search results were shown.
    std::vector<bool> FResultsFrozen;
    std::vector<int> FSelected;
    int FLastShown = -1;
    int FLoads = 0;
    int FFirstSelected = 0;
    int FCleared = 0;
    int FDeselects = 0;
    int FShows = 0;
    int FSortColumn = -1;
    bool FSortDescending = false;
};

// The editor as a document with a cursor.
class FakeEditor : public ClipEditorView
{
public:
    FakeEditor()
        : FCursor(&FDocument)
    {}
    QTextDocument& editorDocument() override { return FDocument; }
    QTextCursor editorCursor() const override { return FCursor; }
    void setEditorCursor(const QTextCursor& cursor) override { FCursor = cursor; }
    bool imageViewShown() const override { return FImageShown; }
    bool editorVisible() const override { return !FImageShown; }
    void showEditor() override { ++FShown; }
    void applyWordWrap(bool on) override { FWordWrap = on; }
    void setHandCursor(bool on) override { FHand = on; }

    // Test control: the text and the caret (or the selection from anchor to position).
    void setText(const QString& text)
    {
        FDocument.setPlainText(text);
        FCursor = QTextCursor(&FDocument);
    }
    void select(int anchor, int position)
    {
        FCursor.setPosition(anchor);
        FCursor.setPosition(position, QTextCursor::KeepAnchor);
    }

    QTextDocument FDocument;
    QTextCursor FCursor;
    bool FImageShown = false;
    int FShown = 0;
    bool FWordWrap = true;
    bool FHand = false;
};

// The viewer in memory: what it shows, as text for tests to compare.
class FakeViewer : public ClipViewerView
{
public:
    ClipEditorView& editor() override { return FEditor; }
    FakeEditor FEditor;

    bool CreateWebBrowser() override { return FHasBrowser; }
    bool webTabShown() const override { return FWebTab; }
    QString browserLocation() const override { return FLocation; }
    void setEditorsReadOnly(bool readOnly) override;

    int tabIndex() const override { return FTab; }
    void setTabIndex(int index) override
    {
        FTab = index;
        if (FTab == ViewerTab::Comments) {
            fillComments();
        }
    }
    ClipPane clipPane() const override { return FPane; }
    void setClipPane(ClipPane pane) override
    {
        FPane = pane;
        FEditor.FImageShown = pane == ClipPane::Picture;
    }
    void loadEditor(const QByteArray& content) override;
    void clearEditor() override
    {
        FEditorText.clear();
        FEditorContent.clear();
        FEditor.setText(QString());
    }
    void loadPicture(const ClipPicture& picture) override;
    void FitImageToView() override { ++FFits; }
    // The memo is on view on the Comments tab: only then, or when read, is it filled.
    QString commentsText() override
    {
        fillComments();
        return FComments;
    }
    void setCommentsText(const QString& text) override
    {
        FCommentsReader = nullptr;
        FComments = text;
    }
    void setCommentsLater(std::function<QString()> read) override
    {
        FCommentsReader = std::move(read);
        if (FTab == ViewerTab::Comments) {
            fillComments();
        }
    }
    bool commentsFilled() const override { return !FCommentsReader; }
    void fillComments()
    {
        if (FCommentsReader) {
            FComments = std::exchange(FCommentsReader, nullptr)();
        }
    }
    // The user types into the memo, which is shown (and so filled) for it.
    void typeComments(const QString& text)
    {
        fillComments();
        FComments = text;
    }
    bool editorHasFocus() const override { return FEditorFocus; }
    RichTextPayload editorSelection() const override { return FSelection; }
    QImage pictureImage() const override { return FPicture; }
    void focusEditorSelectAll() override
    {
        FEditorFocus = true;
        ++FSelectAlls;
    }

    QByteArray editorContent() const override { return FEditorContent; }
    QString editorText() const override;
    QByteArray pictureContent() const override { return FPictureContent; }
    void browserNavigate(const QString& address) override { FNavigations << address; }
    void LoadHTMLIntoBrowser(const QByteArray& html) override { FHtml << html; }
    void browserCopy() override { ++FBrowserCopies; }
    void clearAddressList() override { ++FAddressListClears; }

    bool FHasBrowser = false; // whether CreateWebBrowser makes one
    bool FWebTab = false;
    QString FLocation;
    QByteArray FEditorContent; // what loadEditor got
    QByteArray FPictureContent;
    QStringList FNavigations;
    int FAddressListClears = 0;
    QList<QByteArray> FHtml;
    int FBrowserCopies = 0;
    // "readOnly@n" / "editable@n", n from FKeyCount when it is set.
    QStringList FLog;
    std::function<int()> FKeyCount;

    int FTab = 0;
    ClipPane FPane = ClipPane::Editor;
    QString FEditorText; // the plain text of what the editor shows
    QImage FPicture;
    int FFits = 0;
    QString FComments;
    std::function<QString()> FCommentsReader; // the comments still to be read into the memo
    bool FEditorFocus = false;
    RichTextPayload FSelection;
    int FSelectAlls = 0;
};

class FakeStatus : public StatusView
{
public:
    QString statusText(int panel) const override { return FPanels[std::size_t(panel)]; }
    void setStatusText(int panel, const QString& text) override { FPanels[std::size_t(panel)] = text; }
    void beginWaitCursor() override
    {
        ++FWaitDepth;
        ++FWaits;
    }
    void endWaitCursor() override { --FWaitDepth; }

    std::array<QString, 3> FPanels;
    int FWaitDepth = 0;
    int FWaits = 0;
};

// The paste picker in memory: what it was given, and a choice the test makes while it is shown.
class FakePastePicker : public PastePickerForm
{
public:
    struct Shown
    {
        QStringList entries;
        QPoint position;
    };
    // Answers while the picker is "on screen": the entry chosen, or -1 for Cancel.
    using Choice = std::function<int(FakePastePicker&)>;

    FakePastePicker(Choice choice, std::vector<Shown>& log)
        : FChoice(std::move(choice))
        , FLog(log)
    {}
    void setEntries(const QStringList& names) override { FEntries = names; }
    QSize frameSize() const override { return {187, 76}; }
    void moveTo(const QPoint& topLeft) override { FPosition = topLeft; }
    QPoint pointerPosition() const override { return FPointer; }
    QRect availableGeometry(const QPoint&) const override { return FAvailable; }
    int showModal(const std::function<void(WindowHandle)>& shown) override;
    bool isShown() const override { return FShown; }
    void cancel() override { FCancelled = true; }

    QStringList FEntries;
    QPoint FPosition;
    QPoint FPointer{600, 500};
    QRect FAvailable{0, 0, 1280, 1000};
    WindowHandle FWindow = 0;
    bool FShown = false;
    bool FCancelled = false;

private:
    Choice FChoice;
    std::vector<Shown>& FLog;
};

// Answers come from queues; an empty queue answers No, cancels the name dialog and the comments.
class FakePrompts : public Prompts
{
public:
    void showMessage(MessageIcon icon, const QString& text) override;
    bool askYesNo(MessageIcon icon, const QString& text) override;
    QString ShowCategoryNameDialog(const QString& startText) override;
    bool askComments(QString& comments) override;

    // "info:", "warning:", "error:", "question:" or "msg:" + text, for every box shown or asked.
    QStringList FMessages;
    std::deque<bool> FAnswers;
    std::deque<QString> FNames;
    QStringList FNameStarts;
    std::deque<QString> FComments; // each answered with OK
    int FCommentPrompts = 0;
    bool askText(const QString& caption, const QString& prompt, const QString& startText, QString& text) override;
    // "caption|prompt|start" of every input box; answers from FTexts, an empty queue cancels.
    QStringList FTextPrompts;
    std::deque<QString> FTexts;
    std::unique_ptr<PastePickerForm> createPastePicker() override;
    // The picker's answer; without one it is cancelled.
    FakePastePicker::Choice FPickerChoice;
    // The picker's window on the fake desktop, activated when it shows.
    WindowHandle FPickerWindow = 0;
    QPoint FPickerPointer{600, 500};
    QRect FPickerAvailable{0, 0, 1280, 1000};
    std::vector<FakePastePicker::Shown> FPickersShown;
};

class FakeFrame : public FrameView
{
public:
    bool isMainWindow(WindowHandle window) const override { return window != 0 && window == FMainWindow; }
    WindowLayout windowLayout() const override { return FLayout; }
    int designLeft() const override { return 100; }
    void applyLayout(const WindowLayout& layout) override
    {
        FLayout = layout;
        ++FLayoutsApplied;
    }
    void RePosition() override {}
    void startupProgress(int position) override { FProgress.push_back(position); }
    void bringToFront() override { ++FBroughtToFront; }
    void mnuHideClick() override { ++FHides; }
    void systrayDefaultFunction() override { ++FRestores; }
    void startFailed() override { ++FStartFailures; }
    void showReadOnly() override { FReadOnlyShown = true; }
    void FullPane() override
    {
        ++FFullPanes;
        if (FState) {
            FState->FullPaneOn = !FState->FullPaneOn;
        }
    }

    WindowHandle FMainWindow = 0;
    WindowLayout FLayout;
    int FLayoutsApplied = 0;
    std::vector<int> FProgress;
    int FBroughtToFront = 0;
    int FFullPanes = 0;
    ViewState* FState = nullptr; // the vault's, when a test wants Full Pane View to follow
    int FHides = 0;
    int FRestores = 0;
    int FStartFailures = 0;
    bool FReadOnlyShown = false;
};

class FakeCommands : public CommandView
{
public:
    void setCommandEnabled(Command command, bool enabled) override { FEnabled[std::size_t(command)] = enabled; }
    bool isCommandEnabled(Command command) const override { return FEnabled[std::size_t(command)]; }
    void setCommandChecked(Command command, bool checked) override { FChecked[std::size_t(command)] = checked; }
    void runCommand(Command command) override { FRun << QString::fromLatin1(commandName(command)); }

    QStringList FRun;
    std::array<bool, CommandCount> FEnabled{};
    std::array<bool, CommandCount> FChecked{};
};

// One set of every view, as a vault is built with.
struct FakeViews
{
    VaultViews views() { return VaultViews{tree, list, viewer, status, prompts, frame, commands}; }
    // The list's click and show run the vault's handlers, as the list on screen does.
    void attach(ClipVault& vault);

    MemoryCategoryTree tree;
    FakeClipList list;
    FakeViewer viewer;
    FakeStatus status;
    FakePrompts prompts;
    FakeFrame frame;
    FakeCommands commands;
};
