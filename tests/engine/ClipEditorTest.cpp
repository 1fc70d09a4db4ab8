// The clip editor on the document of the fake views: writing an edited clip back, Reformat and its
// undo copy, find and replace, word wrap and the address under the mouse.

#include "engine/operations/ClipEditor.h"

#include "VaultFixture.h"
#include "engine/EngineError.h"
#include "engine/categories/CategoryModel.h"
#include "engine/operations/ClipFindReplace.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"
#include "richtext/RichEditBuffer.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test starts the vault, keeps the default category's id for new clips, and adds a trigger
// that logs every insert into BLOBS, so writes() counts how often a clip's content was stored.
class ClipEditorTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        ASSERT_TRUE(start());
        FCat = vault->categories().FDefaultCat.toLongLong();
        // The trigger adds one row to written for each row inserted into BLOBS. The first store
        // made by addClip counts too, so a clip that has never been edited already shows one
        // write.
        sql().execute(QStringLiteral("CREATE TABLE written (ClipID INT64); CREATE TRIGGER count_writes AFTER INSERT "
                                     "ON BLOBS BEGIN INSERT INTO written VALUES (new.ClipID); END;"));
    }
    qint64 writes(qint64 id) { return count(QStringLiteral("SELECT COUNT(*) FROM written WHERE ClipID = %1").arg(id)); }

    FakeEditor& ed() { return views.viewer.FEditor; }
    ClipEditor& editor() { return vault->editor(); }

    // Stores the text through AddTextClip in the default category with Size always 1. It then
    // reloads the list so that show() can find the new row by its id.
    qint64 addClip(const QString& text, const QString& type = QStringLiteral("Text"), const QString& url = {})
    {
        const qint64 id = vault->storeOps().AddTextClip(
            text, {.Name = QStringLiteral("c"), .Size = 1, .Type = type, .URL = url, .CatID = FCat});
        vault->storeOps().LoadClipList(FCat);
        return id;
    }
    // The clip selected in the list and shown by the viewer, the editor entered.
    void show(qint64 id)
    {
        views.list.select({views.list.FRows.rowOf(id)});
        vault->viewerOps().ShowSelectedClip();
        // ASSERT in a void helper returns only from show(), so a wrong clip stops the helper here
        // but not the calling test.
        ASSERT_EQ(editor().loadedClipId(), id);
        editor().EditViewEnter();
    }
    void type(const QString& text)
    {
        // Moving to the end makes the text append to the shown content. The insert marks the
        // QTextDocument as modified, which is what makes EditViewExit write.
        ed().FCursor.movePosition(QTextCursor::End);
        ed().FCursor.insertText(text);
    }
    QByteArray content(qint64 id)
    {
        QByteArray bytes;
        db().LoadClipBlob(bytes, id);
        return bytes;
    }
    // Parses the stored blob as rich text (SetPlainText(false)) and returns only its text, so the
    // comparisons ignore RTF markup.
    QString storedText(qint64 id)
    {
        RichEditBuffer buffer;
        buffer.SetPlainText(false);
        buffer.LoadFromStream(content(id));
        return buffer.Text();
    }
    QString column(qint64 id, const char* name)
    {
        // The column name is put into the SQL as text, so only the fixed names used by the tests
        // are passed here.
        SqliteStatement s = sql().prepare(QStringLiteral("SELECT %1 FROM CLIPDATA WHERE ROWID = ?").arg(name));
        s.bindInt64(1, id).step();
        return s.columnText(0);
    }
    int row(qint64 id) { return views.list.FRows.rowOf(id); }

    qint64 FCat = 0;
};

} // namespace

