#include "X11TestSupport.h"
#include "engine/operations/SendKeys.h"
#include "platform/Hotkeys.h"
#include "platform/Keyboard.h"
#include "platform/Sound.h"
#include "platform/Windows.h"
#include "platform/x11/X11Platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class X11DesktopTest : public testing::Test
{
protected:
    // A window of ours, shown and in front.
    std::unique_ptr<QLineEdit> showWindow(const QString& title)
    {
        auto edit = std::make_unique<QLineEdit>();
        edit->setWindowTitle(title);
        edit->resize(400, 40);
        edit->show();
        const WindowHandle handle = edit->winId();
        EXPECT_TRUE(waitFor([&] { return FWindows.isWindowVisible(handle); }));
        FWindows.setForegroundWindow(handle);
        EXPECT_TRUE(waitFor([&] { return FWindows.foregroundWindow() == handle; })) << qPrintable(title);
        return edit;
    }

    X11Platform FX11{QCoreApplication::applicationDirPath(), {}};
    Windows& FWindows = FX11.platform().windows;
};

TEST_F(X11DesktopTest, DescribesAWindowInFront)
{
    const auto edit = showWindow(QStringLiteral(u"Caf\u00E9 window"));
    const WindowHandle handle = edit->winId();
    EXPECT_EQ(FWindows.foregroundWindow(), handle);
    EXPECT_TRUE(FWindows.isWindow(handle));
    EXPECT_FALSE(FWindows.isWindow(0));
    EXPECT_EQ(FWindows.windowText(handle), QStringLiteral(u"Caf\u00E9 window"));
    EXPECT_FALSE(FWindows.className(handle).isEmpty());
    EXPECT_TRUE(FWindows.topLevelWindows().contains(handle));
    EXPECT_EQ(FWindows.topLevelWindows().first(), handle) << "topmost first";
    EXPECT_EQ(FWindows.processId(handle), getpid());
    EXPECT_EQ(FWindows.programFile(handle), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    EXPECT_TRUE(FWindows.isOwnWindow(handle));
    EXPECT_EQ(FWindows.parent(handle), 0u);
    EXPECT_FALSE(FWindows.caretPosition().has_value());
}

TEST_F(X11DesktopTest, TellsWhenAnotherWindowComesToTheFront)
{
    const auto first = showWindow(QStringLiteral("First"));
    ASSERT_TRUE(FWindows.foregroundChanges().has_value()) << "jwm keeps _NET_ACTIVE_WINDOW";
    int told = 0;
    FWindows.setForegroundChangeHandler([&] { ++told; });
    const quint64 before = *FWindows.foregroundChanges();
    const auto second = showWindow(QStringLiteral("Second"));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return told > 0;
    }));
    EXPECT_GT(*FWindows.foregroundChanges(), before);
    FWindows.setForegroundChangeHandler(nullptr);
}

