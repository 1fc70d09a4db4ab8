// EditView and its edit bar: the bar follows the selection and formats it, the editor's own keys,
// its RTF on the clipboard, its entry and exit, the spelling suggestions of its popup menu, and a
// paste that reads the program's own clipboard reader and no file that pasted HTML names; the
// comments memo's pastes.

#include "components/ClipTextEdit.h"

#include "components/ClipboardPaste.h"
#include "components/CommentsMemo.h"
#include "components/EditToolBar.h"
#include "components/TUpDown.h"
#include "engine/categories/CategoryDrag.h"
#include "engine/categories/ClipDragData.h"
#include "engine/spelling/SpellChecker.h"
#include "platform/fake/FakeClipboard.h"
#include "richtext/RtfReader.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class EditorWidgetTest : public ::testing::Test
{
protected:
    EditorWidgetTest()
        : bar(editor)
    {
        bar.FillFontList();
        editor.setPlainText(QStringLiteral("alpha beta gamma\nsecond line"));
    }
    void select(int from, int to)
    {
        QTextCursor c = editor.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
    }
    // Typed into the box as a user does, then Enter.
    static void enter(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QTextCharFormat formatAt(int position)
    {
        QTextCursor c(editor.document());
        c.setPosition(position);
        return c.charFormat();
    }

    ClipTextEdit editor;
    EditToolBar bar;
};

} // namespace

TEST_F(EditorWidgetTest, TheBarFormatsTheSelectionAndFollowsIt)
{
    select(6, 10); // beta
    EXPECT_TRUE(bar.CopyButton->isEnabled());
    EXPECT_TRUE(bar.CutButton->isEnabled());
    bar.BoldButton->trigger();
    bar.UnderlineButton->trigger();
    EXPECT_EQ(formatAt(8).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(8).fontUnderline());
    EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold) << "only the selection";

    enter(bar.FontSize, QStringLiteral("18"));
    EXPECT_EQ(formatAt(8).fontPointSize(), 18);
    for (const char* noSize : {"", "big", "0", "12x"}) {
        enter(bar.FontSize, QString::fromLatin1(noSize));
        EXPECT_EQ(formatAt(8).fontPointSize(), 18) << noSize << " changes nothing";
    }
    select(6, 10);
    const QString family = bar.FontName->itemText(0);
    enter(bar.FontName->lineEdit(), QStringLiteral("No Such Font Family"));
    EXPECT_NE(formatAt(8).fontFamilies().toStringList().value(0), QStringLiteral("No Such Font Family"));
    enter(bar.FontName->lineEdit(), family);
    EXPECT_EQ(formatAt(8).fontFamilies().toStringList().value(0), family);

    select(0, 3);
    EXPECT_FALSE(bar.BoldButton->isChecked());
    select(10, 6); // beta, selected from its end as Ctrl+Shift+Left does
    EXPECT_TRUE(bar.BoldButton->isChecked());
    EXPECT_TRUE(bar.UnderlineButton->isChecked());
    EXPECT_FALSE(bar.ItalicButton->isChecked());
    EXPECT_EQ(bar.FontSize->text(), QStringLiteral("18"));
    EXPECT_EQ(bar.FontName->currentText(), family);

    QTextCursor caret = editor.textCursor();
    caret.clearSelection();
    editor.setTextCursor(caret);
    EXPECT_FALSE(bar.CopyButton->isEnabled());

    bar.CentreAlign->trigger();
    EXPECT_EQ(editor.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(bar.CentreAlign->isChecked());
    EXPECT_FALSE(bar.LeftAlign->isChecked());
}

TEST_F(EditorWidgetTest, BulletsMakeADiscListAndTakeItAway)
{
    select(0, 20); // both paragraphs
    bar.BulletsButton->trigger();
    const QTextBlock first = editor.document()->firstBlock();
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(first.next().textList(), first.textList());
    EXPECT_TRUE(bar.BulletsButton->isChecked());
    bar.BulletsButton->trigger();
    EXPECT_EQ(editor.document()->firstBlock().textList(), nullptr);
    EXPECT_EQ(editor.document()->firstBlock().next().textList(), nullptr);
}

