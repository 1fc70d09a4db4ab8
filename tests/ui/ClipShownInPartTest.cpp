// A text clip too big to edit is shown in part, read-only, with a note, in the real main window:
// the window keeps answering while a copied text of 200 MB on one line is shown, nothing typed or
// done in the viewer changes any stored clip, and Copy and Save As take the stored clip whole.

#include "PrintTestSupport.h"
#include "SmtpTestServer.h"
#include "StoredClips.h"
#include "components/ClipListControl.h"
#include "components/ClipTextEdit.h"
#include "components/ClipViewerControl.h"
#include "components/EditToolBar.h"
#include "components/LookUpComboBox.h"
#include "components/PrevPrinter.h"
#include "engine/ClipVault.h"
#include "engine/EngineError.h"
#include "engine/categories/CategoryModel.h"
#include "engine/mail/ClipMail.h"
#include "engine/operations/ClipEditor.h"
#include "engine/operations/ClipFileWriter.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"
#include "platform/fake/FakePlatform.h"
#include "richtext/RichEditBuffer.h"
#include "ui/MainActions.h"
#include "ui/MessageBox.h"
#include "ui/PrintCommands.h"
#include "ui/SaveFileDialog.h"
#include "ui/TfrmMain.h"
#include "ui/TfrmSMTP.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// Stored content by clip, as hashes: the big clip is not held twice.
using Contents = std::map<qint64, QByteArray>;

class ClipShownInPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TfrmMain::setTrayAvailable(true);
        fake.shell.FProgramFolder = dir.filePath(QStringLiteral("program"));
        fake.shell.FAppData = dir.path() + u'/';
        fake.shell.FCache = dir.filePath(QStringLiteral("cache"));
        fake.shell.FConfig = dir.filePath(QStringLiteral("config"));
        QDir().mkpath(fake.shell.FProgramFolder);
    }
    // The window over a text of 150 KB on one line (read at once), two ordinary clips and, when asked
    // for, a copied text of 200 MB on one line as the rich edit stores it.
    void open(bool withHugeLine)
    {
        start();
        const qint64 category = w->vault().categories().FDefaultCat.toLongLong();
        if (withHugeLine) {
            QByteArray huge = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
            huge.reserve(200 * 1000 * 1000 + 64);
            while (huge.size() < 200 * 1000 * 1000) {
                huge += "every copy kept ";
            }
            huge += "\\par}";
            hugeLine = add(category, QStringLiteral("huge line"), huge);
        }
        if (!bigContent.isEmpty()) {
            big = add(category, QStringLiteral("big"), bigContent);
        }
        RichEditBuffer line;
        line.SetPlainText(false);
        line.SetText(QString(150 * 1000, u'w'));
        longLine = add(category, QStringLiteral("long line"), line.SaveToStream());
        RichEditBuffer text;
        text.SetPlainText(false);
        text.SetText(QStringLiteral("an ordinary clip"));
        ordinary = add(category, QStringLiteral("ordinary"), text.SaveToStream());
        other = add(category, QStringLiteral("other"), text.SaveToStream());
        // Started again over these clips, as a user's database is.
        w->close();
        start();
        ASSERT_GE(rowOf(longLine), 0);
    }
    void start()
    {
        w = std::make_unique<TfrmMain>(fake.platform, nullptr);
        w->show();
        QApplication::processEvents();
        clips = w->findChild<ClipListControl*>(QStringLiteral("lstDetails"));
        viewer = w->findChild<ClipViewerControl*>(QStringLiteral("tc1"));
    }
    qint64 add(qint64 category, const QString& name, const QByteArray& content)
    {
        return StoredClips::add(w->vault().database(), category, name, QStringLiteral("Text"), content);
    }
    int rowOf(qint64 clip) const { return StoredClips::rowOf(*clips, clip); }
    // A click on the clip's row; then the event loop runs until the clip is in the editor. The
    // longest time the loop took no turn meanwhile.
    qint64 show(qint64 clip)
    {
        const int row = rowOf(clip);
        EXPECT_GE(row, 0);
        const QModelIndex index = clips->model()->index(row, 0);
        clips->scrollTo(index);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(clips->viewport(), Qt::LeftButton, {}, clips->visualRect(index).center());
        qint64 longest = clock.elapsed();
        for (qint64 last = clock.elapsed(); clock.elapsed() < 120000;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
            if (viewer->editorDocument().characterCount() > 1) {
                break;
            }
        }
        return longest;
    }
    Contents contents() const
    {
        ClipDatabase reader(w->vault().dataDir());
        SqliteStatement s = reader.FDb().prepare(QStringLiteral("SELECT ClipID, ITEM FROM BLOBS"));
        Contents found;
        while (s.step() == StepResult::Row) {
            found[s.columnInt64(0)] = QCryptographicHash::hash(s.columnBlob(1), QCryptographicHash::Sha256);
        }
        return found;
    }
    QByteArray stored(qint64 clip) const { return w->vault().store().clipContent(clip); }
    // Whatever a user does to the text: types, pastes, deletes, sets a style.
    void typeInto()
    {
        ClipTextEdit* edit = viewer->EditView;
        edit->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
        fake.clipboard.setForeignContent(ClipboardContent{QStringLiteral("pasted"), {}, {}, {}});
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    bool enabled(Command c) { return w->actions()[c]->isEnabled(); }

    QTemporaryDir dir;
    FakePlatform fake;
    std::unique_ptr<TfrmMain> w;
    ClipListControl* clips = nullptr;
    ClipViewerControl* viewer = nullptr;
    qint64 hugeLine = -1, longLine = -1, ordinary = -1, other = -1;
    // A clip put in by open() when not empty.
    QByteArray bigContent;
    qint64 big = -1;
};

} // namespace