TEST_F(ClipEditorTest, LeavingWritesOnlyAModifiedDocument)
{
    const qint64 id = addClip(QStringLiteral("first"));
    show(id);
    // The editor is left without a change, so the only BLOBS insert is still the one made by
    // addClip.
    editor().EditViewExit();
    EXPECT_FALSE(editor().EditorActive);
    EXPECT_EQ(writes(id), 1) << "an unchanged clip is not written again";

    editor().EditViewEnter();
    type(QStringLiteral(" edited"));
    editor().EditViewExit();
    EXPECT_EQ(writes(id), 2);
    // The rewrite leaves one BLOBS row for the clip, so a write replaces the content rather than
    // adding a second blob.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BLOBS WHERE ClipID = %1").arg(id)), 1);
    EXPECT_EQ(storedText(id), QStringLiteral("first edited"));
    EXPECT_TRUE(RtfReader::isRtfDocument(content(id))) << "the content is always rich text";
    // The Size column follows the byte length of the rich text just written, not the length of the
    // plain text.
    EXPECT_EQ(column(id, "Size").toLongLong(), content(id).size());

    editor().EditViewEnter();
    editor().EditViewExit(); // the category tree's entry after the editor's exit
    EXPECT_EQ(writes(id), 2) << "written once per edit";
}

TEST_F(ClipEditorTest, EditsGoToTheLoadedClipNotTheSelectedRow)
{
    const qint64 loaded = addClip(QStringLiteral("loaded"));
    const qint64 other = addClip(QStringLiteral("other"));
    show(loaded);
    views.list.select({0}); // a capture or Alt+Up/Down moved the selection to the newest row
    ASSERT_EQ(views.list.selectedClipId(), QString::number(other));
    // The loaded clip, not the row now selected, must receive this edit.
    type(QStringLiteral("!"));
    editor().EditViewExit();
    EXPECT_EQ(storedText(loaded), QStringLiteral("loaded!"));
    EXPECT_EQ(storedText(other), QStringLiteral("other"));

    // A capture shows its new clip while the editor still holds an edit: the edit stays with its clip.
    show(loaded);
    type(QStringLiteral("?"));
    const qint64 captured = addClip(QStringLiteral("captured"));
    views.list.select({0});
    // Showing another clip while the edit is still pending stores the edit into the clip it was
    // typed into before the new clip is loaded.
    vault->viewerOps().ShowSelectedClip();
    EXPECT_EQ(editor().loadedClipId(), captured);
    EXPECT_EQ(storedText(loaded), QStringLiteral("loaded!?"));
    EXPECT_EQ(storedText(captured), QStringLiteral("captured"));
}

TEST_F(ClipEditorTest, NothingIsWrittenBeforeATextClipWasShownOrWhileThePictureIs)
{
    const qint64 id = addClip(QStringLiteral("kept"));
    const QByteArray before = content(id);
    // No clip has been shown yet, so the editor has no loaded clip and leaving it must store
    // nothing.
    editor().EditViewEnter();
    type(QStringLiteral("typed into an empty editor"));
    editor().EditViewExit();
    EXPECT_EQ(content(id), before);

    show(id);
    type(QStringLiteral("x"));
    // While the picture pane is shown, leaving the editor only ends edit mode and does not write
    // the typed text.
    ed().FImageShown = true;
    editor().EditViewExit();
    EXPECT_FALSE(editor().EditorActive) << "Copy and Cut act on the selected clip again";
    EXPECT_EQ(content(id), before);
}

TEST_F(ClipEditorTest, AFailedWriteKeepsTheOldContent)
{
    const qint64 id = addClip(QStringLiteral("precious"));
    const QByteArray before = content(id);
    const QString size = column(id, "Size");
    show(id);
    type(QStringLiteral(" and more"));
    // RAISE(ABORT) fails every insert into BLOBS, so the write surfaces as an EngineError.
    sql().execute(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON BLOBS BEGIN SELECT RAISE(ABORT, 'disk full'); "
                                 "END;"));
    EXPECT_THROW(editor().EditViewExit(), EngineError);
    // Because the insert failed, both the blob and the Size column keep their values from before
    // the edit.
    EXPECT_EQ(content(id), before);
    EXPECT_EQ(column(id, "Size"), size);
    EXPECT_TRUE(ed().FDocument.isModified()) << "the edit is still pending";

    // With the trigger gone, the same pending edit is written on the next exit.
    sql().execute(QStringLiteral("DROP TRIGGER full;"));
    editor().EditViewExit();
    EXPECT_EQ(storedText(id), QStringLiteral("precious and more"));
}