TEST_F(EditorWidgetTest, TheUpDownStepsTheSize)
{
    select(0, 5);
    bar.FontSize->setText(QStringLiteral("10"));
    EXPECT_NE(formatAt(2).fontPointSize(), 10) << "written into the box, not applied";
    bar.UpDown1->step(1);
    EXPECT_EQ(bar.FontSize->text(), QStringLiteral("11"));
    EXPECT_EQ(formatAt(2).fontPointSize(), 11);
    bar.FontSize->setText(QStringLiteral("x"));
    bar.UpDown1->step(-1);
    EXPECT_EQ(bar.FontSize->text(), QStringLiteral("1"));
}

TEST(EditBarTyping, ASizeOrANameTypedIntoTheBarAppliesOnEnterAndKeepsTheSelectedText)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new ClipTextEdit;
    auto* bar = new EditToolBar(*editor);
    layout->addWidget(bar);
    layout->addWidget(editor);
    bar->FillFontList();
    editor->setPlainText(QStringLiteral("alpha beta gamma\nsecond line"));
    window.resize(1000, 400); // every box of the bar on view
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto selectBeta = [editor] {
        QTextCursor c = editor->textCursor();
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
    };
    const auto formatAt = [editor](int position) {
        QTextCursor c(editor->document());
        c.setPosition(position);
        return c.charFormat();
    };
    const QString text = editor->toPlainText();
    const QString family = bar->FontName->itemText(bar->FontName->count() - 1);
    struct Case
    {
        const char* name;
        QLineEdit* box;
        QString typed;
    };
    const Case cases[] = {{"size", bar->FontSize, QStringLiteral("24")}, {"name", bar->FontName->lineEdit(), family}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectBeta();
        QTest::mouseClick(c.box, Qt::LeftButton); // into the box
        ASSERT_TRUE(c.box->hasFocus()) << QApplication::focusWidget()->metaObject()->className();
        c.box->selectAll();
        for (const QChar ch : c.typed) {
            QTest::keyClicks(c.box, QString(ch));
            EXPECT_TRUE(c.box->hasFocus()) << "the focus stays in the box while typing";
        }
        EXPECT_EQ(editor->toPlainText(), text);
        EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("beta"));
        QTest::keyClick(c.box, Qt::Key_Return);
        EXPECT_TRUE(editor->hasFocus()) << "the editor has the focus after the change";
        EXPECT_EQ(editor->toPlainText(), text);
        EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("beta"));
    }
    EXPECT_EQ(formatAt(8).fontPointSize(), 24);
    EXPECT_EQ(formatAt(8).fontFamilies().toStringList().value(0), family);
    EXPECT_NE(formatAt(3).fontPointSize(), 24) << "only the selection";

    // A name typed and left without Enter changes nothing.
    const QString before = formatAt(8).fontFamilies().toStringList().value(0);
    selectBeta();
    QTest::mouseClick(bar->FontName->lineEdit(), Qt::LeftButton);
    bar->FontName->lineEdit()->selectAll();
    QTest::keyClicks(bar->FontName->lineEdit(), bar->FontName->itemText(1));
    QTest::mouseClick(bar->FontSize, Qt::LeftButton);
    EXPECT_TRUE(bar->FontSize->hasFocus());
    EXPECT_EQ(formatAt(8).fontFamilies().toStringList().value(0), before);

    // A pick from the list applies at once.
    const QString other = bar->FontName->itemText(0);
    bar->FontName->setFocus();
    bar->FontName->setCurrentIndex(0);
    EXPECT_EQ(formatAt(8).fontFamilies().toStringList().value(0), family) << "no pick yet";
    Q_EMIT bar->FontName->activated(0);
    EXPECT_EQ(formatAt(8).fontFamilies().toStringList().value(0), other);
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(EditorWidgetTest, TheRichEditsKeysAndRtfOnTheClipboard)
{
    select(0, 5);
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(formatAt(2).fontWeight(), QFont::Bold);
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_NE(formatAt(2).fontWeight(), QFont::Bold);
    QTest::keyClick(&editor, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(formatAt(2).fontItalic());

    struct Mime : ClipTextEdit
    {
        using ClipTextEdit::createMimeDataFromSelection;
        using ClipTextEdit::insertFromMimeData;
    };
    auto& access = static_cast<Mime&>(editor);
    std::unique_ptr<QMimeData> copied(access.createMimeDataFromSelection());

    ASSERT_TRUE(copied->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(RtfReader::isRtfDocument(copied->data(QStringLiteral("text/rtf"))));
    EXPECT_EQ(copied->text(), QStringLiteral("alpha"));

    // Pasting RTF keeps its formatting.
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\b bold}}"));
    rtf.setText(QStringLiteral("plain"));
    select(6, 10);
    access.insertFromMimeData(&rtf);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("alpha bold gamma\nsecond line"));
    EXPECT_EQ(formatAt(8).fontWeight(), QFont::Bold);
}