TEST_F(ClipShownInPartTest, ShownInPartReadOnlyAndNeverWritten)
{
    open(true);
    ASSERT_FALSE(HasFatalFailure());
    const Contents before = contents();
    EXPECT_LT(show(hugeLine), 1000) << "the window answers while the clip is read";
    ASSERT_TRUE(viewer->editorShowsPart());
    EXPECT_TRUE(viewer->PartNote->isVisible());
    EXPECT_TRUE(viewer->EditView->isReadOnly());
    EXPECT_FALSE(viewer->EditBar->isEnabled());
    EXPECT_EQ(w->vault().editor().loadedClipId(), -1) << "the editor holds no clip";
    for (Command c : {Command::Format1, Command::mnuChangeCase, Command::Paste1, Command::SpellcheckClip1,
                      Command::tbFont, Command::tbReformat}) {
        EXPECT_FALSE(enabled(c)) << "command " << int(c);
    }
    const QString shown = viewer->editorText();
    EXPECT_EQ(shown.size(), ClipViewerControl::kEditLimit.lineCharacters);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("every copy kept every copy kept ")));

    typeInto();
    viewer->setEditorsReadOnly(true); // as keys sent to another program do it, and back
    viewer->setEditorsReadOnly(false);
    EXPECT_TRUE(viewer->EditView->isReadOnly());
    typeInto();
    EXPECT_EQ(viewer->editorText(), shown) << "nothing typed goes in";

    // Tabs changed, another clip deleted, the clips shown again in turn, the window closed.
    viewer->setCurrentIndex(ViewerTab::Comments);
    viewer->setCurrentIndex(ViewerTab::Clip);
    QApplication::processEvents();
    show(other);
    EXPECT_FALSE(viewer->editorShowsPart());
    EXPECT_FALSE(viewer->PartNote->isVisible());
    EXPECT_TRUE(enabled(Command::Format1));
    clips->setFocus();
    QTest::keyClick(clips, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_LT(rowOf(other), 0);
    show(longLine);
    EXPECT_TRUE(viewer->editorShowsPart()) << "a line too long to edit, read at once";
    typeInto();
    show(ordinary);
    EXPECT_FALSE(viewer->EditView->isReadOnly());
    show(hugeLine);
    EXPECT_TRUE(viewer->editorShowsPart());
    typeInto();
    w->close();
    EXPECT_EQ(contents(), before);
}