// A clip stored as "Drop Files" keeps that type after a write only when every CRLF-separated line
// names an existing file. Otherwise it becomes Text, and the type and image index in the list row
// follow the stored type.
TEST_F(ClipEditorTest, AFileListStaysOneWhileEveryLogicalLineIsAFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    // Long enough that an editor wraps it over several display lines.
    const QString longFile = dir.filePath(QString(200, u'n') + QStringLiteral(".txt"));
    // Both files only need to exist, so each one is created empty.
    for (const QString& f : {file, longFile}) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        QString text;
        QString url;
        QString kind;
        int image;
    };
    // Cases: two existing files; one file with a trailing CRLF; a folder instead of a file; an
    // empty line between files; and a non-file line on a clip that also has a URL.
    const Case cases[] = {
        {file + QStringLiteral("\r\n") + longFile, {}, QStringLiteral("Drop Files"), 16},
        {file + QStringLiteral("\r\n"), {}, QStringLiteral("Drop Files"), 16}, // a final line end starts no line
        {file + QStringLiteral("\r\n") + dir.path(), {}, QStringLiteral("Text"), 8},
        {file + QStringLiteral("\r\n\r\n") + longFile, {}, QStringLiteral("Text"), 8},
        {file + QStringLiteral("\r\nnot a file"), QStringLiteral("http://x.org"), QStringLiteral("Text"), 10},
    };
    for (const Case& c : cases) {
        const qint64 id = addClip(c.text, QStringLiteral("Drop Files"), c.url);
        show(id);
        // Marking the document modified forces a write without typing, so the type is worked out
        // again on exit.
        ed().FDocument.setModified(true);
        editor().EditViewExit();
        EXPECT_EQ(column(id, "Type"), c.kind) << c.text.toStdString();
        // The row must still be in the list before the per-row checks can index it.
        ASSERT_GE(row(id), 0);
        EXPECT_EQ(views.list.FRows.type(row(id)), c.kind);
        EXPECT_EQ(views.list.FRows.imageIndex(row(id)), c.image);
    }
}

TEST_F(ClipEditorTest, ClosingKeepsAnEditStillInTheEditor)
{
    const qint64 id = addClip(QStringLiteral("draft"));
    show(id);
    type(QStringLiteral(" finished"));
    // Closing the vault writes the edit still pending in the editor, and the reopened database
    // holds it.
    vault->close();
    open();
    EXPECT_EQ(storedText(id), QStringLiteral("draft finished"));
}

TEST_F(ClipEditorTest, ReformatUndoCopyLivesInTheUsersCacheFolder)
{
    // Reformat turns the double blank and the CRLF plus blank into single blanks: "a  b\r\n c"
    // becomes "a b c".
    const qint64 id = addClip(QStringLiteral("a  b\r\n c"));
    show(id);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bold is applied both at the cursor and across the whole document. The saved RTF therefore
    // carries formatting, and an exact byte match after Undo shows that the undo copy keeps rich
    // text.
    QTextCursor(&ed().FDocument).mergeCharFormat(bold);
    QTextCursor all(&ed().FDocument);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(bold);
    const QByteArray saved = RtfWriter::write(ed().FDocument);

    editor().Format1Click();
    EXPECT_EQ(RichText::plainText(ed().FDocument), QStringLiteral("a b c"));
    EXPECT_TRUE(editor().ReformatUndo);
    EXPECT_GT(ed().FShown, 0) << "the editor is shown and focused";
    const QString undo = editor().undoFilePath();
    // The undo copy is created under the cache folder and never as bak.tmp in the program folder.
    EXPECT_TRUE(undo.startsWith(fake.shell.FCache)) << undo.toStdString();
    EXPECT_TRUE(QFile::exists(undo));
    EXPECT_FALSE(QFile::exists(QDir(fake.shell.FProgramFolder).filePath(QStringLiteral("bak.tmp"))));

    // Undo reloads the copy, deletes its file and clears ReformatUndo.
    editor().Undo1Click();
    EXPECT_EQ(RtfWriter::write(ed().FDocument), saved) << "the rich text exactly as saved";
    EXPECT_FALSE(QFile::exists(undo));
    EXPECT_FALSE(editor().ReformatUndo);

    // Typing after a Reformat: Undo undoes the typing and the copy stays.
    editor().Format1Click();
    // Typing after the second Reformat clears ReformatUndo, so the next Undo is the document's own
    // undo. It removes the typing and leaves the undo file in place.
    type(QStringLiteral("zz"));
    EXPECT_FALSE(editor().ReformatUndo);
    editor().Undo1Click();
    EXPECT_EQ(RichText::plainText(ed().FDocument), QStringLiteral("a b c"));
    EXPECT_TRUE(QFile::exists(undo));

    vault->close();
    EXPECT_FALSE(QFile::exists(undo)) << "the close deletes the undo copy";
}

