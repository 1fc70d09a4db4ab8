#include "engine/operations/ClipViewerOperations.h"

#include "engine/operations/ClipEditor.h"
#include "engine/operations/CopyBack.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipKind.h"
#include "engine/store/ClipStore.h"
#include "engine/store/TextLines.h"
#include "engine/views/ClipEditorView.h"
#include "engine/views/ClipListView.h"
#include "engine/views/ClipViewerView.h"
#include "engine/views/Command.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"

#include <QTextDocument>
#include <algorithm>

bool ClipViewerOperations::pictureShown() const
{
    const ClipViewerView& viewer = FViews.viewer;
    return viewer.tabIndex() == ViewerTab::Clip && viewer.clipPane() == ClipPane::Picture;
}

void ClipViewerOperations::editorFilled(qint64 clipId)
{
    ClipViewerView& viewer = FViews.viewer;
    if (!viewer.editorShowsPart()) {
        FRun->editor.clipLoaded(clipId);
        return;
    }
    // Only the clip's first part is in the editor: it holds no clip, so nothing done to it is ever
    // written back, and the commands that change the text have nothing to act on.
    FRun->editor.editorCleared();
    setTextCommands(false);
    for (Command c : {Command::tbFont, Command::mnuFont, Command::tbReformat}) {
        FViews.commands.setCommandEnabled(c, false);
    }
}

bool ClipViewerOperations::partSelectedWhole()
{
    ClipViewerView& viewer = FViews.viewer;
    if (!viewer.editorShowsPart()) {
        return false;
    }
    const QTextCursor cursor = viewer.editor().editorCursor();
    return cursor.selectionStart() == 0 &&
           cursor.selectionEnd() >= viewer.editor().editorDocument().characterCount() - 1;
}

QByteArray ClipViewerOperations::shownClipContent()
{
    return clipContent(FShownClipId);
}

QByteArray ClipViewerOperations::clipContent(qint64 clipId)
{
    return clipId < 0 || !FRun ? QByteArray() : FRun->store.clipContent(clipId);
}

std::function<std::optional<QByteArray>()> ClipViewerOperations::shownClipReader()
{
    return FShownClipId < 0 || !FRun ? nullptr : bigClipReader(FShownClipId);
}

std::function<std::optional<QByteArray>()> ClipViewerOperations::bigClipReader(qint64 clipId)
{
    ClipDatabase& db = FRun->database;
    qint64 blobId = -1;
    qint64 length = 0;
    if (!db.findClipBlob(clipId, blobId, length) || length < ClipViewerView::kReadLaterBytes) {
        return nullptr;
    }
    return [path = db.FBlobDb().path(), blobId, clipId, timeout = db.busyTimeout()] {
        return ClipDatabase::readClipBlob(path, blobId, clipId, timeout);
    };
}

void ClipViewerOperations::setTextCommands(bool enabled)
{
    CommandView& commands = FViews.commands;
    for (Command c : {Command::Format1, Command::ConvertCase1, Command::Undo1, Command::Paste1, Command::ReformatClip1,
                      Command::mnuChangeCase, Command::SpellcheckClip1, Command::mnuPaste, Command::tbSpellCheck}) {
        commands.setCommandEnabled(c, enabled);
    }
    const bool html = enabled && FBrowserAvailable;
    commands.setCommandEnabled(Command::mnuViewHTML, html);
    commands.setCommandEnabled(Command::popViewasHTML, html);
}

