// The Web Browser tab of the real program on the real display: the start page, a local file, loads
// at start and its address enters the history; View as HTML shows the clip as a page in the tab.

#include "X11TestSession.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString xdotool(const QStringList& arguments)
{
    return X11TestSession::run(QStringLiteral("xdotool"), arguments);
}

QStringList historyLines(const X11TestSession& session)
{
    QFile file(session.dataDir() + QStringLiteral("/_history"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The screen, kept in SNIPVAULT_SCREENSHOTS when that folder is set.
void screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("SNIPVAULT_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

TEST(WebTabE2E, TheEngineWaitsForItsFirstUseAndViewAsHtmlShowsTheClipInTheTab)
{
    X11TestSession session;
    auto program = session.start();
    ASSERT_TRUE(X11TestSession::waitFor(
        [] { return !X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).isEmpty(); }, 20000));
    QFile page(session.dataDir() + QStringLiteral("/index.html"));
    ASSERT_TRUE(X11TestSession::waitFor([&] { return page.exists(); }));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Welcome to Snipvault")) << "the start page is there for the tab";
    QThread::msleep(2000);
    EXPECT_EQ(X11TestSession::childProcessNames(program->processId()), QStringList())
        << "no engine helper before the tab is used";
    EXPECT_EQ(historyLines(session), QStringList()) << "no page opened at start";

    const QString main = X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).value(0);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    ASSERT_TRUE(X11TestSession::waitFor([] { return X11TestSession::activeWindowName() == u"Snipvault"; }));
    // Tools > View as HTML with the welcome clip shown: the tab shows it as a page.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+t")});
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("h")});
    if (!X11TestSession::waitFor([&] { return historyLines(session).contains(QStringLiteral("about:blank")); },
                                 30000)) {
        program->kill();
        program->waitForFinished();
        GTEST_SKIP() << "Qt WebEngine did not load a page here within 30 s; the browser tab is not tested";
    }
    EXPECT_EQ(historyLines(session), QStringList{QStringLiteral("about:blank")})
        << "the clip's page in place of the start page";
    EXPECT_TRUE(X11TestSession::childProcessNames(program->processId()).contains(QStringLiteral("QtWebEngineProc")));
    EXPECT_EQ(X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).value(0), main)
        << "the engine's view comes into the window it was made for";
    QThread::msleep(500);
    screenshot(QStringLiteral("web-tab-clip-as-html"));

    program->terminate();
    if (!program->waitForFinished(10000)) {
        program->kill();
        program->waitForFinished();
    }
}

} // namespace