TEST_F(X11DesktopTest, TitlesInEveryTextEncodingOfWmNameAreDecoded)
{
    const auto edit = showWindow(QStringLiteral("Titled"));
    const QString id = QString::number(edit->winId());
    // xprop writes COMPOUND_TEXT from its arguments only in a UTF-8 locale.
    qputenv("LC_ALL", "C.UTF-8");
    const auto xprop = [&](const QStringList& arguments) {
        runWithEvents(QStringLiteral("xprop"), QStringList{QStringLiteral("-id"), id} + arguments);
    };
    // _NET_WM_NAME wins while it is there.
    xprop({QStringLiteral("-f"), QStringLiteral("_NET_WM_NAME"), QStringLiteral("8u"), QStringLiteral("-set"),
           QStringLiteral("_NET_WM_NAME"), QStringLiteral(u"Net \u00e9")});
    EXPECT_EQ(FWindows.windowText(edit->winId()), QStringLiteral(u"Net \u00e9"));
    xprop({QStringLiteral("-remove"), QStringLiteral("_NET_WM_NAME")});

    const struct
    {
        const char* format; // as xprop takes it
        const char* type;   // the property type it writes
        QString title;
    } cases[] = {
        {"8t", "COMPOUND_TEXT",
         QStringLiteral(u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u65e5\u672c \u00e9")},
        {"8t", "STRING", QStringLiteral(u"Caf\u00e9 cr\u00e8me")},
        {"8u", "UTF8_STRING", QStringLiteral(u"UTF-8 \u4e2d")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        xprop({QStringLiteral("-f"), QStringLiteral("WM_NAME"), QString::fromLatin1(c.format), QStringLiteral("-set"),
               QStringLiteral("WM_NAME"), c.title});
        const QByteArray raw =
            runWithEvents(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NAME")});
        ASSERT_TRUE(raw.startsWith(QByteArray("WM_NAME(") + c.type + ')')) << raw.constData();
        EXPECT_EQ(FWindows.windowText(edit->winId()), c.title);
    }
}

// The title, process and existence of the window in front are asked together with it; they hold for
// what the program does at once, and are asked anew once the event loop has turned.
TEST_F(X11DesktopTest, WhatIsAskedWithTheWindowInFrontIsAskedAnewLater)
{
    auto edit = showWindow(QStringLiteral("Before"));
    const WindowHandle handle = edit->winId();
    const QString id = QString::number(handle);
    qputenv("LC_ALL", "C.UTF-8");
    const auto xprop = [&](const QStringList& arguments) {
        runWithEvents(QStringLiteral("xprop"), QStringList{QStringLiteral("-id"), id} + arguments);
    };
    ASSERT_EQ(FWindows.foregroundWindow(), handle);
    EXPECT_EQ(FWindows.windowText(handle), QStringLiteral("Before"));
    EXPECT_TRUE(FWindows.isWindow(handle));
    EXPECT_EQ(FWindows.processId(handle), getpid());

    // Renamed meanwhile, as a program renames its window: a title only in WM_NAME, in Latin-1.
    xprop({QStringLiteral("-remove"), QStringLiteral("_NET_WM_NAME")});
    xprop({QStringLiteral("-f"), QStringLiteral("WM_NAME"), QStringLiteral("8t"), QStringLiteral("-set"),
           QStringLiteral("WM_NAME"), QStringLiteral(u"Apr\u00e8s")});
    EXPECT_EQ(FWindows.windowText(handle), QStringLiteral(u"Apr\u00e8s"));
    ASSERT_EQ(FWindows.foregroundWindow(), handle);
    EXPECT_EQ(FWindows.windowText(handle), QStringLiteral(u"Apr\u00e8s"));
    EXPECT_EQ(FWindows.programFile(handle), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));

    ASSERT_EQ(FWindows.foregroundWindow(), handle);
    edit.reset();
    pumpFor(200);
    EXPECT_FALSE(FWindows.isWindow(handle));
    EXPECT_TRUE(FWindows.windowText(handle).isEmpty());
    EXPECT_EQ(FWindows.processId(handle), 0);
}

TEST_F(X11DesktopTest, ActivatesMinimisesAndRestores)
{
    const auto first = showWindow(QStringLiteral("First"));
    const auto second = showWindow(QStringLiteral("Second"));
    ASSERT_EQ(FWindows.foregroundWindow(), WindowHandle(second->winId()));
    EXPECT_TRUE(FWindows.setForegroundWindow(first->winId()));
    EXPECT_EQ(FWindows.foregroundWindow(), WindowHandle(first->winId()));

    second->showMinimized();
    const WindowHandle minimised = second->winId();
    ASSERT_TRUE(waitFor([&] { return FWindows.isIconic(minimised); }));
    EXPECT_TRUE(FWindows.isWindowVisible(minimised)) << "a minimised window still counts as visible";
    EXPECT_TRUE(FWindows.restoreWindow(minimised));
    EXPECT_TRUE(waitFor([&] { return !FWindows.isIconic(minimised); }));
}

TEST_F(X11DesktopTest, TypesAMixedCaseStringWithPunctuation)
{
    const auto edit = showWindow(QStringLiteral("Typing target"));
    ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
    TSendKeys sender(FX11.platform().keyboard);
    // Ends with characters the US layout has no key for (typed through a spare keycode).
    const QString text = QStringLiteral(u"Hello, World! (x11) ~ \"q\" 42? a_b+c;d:e/f\\g|h`i <j> \u20AC\u00DF\u20AC");
    sender.SendKeyString(text);
    EXPECT_TRUE(waitFor([&] { return edit->text() == text; })) << qPrintable(edit->text());

    sender.SendKeyString(QStringLiteral(u"\u00F0\u00FCa\u00FD\u00F9")); // Home, Ctrl+A, Delete
    EXPECT_TRUE(waitFor([&] { return edit->text().isEmpty(); })) << qPrintable(edit->text());
}

TEST_F(X11DesktopTest, TellsWhichKeysAreDown)
{
    Keyboard& keyboard = FX11.platform().keyboard;
    const QList<quint8> asked = {VirtualKey::Control,
                                 VirtualKey::LControl,
                                 VirtualKey::RControl,
                                 VirtualKey::Shift,
                                 VirtualKey::Menu,
                                 VirtualKey::RMenu,
                                 'V',
                                 'B'};
    const struct
    {
        const char* keys; // as xdotool names them
        QList<quint8> down;
    } cases[] = {
        {"ctrl+v", {VirtualKey::Control, VirtualKey::LControl, 'V'}},
        {"shift+b", {VirtualKey::Shift, 'B'}},
        {"alt", {VirtualKey::Menu}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        runWithEvents(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QString::fromLatin1(c.keys)});
        EXPECT_TRUE(waitFor([&] { return keyboard.keysDown(asked) == c.down; }));
        runWithEvents(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QString::fromLatin1(c.keys)});
        EXPECT_TRUE(waitFor([&] { return keyboard.keysDown(asked).isEmpty(); }));
    }
}

TEST_F(X11DesktopTest, HotkeyFiresFromAnotherProgramsKeyPress)
{
    Hotkeys& hotkeys = FX11.platform().hotkeys;
    const quint16 atom = hotkeys.addAtom(QStringLiteral("TestHotkey"));
    ASSERT_GE(atom, 0xC000);
    QList<int> pressed;
    hotkeys.setHotkeyHandler([&](int id) { pressed << id; });
    ASSERT_TRUE(hotkeys.registerHotKey(atom, MOD_CONTROL | MOD_ALT, 'K'));
    EXPECT_FALSE(hotkeys.registerHotKey(atom + 1, MOD_CONTROL | MOD_ALT, 'K')) << "already taken";
    ASSERT_TRUE(hotkeys.registerHotKey(atom + 2, 0, VirtualKey::F1 + 4));

    runWithEvents(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    ASSERT_TRUE(waitFor([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pressed.first(), atom);
    runWithEvents(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F5")});
    ASSERT_TRUE(waitFor([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed.last(), atom + 2);

    EXPECT_TRUE(hotkeys.unregisterHotKey(atom));
    runWithEvents(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    pumpFor(200);
    EXPECT_EQ(pressed.size(), 2);
    hotkeys.unregisterHotKey(atom + 2);
    EXPECT_TRUE(hotkeys.deleteAtom(atom));
}

TEST_F(X11DesktopTest, CombinationHeldByAnotherProgramIsRefused)
{
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--grab")});
    ASSERT_TRUE(waitFor([&] { return other.canReadLine(); }));
    ASSERT_EQ(other.readLine(), "ready\n");
    Hotkeys& hotkeys = FX11.platform().hotkeys;
    EXPECT_FALSE(hotkeys.registerHotKey(7, MOD_CONTROL | MOD_ALT, 'J'));
    other.kill();
    other.waitForFinished();
    EXPECT_TRUE(hotkeys.registerHotKey(7, MOD_CONTROL | MOD_ALT, 'J')) << "free again once the other program ends";
    hotkeys.unregisterHotKey(7);
}

} // namespace

namespace {

TEST(PulseSoundTest, PlaysToTheEndOrNothingWithoutADevice)
{
    X11Platform x11(QCoreApplication::applicationDirPath(), {});
    Sound& sound = x11.platform().sound;
    EXPECT_FALSE(sound.playSoundFile(QStringLiteral("/nonexistent/capture.wav")));
    EXPECT_FALSE(sound.playSoundFile(QString()));

    // 10 ms of silence, 8 kHz mono 16-bit.
    QTemporaryDir dir;
    QFile wav(dir.filePath(QStringLiteral("beep.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    const QByteArray samples(160, '\0');
    QByteArray header("RIFF");
    const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    header += le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) +
              le16(2) + le16(16) + "data" + le32(samples.size());
    wav.write(header + samples);
    wav.close();
    // With a sound server it plays; without one it reports nothing played. Either way it returns.
    const bool played = sound.playSoundFile(wav.fileName());
    std::printf("sound played: %s\n", played ? "yes" : "no (no device)");
}

} // namespace