void ClipViewerOperations::ShowSelectedClip()
{
    if (!isRunning()) {
        return;
    }
    const VaultViews& views = FViews;
    // Comments typed for the clip shown so far belong to that clip, and so do its edits.
    memoCommentsExit();
    FRun->editor.savePendingEdit();
    const int row = views.clipList.selectedRow();
    if (row < 0 || FState.DragInProgress) {
        views.commands.setCommandEnabled(Command::mnuProp, false);
        if (row < 0) {
            // No clip: no comments to show, and none typed now belong to the clip shown before.
            views.viewer.setCommentsText(QString());
            FShownClipId = -1;
            FShownComments.clear();
            FShownNotesNull = false;
        }
        return;
    }
    const ClipRows& rows = views.clipList.clipRows();
    const qint64 id = rows.id(row);
    const QString type = rows.type(row);
    ClipViewerView& viewer = views.viewer;
    if (isPictureType(type)) {
        const ClipPicture* stored = type == ClipType::Bitmap ? FRun->store.storedPicture(id) : nullptr;
        // The picture just captured is shown as it is, not read back and decoded again.
        const QByteArray content = stored ? QByteArray() : FRun->store.clipContent(id);
        ClipPicture picture;
        if (stored) {
            picture = *stored;
        } else if (type == ClipType::Metafile) {
            picture.LoadMetafileFromStream(content);
        } else {
            picture.LoadBitmapFromStream(content); // a picture that does not load shows nothing
        }
        viewer.loadPicture(picture);
        FRun->editor.editorCleared(); // the text left in the hidden editor belongs to no clip now
        if (viewer.tabIndex() != ViewerTab::Comments) {
            viewer.setClipPane(ClipPane::Picture);
        }
        viewer.FitImageToView();
    } else {
        TextClipShown = true;
        if (viewer.tabIndex() != ViewerTab::Comments) {
            viewer.setClipPane(ClipPane::Editor);
        }
        // A big clip comes into the editor a little later, read from the file off the GUI thread: until
        // then no clip is loaded in it, so nothing done to the empty editor meanwhile is written to any clip.
        const auto shown = [this, id] { editorFilled(id); };
        if (auto read = bigClipReader(id)) {
            const bool later = viewer.readEditorLater(std::move(read), shown);
            if (later) {
                FRun->editor.editorCleared();
            } else {
                editorFilled(id);
            }
        } else if (viewer.loadEditorLater(FRun->store.clipContent(id), shown)) {
            FRun->editor.editorCleared();
        } else {
            editorFilled(id);
        }
        FEditCache.Clear();
    }
    viewer.setTabIndex(ViewerTab::Clip);
    tc1Change(false);
    setTextCommands(!pictureShown() && !viewer.editorShowsPart());

    // The notes are read once the memo is shown or read: until then nothing of it is the user's.
    FShownClipId = id;
    FShownComments.clear();
    FShownNotesNull = false;
    viewer.setCommentsLater(
        [this, alive = std::weak_ptr<const char>(FAlive), id] { return alive.expired() ? QString() : shownNotes(id); });
    views.commands.setCommandEnabled(Command::mnuProp, true);
}

QString ClipViewerOperations::shownNotes(qint64 clipId)
{
    FShownComments.clear();
    FShownNotesNull = false;
    if (clipId != FShownClipId || !isRunning()) {
        return QString(); // the clip went before its memo was shown: no comments belong to it any more
    }
    QString notes;
    FShownNotesNull = !FRun->store.loadNotes(clipId, notes) || notes.isNull();
    const QString shown = LinesJoinedByLf(notes);
    FShownComments = FViews.viewer.commentsTextFor(shown);
    return shown;
}

void ClipViewerOperations::resetViewer()
{
    const VaultViews& views = FViews;
    ClipViewerView& viewer = views.viewer;
    memoCommentsExit();
    FRun->editor.savePendingEdit();
    viewer.clearEditor();
    // The emptied editor holds no clip: nothing of it is written back into the clip shown before.
    FRun->editor.editorCleared();
    viewer.setClipPane(ClipPane::Editor);
    viewer.setTabIndex(ViewerTab::Clip);
    for (Command c : {Command::tbFont, Command::mnuFont}) {
        views.commands.setCommandEnabled(c, true);
    }
}

