// The Web Browser tab's behaviour on the fake views: where an address opens (the tab or the user's
// browser) and which addresses open at all, View as HTML's source, the address history, the start page.

#include "VaultFixture.h"
#include "engine/operations/ClipListOperations.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/operations/WebBrowserOperations.h"
#include "engine/store/SettingsTable.h"
#include "engine/views/ClipViewerView.h"

#include <QFile>
#include <QUrl>

namespace {

class WebBrowserTest : public VaultFixture
{
protected:
    void startWith(bool browser, int urlLaunch)
    {
        views.viewer.FHasBrowser = browser;
        ASSERT_TRUE(start());
        vault->settingsTable().set(QStringLiteral("URLLaunch"), QString::number(urlLaunch));
        vault->LoadSettings();
    }
    void selectClip(const QString& url)
    {
        ClipListItem item;
        item.id = 1;
        item.name = QStringLiteral("clip");
        item.type = QStringLiteral("Text");
        item.url = url;
        views.list.FRows.clear();
        views.list.FRows.append(item);
        views.list.select({0});
    }
    void clearRecords()
    {
        fake.shell.FOpened.clear();
        views.viewer.FNavigations.clear();
        views.viewer.FTab = ViewerTab::Clip;
    }
};

TEST_F(WebBrowserTest, LaunchUrlOpensWebAndMailAddressesInTheTabOrTheUsersBrowser)
{
    struct Case
    {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"http://www.example.org/page", true},
        {"https://example.org/", true},
        {"ftp://ftp.example.org/file", true},
        {"mailto:someone@example.org", true},
        {"  https://example.org/x  ", true},
        {"file:///etc/passwd", false},
        {"/bin/sh", false},
        {"notepad.exe", false},
        {"javascript:alert(1)", false},
        {"C:\\Windows\\system32\\cmd.exe", false},
        {"http://", false},
        {"", false},
    };
    for (bool browser : {false, true}) {
        for (int urlLaunch : {0, 1}) {
            views.viewer.FHasBrowser = browser;
            ASSERT_TRUE(start());
            vault->settingsTable().set(QStringLiteral("URLLaunch"), QString::number(urlLaunch));
            vault->LoadSettings();
            const bool inTab = browser && urlLaunch != 0;
            for (const Case& c : cases) {
                clearRecords();
                vault->LaunchURL(QString::fromLatin1(c.address));
                const QString trimmed = QString::fromLatin1(c.address).trimmed();
                const QStringList expected = c.opens ? QStringList{trimmed} : QStringList{};
                SCOPED_TRACE(std::string(c.address) + (inTab ? " in the tab" : " in the shell"));
                EXPECT_EQ(views.viewer.FNavigations, inTab ? expected : QStringList{});
                EXPECT_EQ(fake.shell.FOpened, inTab ? QStringList{} : expected);
                EXPECT_EQ(views.viewer.FTab, inTab && c.opens ? ViewerTab::Web : ViewerTab::Clip);
            }
        }
    }
}

TEST_F(WebBrowserTest, TheProgramsOwnStartPageOpensButNoOtherLocalFile)
{
    startWith(true, 1);
    const QString page = vault->web().startPage();
    EXPECT_TRUE(vault->web().mayOpen(page));
    EXPECT_FALSE(vault->web().mayOpen(QUrl::fromLocalFile(dataDir() + QStringLiteral("/snipvault.db3")).toString()));
    EXPECT_FALSE(vault->web().mayOpen(QUrl::fromLocalFile(dataDir() + QStringLiteral("/../index.html")).toString()));
}

TEST_F(WebBrowserTest, ClipAddressesFromTheListTheMenuAndOnSelect)
{
    startWith(true, 1);
    selectClip(QStringLiteral("http://clip.example/"));
    vault->web().mnuLaunchURLClick();
    EXPECT_EQ(views.viewer.FNavigations, QStringList{QStringLiteral("http://clip.example/")});
    EXPECT_EQ(views.viewer.FTab, ViewerTab::Web);

    // A link in the list opens only when it has "://".
    clearRecords();
    vault->listOps().lstDetailsAnchorClick(QStringLiteral("www.example.org"));
    EXPECT_TRUE(views.viewer.FNavigations.isEmpty());
    vault->listOps().lstDetailsAnchorClick(QStringLiteral("http://www.example.org"));
    EXPECT_EQ(views.viewer.FNavigations, QStringList{QStringLiteral("http://www.example.org")});

    // Launch URL on Select opens in the tab and leaves the viewer on its tab.
    clearRecords();
    vault->switches().set(Switch::URLOnSelect, true);
    views.list.FLastShown = -1;
    vault->listOps().lstDetailsClick();
    EXPECT_EQ(views.viewer.FNavigations, QStringList{QStringLiteral("http://clip.example/")});
    EXPECT_EQ(views.viewer.FTab, ViewerTab::Clip);

    // LaunchLocal goes to the tab whatever "URLLaunch" says; never with a clip's file.
    clearRecords();
    vault->settingsTable().set(QStringLiteral("URLLaunch"), QStringLiteral("0"));
    vault->LoadSettings();
    vault->web().LaunchLocalClick();
    EXPECT_EQ(views.viewer.FNavigations, QStringList{QStringLiteral("http://clip.example/")});
    selectClip(QStringLiteral("file:///etc/passwd"));
    clearRecords();
    vault->web().LaunchLocalClick();
    vault->web().mnuLaunchURLClick();
    EXPECT_TRUE(views.viewer.FNavigations.isEmpty());
    EXPECT_TRUE(fake.shell.FOpened.isEmpty());
}

