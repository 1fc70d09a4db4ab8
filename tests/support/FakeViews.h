#pragma once
// The engine's views in memory: what the engine showed, asked and enabled, for tests to read.

#include "ClipEditorView.h"
#include "ClipListView.h"
#include "ClipVault.h"
#include "ClipViewerView.h"
#include "Command.h"
#include "FrameView.h"
#include "MemoryCategoryTree.h"
#include "Prompts.h"
#include "StatusView.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <deque>
#include <functional>

class FakeClipList : public ClipListView
{
public:
    void showClips(qint64 categoryId, const std::vector<ClipListItem>& rows) override;
    qint64 shownCategoryId() const override { return FShown; }
    int clipListCount() const override { return int(FRows.size()); }
    void clearClipList() override;
    void insertClipItem(int position, const ClipListItem& item) override;
    void selectFirstClip() override;
    void DeselectAllClips() override
    {
        FSelected.clear();
        ++FDeselects;
    }
    void showFirstClip() override;
    void resetLastShownIndex() override { FLastShown = -1; }
    QString selectedClipId() const override;
    void setClipKind(const QString& clipId, const QString& kind, int imageIndex) override;

    // Test control: select rows by index.
    void select(std::initializer_list<int> rows) { FSelected.assign(rows); }
    // The ROWIDs of the rows, top first.
    QStringList ids() const;

    std::vector<ClipListItem> FRows;
    qint64 FShown = -1;
    std::vector<int> FSelected;
    int FLastShown = -1;
    int FLoads = 0;
    int FFirstSelected = 0;
    int FCleared = 0;
    int FDeselects = 0;
    int FShows = 0;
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

class FakeViewer : public ClipViewerView
{
public:
    ClipEditorView& editor() override { return FEditor; }
    FakeEditor FEditor;

    bool CreateWebBrowser() override { return false; }
    bool webTabShown() const override { return FWebTab; }
    QString browserLocation() const override { return FLocation; }
    void setEditorsReadOnly(bool readOnly) override;

    bool FWebTab = false;
    QString FLocation;
    // "readOnly@n" / "editable@n", n from FKeyCount when it is set.
    QStringList FLog;
    std::function<int()> FKeyCount;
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
    int FStartFailures = 0;
    bool FReadOnlyShown = false;
};

class FakeCommands : public CommandView
{
public:
    void setCommandEnabled(Command command, bool enabled) override { FEnabled[std::size_t(command)] = enabled; }
    bool isCommandEnabled(Command command) const override { return FEnabled[std::size_t(command)]; }
    void setCommandChecked(Command command, bool checked) override { FChecked[std::size_t(command)] = checked; }

    std::array<bool, CommandCount> FEnabled{};
    std::array<bool, CommandCount> FChecked{};
};

// One set of every view, as a vault is built with.
struct FakeViews
{
    VaultViews views() { return VaultViews{tree, list, viewer, status, prompts, frame, commands}; }

    MemoryCategoryTree tree;
    FakeClipList list;
    FakeViewer viewer;
    FakeStatus status;
    FakePrompts prompts;
    FakeFrame frame;
    FakeCommands commands;
};
