/*
 * Tests how copies become clips in the vault. The fixture registers a fake main window and a fake
 * editor, puts the editor in front, opens the vault and makes category "2" the default. Each test
 * simulates copies on the fake clipboard, then reads CLIPDATA rows, status panel 1, the one-pass
 * flags, the timer, and the fake keyboard and sound. Most tests call StartNotification before
 * their first copy. A copy whose rich text or HTML block reaches DecodeLaterBytes is finished
 * later, so those tests pump the event loop until waitingCopies() is zero before reading rows; the
 * locked-database test pumps until keptClips() is zero.
 */
#include "LockHolder.h"
#include "SpreadsheetCopy.h"
#include "VaultFixture.h"
#include "engine/EngineError.h"
#include "engine/capture/ClipCapture.h"
#include "engine/capture/RulesEngine.h"
#include "engine/categories/CategoryModel.h"
#include "engine/operations/SendKeys.h"
#include "engine/operations/WindowLookup.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"
#include "engine/views/ClipListView.h"
#include "platform/DropFiles.h"
#include "platform/HtmlFormat.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

namespace {

// Adds to VaultFixture the setup that puts another program's window in front, plus helpers that
// count clips, read the newest CLIPDATA row and write rules and settings straight into the
// database.
class CaptureTest : public VaultFixture
{
protected:
    // The windows are registered and the editor is brought to the front before open(), so the
    // first simulated copy already comes from a window other than the main one.
    void SetUp() override
    {
        VaultFixture::SetUp();
        // Copies made while this window is in front are skipped, as the flags test shows; it
        // stands for the program itself.
        views.frame.FMainWindow = fake.windows.addWindow(QStringLiteral("Snipvault"));
        editor = fake.windows.addWindow(QStringLiteral("Editor - notes.txt"));
        fake.windows.setForeground(editor);
        open();
        // Clips that no rule files elsewhere get this CatID, so tests compare CatID with "2".
        vault->categories().FDefaultCat = QStringLiteral("2");
        // Points into the vault the fixture owns and stays valid for the whole test.
        capture = &vault->capture();
    }
    // Writes the setting straight into the settings table; the tests then read readLimits() or
    // copy again at once, so a changed value takes effect without reopening the vault.
    void setting(const char* key, const QString& value) { vault->settingsTable().set(QString::fromLatin1(key), value); }
    bool timerRunning() { return vault->timer().isActive(); }

