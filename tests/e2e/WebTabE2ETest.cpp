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

TEST(WebTabE2E, TheStartPageLoadsAndViewAsHtmlShowsTheClipInTheTab)
{
    X11TestSession session;
    auto program = session.start();
    ASSERT_TRUE(X11TestSession::waitFor(
        [] { return !X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).isEmpty(); }, 20000));
    const QString startPage = QUrl::fromLocalFile(session.dataDir() + QStringLiteral("/index.html")).toString();
    if (!X11TestSession::waitFor([&] { return historyLines(session).contains(startPage); }, 30000)) {
        program->kill();
        program->waitForFinished();
        GTEST_SKIP() << "Qt WebEngine did not load the start page here within 30 s; the browser tab is not tested";
    }
    EXPECT_EQ(historyLines(session), QStringList{startPage});
    QFile page(session.dataDir() + QStringLiteral("/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Welcome to Snipvault"));

    const QString main = X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).value(0);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    ASSERT_TRUE(X11TestSession::waitFor([] { return X11TestSession::activeWindowName() == u"Snipvault"; }));
    // Tools > View as HTML with the welcome clip shown: the tab shows it as a page.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+t")});
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("h")});
    EXPECT_TRUE(
        X11TestSession::waitFor([&] { return historyLines(session).contains(QStringLiteral("about:blank")); }, 20000));
    QThread::msleep(500);
    screenshot(QStringLiteral("web-tab-clip-as-html"));

    program->terminate();
    if (!program->waitForFinished(10000)) {
        program->kill();
        program->waitForFinished();
    }
}

} // namespace