void ClipViewerOperations::tc1Change(bool byTabControl)
{
    const VaultViews& views = FViews;
    ClipViewerView& viewer = views.viewer;
    CommandView& commands = views.commands;
    if (viewer.tabIndex() != ViewerTab::Clip) {
        for (Command c : {Command::tbFont, Command::mnuFont, Command::tbReformat}) {
            commands.setCommandEnabled(c, false);
        }
        return;
    }
    const int row = views.clipList.selectedRow();
    bool text = true;
    if (row < 0) {
        FRun->editor.savePendingEdit();
        viewer.clearEditor();
        FRun->editor.editorCleared();
    } else {
        text = !isPictureType(views.clipList.clipRows().type(row));
    }
    viewer.setClipPane(text ? ClipPane::Editor : ClipPane::Picture);
    for (Command c : {Command::tbFont, Command::mnuFont, Command::tbReformat}) {
        commands.setCommandEnabled(c, text && !viewer.editorShowsPart());
    }
    if (row >= 0 && byTabControl) {
        ShowSelectedClip();
    }
}

void ClipViewerOperations::memoCommentsExit(bool memoLeft)
{
    if (FShownClipId < 0 || !isRunning() || FViews.clipList.selectedRow() < 0) {
        return;
    }
    ClipViewerView& viewer = FViews.viewer;
    if (!viewer.commentsFilled()) {
        return; // the clip's comments were never shown: the memo holds nothing of the user's
    }
    const bool nullNotesLeft = memoLeft && FShownNotesNull;
    if (!viewer.commentsChanged() && !nullNotesLeft) {
        return; // the memo holds the comments as shown
    }
    const QString text = viewer.commentsText();
    if (text == FShownComments && !nullNotesLeft) {
        viewer.setCommentsUnchanged();
        return;
    }
    FRun->store.saveNotes(FShownClipId, JoinLines(SplitLines(text)));
    FShownComments = text;
    FShownNotesNull = false;
    viewer.setCommentsUnchanged();
}

void ClipViewerOperations::notesStored(qint64 clipId, const QString& notes)
{
    if (clipId != FShownClipId || !isRunning()) {
        return;
    }
    ClipViewerView& viewer = FViews.viewer;
    const QString shownNotes = LinesJoinedByLf(notes);
    viewer.setCommentsText(shownNotes);
    FShownComments = viewer.commentsTextFor(shownNotes);
    FShownNotesNull = false;
}

void ClipViewerOperations::forgetShownClip(const std::vector<qint64>& deletedIds)
{
    if (std::find(deletedIds.begin(), deletedIds.end(), FShownClipId) != deletedIds.end()) {
        FShownClipId = -1;
    }
}

void ClipViewerOperations::mnuCopyClick()
{
    const VaultViews& views = FViews;
    if (!isRunning()) {
        return;
    }
    if (views.viewer.editorHasFocus() && !partSelectedWhole()) {
        FRun->copyBack.PutRichTextOnClipboard(views.viewer.editorSelection());
        return;
    }
    const QString id = views.clipList.selectedClipId();
    if (!id.isEmpty()) {
        FRun->copyBack.CopyClipToClipboard(id);
    }
}

void ClipViewerOperations::vpCopyClick()
{
    const VaultViews& views = FViews;
    if (!isRunning()) {
        return;
    }
    ClipViewerView& viewer = views.viewer;
    if (viewer.tabIndex() == ViewerTab::Clip && viewer.clipPane() == ClipPane::Editor) {
        const RichTextPayload selection = partSelectedWhole() ? RichTextPayload() : viewer.editorSelection();
        if (!selection.isEmpty()) {
            FRun->copyBack.PutRichTextOnClipboard(selection);
        } else if (const QString id = views.clipList.selectedClipId(); !id.isEmpty()) {
            FRun->copyBack.CopyClipToClipboard(id);
        }
        return;
    }
    if (viewer.webTabShown()) {
        viewer.browserCopy(); // the page's own selection
        return;
    }
    FRun->copyBack.PutImageOnClipboard(viewer.pictureImage());
}
