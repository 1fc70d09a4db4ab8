// The system-wide hotkeys on the real display, pressed with xdotool while another program is in
// front: Alt+Down copies, a clip's hotkey pastes or types into that program, the paste picker opens
// at the pointer and pastes the chosen clip; and a combination another X client holds is refused.

#include "FakeViews.h"
#include "KeyLogWindow.h"
#include "X11TestSession.h"
#include "X11TestSupport.h"
#include "engine/hotkeys/GlobalHotkeys.h"
#include "engine/operations/ClipProperties.h"
#include "engine/store/ClipDatabase.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Platform.h"
#include "richtext/RichEditBuffer.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QString xdotool(const QStringList& arguments)
{
    return X11TestSession::run(QStringLiteral("xdotool"), arguments);
}

QString windowId(const QString& title)
{
    return X11TestSession::visibleWindows(u'^' + title + u'$').value(0);
}

class HotkeysE2E : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (FProgram) {
            FProgram->terminate();
            if (!FProgram->waitForFinished(10000)) {
                FProgram->kill();
                FProgram->waitForFinished();
            }
        }
        FField.kill();
        FField.waitForFinished();
    }

    void startProgram()
    {
        FProgram = FSession.start();
        ASSERT_TRUE(X11TestSession::waitFor([] { return !windowId(QStringLiteral("Snipvault")).isEmpty(); }));
    }
    void stopProgram()
    {
        FProgram->terminate();
        ASSERT_TRUE(FProgram->waitForFinished(10000));
        FProgram.reset();
    }
    void startField()
    {
        FField.setProcessEnvironment(FSession.environment());
        FField.start(QStringLiteral(SNIPVAULT_BINARY_DIR "/tests/e2e/test_textfield_program"), {fieldFile()});
        ASSERT_TRUE(X11TestSession::waitFor([] { return !windowId(QStringLiteral("Target Field")).isEmpty(); }));
        FFieldId = windowId(QStringLiteral("Target Field"));
    }
    // The field in front, long enough for the program to take it as the window the user works in.
    void activateField()
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), FFieldId});
        ASSERT_TRUE(X11TestSession::waitFor([] { return X11TestSession::activeWindowName() == u"Target Field"; }));
        QThread::msleep(800); // two ticks of the timer that remembers the window
    }
    void clearField()
    {
        keys(QStringLiteral("ctrl+a"));
        keys(QStringLiteral("BackSpace"));
        ASSERT_TRUE(X11TestSession::waitFor([&] { return field().isEmpty(); }));
    }
    QString fieldFile() const { return FFiles.filePath(QStringLiteral("field.txt")); }
    QString field() const
    {
        QFile f(fieldFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool fieldBecomes(const QString& text)
    {
        return X11TestSession::waitFor([&] { return field() == text; }, 5000);
    }
    static void activate(const QString& id, const QString& title)
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        ASSERT_TRUE(X11TestSession::waitFor([&] { return X11TestSession::activeWindowName() == title; }));
    }
    // A chord held as a person holds it: pressed, 0.3 s, let go.
    static void hold(const QString& chord, const QString& seconds = QStringLiteral("0.3"))
    {
        xdotool({QStringLiteral("keydown"), chord, QStringLiteral("sleep"), seconds, QStringLiteral("keyup"), chord});
    }
    static void click(int x, int y)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                 QStringLiteral("1")});
        QThread::msleep(300);
    }
    // Keys by their names, separated by spaces.
    static void keys(const QString& sequence)
    {
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} +
                sequence.split(u' '));
    }
    static QString clipboard()
    {
        return X11TestSession::run(QStringLiteral("xclip"),
                                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    }
    // Another program copies the text; once it is stored.
    void copy(const QString& text)
    {
        const qint64 before = clipCount();
        QProcess xclip;
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        xclip.waitForFinished();
        ASSERT_TRUE(X11TestSession::waitFor([&] { return clipCount() > before; })) << text.toStdString();
    }
    qint64 clipCount()
    {
        ClipDatabase db(FSession.dataDir());
        SqliteStatement s = db.FDb().tryPrepare(QStringLiteral("SELECT count(*) FROM CLIPDATA"));
        return s.isValid() && s.step() == StepResult::Row ? s.columnInt64(0) : 0;
    }
    void setHotkey(const QString& name, const QString& code, int action)
    {
        ClipDatabase db(FSession.dataDir());
        SqliteStatement s =
            db.FDb().prepare(QStringLiteral("UPDATE CLIPDATA SET HotkeyChars = ?, HotkeyAction = ? WHERE Name = ?"));
        s.bindText(1, code).bindInt64(2, action).bindText(3, name).step();
        SqliteStatement check = db.FDb().prepare(QStringLiteral("SELECT count(*) FROM CLIPDATA WHERE HotkeyChars = ?"));
        check.bindText(1, code).step();
        ASSERT_EQ(check.columnInt64(0), 1) << name.toStdString();
    }

    X11TestSession FSession;
    QTemporaryDir FFiles;
    QProcess FField;
    QString FFieldId;
    std::unique_ptr<QProcess> FProgram;
};

} // namespace