TEST_F(ClipEditorTest, AnUnwritableUndoCopyStopsReformat)
{
    QFile blocker(FDir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fake.shell.FCache = blocker.fileName(); // a file where the folder should be
    // start() runs again so the vault picks up the cache path, which now names a plain file.
    ASSERT_TRUE(start());
    show(addClip(QStringLiteral("a  b")));
    try {
        editor().Format1Click();
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file"))) << e.message().toStdString();
    }
    // Reformat fails before it touches the document, so the double blank is still there.
    EXPECT_EQ(RichText::plainText(ed().FDocument), QStringLiteral("a  b")) << "nothing reformatted";
}

TEST_F(ClipEditorTest, FindNextPassesTheCurrentMatchAndWrapsAtTheEnd)
{
    // Positions in the text: "Word" starts at 4, "words" at 10 and the final "word" at 17.
    show(addClip(QStringLiteral("one Word, words, word")));
    ClipFindReplace& find = vault->findReplace();
    ed().FCursor.setPosition(0);
    EXPECT_TRUE(find.FindDialog1Find(QStringLiteral("word"), {}));
    EXPECT_EQ(ed().FCursor.selectionStart(), 4);
    EXPECT_EQ(ed().FCursor.selectedText(), QStringLiteral("Word"));
    // The second search starts after the current match, so it finds the "word" inside "words".
    EXPECT_TRUE(find.FindDialog1Find(QStringLiteral("word"), {}));
    EXPECT_EQ(ed().FCursor.selectionStart(), 10) << "words";

    ed().FCursor.setPosition(0);
    // With match case and whole word both on, "Word" and "words" are skipped and only the final
    // "word" at 17 matches.
    EXPECT_TRUE(find.FindDialog1Find(QStringLiteral("word"), {true, true}));
    EXPECT_EQ(ed().FCursor.selectionStart(), 17) << "matching case and whole words only";
    views.prompts.FMessages.clear();
    // Nothing is found after 17, so the search reports the end, clears the selection and moves the
    // cursor to 0.
    EXPECT_FALSE(find.FindDialog1Find(QStringLiteral("word"), {true, true}));
    EXPECT_EQ(views.prompts.FMessages, QStringList{QStringLiteral("info:End of document reached.")});
    EXPECT_FALSE(ed().FCursor.hasSelection());
    EXPECT_EQ(ed().FCursor.position(), 0);
    EXPECT_TRUE(find.FindDialog1Find(QStringLiteral("word"), {true, true}));
    EXPECT_EQ(ed().FCursor.selectionStart(), 17) << "the next search starts from the top";
}

TEST_F(ClipEditorTest, ReplaceAllEndsAndStopsWhenTheDialogCloses)
{
    show(addClip(QStringLiteral("a a a a a")));
    ClipFindReplace& find = vault->findReplace();
    // The replacement holds the search text: each search starts after the last replacement.
    ed().FCursor.setPosition(0);
    // Each 'a' becomes "aa", and the search continues after the inserted text. Replace All
    // therefore ends after five replacements instead of matching its own output again.
    find.ReplaceDialog1Replace(QStringLiteral("a"), QStringLiteral("aa"), {}, true);
    EXPECT_EQ(RichText::plainText(ed().FDocument), QStringLiteral("aa aa aa aa aa"));
    EXPECT_EQ(views.prompts.FMessages.last(), QStringLiteral("info:End of document reached."));

    // The dialog is closed while Replace All pumps messages.
    ed().setText(QStringLiteral("x x x x x x"));
    int pumps = 0;
    ClipFindReplace* dialog = nullptr;
    // The callback stands in for the message pump that Replace All runs, and it closes the dialog
    // on the second pump. Only the first "x" is replaced, and no end-of-document message follows.
    ClipFindReplace stopping(ed(), views.prompts, [&] {
        if (++pumps == 2) {
            dialog->ReplaceDialog1Close();
        }
    });
    dialog = &stopping;
    views.prompts.FMessages.clear();
    stopping.ReplaceDialog1Replace(QStringLiteral("x"), QStringLiteral("y"), {}, true);
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(RichText::plainText(ed().FDocument), QStringLiteral("y x x x x x"));
    EXPECT_TRUE(views.prompts.FMessages.isEmpty());
}

TEST_F(ClipEditorTest, WordWrapIsStoredAndApplied)
{
    // Each click toggles the setting and returns the new state. Word wrap starts on, so the first
    // click turns it off and stores "0".
    EXPECT_FALSE(editor().mnuWordWrapClick());
    EXPECT_EQ(vault->settingsTable().get(QStringLiteral("WordWrap")), QStringLiteral("0"));
    EXPECT_FALSE(ed().FWordWrap);
    EXPECT_TRUE(editor().mnuWordWrapClick());
    EXPECT_EQ(vault->settingsTable().get(QStringLiteral("WordWrap")), QStringLiteral("1"));
    EXPECT_TRUE(ed().FWordWrap);
}

TEST_F(ClipEditorTest, TheAddressUnderTheMouseOpensOnAPress)
{
    struct Case
    {
        const char* line;
        int index;
        const char* address;
        bool hand;
    };
    // The line starts at document position 100.
    const Case cases[] = {
        {"see http://a.org/x and more", 105, "http://a.org/x ", true},
        {"see http://a.org/x and more", 104, "http://a.org/x ", false}, // its first character is not counted
        {"see http://a.org/x and more", 118, "http://a.org/x ", true},  // the blank is part of it
        {"see http://a.org/x and more", 119, "http://a.org/x ", false},
        {"https://only.org secure", 102, "", false},
        {"http://end.org", 113, "http://end.org", true},
    };
    for (const Case& c : cases) {
        // hand starts true, so the cases that expect false show that addressInLine sets it.
        bool hand = true;
        const QString address = ClipEditor::addressInLine(QString::fromLatin1(c.line), 100, c.index, &hand);
        EXPECT_EQ(address, QString::fromLatin1(c.address)) << c.line << " @" << c.index;
        EXPECT_EQ(hand, c.hand) << c.line << " @" << c.index;
    }

    editor().EditViewMouseMove(QStringLiteral("go http://a.org now"), 0, 5);
    EXPECT_TRUE(ed().FHand);
    editor().EditViewMouseDown();
    EXPECT_EQ(fake.shell.FOpened, QStringList{QStringLiteral("http://a.org")});
    // Index 17 falls in "now", so the hand goes off and the press that follows opens nothing.
    editor().EditViewMouseMove(QStringLiteral("go http://a.org now"), 0, 17);
    EXPECT_FALSE(ed().FHand);
    editor().EditViewMouseDown();
    EXPECT_EQ(fake.shell.FOpened.size(), 1) << "away from the address a press opens nothing";
}
