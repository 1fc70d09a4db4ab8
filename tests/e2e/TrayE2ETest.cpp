// The program in jwm's notification area: the icon docks, brings the window back and hides it, the
// tray menu's recent clips go back on the clipboard, and Capture On is one switch in both menus.

#include "ProgramOnDesktop.h"

namespace {

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return X11TestSession::waitFor(condition, timeoutMs);
}

QString clipboardText()
{
    return X11TestSession::run(QStringLiteral("xclip"),
                               {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
}

void copyText(const QString& text)
{
    QProcess xclip;
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    xclip.waitForStarted();
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    xclip.waitForFinished();
}

class TrayE2E : public ProgramOnDesktop
{
protected:
    // The tray icon's menu, opened by its right button.
    void openTrayMenu()
    {
        click(trayIconCentre(), 3);
        QThread::msleep(500);
    }
};

TEST_F(TrayE2E, TheIconDocksInTheTrayAndShowsAndHidesTheWindow)
{
    db().SetSetting(QStringLiteral("StartMin"), QStringLiteral("1"));
    FDb.reset();
    FProgram = FSession.start();
    // Looked at every few milliseconds from the start until a second after the icon docked.
    bool mapped = false;
    QElapsedTimer docked;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && !(docked.isValid() && docked.elapsed() > 1000)) {
        mapped = mapped || FProbe.windowMapped("Snipvault", 100);
        if (!docked.isValid() && !FProbe.screenRect(FProbe.dockedIcon("snipvault")).isEmpty()) {
            docked.start();
        }
        QThread::msleep(2);
    }
    ASSERT_TRUE(docked.isValid()) << "no icon in the tray host's window";
    EXPECT_FALSE(mapped) << "started in the tray, the window is never on the screen";
    EXPECT_TRUE(mainWindow().isEmpty());

    click(trayIconCentre());
    ASSERT_TRUE(waitFor([&] { return !mainWindow().isEmpty(); })) << "a click on the icon brings the window back";
    EXPECT_LT(mainRect().left(), 260) << "a window never shown comes back on the screen";

    openTrayMenu();
    keys({QStringLiteral("Down"), QStringLiteral("Return")}); // "Hide Snipvault"
    ASSERT_TRUE(waitFor([&] { return mainWindow().isEmpty(); }));
    click(trayIconCentre());
    ASSERT_TRUE(waitFor([&] { return !mainWindow().isEmpty(); }));

    xdotool({QStringLiteral("windowminimize"), mainWindow()});
    ASSERT_TRUE(waitFor([&] { return mainWindow().isEmpty(); })) << "minimising hides to the tray";
    click(trayIconCentre()); // soon after the last click: the tray reports a double-click
    ASSERT_TRUE(waitFor([&] { return !mainWindow().isEmpty(); }));

    // jwm's close button, at the right end of the title above the window.
    const QRect window = mainRect();
    click(QPoint(window.right() - 11, window.top() - 12));
    ASSERT_TRUE(waitFor([&] { return mainWindow().isEmpty(); })) << "the close box hides with CloseButton 1";
    EXPECT_TRUE(running());
    click(trayIconCentre());
    ASSERT_TRUE(waitFor([&] { return !mainWindow().isEmpty(); }));

    openTrayMenu();
    keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")}); // Exit
    ASSERT_TRUE(program().waitForFinished(10000));
    EXPECT_EQ(program().exitCode(), 0);
}

TEST_F(TrayE2E, CopyClipListsTheNewestClipsAndPutsTheChosenOneOnTheClipboard)
{
    const qint64 trash = addCategory(QStringLiteral("Trash"));
    const qint64 snipvault = addCategory(QStringLiteral("Snipvault"));
    db().SetSetting(QStringLiteral("TrashCat40"), QString::number(trash));
    db().SetSetting(QStringLiteral("DefCat40"), QString::number(snipvault));
    db().SetSetting(QStringLiteral("NumClips"), QStringLiteral("25"));
    addClip(snipvault, QStringLiteral("too old to be listed"), "old");
    for (int i = 1; i <= 25; ++i) {
        addClip(i == 24 ? trash : snipvault, QStringLiteral("clip %1: ").arg(i) + QString(80, u'=') + u'|',
                QStringLiteral("content %1").arg(i).toUtf8());
    }
    startProgram();

    openTrayMenu();
    screenshot(QStringLiteral("tray-menu"));
    keys({QStringLiteral("Up"), QStringLiteral("Return")}); // "Copy Clip ..."
    QThread::msleep(500);
    screenshot(QStringLiteral("tray-recent-clips"));
    keys({QStringLiteral("Up"), QStringLiteral("Right")}); // "More": the 22nd clip on
    QThread::msleep(500);
    screenshot(QStringLiteral("tray-recent-clips-more"));
    keys({QStringLiteral("Escape"), QStringLiteral("Escape")});

    openTrayMenu();
    keys({QStringLiteral("Up"), QStringLiteral("Return"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([] { return clipboardText() == u"content 25"; })) << clipboardText().toStdString();

    openTrayMenu();
    keys({QStringLiteral("Up"), QStringLiteral("Return"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([] { return clipboardText() == u"content 24"; })) << "a clip in the Trash is listed too";

    openTrayMenu();
    keys({QStringLiteral("Up"), QStringLiteral("Return"), QStringLiteral("Up"), QStringLiteral("Right"),
          QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([] { return clipboardText() == u"content 4"; })) << clipboardText().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")), 26) << "a copy back is not captured again";
}

TEST_F(TrayE2E, SetDefaultCategoryOpensThePickerAtThePointerAndADoubleClickChooses)
{
    const qint64 trash = addCategory(QStringLiteral("Trash"));
    const qint64 snipvault = addCategory(QStringLiteral("Snipvault"));
    const qint64 work = addCategory(QStringLiteral("Work"));
    addCategory(QStringLiteral("Reports"), work);
    db().SetSetting(QStringLiteral("TrashCat40"), QString::number(trash));
    db().SetSetting(QStringLiteral("DefCat40"), QString::number(snipvault));
    startProgram();

    openTrayMenu();
    // Hide, Capture On, GlimoPaste On, Options, then "Set Default Category".
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Return")});
    QString picker;
    ASSERT_TRUE(waitFor([&] {
        picker = X11TestSession::visibleWindows(QStringLiteral("^Set Default Category$")).value(0);
        return !picker.isEmpty();
    }));
    QThread::msleep(500);
    const QRect at = FProbe.screenRect(picker.toUInt());
    screenshot(QStringLiteral("tray-picker"));
    const QPoint pointer = trayIconCentre();
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(at)) << "inside the screen";
    // Asked for with its frame's corner at the pointer; jwm keeps it clear of its tray.
    EXPECT_TRUE(at.adjusted(-40, -40, 40, 40).contains(pointer));

    // Rows of 17 below the header of 19: the top node, Snipvault, Work, Reports, Trash; every node open.
    const QPoint work2(at.left() + 60, at.top() + 19 + 8 + 2 * 17);
    xdotool({QStringLiteral("mousemove"), QString::number(work2.x()), QString::number(work2.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return setting(QStringLiteral("DefCat40")) == QString::number(work); }));
    EXPECT_TRUE(waitFor([&] { return FProbe.screenRect(picker.toUInt()).isEmpty(); })) << "the picker closes";
}

TEST_F(TrayE2E, ThePickerStandsOnTheTrayWhateverThePointersHeight)
{
    const qint64 trash = addCategory(QStringLiteral("Trash"));
    const qint64 snipvault = addCategory(QStringLiteral("Snipvault"));
    db().SetSetting(QStringLiteral("TrashCat40"), QString::number(trash));
    db().SetSetting(QStringLiteral("DefCat40"), QString::number(snipvault));
    startProgram();
    const QRect tray = FProbe.topLevelRect(FProbe.trayHost()); // the bar, with its border
    ASSERT_FALSE(tray.isEmpty());
    for (const int height : {300, 884, tray.top() - 20}) {
        SCOPED_TRACE("the pointer at y = " + std::to_string(height));
        openTrayMenu();
        xdotool({QStringLiteral("mousemove"), QStringLiteral("640"), QString::number(height)}); // clear of the menu
        QThread::msleep(300);
        keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
              QStringLiteral("Down"), QStringLiteral("Return")}); // "Set Default Category"
        QString picker;
        ASSERT_TRUE(waitFor([&] {
            picker = X11TestSession::visibleWindows(QStringLiteral("^Set Default Category$")).value(0);
            return !picker.isEmpty();
        }));
        QThread::msleep(600);
        // Its frame: the window manager's borders around the picker's own window.
        const QStringList extents = X11TestSession::run(QStringLiteral("xprop"), {QStringLiteral("-id"), picker,
                                                                                  QStringLiteral("_NET_FRAME_EXTENTS")})
                                        .section(u'=', 1)
                                        .split(u',');
        ASSERT_EQ(extents.size(), 4);
        const QRect inner = FProbe.screenRect(picker.toUInt());
        const QRect frame = inner.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(),
                                           extents[1].trimmed().toInt(), extents[3].trimmed().toInt());
        if (height == 884) {
            screenshot(QStringLiteral("tray-picker-on-the-tray"));
        }
        EXPECT_EQ(frame.bottom() + 1, tray.top()) << "on the tray's top edge";
        EXPECT_EQ(frame.right() + 1, 640) << "its right edge at the pointer";
        keys({QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return FProbe.screenRect(picker.toUInt()).isEmpty(); }));
    }
    EXPECT_EQ(setting(QStringLiteral("DefCat40")), QString::number(snipvault)) << "closed without a choice";
}

TEST_F(TrayE2E, CaptureOnIsTheSameSwitchInTheTrayMenuAndTheMainMenu)
{
    startProgram();
    openTrayMenu();
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}); // "Capture On"
    ASSERT_TRUE(waitFor([&] { return setting(QStringLiteral("CaptureOff")) == u"1"; }));

    openTrayMenu();
    keys({QStringLiteral("Down")}); // the menu opens from the pointer
    QThread::msleep(300);
    screenshot(QStringLiteral("tray-menu-capture-off"));
    keys({QStringLiteral("Escape")});
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), mainWindow()});
    keys({QStringLiteral("alt+t")});
    QThread::msleep(400);
    screenshot(QStringLiteral("tools-menu-capture-off"));
    keys({QStringLiteral("n")}); // "Capture O&n" in the Tools menu
    ASSERT_TRUE(waitFor([&] { return setting(QStringLiteral("CaptureOff")) == u"0"; }));

    openTrayMenu();
    keys({QStringLiteral("Down")});
    QThread::msleep(300);
    screenshot(QStringLiteral("tray-menu-capture-on"));
    keys({QStringLiteral("Escape")});
    // Another program copies while Snipvault is not in front: it is captured again.
    openTrayMenu();
    keys({QStringLiteral("Down"), QStringLiteral("Return")}); // "Hide Snipvault"
    ASSERT_TRUE(waitFor([&] { return mainWindow().isEmpty(); }));
    copyText(QStringLiteral("captured again"));
    EXPECT_TRUE(waitFor(
        [&] { return number(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE Name = 'captured again'")) == 1; }));
}

TEST_F(TrayE2E, WhileCaptureIsOffInTheTrayMenuNothingIsCaptured)
{
    startProgram();
    openTrayMenu();
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return setting(QStringLiteral("CaptureOff")) == u"1"; }));
    openTrayMenu();
    keys({QStringLiteral("Down"), QStringLiteral("Return")}); // hidden, so the copy comes from elsewhere
    ASSERT_TRUE(waitFor([&] { return mainWindow().isEmpty(); }));
    copyText(QStringLiteral("not kept"));
    QThread::msleep(1500);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE Name = 'not kept'")), 0);
}

} // namespace