TEST_F(HotkeysE2E, HotkeysPressedInAnotherProgramCopyPasteTypeAndPick)
{
    const QString typed = QStringLiteral(u"Gr\u00fc\u00dfe \u20ac \u00ff");
    {
        QDir().mkpath(FSession.dataDir());
        ClipDatabase db(FSession.dataDir());
        db.createSchema();
        db.SetSetting(QStringLiteral("PastePicker"), QStringLiteral("1"));
        db.SetSetting(QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Alt+V"));
    }
    // Clips copied in another program, then given hotkeys: they are registered at the start.
    startProgram();
    startField();
    activateField(); // a copy in the program's own window is not captured
    for (const QString& text :
         {QStringLiteral("first clip"), typed, QStringLiteral("pasted by hotkey"), QStringLiteral("newest clip")}) {
        copy(text);
    }
    stopProgram();
    setHotkey(QStringLiteral("pasted by hotkey"), QStringLiteral("1P"), 1);
    setHotkey(typed, QStringLiteral("1T"), 2);
    startProgram();
    activateField();

    // Alt+Down copies the selected clip (the newest) and selects the next one.
    keys(QStringLiteral("alt+Down"));
    EXPECT_TRUE(X11TestSession::waitFor([] { return clipboard() == u"newest clip"; })) << clipboard().toStdString();
    keys(QStringLiteral("alt+Down"));
    EXPECT_TRUE(X11TestSession::waitFor([] { return clipboard() == u"pasted by hotkey"; }))
        << clipboard().toStdString();
    EXPECT_TRUE(field().isEmpty()) << "GlimoPaste is off: nothing pasted";

    // The clip's hotkey with the paste action.
    keys(QStringLiteral("ctrl+alt+p"));
    EXPECT_TRUE(fieldBecomes(QStringLiteral("pasted by hotkey"))) << field().toStdString();
    EXPECT_EQ(X11TestSession::activeWindowName(), QStringLiteral("Target Field"));

    // The type action types the clip's characters as they read.
    clearField();
    keys(QStringLiteral("ctrl+alt+t"));
    EXPECT_TRUE(fieldBecomes(typed)) << field().toStdString();
    EXPECT_EQ(clipboard(), typed);

    // The picker opens at the pointer; Enter on the fourth entry pastes that clip.
    clearField();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")});
    keys(QStringLiteral("ctrl+alt+v"));
    ASSERT_TRUE(X11TestSession::waitFor([] { return !windowId(QStringLiteral("PastePicker")).isEmpty(); }));
    const WindowGeometry picker = X11TestSession::geometryOf(windowId(QStringLiteral("PastePicker")));
    EXPECT_EQ(picker.x, 300);
    EXPECT_EQ(picker.y, 200);
    EXPECT_EQ(picker.width, 187);
    EXPECT_EQ(picker.height, 76);
    ASSERT_TRUE(X11TestSession::waitFor([] { return X11TestSession::activeWindowName() == u"PastePicker"; }));
    if (!qEnvironmentVariableIsEmpty("SNIPVAULT_SCREENSHOT")) {
        X11TestSession::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                       qEnvironmentVariable("SNIPVAULT_SCREENSHOT")});
    }
    // Typed at once, before the picker may have taken the focus.
    keys(QStringLiteral("Down Down Down Return"));
    EXPECT_TRUE(fieldBecomes(QStringLiteral("first clip"))) << field().toStdString();
    EXPECT_TRUE(X11TestSession::waitFor([] { return windowId(QStringLiteral("PastePicker")).isEmpty(); }));
    EXPECT_EQ(X11TestSession::activeWindowName(), QStringLiteral("Target Field"));

    // Open again and left with Escape: nothing pasted, and the hotkey works once more.
    keys(QStringLiteral("ctrl+alt+v"));
    ASSERT_TRUE(X11TestSession::waitFor([] { return X11TestSession::activeWindowName() == u"PastePicker"; }));
    keys(QStringLiteral("Escape"));
    EXPECT_TRUE(X11TestSession::waitFor([] { return windowId(QStringLiteral("PastePicker")).isEmpty(); }));
    QThread::msleep(300);
    EXPECT_EQ(field(), QStringLiteral("first clip"));
}

