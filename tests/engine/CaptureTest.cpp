#include "AppSettings.h"
#include "ClipCapture.h"
#include "ClipListView.h"
#include "ClipPicture.h"
#include "ClipStore.h"
#include "DropFiles.h"
#include "EngineError.h"
#include "EngineFixture.h"
#include "FakePlatform.h"
#include "HtmlFormat.h"
#include "RichEditBuffer.h"
#include "RulesEngine.h"
#include "SendKeys.h"
#include "WindowLookup.h"

#include <QImage>

namespace {

struct TestView : CaptureView, ClipListView, CommentPrompt
{
    explicit TestView(FakeWindows& w)
        : windows(w)
    {}
    bool isMainWindow(WindowHandle window) const override { return window == mainWindow; }
    bool webTabShown() const override { return false; }
    QString browserLocation() const override { return {}; }
    bool captureOn() const override { return capture; }
    bool rulesEnabled() const override { return rules; }
    QString defaultCategory() const override { return QStringLiteral("2"); }
    void stopTimer() override { timerRunning = false; }
    void startTimer() override { timerRunning = true; }
    void resetLastShownIndex() override {}
    void pumpMessages() override {}
    bool MakeWindowActive(WindowHandle window) override { return windows.setForegroundWindow(window); }

    qint64 selectedCategoryId() const override { return -1; }
    void insertClipItem(int, const ClipListItem&) override {}
    void DeselectAllClips() override {}
    void showFirstClip() override {}
    bool askComments(QString&) override { return false; }

    FakeWindows& windows;
    WindowHandle mainWindow = 0;
    bool capture = true;
    bool rules = true;
    bool timerRunning = true;
};

class CaptureTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        view.mainWindow = fake.windows.addWindow(QStringLiteral("Snipvault"));
        editor = fake.windows.addWindow(QStringLiteral("Editor - notes.txt"));
        fake.windows.setForeground(editor);
        store = std::make_unique<ClipStore>(db(), editCache, imageCache, view, view);
        rules = std::make_unique<RulesEngine>(db());
        capture =
            std::make_unique<ClipCapture>(fake.platform, view, flags, lookup, *rules, *store, editCache, imageCache,
                                          sendKeys, [this]() -> const AppSettings& { return settings; });
    }

    void copyText(const QString& text) { fake.clipboard.simulateCopy(ClipboardContent{text, std::nullopt, {}}); }
    qint64 clips() { return count(QStringLiteral("SELECT count(*) FROM CLIPDATA")); }
    QString newest(const char* column)
    {
        SqliteStatement s = sql().prepare(
            QStringLiteral("SELECT %1 FROM CLIPDATA ORDER BY ROWID DESC LIMIT 1").arg(QString::fromLatin1(column)));
        return s.step() == StepResult::Row ? s.columnText(0) : QString();
    }
    QByteArray newestContent()
    {
        QByteArray bytes;
        db().LoadClipBlob(bytes, count(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")));
        return bytes;
    }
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
        db().SetSetting(QStringLiteral("RuleSeq"),
                        db().GetSetting(QStringLiteral("RuleSeq")) + name + QStringLiteral("\r\n"));
    }

    FakePlatform fake;
    TestView view{fake.windows};
    WindowHandle editor = 0;
    CaptureFlags flags;
    AppSettings settings;
    RichEditBuffer editCache;
    ClipPicture imageCache;
    WindowLookup lookup{fake.windows, fake.registry, fake.ddeClient};
    TSendKeys sendKeys{fake.keyboard};
    std::unique_ptr<ClipStore> store;
    std::unique_ptr<RulesEngine> rules;
    std::unique_ptr<ClipCapture> capture;
};

} // namespace