TEST_F(EditorWidgetTest, OnlyARealFocusChangeEntersOrLeaves)
{
    QSignalSpy entered(&editor, &ClipTextEdit::EditViewEnter);
    QSignalSpy left(&editor, &ClipTextEdit::EditViewExit);
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(&editor, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(&editor, &in);
    }
    EXPECT_EQ(left.count(), 0) << "a menu or another window leaves the editor active";
    EXPECT_EQ(entered.count(), 0);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&editor, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&editor, &out);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

TEST_F(EditorWidgetTest, ThePopupMenuOffersSuggestionsForAMisspelledWord)
{
    QTemporaryDir dir;
    SpellChecker checker(SpellChecker::systemDictionaryFolders(), dir.filePath(QStringLiteral("custom.dic")));
    if (!checker.hasDictionary()) {
        GTEST_SKIP() << "no dictionary installed";
    }
    editor.setPlainText(QStringLiteral("good wrold here"));
    editor.resize(400, 200);
    editor.show();
    editor.setSpellChecker(&checker);
    QTextCursor c(editor.document());
    c.setPosition(7);
    const QPoint onWord = editor.cursorRect(c).center();
    std::unique_ptr<QMenu> menu(editor.createPopupMenu(onWord));
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* first = menu->actions().first();
    EXPECT_EQ(first->text(), QStringLiteral("world"));
    first->trigger();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("good world here"));

    c.setPosition(2);
    std::unique_ptr<QMenu> plain(editor.createPopupMenu(editor.cursorRect(c).center()));
    for (QAction* a : plain->actions()) {
        EXPECT_NE(a->text(), QStringLiteral("Add to Dictionary")) << "a correct word gets no suggestions";
    }
}

TEST_F(EditorWidgetTest, TheProgramsOwnDragsOverTheEditorAreTakenAndChangeNothing)
{
    editor.show();
    ClipDragData clips({7, 8});
    CategoryDragData category(3);
    for (const QMimeData* data : {static_cast<const QMimeData*>(&clips), static_cast<const QMimeData*>(&category)}) {
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(editor.viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &drop);
        EXPECT_FALSE(drop.isAccepted());
        EXPECT_EQ(editor.toPlainText(), QStringLiteral("alpha beta gamma\nsecond line"));
    }
}