// The keys of a clip's hotkey are still down when the program sends its own: every key must still
// arrive, and none with the user's modifiers; also when the user holds on longer than the program
// waits for the keys to come up.
// The clips' hotkeys are registered before the window shows, also with a long list to read.
TEST_F(HotkeysE2E, AClipsHotkeyPressedAsTheWindowShowsCopiesItsClip)
{
    {
        QDir().mkpath(FSession.dataDir());
        ClipDatabase db(FSession.dataDir());
        db.createSchema();
        SqliteConnection& sql = db.FDb();
        sql.execute(QStringLiteral("BEGIN; INSERT INTO CATEGORIES VALUES (0, 'Trash', 'N00000'), "
                                   "(0, 'Snipvault', 'N00000'); INSERT INTO SETTINGS VALUES ('TrashCat40', '1'), "
                                   "('DefCat40', '2')"));
        SqliteStatement clip = sql.prepare(
            QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, HotkeyChars, "
                           "HotkeyAction) VALUES (2, ?, 12, '03/04/2026 10:11:12', 'Editor', 'Text', '', ?, 0)"));
        for (int i = 0; i < 30000; ++i) {
            const bool withHotkey = i == 100;
            clip.bindText(1, withHotkey ? QStringLiteral("hotkey clip") : QStringLiteral("clip %1").arg(i))
                .bindText(2, withHotkey ? QStringLiteral("1K") : QString())
                .step();
            clip.reset();
            db.StoreClipBlob(withHotkey ? QByteArrayLiteral("copied at once") : QByteArrayLiteral("some text"),
                             sql.lastInsertRowId());
        }
        sql.execute(QStringLiteral("COMMIT"));
    }
    FProgram = FSession.start();
    ASSERT_TRUE(X11TestSession::waitFor([] { return !windowId(QStringLiteral("Snipvault")).isEmpty(); }, 20000));
    hold(QStringLiteral("ctrl+alt+k"), QStringLiteral("0.1"));
    EXPECT_TRUE(X11TestSession::waitFor([] { return clipboard() == u"copied at once"; })) << clipboard().toStdString();
}