    // A copy of plain text alone: no picture and no other formats, so it is stored with type
    // "Text".
    void copyText(const QString& text) { fake.clipboard.simulateCopy(ClipboardContent{text, std::nullopt, {}}); }
    qint64 clips() { return count(QStringLiteral("SELECT count(*) FROM CLIPDATA")); }
    // Reads one column of the row with the highest ROWID, which is the clip stored last, or an
    // empty string when the table is empty. The column name is spliced into the SQL text, so
    // callers pass only fixed column names.
    QString newest(const char* column)
    {
        SqliteStatement s = sql().prepare(
            QStringLiteral("SELECT %1 FROM CLIPDATA ORDER BY ROWID DESC LIMIT 1").arg(QString::fromLatin1(column)));
        return s.step() == StepResult::Row ? s.columnText(0) : QString();
    }
    // Loads the stored content blob of the newest row, found through max(ROWID) in the same way as
    // newest().
    QByteArray newestContent()
    {
        QByteArray bytes;
        db().LoadClipBlob(bytes, count(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")));
        return bytes;
    }
    // Inserts a rule whose first value is the given text; going by the tests, it matches copies
    // that hold that text in any case, since "my secret" matches "SECRET". An empty folder drops
    // the matching clip. pasteWin names a window to paste into, and repSrc/repNew is a replacement
    // applied to the text.
    void addRule(const QString& name,
                 const QString& contains,
                 const QString& folder,
                 const QString& pasteWin = {},
                 const QString& repSrc = {},
                 const QString& repNew = {})
    {
        sql()
            .prepare(QStringLiteral("INSERT INTO RULES (Name, Field1, Op1, Val1, Field2, Op2, Val2, Logic, FolderName, "
                                    "Prompt, PasteWin, RepSrc, RepNew) VALUES (?, '0', '0', ?, '-', '-', '', '0', ?, "
                                    "'0', ?, ?, ?)"))
            .bindText(1, name)
            .bindText(2, contains)
            .bindText(3, folder)
            .bindText(4, pasteWin)
            .bindText(5, repSrc)
            .bindText(6, repNew)
            .step();
        // RuleSeq holds the rule names separated by CR LF. Appending keeps the rules in the order
        // they were added.
        db().SetSetting(QStringLiteral("RuleSeq"),
                        db().GetSetting(QStringLiteral("RuleSeq")) + name + QStringLiteral("\r\n"));
    }

    WindowHandle editor = 0;
    ClipCapture* capture = nullptr;
};

} // namespace

// A first copy of text becomes one row that carries the text as its name, the title of the window
// in front, and the default category.
TEST_F(CaptureTest, ATextCopiedInAnotherProgramBecomesARichTextClipOfThatWindow)
{
    // The fake clipboard offers a listener unless FListenerAvailable is cleared, so
    // StartNotification takes the listener mode here.
    capture->StartNotification();
    EXPECT_TRUE(capture->ClipListenerMode());
    copyText(QStringLiteral("Hello \u03b1\u4e2d"));
    ASSERT_EQ(clips(), 1);
    EXPECT_EQ(newest("Type"), QStringLiteral("Text"));
    EXPECT_EQ(newest("Name"), QStringLiteral("Hello \u03b1\u4e2d"));
    EXPECT_EQ(newest("Window"), QStringLiteral("Editor - notes.txt"));
    EXPECT_EQ(newest("CatID"), QStringLiteral("2"));
    const QByteArray content = newestContent();
    // Even a plain "Text" clip is stored as rich text bytes, so the blob starts with an RTF
    // header.
    EXPECT_TRUE(content.startsWith("{\\rtf"));
    // Size is the byte length of the stored blob, not the number of characters in the text.
    EXPECT_EQ(newest("Size").toLongLong(), content.size());
    EXPECT_TRUE(timerRunning());
    EXPECT_EQ(capture->FCopyCount, 1);
}

// Only the last stored text counts for duplicates, and a picture copied in between does not reset
// it.
TEST_F(CaptureTest, DuplicatesAreStoredOnceAndAPictureBetweenThemChangesNothing)
{
    capture->StartNotification();
    copyText(QStringLiteral("same"));
    copyText(QStringLiteral("same"));
    EXPECT_EQ(clips(), 1);
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    fake.clipboard.simulateCopy(ClipboardContent{std::nullopt, image, {}});
    EXPECT_EQ(clips(), 2);
    EXPECT_EQ(newest("Type"), QStringLiteral("Bitmap"));
    // A picture is named from its width and height, here 3 by 2.
    EXPECT_EQ(newest("Name"), QStringLiteral("Image 3 x 2"));
    // Pictures are stored as bitmap file bytes, which begin with "BM".
    EXPECT_TRUE(newestContent().startsWith("BM"));
    copyText(QStringLiteral("same"));
    EXPECT_EQ(clips(), 2) << "still the last text";
    // FCopyCount counts every clipboard notification: four copies give 4, even though only two
    // rows were stored.
    EXPECT_EQ(capture->FCopyCount, 4);
}

TEST_F(CaptureTest, OnlyChangesOfOtherWindowsAreCapturedAndTheOnePassFlagsClear)
{
    capture->StartNotification();
    // With the program's own window in front, a copy is ignored.
    fake.windows.setForeground(views.frame.FMainWindow);
    copyText(QStringLiteral("in the main window"));
    EXPECT_EQ(clips(), 0);
    // ForceCapture overrides the own-window check for one pass and is cleared afterwards.
    vault->flags().ForceCapture = true;
    copyText(QStringLiteral("screen capture"));
    EXPECT_EQ(clips(), 1);
    EXPECT_FALSE(vault->flags().ForceCapture);

    fake.windows.setForeground(editor);
    // IgnoreClipChange swallows exactly one copy and is then cleared.
    vault->flags().IgnoreClipChange = true;
    copyText(QStringLiteral("own copy back"));
    EXPECT_EQ(clips(), 1);
    EXPECT_FALSE(vault->flags().IgnoreClipChange);
    // With the CaptureOn switch off, no copy is stored, even from another window.
    vault->switches().set(Switch::CaptureOn, false);
    copyText(QStringLiteral("capture off"));
    EXPECT_EQ(clips(), 1);
}

// Measures the stored size S of a nine-letter text. "measure-1" has the same length and is kept
// with TextSize = S. "measure-2" is dropped with TextSize = S - 1. With IgnoreText off, the limit
// no longer applies.
TEST_F(CaptureTest, TheTextSizeLimitKeepsAClipOfExactlyTheLimit)
{
    capture->StartNotification();
    copyText(QStringLiteral("measure-0"));
    const int size = newest("Size").toInt();
    setting("IgnoreText", QStringLiteral("1"));
    setting("TextSize", QString::number(size));
    copyText(QStringLiteral("measure-1"));
    EXPECT_EQ(clips(), 2);
    setting("TextSize", QString::number(size - 1));
    copyText(QStringLiteral("measure-2"));
    EXPECT_EQ(clips(), 2);
    setting("IgnoreText", QStringLiteral("0"));
    copyText(QStringLiteral("measure-3"));
    EXPECT_EQ(clips(), 3);
}

// In each case the read of one chosen format fails. The copy must then store nothing and say
// nothing, and capture must go on working afterwards.
TEST_F(CaptureTest, ACopyWhoseChosenDataCannotBeHadStoresNothing)
{
    capture->StartNotification();
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const ClipboardFormat rtf = fake.clipboard.rtfFormat();
    const QByteArray words = "{\\rtf1\\ansi words\\par}";
    ClipboardContent files;
    files.data[CF_HDROP] = DropFiles::encode({QStringLiteral("/tmp/a")});
    struct Case
    {
        const char* what;
        ClipboardContent content;
        ClipboardFormat failing;
        ClipboardReadError error;
    };
    // The third case shows that a picture offered beside refused text is not stored in its place.
    const QList<Case> cases = {
        {"text the owner refuses",
         {QStringLiteral("refused"), std::nullopt, {}},
         CF_UNICODETEXT,
         ClipboardReadError::Refused},
        {"text the owner never sends",
         {QStringLiteral("late"), std::nullopt, {}},
         CF_UNICODETEXT,
         ClipboardReadError::TimedOut},
        {"rich text whose text is refused, beside a picture",
         {QStringLiteral("words"), picture, {{rtf, words}}},
         CF_UNICODETEXT,
         ClipboardReadError::Refused},
        {"rich text refused",
         {QStringLiteral("words"), std::nullopt, {{rtf, words}}},
         rtf,
         ClipboardReadError::Refused},
        {"a picture never sent", {std::nullopt, picture, {}}, CF_BITMAP, ClipboardReadError::TimedOut},
        {"a file list refused", files, CF_HDROP, ClipboardReadError::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // FFailing maps a format to the failure its read returns. It is replaced for each case, so
        // only one format fails at a time.
        fake.clipboard.FFailing = {{c.failing, ClipboardReadFailure{c.error, {}}}};
        fake.clipboard.simulateCopy(c.content);
        EXPECT_EQ(clips(), 0);
        EXPECT_EQ(views.status.FPanels[1], QString());
    }
    // Once no read fails, the next copy is stored, so a failed pass left no state behind.
    fake.clipboard.FFailing.clear();
    copyText(QStringLiteral("readable"));
    EXPECT_EQ(clips(), 1);
}

TEST_F(CaptureTest, ReadsStopAtTheSizeLimitsAndOnlyACopyNoClipCanHoldIsTold)
{
    capture->StartNotification();
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    setting("IgnoreText", QStringLiteral("1"));
    setting("TextSize", QStringLiteral("100"));
    setting("IgnoreImage", QStringLiteral("1"));
    setting("ImageSize", QStringLiteral("1"));
    // The read limits the fake receives follow the settings at once. With IgnoreText on, textBytes
    // equals TextSize.
    EXPECT_EQ(fake.clipboard.readLimits().textBytes, 100);
    EXPECT_EQ(fake.clipboard.readLimits().imageBytes, 6);
    // Past a limit the user set: dropped without a word, as the size test drops it.
    copyText(QString(101, u'x'));
    fake.clipboard.simulateCopy(ClipboardContent{std::nullopt, picture, {}});
    EXPECT_EQ(clips(), 0);
    EXPECT_EQ(views.status.FPanels[1], QString());

    setting("IgnoreText", QStringLiteral("0"));
    setting("IgnoreImage", QStringLiteral("0"));
    // With the user limits off, text reads are bounded by 1000000000 bytes and pictures by 256 <<
    // 20 = 268435456 bytes.
    EXPECT_EQ(fake.clipboard.readLimits().textBytes, 1000000000) << "the longest value SQLite keeps";
    EXPECT_EQ(fake.clipboard.readLimits().imageBytes, qint64(256) << 20) << "Qt's own bound on a decoded picture";
    copyText(QString(101, u'x'));
    EXPECT_EQ(clips(), 1);

    // Past what any clip can hold: said in status panel 1.
    fake.clipboard.FFailing = {{CF_BITMAP, ClipboardReadFailure{ClipboardReadError::TooLarge, QSize(40000, 30000)}}};
    fake.clipboard.simulateCopy(ClipboardContent{std::nullopt, picture, {}});
    EXPECT_EQ(views.status.FPanels[1], QStringLiteral("Not captured, too large: Image 40000 x 30000"));
    fake.clipboard.FFailing = {{CF_UNICODETEXT, ClipboardReadFailure{ClipboardReadError::TooLarge, {}}}};
    copyText(QStringLiteral("more than a clip holds"));
    EXPECT_EQ(views.status.FPanels[1], QStringLiteral("Not captured, too large"));
    EXPECT_EQ(clips(), 1);

    // A user's limit past that bound does not lift it, and a picture stopped by the bound is told.
    setting("IgnoreImage", QStringLiteral("1"));
    setting("ImageSize", QStringLiteral("1000000000"));
    // An ImageSize far above the fixed bound still yields 256 << 20, so the smaller of the two
    // limits applies.
    EXPECT_EQ(fake.clipboard.readLimits().imageBytes, qint64(256) << 20);
    // The panel is cleared first, so the message checked next comes from this copy.
    views.status.FPanels[1].clear();
    fake.clipboard.FFailing = {{CF_BITMAP, ClipboardReadFailure{ClipboardReadError::TooLarge, QSize(16384, 16384)}}};
    fake.clipboard.simulateCopy(ClipboardContent{std::nullopt, picture, {}});
    EXPECT_EQ(views.status.FPanels[1], QStringLiteral("Not captured, too large: Image 16384 x 16384"));
    EXPECT_EQ(clips(), 1);
}

TEST_F(CaptureTest, AddressesComeFromTheHtmlBlockTheBrowserOrTheTextItself)
{
    capture->StartNotification();
    struct Case
    {
        QString window;
        QString text;
        QByteArray html;
        QString expectedUrl;
    };
    // The lookup answers this address for the browser window; it replaces the block's own address
    // in the "Page - Netscape" case.
    vault->lookup().BrowserURL = QStringLiteral("http://kept.example/");
    const QByteArray withSource = HtmlFormat::makeBlock("<b>x</b>", QStringLiteral("https://source.example/a"));
    const Case cases[] = {
        {QStringLiteral("Editor"), QStringLiteral("https://x.example/a b"), {}, QStringLiteral("https://x.example/a")},
        {QStringLiteral("Editor"), QStringLiteral("HTTPS://X.EXAMPLE/a"), {}, QString()},
        {QStringLiteral("Editor"), QStringLiteral("html one"), withSource, QStringLiteral("https://source.example/a")},
        {QStringLiteral("Page - Netscape"), QStringLiteral("html two"), withSource,
         QStringLiteral("http://kept.example/")},
        {QStringLiteral("Editor"), QStringLiteral("no cr"),
         "Version:0.9\r\nStartHTML:40\r\nSourceURL:https://cut.example/", QString()},
        // Only the header names the source, and only web addresses are kept.
        {QStringLiteral("Editor"), QStringLiteral("page text"),
         HtmlFormat::makeBlock("<p>SourceURL:https://page.example/\r\n</p>", QString()), QString()},
        {QStringLiteral("Editor"), QStringLiteral("script"),
         HtmlFormat::makeBlock("<b>x</b>", QStringLiteral("javascript:alert(1)")), QString()},
        {QStringLiteral("Editor"), QStringLiteral("data"),
         HtmlFormat::makeBlock("<b>x</b>", QStringLiteral("data:text/html,<script>")), QString()},
        {QStringLiteral("Editor"), QStringLiteral("ftp"),
         HtmlFormat::makeBlock("<b>x</b>", QStringLiteral("FTP://f.example/a")), QStringLiteral("FTP://f.example/a")},
        {QStringLiteral("Editor"), QStringLiteral("file"),
         HtmlFormat::makeBlock("<b>x</b>", QStringLiteral("file:///tmp/p.html")), QStringLiteral("file:///tmp/p.html")},
        {QStringLiteral("Editor"), QStringLiteral("no header"), "<p>SourceURL:https://body.example/\r\n</p>",
         QString()},
    };
    const ClipboardFormat htmlFormat = fake.clipboard.htmlFormat();
    for (const Case& c : cases) {
        // A new window titled per case is brought to the front, so the window title decides
        // whether the browser lookup is used.
        fake.windows.setForeground(fake.windows.addWindow(c.window));
        ClipboardContent content{c.text, std::nullopt, {}};
        // Only cases that carry an HTML block offer the HTML format.
        if (!c.html.isEmpty()) {
            content.data.insert(htmlFormat, c.html);
        }
        fake.clipboard.simulateCopy(content);
        EXPECT_EQ(newest("Name"), c.text);
        EXPECT_EQ(newest("URL"), c.expectedUrl) << c.text.toStdString();
    }

    // A browser's answer that is no web address is not the clip's either.
    vault->lookup().BrowserURL = QStringLiteral("javascript:alert(2)");
    fake.windows.setForeground(fake.windows.addWindow(QStringLiteral("Page - Netscape")));
    fake.clipboard.simulateCopy(ClipboardContent{QStringLiteral("netscape"), std::nullopt, {{htmlFormat, withSource}}});
    EXPECT_EQ(newest("Name"), QStringLiteral("netscape"));
    EXPECT_EQ(newest("URL"), QString());
}

// ReadHtmlFormat is static, so it runs without StartNotification. The fragment's bytes are decoded
// as UTF-8 from the offset in the header, and the notes start at the fragment's first '<', with no
// header text.
TEST_F(CaptureTest, TheHtmlFragmentIsReadAsUtf8FromItsByteOffset)
{
    const QByteArray block =
        HtmlFormat::makeBlock(QStringLiteral("<p>caf\u00e9 \u4e2d</p>").toUtf8(), QStringLiteral("https://a.example/"));
    QString notes;
    QString url;
    ClipCapture::ReadHtmlFormat(block, notes, url);
    EXPECT_TRUE(notes.contains(QStringLiteral("caf\u00e9 \u4e2d"))) << notes.toStdString();
    EXPECT_TRUE(notes.startsWith(u'<'));
    EXPECT_EQ(url, QStringLiteral("https://a.example/"));
}

// A copy with rich text stores it as "RTF" and names it from the plain text; rich text offered
// alone stores nothing.
TEST_F(CaptureTest, RichTextNeedsPlainTextBesideIt)
{
    capture->StartNotification();
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b bold} words\\par}";
    ClipboardContent both{QStringLiteral("bold words"), std::nullopt, {{fake.clipboard.rtfFormat(), rtf}}};
    fake.clipboard.simulateCopy(both);
    ASSERT_EQ(clips(), 1);
    EXPECT_EQ(newest("Type"), QStringLiteral("RTF"));
    EXPECT_EQ(newest("Name"), QStringLiteral("bold words"));
    fake.clipboard.simulateCopy(
        ClipboardContent{std::nullopt, std::nullopt, {{fake.clipboard.rtfFormat(), "{\\rtf1 other\\par}"}}});
    EXPECT_EQ(clips(), 1) << "rich text alone is not stored";
}

// A clip's name is its text as stored: line ends as CR LF whoever copied it, control characters kept.
TEST_F(CaptureTest, TheNameIsTheStoredTextForTextAndRichText)
{
    // Bare LF and bare CR both become CR LF, while form feed and the escape sequence are kept as
    // they are, in the name and in the stored text alike.
    capture->StartNotification();
    copyText(QStringLiteral("one\ntwo\fthree\x1b[0m\rfour"));
    ASSERT_EQ(clips(), 1);
    const QString name = QStringLiteral("one\r\ntwo\fthree\x1b[0m\r\nfour");
    EXPECT_EQ(newest("Name"), name);
    RichEditBuffer back;
    back.LoadFromStream(newestContent());
    EXPECT_EQ(back.Text(), name);

    // The rich text holds only "rich", "two", a form feed and "three", while the plain text adds
    // 200 x's. The name comes from the plain text, cut to 200 characters, and the content comes
    // from the rich text.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 rich\\par two\\'0cthree\\par}";
    fake.clipboard.simulateCopy(ClipboardContent{
        QStringLiteral("rich\ntwo\fthree\n") + QString(200, u'x'), std::nullopt, {{fake.clipboard.rtfFormat(), rtf}}});
    ASSERT_EQ(clips(), 2);
    EXPECT_EQ(newest("Type"), QStringLiteral("RTF"));
    EXPECT_EQ(newest("Name"), (QStringLiteral("rich\r\ntwo\fthree\r\n") + QString(200, u'x')).left(200));
    back.LoadFromStream(newestContent());
    EXPECT_EQ(back.Text(), QStringLiteral("rich\r\ntwo\fthree"));
}

// No text limit is set by default: a copy of megabytes is stored whole, with the name of any text.
TEST_F(CaptureTest, ALargeTextWithNoLimitIsStoredWithItsExactText)
{
    capture->StartNotification();
    QString text;
    // Builds more than 4 << 20 = 4194304 UTF-16 units of text full of braces, backslashes, tabs,
    // form feeds and characters outside the BMP, all of which the rich-text storage has to carry
    // unchanged.
    for (int i = 0; text.size() < 4 << 20; ++i) {
        text += QStringLiteral("%1\tline {of} a \\large copy: caf\u00e9 \u03ba \U0001F600\x0c\n").arg(i);
    }
    copyText(text);
    ASSERT_EQ(clips(), 1);
    const QString stored = RichText::withCrLf(text);
    EXPECT_EQ(newest("Type"), QStringLiteral("Text"));
    // The name is the first 200 characters of the CR LF text.
    EXPECT_EQ(newest("Name"), stored.left(200));
    const QByteArray content = newestContent();
    EXPECT_EQ(newest("Size").toLongLong(), content.size());
    RichEditBuffer back;
    // Rich mode is set before loading so that the stored RTF is parsed, not shown as plain text.
    back.SetPlainText(false);
    back.LoadFromStream(content);
    EXPECT_TRUE(back.Text() == stored) << "the text read back differs";
    // LastClipText holds the full stored text, which is what makes the repeat at the end a
    // duplicate.
    EXPECT_TRUE(capture->LastClipText == stored);
    copyText(text);
    EXPECT_EQ(clips(), 1) << "the same copy again is a duplicate";
}

// The name joins the paths with two spaces, and a path of over 300 characters is kept whole as a
// line of the content.
TEST_F(CaptureTest, AFileListKeepsWholePathsAndGetsAPrintableName)
{
    capture->StartNotification();
    const QString longPath = u'/' + QString(300, u'd') + QStringLiteral("/\u00e9t\u00e9.txt");
    ClipboardContent files;
    files.data[CF_HDROP] = DropFiles::encode({QStringLiteral("/tmp/a"), longPath});
    fake.clipboard.simulateCopy(files);
    ASSERT_EQ(clips(), 1);
    EXPECT_EQ(newest("Type"), QStringLiteral("Drop Files"));
    EXPECT_TRUE(newest("Name").startsWith(QStringLiteral("/tmp/a  /ddd")));
    RichEditBuffer back;
    back.LoadFromStream(newestContent());
    EXPECT_EQ(back.Lines().value(1), longPath);
    // With IgnoreHDROPS set, file lists are no longer captured.
    setting("IgnoreHDROPS", QStringLiteral("1"));
    files.data[CF_HDROP] = DropFiles::encode({QStringLiteral("/tmp/b")});
    fake.clipboard.simulateCopy(files);
    EXPECT_EQ(clips(), 1);
}

// When text or rich text is offered beside a file list, the file list wins, and its paths become
// the content lines.
TEST_F(CaptureTest, FilesOfferedWithTextOrRichTextAreAFileList)
{
    capture->StartNotification();
    const QStringList names{QStringLiteral("/home/user/report.odt"), QStringLiteral("/home/user/photo 1.jpg")};
    const QString asText = names.join(u'\n');
    const struct
    {
        const char* what;
        ClipboardContent content;
    } cases[] = {
        {"paths as text beside them", {asText, std::nullopt, {{CF_HDROP, DropFiles::encode(names)}}}},
        {"rich text too",
         {asText, std::nullopt, {{CF_HDROP, DropFiles::encode(names)}, {fake.clipboard.rtfFormat(), "{\\rtf1 x}"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases offer the same paths, so the cache and LastClipText are cleared so that the
        // second copy is not taken as a duplicate of the first.
        vault->editCache().Clear();
        capture->LastClipText.clear();
        const qint64 before = clips();
        fake.clipboard.simulateCopy(c.content);
        ASSERT_EQ(clips(), before + 1);
        EXPECT_EQ(newest("Type"), QStringLiteral("Drop Files"));
        RichEditBuffer back;
        back.LoadFromStream(newestContent());
        EXPECT_EQ(back.Lines(), names);
    }
    setting("IgnoreHDROPS", QStringLiteral("1"));
    const qint64 before = clips();
    fake.clipboard.simulateCopy(ClipboardContent{
        QStringLiteral("/tmp/other"), std::nullopt, {{CF_HDROP, DropFiles::encode({QStringLiteral("/tmp/other")})}}});
    // With file lists off, the paths offered as text beside them are not stored either.
    EXPECT_EQ(clips(), before) << "file lists switched off: the paths are not stored as text either";
}

TEST_F(CaptureTest, AFileNameTheClipCannotHoldIsLeftOutAndTold)
{
    capture->StartNotification();
    // Holds a tab, "%20", braces, a backslash and non-ASCII characters, all of which the stored
    // name keeps.
    const QString odd = QStringLiteral(u"/tmp/odd 	%20 {x}\\y é中😀");
    // A lone low surrogate, which has no UTF-8 form.
    const QString notUtf8 = QStringLiteral("/tmp/caf") + QChar(char16_t(0xDCE9));
    // Of these four names, only odd is kept. The name with a newline, the relative name and the
    // one that cannot be written as UTF-8 are dropped, which gives the count 3 in the status
    // message.
    const QStringList offered{QStringLiteral("/tmp/two\nlines"), odd, QStringLiteral("relative"), notUtf8};
    // In both of the hidden editor's modes: plain at start, rich after a text capture.
    for (const bool afterText : {false, true}) {
        SCOPED_TRACE(afterText);
        if (afterText) {
            copyText(QStringLiteral("some text"));
        }
        views.status.FPanels[1].clear();
        capture->LastClipText.clear();
        const qint64 before = clips();
        ClipboardContent files;
        files.data[CF_HDROP] = DropFiles::encode(offered);
        fake.clipboard.simulateCopy(files);
        ASSERT_EQ(clips(), before + 1);
        RichEditBuffer back;
        back.LoadFromStream(newestContent());
        EXPECT_EQ(back.Lines(), QStringList{odd}) << "each name that is kept is the same file";
        EXPECT_EQ(views.status.FPanels[1], QStringLiteral("3 file names not captured"));
    }

    views.status.FPanels[1].clear();
    ClipboardContent none;
    // A carriage return inside the only name leaves nothing to store, and the singular message is
    // shown.
    none.data[CF_HDROP] = DropFiles::encode({QStringLiteral("/tmp/only\rone")});
    const qint64 before = clips();
    fake.clipboard.simulateCopy(none);
    EXPECT_EQ(clips(), before) << "no name left: no clip";
    EXPECT_EQ(views.status.FPanels[1], QStringLiteral("1 file name not captured"));
}

TEST_F(CaptureTest, RulesDropClipsSilentlyAndOtherwiseTheSoundPlays)
{
    capture->StartNotification();
    // The sound plays after a stored clip, once the rules have let it pass.
    setting("PlayWav", QStringLiteral("1"));
    setting("WavFile", QStringLiteral("/sounds/done.wav"));
    // An empty folder makes the rule drop matching clips.
    addRule(QStringLiteral("drop secrets"), QStringLiteral("SECRET"), QString());
    copyText(QStringLiteral("my secret"));
    EXPECT_EQ(clips(), 0);
    EXPECT_TRUE(fake.sound.FPlayed.isEmpty());
    copyText(QStringLiteral("my secret"));
    // The second identical copy still sets LastClipText, since a text dropped by a rule counts as
    // the last text.
    EXPECT_EQ(capture->LastClipText, QStringLiteral("my secret")) << "a dropped text still counts as the last";
    copyText(QStringLiteral("public"));
    EXPECT_EQ(clips(), 1);
    EXPECT_EQ(fake.sound.FPlayed, QStringList{QStringLiteral("/sounds/done.wav")});
}

// A target that is the top node or a category deleted since would file the clip under no node.
TEST_F(CaptureTest, ARuleWhoseTargetIsNoCategoryFilesIntoTheDefault)
{
    capture->StartNotification();
    const qint64 kept = addCategory(QStringLiteral("Kept"));
    const qint64 gone = addCategory(QStringLiteral("Gone"));
    sql().prepare(QStringLiteral("DELETE FROM CATEGORIES WHERE ROWID = ?")).bindInt64(1, gone).step();
    addRule(QStringLiteral("to the top"), QStringLiteral("TOP"), QStringLiteral("0"));
    addRule(QStringLiteral("to a gone one"), QStringLiteral("GONE"), QString::number(gone));
    addRule(QStringLiteral("to a kept one"), QStringLiteral("KEPT"), QStringLiteral(" %1 ").arg(kept));
    const struct
    {
        const char* text;
        QString catId;
    } cases[] = {{"top", QStringLiteral("2")}, {"gone", QStringLiteral("2")}, {"kept", QString::number(kept)}};
    for (const auto& c : cases) {
        copyText(QString::fromLatin1(c.text));
        EXPECT_EQ(newest("CatID"), c.catId) << c.text;
    }
}

TEST_F(CaptureTest, AReplacementKeepsEveryCharacterAndAPasteWindowGetsCtrlVOnlyWhenInFront)
{
    capture->StartNotification();
    const WindowHandle target = fake.windows.addWindow(QStringLiteral("Target"));
    // RepSrc acts as a pattern: "α+" replaces the run "αα" with the single "中".
    addRule(QStringLiteral("paste"), QStringLiteral("PASTE"), QStringLiteral("2"), QStringLiteral("Target"),
            QStringLiteral("\u03b1+"), QStringLiteral("\u4e2d"));
    copyText(QStringLiteral("paste \u03b1\u03b1 here"));
    ASSERT_EQ(clips(), 1);
    EXPECT_EQ(newest("Name"), QStringLiteral("paste \u4e2d here"));
    EXPECT_FALSE(fake.keyboard.FEvents.isEmpty());
    // After the paste keys are sent to Target, the window that was in front before gets the focus
    // back.
    EXPECT_EQ(fake.windows.foregroundWindow(), editor) << "the window in front before comes back";

    fake.keyboard.FEvents.clear();
    fake.windows.destroyWindow(target);
    // A window with the same title that refuses activation still gets the clip stored, but
    // receives no Ctrl+V keys.
    FakeWindows::Window refusing;
    refusing.title = QStringLiteral("Target");
    refusing.refusesActivation = true;
    fake.windows.addWindow(refusing);
    copyText(QStringLiteral("paste again"));
    EXPECT_EQ(clips(), 2);
    EXPECT_TRUE(fake.keyboard.FEvents.isEmpty()) << "no keys into whatever else is in front";
}

TEST_F(CaptureTest, AnErrorEndsThePassButTheTimerRestartsAndTheFlagsClear)
{
    capture->StartNotification();
    // The pattern "(" cannot be compiled, so the rule raises EngineError during the pass.
    addRule(QStringLiteral("broken"), QStringLiteral("X"), QStringLiteral("2"), QString(), QStringLiteral("("),
            QStringLiteral("y"));
    vault->flags().ForceCapture = true;
    // The error leaves copyText, yet the pass restores the timer, clears ForceCapture and closes
    // the clipboard.
    EXPECT_THROW(copyText(QStringLiteral("x marks")), EngineError);
    EXPECT_TRUE(timerRunning());
    EXPECT_FALSE(vault->flags().ForceCapture);
    EXPECT_FALSE(fake.clipboard.isOpen());
}

// Only a text that was stored, or dropped by a limit or a rule, makes the next copy of it a duplicate.
TEST_F(CaptureTest, ATextThatWasNeverStoredIsNoDuplicateOfTheNextCopy)
{
    capture->StartNotification();
    copyText(QStringLiteral("first"));
    // The trigger makes every CLIPDATA insert fail, so the next copy throws after its text was
    // read.
    sql().execute(QStringLiteral(
        "CREATE TRIGGER fail AFTER INSERT ON CLIPDATA BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    EXPECT_THROW(copyText(QStringLiteral("copied while locked")), EngineError);
    sql().execute(QStringLiteral("DROP TRIGGER fail"));
    // A failed store leaves LastClipText as it was, so the same text copied again is stored rather
    // than treated as a duplicate.
    EXPECT_EQ(capture->LastClipText, QStringLiteral("first"));
    copyText(QStringLiteral("copied while locked"));
    EXPECT_EQ(clips(), 2);
    EXPECT_EQ(newest("Name"), QStringLiteral("copied while locked"));

    // Rich text without plain text beside it stores nothing, so the same words copied as text are new.
    fake.clipboard.simulateCopy(
        ClipboardContent{std::nullopt, std::nullopt, {{fake.clipboard.rtfFormat(), "{\\rtf1 plain again\\par}"}}});
    EXPECT_EQ(clips(), 2);
    copyText(QStringLiteral("plain again"));
    EXPECT_EQ(clips(), 3);
    copyText(QStringLiteral("plain again"));
    EXPECT_EQ(clips(), 3);
}

// Another program holds the file locked while copies are made: no pass waits for it, and every copy is
// kept in memory and stored, in the order made, once the lock goes.
TEST_F(CaptureTest, CopiesMadeWhileAnotherProgramLocksTheDatabaseAreStoredInOrderOnceItGoes)
{
    capture->StartNotification();
    copyText(QStringLiteral("before the lock"));
    // One lock is an exclusive transaction; the other is a read transaction left open after its
    // SELECT. LockHolder releases each after 1500 ms.
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN; SELECT count(*) FROM CLIPDATA"}) {
        SCOPED_TRACE(lock);
        const qint64 before = clips();
        LockHolder other(ClipDatabase::databasePath(dataDir()), lock, std::chrono::milliseconds(1500));
        ASSERT_TRUE(other.held());
        const QStringList copies{QStringLiteral("%1 one").arg(lock), QStringLiteral("%1 two").arg(lock),
                                 QStringLiteral("%1 three").arg(lock)};
        for (const QString& text : copies) {
            copyText(text);
        }
        // The copies finished before the 1500 ms ran out, which proves no pass blocked on the
        // lock.
        EXPECT_FALSE(other.released()) << "a pass waited for the lock";
        EXPECT_EQ(vault->store().keptClips(), 3);
        EXPECT_EQ(views.status.statusText(1), QStringLiteral("The database is locked: 3 copies wait to be stored"));

        QElapsedTimer clock;
        clock.start();
        // Event processing lets the kept copies be retried; the loop gives up after 10 s so that a
        // failure does not hang the test.
        while (vault->store().keptClips() > 0 && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_TRUE(other.released());
        ASSERT_EQ(clips(), before + 3);
        SqliteStatement names = sql().prepare(QStringLiteral("SELECT Name FROM CLIPDATA ORDER BY ROWID DESC LIMIT 3"));
        QStringList stored;
        while (names.step() == StepResult::Row) {
            // Rows come newest first, so prepending rebuilds the order in which the copies were
            // made.
            stored.prepend(names.columnText(0));
        }
        EXPECT_EQ(stored, copies);
        EXPECT_EQ(views.status.statusText(1), QString());
    }
}

// A big rich text is made a document off the window's thread. The copies after it wait for their
// turn: each is tested for a duplicate, ruled and stored in the order made, and the clip holds what
// the rich edit makes of the copy, byte for byte.
TEST_F(CaptureTest, ABigRichTextIsStoredInItsTurnAsTheRichEditMakesIt)
{
    // The sheet's RTF is at least DecodeLaterBytes long, so its document is made later. The copies
    // after it queue behind it, and none is stored until it is done.
    capture->StartNotification();
    addRule(QStringLiteral("drop secrets"), QStringLiteral("SECRET"), QString());
    const SpreadsheetCopy sheet(300);
    ASSERT_GE(sheet.rtf.size(), ClipCapture::DecodeLaterBytes);
    const QString sheetText = QString::fromUtf8(sheet.text);
    const ClipboardContent big{sheetText, std::nullopt, {{fake.clipboard.rtfFormat(), sheet.rtf}}};
    fake.clipboard.simulateCopy(big);
    fake.clipboard.simulateCopy(big);
    copyText(QStringLiteral("after the sheet"));
    copyText(QStringLiteral("after the sheet"));
    copyText(QStringLiteral("a secret"));
    copyText(QStringLiteral("the last"));
    // Of the six copies, the second sheet and the second "after the sheet" are duplicates and "a
    // secret" is dropped by the rule, so three rows are expected.
    EXPECT_EQ(clips(), 0) << "a copy was stored before the rich text in front of it";

    QElapsedTimer clock;
    clock.start();
    while (capture->waitingCopies() > 0 && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    SqliteStatement q = sql().prepare(QStringLiteral("SELECT Name, Type, Size FROM CLIPDATA ORDER BY ROWID"));
    QStringList stored;
    while (q.step() == StepResult::Row) {
        stored << q.columnText(0) + u'|' + q.columnText(1);
    }
    // The expected name takes 201 source characters, converts line ends to CR LF and then keeps
    // 200.
    const QString sheetName = RichText::withCrLf(QStringView(sheetText).left(201)).left(200);
    EXPECT_EQ(stored, (QStringList{sheetName + QStringLiteral("|RTF"), QStringLiteral("after the sheet|Text"),
                                   QStringLiteral("the last|Text")}));

    RichEditBuffer expected;
    expected.SetPlainText(false);
    // Pasting the same payload into a rich edit buffer and saving it gives the bytes the clip must
    // hold.
    expected.PasteFromClipboard(RichTextPayload{sheet.rtf, sheetText});
    const QByteArray content = expected.SaveToStream();
    QByteArray first;
    db().LoadClipBlob(first, count(QStringLiteral("SELECT min(ROWID) FROM CLIPDATA")));
    EXPECT_TRUE(first == content) << "stored " << first.size() << " bytes, made " << content.size();
    EXPECT_EQ(count(QStringLiteral("SELECT Size FROM CLIPDATA ORDER BY ROWID LIMIT 1")), content.size());
}

TEST_F(CaptureTest, InTheViewerChainEveryNotificationIsPassedOnOnce)
{
    // Without a listener, capture falls back to the viewer chain and links in ahead of the other
    // viewer.
    fake.clipboard.FListenerAvailable = false;
    const WindowHandle other = fake.clipboard.addOtherViewer();
    capture->StartNotification();
    EXPECT_FALSE(capture->ClipListenerMode());
    EXPECT_EQ(capture->NextClipViewer, other);
    copyText(QStringLiteral("captured"));
    fake.windows.setForeground(views.frame.FMainWindow);
    copyText(QStringLiteral("not captured"));
    EXPECT_EQ(clips(), 1);
    // Both notifications are passed to the next viewer, including the copy made while the main
    // window was in front.
    EXPECT_EQ(fake.clipboard.drawClipboardCount(other), 2);
}

// A page's notes are made off the window's thread when its HTML is big. What is stored is what the
// window's thread makes of the same copy: every column of the row, the notes as text, and the content
// byte for byte; the copies keep their order.
TEST_F(CaptureTest, ACopyWithABigPageStoresTheSameRowNotesAndContent)
{
    // The sheet's HTML and the page's HTML are both at or above DecodeLaterBytes, so their notes
    // are made later; the small block stays below the limit.
    capture->StartNotification();
    const SpreadsheetCopy sheet(300, 4, "Sheet");
    const QString sheetText = QString::fromUtf8(sheet.text);
    // Characters of two and three bytes in UTF-8, and control characters at both ends of the fragment.
    QByteArray pageHtml = "\r\n\t<div>";
    // 4000 paragraphs with two- and three-byte UTF-8 characters push the page block past
    // DecodeLaterBytes.
    for (int i = 0; i < 4000; ++i) {
        pageHtml += QStringLiteral("<p>caf\u00e9 \u4e2d %1</p>\r\n").arg(i).toUtf8();
    }
    pageHtml += "</div>\r\n\x01";
    const QByteArray sheetBlock = HtmlFormat::makeBlock(sheet.html, QStringLiteral("https://sheet.example/a"));
    const QByteArray pageBlock = HtmlFormat::makeBlock(pageHtml, QStringLiteral("https://page.example/b"));
    const QByteArray smallBlock = HtmlFormat::makeBlock("<b>small</b>", QStringLiteral("https://small.example/"));
    ASSERT_GE(sheetBlock.size(), ClipCapture::DecodeLaterBytes);
    ASSERT_GE(pageBlock.size(), ClipCapture::DecodeLaterBytes);
    ASSERT_LT(smallBlock.size(), ClipCapture::DecodeLaterBytes);

    const ClipboardFormat html = fake.clipboard.htmlFormat();
    const ClipboardFormat rtf = fake.clipboard.rtfFormat();
    struct Copy
    {
        QString text;
        QByteArray rtf;
        QByteArray block;
    };
    // Each copy with its page, then the same without one (a text between, so that it is no duplicate).
    const Copy copies[] = {
        {sheetText, sheet.rtf, sheetBlock},
        {QStringLiteral("between 1"), {}, {}},
        {sheetText, sheet.rtf, {}},
        {QStringLiteral("page text"), {}, pageBlock},
        {QStringLiteral("between 2"), {}, {}},
        {QStringLiteral("page text"), {}, {}},
        {QStringLiteral("small"), {}, smallBlock},
    };
    for (const Copy& c : copies) {
        ClipboardContent content{c.text, std::nullopt, {}};
        if (!c.rtf.isEmpty()) {
            content.data.insert(rtf, c.rtf);
        }
        if (!c.block.isEmpty()) {
            content.data.insert(html, c.block);
        }
        fake.clipboard.simulateCopy(content);
    }
    QElapsedTimer clock;
    clock.start();
    while (capture->waitingCopies() > 0 && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Holds one stored row, split so that the notes and URL can be compared with ReadHtmlFormat
    // and the rest with the copy made without a page.
    struct Row
    {
        QString values; // every column but the date, the notes and the address
        QString url;
        QString notes;
        QString notesType;
        QByteArray content;
    };
    std::vector<Row> rows;
    SqliteStatement q = sql().prepare(
        QStringLiteral("SELECT ROWID, CatID, Name, Size, Window, Type, HotkeyChars, URL, Notes, typeof(Notes) "
                       "FROM CLIPDATA ORDER BY ROWID"));
    while (q.step() == StepResult::Row) {
        Row row;
        // Columns 1 to 6 are CatID, Name, Size, Window, Type and HotkeyChars; ROWID is used only
        // to load the blob.
        for (int column = 1; column <= 6; ++column) {
            row.values += q.columnText(column) + u'|';
        }
        row.url = q.columnText(7);
        row.notes = q.columnText(8);
        row.notesType = q.columnText(9);
        db().LoadClipBlob(row.content, q.columnInt64(0));
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), std::size(copies));

    // The window's thread's reading of each block.
    const auto read = [](const QByteArray& block) {
        QString notes;
        QString url;
        ClipCapture::ReadHtmlFormat(block, notes, url);
        return std::pair{notes, url};
    };
    // Each tuple gives the index of the copy made with a page, the index of the same copy made
    // without one (or -1 when there is none), and the block.
    for (const auto& [withPage, without, block] :
         {std::tuple{0, 2, sheetBlock}, std::tuple{3, 5, pageBlock}, std::tuple{6, -1, smallBlock}}) {
        const Row& row = rows[std::size_t(withPage)];
        const auto [notes, url] = read(block);
        ASSERT_FALSE(notes.isEmpty());
        EXPECT_TRUE(row.notes == notes) << withPage << ": notes of " << row.notes.size() << " characters, read "
                                        << notes.size();
        EXPECT_EQ(row.notesType, QStringLiteral("text"));
        EXPECT_EQ(row.url, url);
        if (without >= 0) {
            const Row& plain = rows[std::size_t(without)];
            EXPECT_EQ(row.values, plain.values);
            EXPECT_TRUE(row.content == plain.content)
                << withPage << ": " << row.content.size() << " bytes against " << plain.content.size();
            // A copy without an HTML block stores NULL notes, not an empty string.
            EXPECT_EQ(plain.notesType, QStringLiteral("null"));
        }
    }
    // The copy with a sheet keeps the RTF type, and rows 3 and 4 fall in the default category in
    // the order they were made.
    EXPECT_TRUE(rows[0].values.contains(QStringLiteral("|RTF|"))) << rows[0].values.toStdString();
    EXPECT_TRUE(rows[3].values.startsWith(QStringLiteral("2|page text|"))) << rows[3].values.toStdString();
    EXPECT_TRUE(rows[4].values.startsWith(QStringLiteral("2|between 2|"))) << "the copies' order";

    // The rich text's content is what the rich edit makes of the copy.
    RichEditBuffer expected;
    expected.SetPlainText(false);
    expected.PasteFromClipboard(RichTextPayload{sheet.rtf, sheetText});
    // The rich text stored after the off-thread work equals what the rich edit makes of the same
    // payload.
    EXPECT_TRUE(rows[0].content == expected.SaveToStream());
}