TEST_F(CaptureTest, ATextCopiedInAnotherProgramBecomesARichTextClipOfThatWindow)
{
    capture->StartNotification();
    EXPECT_TRUE(capture->ClipListenerMode());
    copyText(QStringLiteral("Hello \u03b1\u4e2d"));
    ASSERT_EQ(clips(), 1);
    EXPECT_EQ(newest("Type"), QStringLiteral("Text"));
    EXPECT_EQ(newest("Name"), QStringLiteral("Hello \u03b1\u4e2d"));
    EXPECT_EQ(newest("Window"), QStringLiteral("Editor - notes.txt"));
    EXPECT_EQ(newest("CatID"), QStringLiteral("2"));
    const QByteArray content = newestContent();
    EXPECT_TRUE(content.startsWith("{\\rtf"));
    EXPECT_EQ(newest("Size").toLongLong(), content.size());
    EXPECT_TRUE(view.timerRunning);
    EXPECT_EQ(capture->FCopyCount, 1);
}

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
    EXPECT_EQ(newest("Name"), QStringLiteral("Image 3 x 2"));
    EXPECT_TRUE(newestContent().startsWith("BM"));
    copyText(QStringLiteral("same"));
    EXPECT_EQ(clips(), 2) << "still the last text";
    EXPECT_EQ(capture->FCopyCount, 4);
}

TEST_F(CaptureTest, OnlyChangesOfOtherWindowsAreCapturedAndTheOnePassFlagsClear)
{
    capture->StartNotification();
    fake.windows.setForeground(view.mainWindow);
    copyText(QStringLiteral("in the main window"));
    EXPECT_EQ(clips(), 0);
    flags.ForceCapture = true;
    copyText(QStringLiteral("screen capture"));
    EXPECT_EQ(clips(), 1);
    EXPECT_FALSE(flags.ForceCapture);

    fake.windows.setForeground(editor);
    flags.IgnoreClipChange = true;
    copyText(QStringLiteral("own copy back"));
    EXPECT_EQ(clips(), 1);
    EXPECT_FALSE(flags.IgnoreClipChange);
    view.capture = false;
    copyText(QStringLiteral("capture off"));
    EXPECT_EQ(clips(), 1);
}

TEST_F(CaptureTest, TheTextSizeLimitKeepsAClipOfExactlyTheLimit)
{
    capture->StartNotification();
    copyText(QStringLiteral("measure-0"));
    const int size = newest("Size").toInt();
    settings.FIgnoreText = QStringLiteral("1");
    settings.FTextSize = size;
    copyText(QStringLiteral("measure-1"));
    EXPECT_EQ(clips(), 2);
    settings.FTextSize = size - 1;
    copyText(QStringLiteral("measure-2"));
    EXPECT_EQ(clips(), 2);
    settings.FIgnoreText = QStringLiteral("0");
    copyText(QStringLiteral("measure-3"));
    EXPECT_EQ(clips(), 3);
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
    lookup.BrowserURL = QStringLiteral("http://kept.example/");
    const QByteArray withSource = HtmlFormat::makeBlock("<b>x</b>", QStringLiteral("https://source.example/a"));
    const Case cases[] = {
        {QStringLiteral("Editor"), QStringLiteral("https://x.example/a b"), {}, QStringLiteral("https://x.example/a")},
        {QStringLiteral("Editor"), QStringLiteral("HTTPS://X.EXAMPLE/a"), {}, QString()},
        {QStringLiteral("Editor"), QStringLiteral("html one"), withSource, QStringLiteral("https://source.example/a")},
        {QStringLiteral("Page - Netscape"), QStringLiteral("html two"), withSource,
         QStringLiteral("http://kept.example/")},
        {QStringLiteral("Editor"), QStringLiteral("no cr"),
         "Version:0.9\r\nStartHTML:40\r\nSourceURL:https://cut.example/", QString()},
    };
    const ClipboardFormat htmlFormat = fake.clipboard.htmlFormat();
    for (const Case& c : cases) {
        fake.windows.setForeground(fake.windows.addWindow(c.window));
        ClipboardContent content{c.text, std::nullopt, {}};
        if (!c.html.isEmpty()) {
            content.data.insert(htmlFormat, c.html);
        }
        fake.clipboard.simulateCopy(content);
        EXPECT_EQ(newest("Name"), c.text);
        EXPECT_EQ(newest("URL"), c.expectedUrl) << c.text.toStdString();
    }
}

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
    capture->StartNotification();
    copyText(QStringLiteral("one\ntwo\fthree\x1b[0m\rfour"));
    ASSERT_EQ(clips(), 1);
    const QString name = QStringLiteral("one\r\ntwo\fthree\x1b[0m\r\nfour");
    EXPECT_EQ(newest("Name"), name);
    RichEditBuffer back;
    back.LoadFromStream(newestContent());
    EXPECT_EQ(back.Text(), name);

    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 rich\\par two\\'0cthree\\par}";
    fake.clipboard.simulateCopy(ClipboardContent{
        QStringLiteral("rich\ntwo\fthree\n") + QString(200, u'x'), std::nullopt, {{fake.clipboard.rtfFormat(), rtf}}});
    ASSERT_EQ(clips(), 2);
    EXPECT_EQ(newest("Type"), QStringLiteral("RTF"));
    EXPECT_EQ(newest("Name"), (QStringLiteral("rich\r\ntwo\fthree\r\n") + QString(200, u'x')).left(200));
    back.LoadFromStream(newestContent());
    EXPECT_EQ(back.Text(), QStringLiteral("rich\r\ntwo\fthree"));
}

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
    settings.FIgnoreHDROPS = QStringLiteral("1");
    files.data[CF_HDROP] = DropFiles::encode({QStringLiteral("/tmp/b")});
    fake.clipboard.simulateCopy(files);
    EXPECT_EQ(clips(), 1);
}