TEST_F(HotkeysE2E, KeysSentWhileTheHotkeyIsStillHeldArriveWhole)
{
    const struct
    {
        const char* chord;
        const char* code;
        int action;
        QString clip;
        const char* held = "0.3";
    } cases[] = {
        {"shift+alt+t", "2T", 2, QStringLiteral(u"typed \u00e4\u00f6\u00fc \u00ff text")}, // T first and inside
        {"ctrl+alt+k", "1K", 2, QStringLiteral("kiwi, a kick")},
        {"alt+v", "4V", 1, QStringLiteral("pasted on ALT-V")},
        {"ctrl+shift+v", "3V", 1, QStringLiteral("pasted on CTRL-SHIFT-V")},
        {"ctrl+shift+k", "3K", 2, QStringLiteral("Kiwis kept, held on"), "1.5"},
        {"shift+alt+p", "2P", 1, QStringLiteral("pasted, held on"), "1.5"},
    };
    startProgram();
    KeyLogWindow log(FSession.environment());
    ASSERT_FALSE(log.id().isEmpty());
    activate(log.id(), QStringLiteral("Key Log"));
    for (const auto& c : cases) {
        copy(c.clip);
    }
    stopProgram();
    for (const auto& c : cases) {
        setHotkey(c.clip, QString::fromLatin1(c.code), c.action);
    }
    startProgram();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        activate(log.id(), QStringLiteral("Key Log"));
        ASSERT_TRUE(log.clear());
        hold(QString::fromLatin1(c.chord), QString::fromLatin1(c.held));
        EXPECT_TRUE(log.textBecomes(c.clip)) << log.text().toStdString();
        QThread::msleep(300);
        EXPECT_EQ(log.text(), c.clip) << "and nothing after it";
    }
}

// With GlimoPaste on, Alt+Down and Alt+Up held as a person holds them paste the clip they copy.
TEST_F(HotkeysE2E, AltDownAndAltUpHeldPasteWithGlimoPaste)
{
    {
        QDir().mkpath(FSession.dataDir());
        ClipDatabase db(FSession.dataDir());
        db.createSchema();
        db.SetSetting(QStringLiteral("GlimoPaste"), QStringLiteral("1"));
    }
    startProgram();
    KeyLogWindow log(FSession.environment());
    ASSERT_FALSE(log.id().isEmpty());
    activate(log.id(), QStringLiteral("Key Log"));
    copy(QStringLiteral("older clip"));
    copy(QStringLiteral("newest clip")); // selected, as the capture leaves it
    QThread::msleep(800);                // two ticks of the timer that remembers the window
    for (const QString& chord : {QStringLiteral("alt+Down"), QStringLiteral("alt+Up")}) {
        SCOPED_TRACE(chord.toStdString());
        ASSERT_TRUE(log.clear());
        hold(chord);
        const QString expected = chord == u"alt+Down" ? QStringLiteral("newest clip") : QStringLiteral("older clip");
        EXPECT_TRUE(log.textBecomes(expected)) << log.text().toStdString();
        QThread::msleep(300);
        EXPECT_EQ(log.text(), expected);
    }
}