TEST_F(ClipShownInPartTest, CopyAndSaveAsTakeTheStoredClipWhole)
{
    open(false);
    ASSERT_FALSE(HasFatalFailure());
    show(longLine);
    ASSERT_TRUE(viewer->editorShowsPart());
    RichEditBuffer whole;
    whole.SetPlainText(false);
    whole.LoadFromStream(stored(longLine));

    // All of what is shown selected and copied: the clip goes on the clipboard whole.
    viewer->focusEditorSelectAll();
    QApplication::processEvents();
    w->actions()[Command::mnuCopy]->trigger();
    ASSERT_TRUE(fake.clipboard.FContent.text.has_value());
    EXPECT_EQ(*fake.clipboard.FContent.text, whole.Text());
    fake.clipboard.FContent = {};
    viewer->focusEditorSelectAll();
    QTest::keyClick(viewer->EditView, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(fake.clipboard.FContent.text.has_value()) << "Ctrl+C copies the same way";
    EXPECT_EQ(*fake.clipboard.FContent.text, whole.Text());
    // Part of it selected: that part.
    QTextCursor some(&viewer->editorDocument());
    some.setPosition(3, QTextCursor::KeepAnchor);
    viewer->setEditorCursor(some);
    w->actions()[Command::mnuCopy]->trigger();
    EXPECT_EQ(fake.clipboard.FContent.text, QStringLiteral("www"));

    const QString rtf = dir.filePath(QStringLiteral("saved.rtf"));
    SaveFileDialog::setNextFileName(rtf);
    w->actions()[Command::SaveAs1]->trigger();
    QFile rtfFile(rtf);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rtfFile.readAll() == stored(longLine));
    const QString txt = dir.filePath(QStringLiteral("saved.txt"));
    SaveFileDialog::setNextFileName(txt);
    w->actions()[Command::SaveAs1]->trigger();
    QFile txtFile(txt);
    ASSERT_TRUE(txtFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(txtFile.readAll() == "\xEF\xBB\xBF" + (whole.Text() + QStringLiteral("\r\n")).toUtf8());
}

// A clip of 40 MB in paragraphs, too big to edit, saved as text and as RTF: the window answers while
// the file is made, the file holds what the writer makes of the stored clip, and a file that cannot
// be written gives the writer's message.
TEST_F(ClipShownInPartTest, SaveAsOfABigClipLeavesTheWindowAnswering)
{
    bigContent = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int paragraph = 0; bigContent.size() < 40 * 1000 * 1000; ++paragraph) {
        bigContent += "paragraph " + QByteArray::number(paragraph) + ", \\b every\\b0  copy kept \\'e9t\\'e9 ";
        bigContent += QByteArray(900, 'w') + "\\par\n";
    }
    bigContent += "}";
    open(false);
    ASSERT_FALSE(HasFatalFailure());
    show(big);
    ASSERT_TRUE(viewer->editorShowsPart());
    const QByteArray content = stored(big);
    ASSERT_EQ(content, bigContent);

    for (const char* name : {"saved.txt", "saved.rtf", "saved.TXT"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromLatin1(name));
        const QString expected = dir.filePath(QStringLiteral("expected-") + QString::fromLatin1(name));
        ClipFileWriter::saveContent(content, expected);
        SaveFileDialog::setNextFileName(file);
        QElapsedTimer clock;
        clock.start();
        w->actions()[Command::SaveAs1]->trigger();
        qint64 longest = clock.elapsed();
        for (qint64 last = clock.elapsed(); !QFile::exists(file) && clock.elapsed() < 120000;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        }
        EXPECT_LT(longest, 1000) << "the window answers while the file is made";
        QFile saved(file);
        QFile wanted(expected);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        ASSERT_TRUE(wanted.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll() == wanted.readAll());
    }

    const QString unwritable = dir.filePath(QStringLiteral("no such folder/saved.txt"));
    QString message;
    try {
        ClipFileWriter::saveContent(QByteArray("text"), unwritable);
    } catch (const EngineError& e) {
        message = e.message();
    }
    ASSERT_FALSE(message.isEmpty());
    const int boxes = MessageBox::shownCount();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    SaveFileDialog::setNextFileName(unwritable);
    w->actions()[Command::SaveAs1]->trigger();
    QElapsedTimer clock;
    clock.start();
    while (MessageBox::shownCount() == boxes && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(MessageBox::lastText(), message);
    MessageBox::clearAnswers();
}

// Print of a clip shown in part, big enough to be read off the window's thread: the window answers
// while the stored clip is laid out in pages and printed, and the file holds the pages the window's
// own layout makes of the stored clip whole, page for page.
TEST_F(ClipShownInPartTest, PrintOfABigClipLeavesTheWindowAnswering)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        QString first;
        QString last;
    };
    std::vector<Case> cases(2);
    QByteArray& paragraph = cases[0].content;
    paragraph = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    constexpr int kWords = 250000; // 2,000,000 characters in one paragraph
    for (int word = 0; word < kWords; ++word) {
        paragraph += 'w' + QByteArray::number(word).rightJustified(6, '0') + ' ';
    }
    paragraph += "\\par}";
    cases[0] = {"one paragraph", paragraph, QStringLiteral("w000000 w000001"),
                QStringLiteral("w%1").arg(kWords - 1, 6, 10, QLatin1Char('0'))};
    QByteArray& paragraphs = cases[1].content;
    paragraphs = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    int count = 0;
    for (; paragraphs.size() < 20 * 1000 * 1000; ++count) {
        paragraphs += "paragraph " + QByteArray::number(count) + ", \\b every\\b0  copy kept ";
        paragraphs += QByteArray(600, 'w') + "\\par\n";
    }
    paragraphs += "}";
    // Its last pages lie beyond the farthest the layout places a line at the printer's resolution
    // (some 33 million pixels down): they are printed all the same.
    cases[1] = {"20 MB", paragraphs, QStringLiteral("paragraph 0, every copy kept"),
                QStringLiteral("paragraph %1, every copy kept").arg(count - 1)};

    open(false);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<qint64> ids;
    for (const Case& c : cases) {
        ids.push_back(add(w->vault().categories().FDefaultCat.toLongLong(), QString::fromLatin1(c.name), c.content));
    }
    w->vault().LoadClipList();
    TPreviewPrinter& printer = w->printCommands().PreviewPrinter1();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        show(ids[i]);
        ASSERT_TRUE(viewer->editorShowsPart());
        // The printer as the last print left it: a PDF file, the sheet the pages are made for.
        const auto printToFile = [&] {
            printer.Printer().setOutputFormat(QPrinter::PdfFormat);
            printer.Printer().setOutputFileName(dir.filePath(QStringLiteral("last.pdf")));
        };

        // The same clip laid out and printed on the window's thread.
        printToFile();
        RichEditBuffer whole;
        whole.SetPlainText(false);
        whole.LoadFromStream(stored(ids[i]));
        const QString expected = dir.filePath(QStringLiteral("expected-%1.pdf").arg(i));
        answerNextPrintDialog({QString(), expected, 0, 0, 1});
        printer.PrintRichText(whole.document());
        ASSERT_TRUE(printer.Print());

        printToFile();
        const QString out = dir.filePath(QStringLiteral("printed-%1.pdf").arg(i));
        answerNextPrintDialog({QString(), out, 0, 0, 1, false, 600000});
        bool printed = false;
        QObject probe;
        QObject::connect(&printer, &TPreviewPrinter::OnStatus, &probe,
                         [&printed](const QString&, int, TStatusType type) { printed |= type == stPrintFinished; });
        QElapsedTimer clock;
        clock.start();
        w->actions()[Command::Print1]->trigger();
        qint64 longest = clock.elapsed();
        // Done once the job is through and the cursor is the window's again.
        const auto done = [&printed] { return printed && !QGuiApplication::overrideCursor(); };
        for (qint64 last = clock.elapsed(); !done() && clock.elapsed() < 600000;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        }
        ASSERT_TRUE(done());
        EXPECT_LT(longest, 1000) << "the window answers while the pages are made and printed";

        const std::vector<PdfPage> pages = readPdf(out);
        const std::vector<PdfPage> wanted = readPdf(expected);
        ASSERT_GT(pages.size(), 10u);
        ASSERT_EQ(pages.size(), wanted.size());
        for (std::size_t page = 0; page < pages.size(); ++page) {
            ASSERT_EQ(pages[page].text(), wanted[page].text()) << "page " << page + 1;
        }
        EXPECT_TRUE(pages.front().text().contains(c.first));
        if (!c.last.isEmpty()) {
            EXPECT_TRUE(pages.back().text().contains(c.last)) << "the clip is printed to its end";
        }
    }
}