TEST_F(EditorWidgetTest, APasteReadsTheProgramsReaderAndNoFileThePastedHtmlNames)
{
    QTemporaryDir folder;
    QImage picture(6, 5, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString local = folder.filePath(QStringLiteral("beside.png"));
    ASSERT_TRUE(picture.save(local));
    QByteArray inlinePng;
    {
        QBuffer buffer(&inlinePng);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const QString html = QStringLiteral("<p>before<img src=\"%1\">after<img src=\"data:image/png;base64,%2\"></p>")
                             .arg(QUrl::fromLocalFile(local).toString(), QString::fromLatin1(inlinePng.toBase64()));
    int reads = 0;
    editor.setClipboardReader([&] {
        ++reads;
        auto data = std::make_unique<QMimeData>();
        data->setHtml(html);
        return data;
    });
    editor.clear();
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(editor.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("beforeafter"));
    QStringList pictures;
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                pictures << it.fragment().charFormat().toImageFormat().name().left(10);
            }
        }
    }
    EXPECT_EQ(pictures, QStringList{QStringLiteral("data:image")});
    EXPECT_FALSE(editor.toHtml().contains(local));

    // The Paste button goes the same way.
    editor.clear();
    bar.PasteButtonClick();
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(editor.toPlainText().startsWith(QStringLiteral("before")));
}

TEST_F(EditorWidgetTest, APasteTakesAnotherProgramsCopyThroughTheReaderAndTheEditorsOwnCopyFromQt)
{
    FakeClipboard clipboard;
    editor.setClipboardReader([&clipboard] { return ReadClipboardForPaste(clipboard); });
    ClipboardContent other;
    other.text = QStringLiteral("from another program");
    clipboard.setForeignContent(other);
    editor.clear();
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("from another program"));

    // A copy back makes the program the owner; then the editor's own Ctrl+C, which goes through Qt:
    // the paste gives what the editor copied, not what was copied back before.
    ClipboardContent copiedBack;
    copiedBack.text = QStringLiteral("copied back earlier");
    ASSERT_TRUE(clipboard.open());
    ASSERT_TRUE(clipboard.setContent(copiedBack));
    clipboard.close();
    ASSERT_TRUE(clipboard.ownsClipboard());
    editor.setPlainText(QStringLiteral("alpha beta"));
    select(0, 5);
    QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    QTextCursor end = editor.textCursor();
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("alpha betaalpha"));
}

// What is on screen, asked while the document is still being laid out: the blocks there, and no
// more of the document laid out for asking (a point beside a table used to reach the paragraphs
// not laid out yet and lay all of them out at once).
TEST(EditorShownRange, IsWhatIsOnScreenAndLaysNothingOut)
{
    QByteArray sheet("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}");
    for (int r = 1; r <= 6000; ++r) {
        sheet += "\\trowd\\cellx1500\\cellx3000\\pard\\intbl A" + QByteArray::number(r) + "\\cell " +
                 QByteArray::number(r * 7) + "\\cell\\row\r\n";
    }
    sheet += "\\pard last\\par}";
    QTextDocument doc;
    ASSERT_TRUE(RtfReader::read(sheet, doc, 400));
    ClipTextEdit edit;
    edit.resize(600, 300);
    edit.show();
    edit.setDocument(&doc);
    const QTextBlock lastBlock = doc.lastBlock();
    ASSERT_EQ(lastBlock.layout()->lineCount(), 0) << "the table is laid out a piece at a time";

    const auto [from, to] = edit.shownRange();
    const QTextCursor topCell = doc.find(QStringLiteral("A1"));
    const QTextCursor belowScreen = doc.find(QStringLiteral("A60"));
    EXPECT_LE(from, topCell.position());
    EXPECT_GE(to, topCell.position());
    EXPECT_LT(to, belowScreen.position()) << "the range ends with the screen";
    EXPECT_EQ(lastBlock.layout()->lineCount(), 0) << "asking laid out nothing more";

    // Scrolled down into the part laid out: the rows there.
    QTextCursor row300 = doc.find(QStringLiteral("A300"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row300.block().layout()->lineCount() > 0; }, 20000));
    edit.setTextCursor(row300);
    edit.ensureCursorVisible();
    const auto [from300, to300] = edit.shownRange();
    EXPECT_LE(from300, row300.position());
    EXPECT_GE(to300, row300.position());
    EXPECT_GT(from300, topCell.position());
}