// The picker on Ctrl+V, the key the Options dialog proposes: in the program's own editor it is an
// ordinary paste, in another window it opens the picker.
TEST_F(HotkeysE2E, ThePickerOnCtrlVPastesInTheProgramsEditorAndInAnotherWindow)
{
    startProgram();
    KeyLogWindow log(FSession.environment());
    ASSERT_FALSE(log.id().isEmpty());
    activate(log.id(), QStringLiteral("Key Log"));
    copy(QStringLiteral("older clip"));
    copy(QStringLiteral("newest clip"));
    stopProgram();
    {
        ClipDatabase db(FSession.dataDir());
        db.SetSetting(QStringLiteral("PastePicker"), QStringLiteral("1"));
        db.SetSetting(QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+V"));
    }
    startProgram(); // the newest clip selected and in the editor
    const QString main = windowId(QStringLiteral("Snipvault"));
    xdotool(
        {QStringLiteral("windowsize"), QStringLiteral("--sync"), main, QStringLiteral("900"), QStringLiteral("650")});
    activate(main, QStringLiteral("Snipvault"));
    const WindowGeometry g = X11TestSession::geometryOf(main);
    click(g.x + g.width / 2, g.y + g.height - 60); // inside the editor
    keys(QStringLiteral("ctrl+End"));
    xclipOffer(QStringLiteral("UTF8_STRING"), QByteArray(" and a paste"));
    hold(QStringLiteral("ctrl+v"));
    QThread::msleep(500);
    click(g.x + 40, g.y + g.height / 2); // the category tree: the editor writes the clip back
    const QString edited = QStringLiteral("newest clip and a paste");
    const auto stored = [&] {
        ClipDatabase db(FSession.dataDir());
        SqliteStatement newest = db.FDb().prepare(QStringLiteral("SELECT MAX(ROWID) FROM CLIPDATA"));
        newest.step();
        QByteArray bytes;
        db.LoadClipBlob(bytes, newest.columnInt64(0));
        RichEditBuffer read;
        read.SetPlainText(false);
        read.LoadFromStream(bytes);
        return read.Text();
    };
    EXPECT_TRUE(X11TestSession::waitFor([&] { return stored() == edited; }, 5000)) << stored().toStdString();

    // In another window the picker opens; Enter pastes its first entry, the newest clip.
    activate(log.id(), QStringLiteral("Key Log"));
    ASSERT_TRUE(log.clear());
    hold(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(X11TestSession::waitFor([] { return X11TestSession::activeWindowName() == u"PastePicker"; }));
    keys(QStringLiteral("Return"));
    EXPECT_TRUE(log.textBecomes(edited)) << log.text().toStdString();
    EXPECT_EQ(X11TestSession::activeWindowName(), QStringLiteral("Key Log"));
}

namespace {

// A vault whose hotkeys are the real display's, everything else fake.
class X11HotkeyRefusalTest : public ::testing::Test
{
protected:
    X11HotkeyRefusalTest() { fake.shell.FAppData = FDir.path() + u'/'; }
    void TearDown() override
    {
        vault.close();
        FOther.kill();
        FOther.waitForFinished();
    }
    // Another X client that holds Ctrl+Alt+J.
    void otherProgramHoldsCtrlAltJ()
    {
        FOther.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--grab")});
        ASSERT_TRUE(waitFor([&] { return FOther.canReadLine(); }));
        ASSERT_EQ(FOther.readLine(), "ready\n");
    }

    QTemporaryDir FDir;
    QProcess FOther;
    X11Platform x11{QCoreApplication::applicationDirPath(), {}};
    FakePlatform fake;
    Platform platform{fake.registry,  fake.singleInstance, fake.shell,    fake.dataProtection,
                      fake.clipboard, fake.windows,        fake.keyboard, x11.platform().hotkeys,
                      fake.ddeClient, fake.sound,          fake.display};
    FakeViews views;
    ClipVault vault{platform, views.views()};
};

} // namespace

TEST_F(X11HotkeyRefusalTest, ACombinationHeldByAnotherClientIsReportedAndNotSaved)
{
    otherProgramHoldsCtrlAltJ();
    views.attach(vault);
    ASSERT_TRUE(vault.start());
    SqliteConnection& sql = vault.database().FDb();
    sql.execute(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Type, HotkeyChars, HotkeyAction) "
                               "VALUES (2, 'held', 'Text', '1J', 0), (2, 'free', 'Text', '1K', 0)"));
    const qint64 held = sql.lastInsertRowId() - 1;
    vault.hotkeys().RegisterClipHotkeys();
    EXPECT_EQ(views.status.FPanels[1], QStringLiteral("HotKey CTRL-ALT-J is in use by another program"));
    const std::vector<MyHotKeyInfo>& entries = vault.hotkeys().table().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].state, MyHotKeyInfo::State::Taken);
    EXPECT_EQ(entries[1].state, MyHotKeyInfo::State::Registered);

    // The dialog's save of the held combination is refused and stores nothing.
    const ClipPropertiesEdit edit{QStringLiteral("renamed"), {}, {}, {}, QStringLiteral("1J"), 1};
    EXPECT_EQ(vault.hotkeys().checkCode(QStringLiteral("1J")), GlobalHotkeys::CodeCheck::Taken);
    EXPECT_EQ(vault.clipProperties().save(held, edit), ClipProperties::SaveResult::Taken);
    SqliteStatement stored = sql.prepare(QStringLiteral("SELECT Name, HotkeyAction FROM CLIPDATA WHERE ROWID = ?"));
    stored.bindInt64(1, held);
    ASSERT_EQ(stored.step(), StepResult::Row);
    EXPECT_EQ(stored.columnText(0), QStringLiteral("held"));
    EXPECT_EQ(stored.columnInt64(1), 0);
}