TEST_F(CaptureTest, RulesDropClipsSilentlyAndOtherwiseTheSoundPlays)
{
    capture->StartNotification();
    settings.FPlayWav = QStringLiteral("1");
    settings.FWavFile = QStringLiteral("/sounds/done.wav");
    addRule(QStringLiteral("drop secrets"), QStringLiteral("SECRET"), QString());
    copyText(QStringLiteral("my secret"));
    EXPECT_EQ(clips(), 0);
    EXPECT_TRUE(fake.sound.FPlayed.isEmpty());
    copyText(QStringLiteral("my secret"));
    EXPECT_EQ(capture->LastClipText, QStringLiteral("my secret")) << "a dropped text still counts as the last";
    copyText(QStringLiteral("public"));
    EXPECT_EQ(clips(), 1);
    EXPECT_EQ(fake.sound.FPlayed, QStringList{QStringLiteral("/sounds/done.wav")});
}

TEST_F(CaptureTest, AReplacementKeepsEveryCharacterAndAPasteWindowGetsCtrlVOnlyWhenInFront)
{
    capture->StartNotification();
    const WindowHandle target = fake.windows.addWindow(QStringLiteral("Target"));
    addRule(QStringLiteral("paste"), QStringLiteral("PASTE"), QStringLiteral("2"), QStringLiteral("Target"),
            QStringLiteral("\u03b1+"), QStringLiteral("\u4e2d"));
    copyText(QStringLiteral("paste \u03b1\u03b1 here"));
    ASSERT_EQ(clips(), 1);
    EXPECT_EQ(newest("Name"), QStringLiteral("paste \u4e2d here"));
    EXPECT_FALSE(fake.keyboard.FEvents.isEmpty());
    EXPECT_EQ(fake.windows.foregroundWindow(), editor) << "the window in front before comes back";

    fake.keyboard.FEvents.clear();
    fake.windows.destroyWindow(target);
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
    addRule(QStringLiteral("broken"), QStringLiteral("X"), QStringLiteral("2"), QString(), QStringLiteral("("),
            QStringLiteral("y"));
    flags.ForceCapture = true;
    EXPECT_THROW(copyText(QStringLiteral("x marks")), EngineError);
    EXPECT_TRUE(view.timerRunning);
    EXPECT_FALSE(flags.ForceCapture);
    EXPECT_FALSE(fake.clipboard.isOpen());
}

TEST_F(CaptureTest, InTheViewerChainEveryNotificationIsPassedOnOnce)
{
    fake.clipboard.FListenerAvailable = false;
    const WindowHandle other = fake.clipboard.addOtherViewer();
    capture->StartNotification();
    EXPECT_FALSE(capture->ClipListenerMode());
    EXPECT_EQ(capture->NextClipViewer, other);
    copyText(QStringLiteral("captured"));
    fake.windows.setForeground(view.mainWindow);
    copyText(QStringLiteral("not captured"));
    EXPECT_EQ(clips(), 1);
    EXPECT_EQ(fake.clipboard.drawClipboardCount(other), 2);
}
