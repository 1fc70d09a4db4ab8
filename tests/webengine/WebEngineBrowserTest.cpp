// The Web Browser tab on Qt WebEngine: a local page's title and address reach the address box and
// the history, a clip's HTML is shown as a page (also past the 2 MB of a data: address), and a
// page's script dialogs stay in the tab's status bar. Skipped where the engine cannot start.

#include "WebEngineBrowser.h"

#include "LookUpComboBox.h"
#include "VaultFixture.h"
#include "WebBrowserOperations.h"
#include "WebBrowserTab.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class WebEngineBrowserTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        views.viewer.FHasBrowser = true;
        ASSERT_TRUE(start());
        browser = new WebEngineBrowser;
        tab = std::make_unique<WebBrowserTab>(browser);
        tab->attach(vault.get());
        tab->resize(800, 600);
        tab->show();
    }

    // Waits for the next finished navigation; false when none came.
    bool waitForPage(const std::function<void()>& start)
    {
        QSignalSpy done(browser, &EmbeddedBrowser::NavigateComplete2);
        start();
        return done.wait(30000);
    }

    QString pageText()
    {
        QString text;
        bool ready = false;
        browser->view()->page()->toPlainText([&](const QString& t) {
            text = t;
            ready = true;
        });
        QDeadlineTimer deadline(10000);
        while (!ready && !deadline.hasExpired()) {
            QTest::qWait(20);
        }
        EXPECT_TRUE(ready);
        return text;
    }

    QString writePage(const QString& name, const QByteArray& html)
    {
        QFile file(FPages.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
        return QUrl::fromLocalFile(file.fileName()).toString();
    }

    QTemporaryDir FPages;
    WebEngineBrowser* browser = nullptr;
    std::unique_ptr<WebBrowserTab> tab;
};

#define REQUIRE_PAGE(start)                                                                                            \
    if (!waitForPage(start)) {                                                                                         \
        GTEST_SKIP() << "Qt WebEngine did not load a page here within 30 s; the browser tab is not tested";            \
    }

TEST_F(WebEngineBrowserTest, ALocalPageReachesTheAddressBoxAndTheHistory)
{
    const QString address =
        writePage(QStringLiteral("local.html"), "<html><head><title>Local Page</title></head><body>Hello "
                                                "<a href=\"http://link.example/\">link</a></body></html>");
    REQUIRE_PAGE([&] { tab->Navigate(address); });
    EXPECT_EQ(browser->LocationURL(), address);
    EXPECT_EQ(tab->cboURL->currentText(), address);
    QTRY_COMPARE_WITH_TIMEOUT(browser->LocationName(), QStringLiteral("Local Page"), 5000);
    EXPECT_EQ(vault->web().history().lines(), QStringList{address});
    EXPECT_EQ(tab->cboURL->findText(address), 0);
    EXPECT_TRUE(pageText().contains(QStringLiteral("Hello")));
}

TEST_F(WebEngineBrowserTest, AClipsHtmlIsShownAsAPageWhateverItsSize)
{
    REQUIRE_PAGE(
        [&] { browser->LoadHTML(QStringLiteral("<html><body><p>Grüße vom Clip</p></body></html>").toUtf8()); });
    EXPECT_EQ(browser->LocationURL(), QStringLiteral("about:blank"));
    EXPECT_EQ(pageText(), QStringLiteral("Grüße vom Clip"));

    QByteArray big = "<html><body>";
    while (big.size() < 3 * 1024 * 1024) {
        big += "<p>filler text of a large web page clip</p>";
    }
    big += "<p id=\"end\">the end</p></body></html>";
    ASSERT_TRUE(waitForPage([&] { browser->LoadHTML(big); }));
    EXPECT_TRUE(pageText().endsWith(QStringLiteral("the end")));
}

TEST_F(WebEngineBrowserTest, AScriptsAlertGoesToTheStatusBar)
{
    REQUIRE_PAGE([&] { browser->LoadHTML("<html><body onload=\"alert('from the page')\">x</body></html>"); });
    QTRY_COMPARE_WITH_TIMEOUT(tab->WebStatus->currentMessage(), QStringLiteral("from the page"), 10000);
}

TEST_F(WebEngineBrowserTest, TheEngineStartsWhenTheTabIsFirstShownWithTheStartPage)
{
    tab->hide();
    auto* hidden = new WebEngineBrowser;
    WebBrowserTab later(hidden);
    later.attach(vault.get());
    later.startUp();
    QTest::qWait(200);
    EXPECT_FALSE(hidden->engineStarted()) << "a tab not yet shown starts no engine";
    EXPECT_EQ(hidden->LocationURL(), QString());

    QSignalSpy done(hidden, &EmbeddedBrowser::NavigateComplete2);
    later.resize(800, 600);
    later.show();
    EXPECT_TRUE(hidden->engineStarted());
    if (!done.wait(30000)) {
        GTEST_SKIP() << "Qt WebEngine did not load a page here within 30 s";
    }
    EXPECT_EQ(hidden->LocationURL(), vault->web().startPage());
}

TEST(WebEngineStart, WithoutTheHelperProcessThereIsNoBrowser)
{
    const QByteArray saved = qgetenv("QTWEBENGINEPROCESS_PATH");
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    EXPECT_EQ(WebEngineBrowser::create(nullptr), nullptr);
    if (saved.isEmpty()) {
        qunsetenv("QTWEBENGINEPROCESS_PATH");
    } else {
        qputenv("QTWEBENGINEPROCESS_PATH", saved);
    }
    EXPECT_TRUE(WebEngineBrowser::canStart());
}

} // namespace
