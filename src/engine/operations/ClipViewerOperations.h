#pragma once
// The clip viewer's behaviour: showing the selected clip, switching tabs, keeping its comments and
// the copy commands of the viewer.

#include "engine/views/VaultViews.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClipDatabase;
class ClipEditor;
class ClipStore;
class CopyBack;
class RichEditBuffer;

class ClipViewerOperations
{
public:
    // browserAvailable is read when used: the browser tab is made at the start.
    ClipViewerOperations(VaultViews views, ViewState& state, RichEditBuffer& editCache, const bool& browserAvailable)
        : FViews(views)
        , FState(state)
        , FEditCache(editCache)
        , FBrowserAvailable(browserAvailable)
    {}

    // The parts that exist while the database is open; without them every handler does nothing.
    struct Running
    {
        ClipDatabase& database;
        ClipStore& store;
        ClipEditor& editor;
        CopyBack& copyBack;
    };
    void attach(const Running& running) { FRun.emplace(running); }
    void detach() { FRun.reset(); }

    // Shows the list's selected clip on the Clip tab; its comments are read once the memo is shown or read.
    void ShowSelectedClip();
    // The viewer as a category shows it before one of its clips is chosen: the editor emptied, no
    // picture, the Clip tab. Edits and comments of the clip shown are stored into it first.
    void resetViewer();
    // Makes the panes and tools of the current tab visible; byTabControl when the user picked the tab.
    void tc1Change(bool byTabControl);
    // The comments go into the clip they were loaded from while a row is selected, when they changed;
    // leaving the memo (memoLeft) also stores an empty text where the clip has no notes at all.
    void memoCommentsExit(bool memoLeft = false);
    // The clip's notes were stored elsewhere (the properties dialog): the memo shows them when it
    // holds that clip's comments.
    void notesStored(qint64 clipId, const QString& notes);
    // The clip whose comments the memo holds is gone: later edits go nowhere.
    void forgetShownClip(const std::vector<qint64>& deletedIds);

    // Edit > Copy: the editor's selection while the editor has the focus, otherwise the clip.
    void mnuCopyClick();
    // ViewerPop > Copy: the editor's selection or the clip, or the picture.
    void vpCopyClick();

    // The clip the viewer shows and its comments as the memo got them; -1 when none.
    qint64 shownClipId() const { return FShownClipId; }
    // That clip's stored content, whole even where the editor shows it in part.
    QByteArray shownClipContent();
    // A clip's stored content; empty while no database is open.
    QByteArray clipContent(qint64 clipId);
    // A reader of the shown clip's stored content that opens the file itself, to run off the window's
    // thread (none when it cannot read it); null for a clip small enough to read at once or without content.
    std::function<std::optional<QByteArray>()> shownClipReader();
    // The editor shows a clip in part and all of that part is selected: a copy takes the clip whole.
    bool partSelectedWhole();
    // A text kind was shown since the start.
    bool TextClipShown = false;

private:
    bool pictureShown() const;
    // The shown clip's text is in the editor: edits go to it, or to nothing when only its first part is.
    void editorFilled(qint64 clipId);
    void setTextCommands(bool enabled);
    bool isRunning() const { return FRun.has_value(); }
    // The reader of a clip of kReadLaterBytes or more; null for a smaller one or one without content.
    std::function<std::optional<QByteArray>()> bigClipReader(qint64 clipId);
    // The shown clip's notes as the memo shows them, read when the memo is filled; FShownComments and
    // FShownNotesNull follow them. Nothing for a clip no longer shown.
    QString shownNotes(qint64 clipId);

    VaultViews FViews;
    ViewState& FState;
    RichEditBuffer& FEditCache;
    const bool& FBrowserAvailable;
    std::optional<Running> FRun;
    qint64 FShownClipId = -1;
    QString FShownComments;
    bool FShownNotesNull = false;
    // The memo's reader of the notes holds this only weakly: it reads nothing once these operations are gone.
    const std::shared_ptr<const char> FAlive = std::make_shared<const char>();
};