// The middle button's paste of another program's selection, into the editor and into the comments,
// and the comments' Ctrl+V, Shift+Insert and Edit menu paste: each reads through the program's own
// reader, at the point clicked for the middle button; the program's own selection is left to Qt.
TEST(PrimaryAndCommentsPaste, ReadThroughTheProgramsReader)
{
    FakeClipboard clipboard;
    ClipboardContent copied;
    copied.text = QStringLiteral("[copied]");
    clipboard.setForeignContent(copied);
    ClipboardContent selected;
    selected.text = QStringLiteral("[selected]");
    clipboard.FPrimary = selected;
    const auto clipboardReader = [&clipboard] { return ReadClipboardForPaste(clipboard); };
    const auto primaryReader = [&clipboard] { return ReadPrimarySelectionForPaste(clipboard); };

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    ClipTextEdit& editor = *new ClipTextEdit;
    editor.setClipboardReader(clipboardReader);
    editor.setPrimarySelectionReader(primaryReader);
    CommentsMemo& memo = *new CommentsMemo;
    memo.setReaders(clipboardReader, primaryReader);
    layout->addWidget(&editor);
    layout->addWidget(&memo);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case
    {
        const char* what;
        QPlainTextEdit* memo; // null: the editor
        std::function<void(QWidget*, QPoint)> paste;
        const char* expected;
    };
    const auto middleClick = [](QWidget* viewport, QPoint at) {
        QTest::mousePress(viewport, Qt::MiddleButton, {}, at);
        QTest::qWait(100);
        QTest::mouseRelease(viewport, Qt::MiddleButton, {}, at);
    };
    const Case cases[] = {
        {"the editor's middle button", nullptr, middleClick, "one[selected] two"},
        {"the comments' middle button", &memo, middleClick, "one[selected] two"},
        {"the comments' Ctrl+V", &memo,
         [](QWidget* viewport, QPoint) { QTest::keyClick(viewport->parentWidget(), Qt::Key_V, Qt::ControlModifier); },
         "one two[copied]"},
        {"the comments' Shift+Insert", &memo,
         [](QWidget* viewport, QPoint) {
             QTest::keyClick(viewport->parentWidget(), Qt::Key_Insert, Qt::ShiftModifier);
         },
         "one two[copied]"},
        {"the Edit menu's paste into the comments", &memo, [&memo](QWidget*, QPoint) { memo.pasteClipboard(); },
         "one two[copied]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAbstractScrollArea* box = c.memo ? static_cast<QAbstractScrollArea*>(c.memo) : &editor;
        if (c.memo) {
            c.memo->setPlainText(QStringLiteral("one two"));
            c.memo->moveCursor(QTextCursor::End);
        } else {
            editor.setPlainText(QStringLiteral("one two"));
            editor.moveCursor(QTextCursor::End);
        }
        box->setFocus();
        // The point between "one" and " two".
        QTextCursor at(c.memo ? c.memo->document() : editor.document());
        at.setPosition(3);
        const QRect caret = c.memo ? c.memo->cursorRect(at) : editor.cursorRect(at);
        const int readsBefore = clipboard.FPrimaryReads;
        const int clipboardReadsBefore = int(clipboard.FReads.size());
        c.paste(box->viewport(), caret.center() + QPoint(1, 0));
        const QString text = c.memo ? c.memo->toPlainText() : editor.toPlainText();
        EXPECT_EQ(text, QString::fromLatin1(c.expected));
        const bool primary = QByteArray(c.expected).contains("[selected]");
        EXPECT_EQ(clipboard.FPrimaryReads - readsBefore, primary ? 1 : 0);
        EXPECT_EQ(int(clipboard.FReads.size()) > clipboardReadsBefore, !primary) << "the clipboard read by the reader";
    }

    // The program's own selection is Qt's to paste: the reader gives nothing and is not asked again.
    clipboard.FPrimary.reset();
    memo.setPlainText(QStringLiteral("one two"));
    middleClick(memo.viewport(), QPoint(5, 5));
    EXPECT_EQ(clipboard.FPrimaryReads, 2);
}