// Send Clip by Email of a clip of 12 MB stored as plain text, too big to edit: the window answers
// while its attachment is made, and the attachment is the stored clip whole as RTF.
TEST_F(ClipShownInPartTest, EmailTakesTheStoredClipWhole)
{
    for (int line = 0; bigContent.size() < 12 * 1000 * 1000; ++line) {
        bigContent += "line " + QByteArray::number(line) + ' ' + QByteArray(900, 'w') + "\r\n";
    }
    open(false);
    ASSERT_FALSE(HasFatalFailure());
    show(big);
    ASSERT_TRUE(viewer->editorShowsPart());
    RichEditBuffer whole;
    whole.SetPlainText(false);
    whole.LoadFromStream(bigContent);
    const QByteArray expected = whole.SaveToStream();

    SmtpTestServer server;
    w->vault().settingsTable().set(QStringLiteral("email"), QStringLiteral("me@sender.example"));
    w->vault().settingsTable().set(QStringLiteral("smtpserver"), server.address());
    w->vault().LoadSettings();
    TfrmSMTP dialog(w->vault(), w.get());
    dialog.show();
    dialog.cboEmail->setEditText(QStringLiteral("you@recipient.example"));
    QElapsedTimer clock;
    clock.start();
    dialog.btnSend->click();
    qint64 longest = clock.elapsed();
    for (qint64 last = clock.elapsed(); dialog.statusText() != MailTexts::AllDone && clock.elapsed() < 120000;) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    }
    EXPECT_LT(longest, 1000) << "the window answers while the message is made";
    ASSERT_EQ(dialog.statusText(), MailTexts::AllDone);
    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_TRUE(parseMail(server.messages()[0].data).attachment == expected) << "the stored clip whole";
}