TEST_F(WebBrowserTest, ViewAsHtmlShowsCommentsHoldingHtmlOrElseTheClipsText)
{
    startWith(true, 1);
    views.viewer.loadEditor(QByteArray("<b>first</b>\r\nsecond"));
    views.viewer.typeComments(QStringLiteral("<html><body>Grüße</body></html>\nline"));
    vault->web().mnuViewHTMLClick();
    ASSERT_EQ(views.viewer.FHtml.size(), 1);
    EXPECT_EQ(views.viewer.FHtml[0], QStringLiteral("<html><body>Grüße</body></html>\r\nline").toUtf8());
    EXPECT_EQ(views.viewer.FTab, ViewerTab::Web);

    views.viewer.typeComments(QStringLiteral("just a note"));
    vault->web().mnuViewHTMLClick();
    EXPECT_EQ(views.viewer.FHtml[1], QByteArray("<b>first</b>\r\nsecond"));
}

TEST_F(WebBrowserTest, WithoutABrowserNothingReachesTheTab)
{
    startWith(false, 1);
    EXPECT_FALSE(vault->browserAvailable());
    EXPECT_EQ(vault->settings().FURLLaunch, 0);
    views.viewer.typeComments(QStringLiteral("<html></html>"));
    vault->web().mnuViewHTMLClick();
    selectClip(QStringLiteral("http://clip.example/"));
    vault->web().LaunchLocalClick();
    EXPECT_TRUE(views.viewer.FHtml.isEmpty());
    EXPECT_TRUE(views.viewer.FNavigations.isEmpty());
    vault->web().mnuLaunchURLClick();
    EXPECT_EQ(fake.shell.FOpened, QStringList{QStringLiteral("http://clip.example/")});
}

TEST_F(WebBrowserTest, EachVisitedAddressIsStoredOnceAsUtf8)
{
    startWith(true, 1);
    WebBrowserOperations& web = vault->web();
    EXPECT_TRUE(web.NavigateComplete(QStringLiteral("http://a.example/redirect?to=http://b.example/")));
    EXPECT_FALSE(web.NavigateComplete(QStringLiteral("http://a.example/redirect?to=http://b.example/")));
    // The tail of a stored line is an address of its own.
    EXPECT_TRUE(web.NavigateComplete(QStringLiteral("http://b.example/")));
    EXPECT_TRUE(web.NavigateComplete(QStringLiteral("https://例え.jp/ページ")));
    EXPECT_FALSE(web.NavigateComplete(QString()));
    EXPECT_EQ(web.history().lines(),
              (QStringList{QStringLiteral("http://a.example/redirect?to=http://b.example/"),
                           QStringLiteral("http://b.example/"), QStringLiteral("https://例え.jp/ページ")}));
}

TEST_F(WebBrowserTest, TheStartPageIsWrittenOnceAndAnEditedOneStays)
{
    startWith(true, 1);
    const QString address = vault->web().startPage();
    const QString path = QUrl(address).toLocalFile();
    EXPECT_EQ(path, QFileInfo(dataDir() + QStringLiteral("/index.html")).absoluteFilePath());
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray written = page.readAll();
    page.close();
    EXPECT_EQ(written.count("\r\n"), 8);
    EXPECT_TRUE(written.contains("Welcome to Snipvault"));
    EXPECT_TRUE(written.contains("Visit Snipvault on the Web"));
    EXPECT_TRUE(written.contains("Support &amp; Assistance"));

    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html>mine</html>");
    page.close();
    EXPECT_EQ(vault->web().startPage(), address);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("<html>mine</html>"));
}

} // namespace

TEST_F(WebBrowserTest, CopyFromThePopupMenuOnTheWebTabCopiesThePagesSelection)
{
    startWith(true, 1);
    fake.clipboard.FContent = ClipboardContent{QStringLiteral("before"), std::nullopt, {}};
    views.viewer.FTab = ViewerTab::Web;
    views.viewer.FWebTab = true;
    vault->viewerOps().vpCopyClick();
    EXPECT_EQ(views.viewer.FBrowserCopies, 1);
    EXPECT_EQ(fake.clipboard.FContent.text, QStringLiteral("before")) << "no picture put in its place";
}
