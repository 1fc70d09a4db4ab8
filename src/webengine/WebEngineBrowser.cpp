#include "WebEngineBrowser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <unistd.h>

namespace {

// Pages loaded from clips come through a scheme of our own: a data: address would stop at 2 MB.
const QByteArray kClipScheme = "snipvault-clip";

bool isClipPage(const QUrl& url)
{
    return url.scheme() == QString::fromLatin1(kClipScheme);
}

// A clip's page is what another program put on the clipboard: it may show itself, but it reads
// nothing, neither local files nor anything from the network.
class ClipPageGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
            return; // the user following a link leaves the clip's page
        }
        if (!isClipPage(info.firstPartyUrl()) && !isClipPage(info.initiator())) {
            return;
        }
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QString::fromLatin1(kClipScheme) && scheme != u"data") {
            info.block(true);
        }
    }
};

// A page's dialogs (alert, confirm, prompt) stay inside the tab: their text goes to its status bar.
// A clip's page runs no script; pages the user navigates to do as usual.
class TabPage : public QWebEnginePage
{
public:
    TabPage(QWebEngineProfile* profile, WebEngineBrowser& browser)
        : QWebEnginePage(profile, &browser)
        , FBrowser(browser)
    {
        setUrlRequestInterceptor(new ClipPageGuard(this));
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame) {
            const bool clip = isClipPage(url);
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !clip);
            settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, !clip);
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    void javaScriptAlert(const QUrl&, const QString& message) override { Q_EMIT FBrowser.StatusTextChange(message); }
    bool javaScriptConfirm(const QUrl&, const QString& message) override
    {
        Q_EMIT FBrowser.StatusTextChange(message);
        return false;
    }
    bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString*) override
    {
        Q_EMIT FBrowser.StatusTextChange(message);
        return false;
    }
    // A link that asks for a new window opens in the tab.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    WebEngineBrowser& FBrowser;
};

} // namespace

// Serves the HTML of the clip last loaded.
class ClipPageHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        auto* buffer = new QBuffer(job);
        buffer->setData(FHtml);
        buffer->open(QIODevice::ReadOnly);
        job->reply("text/html;charset=utf-8", buffer);
    }

    QByteArray FHtml;
};

void WebEngineBrowser::prepareProcess()
{
    QWebEngineUrlScheme scheme(kClipScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Not a local scheme: a clip's page has no access to file: addresses.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's start-up report is no message for the user (QT_LOGGING_RULES still shows it).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        // Root only (CI, these machines): Chromium will not start its sandbox there.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

bool WebEngineBrowser::canStart()
{
    // Without its helper process the engine ends the whole program on the first page.
    QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (helper.isEmpty()) {
        helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    }
    const QFileInfo file(helper);
    return file.isFile() && file.isExecutable();
}

EmbeddedBrowser* WebEngineBrowser::create(QWidget* parent)
{
    return canStart() ? new WebEngineBrowser(parent) : nullptr;
}

WebEngineBrowser::WebEngineBrowser(QWidget* parent)
    : EmbeddedBrowser(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FView = new QWebEngineView(this);
    layout->addWidget(FView);
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    FHandler = new ClipPageHandler(this);
    profile->installUrlSchemeHandler(kClipScheme, FHandler);
    auto* page = new TabPage(profile, *this);
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
    FView->setPage(page);
    connect(page, &QWebEnginePage::linkHovered, this, &EmbeddedBrowser::StatusTextChange);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok) {
            Q_EMIT NavigateComplete2(LocationURL());
        }
    });
}

WebEngineBrowser::~WebEngineBrowser()
{
    QWebEngineProfile::defaultProfile()->removeUrlSchemeHandler(FHandler);
    // The page goes before the view and the profile it belongs to.
    delete FView->page();
}

void WebEngineBrowser::Navigate(const QUrl& url)
{
    FView->load(url);
}

void WebEngineBrowser::GoBack()
{
    FView->back();
}

void WebEngineBrowser::GoForward()
{
    FView->forward();
}

void WebEngineBrowser::Stop()
{
    FView->stop();
}

void WebEngineBrowser::Refresh()
{
    FView->reload();
}

QString WebEngineBrowser::LocationURL() const
{
    const QUrl url = FView->url();
    if (isClipPage(url)) {
        return QStringLiteral("about:blank");
    }
    return url.toString();
}

QString WebEngineBrowser::LocationName() const
{
    return FView->title();
}

void WebEngineBrowser::LoadHTML(const QByteArray& html)
{
    FHandler->FHtml = html;
    static int serial = 0;
    // A new address each time, so the page is read anew rather than from the cache.
    FView->load(QUrl(QString::fromLatin1(kClipScheme) + QStringLiteral(":clip/%1").arg(++serial)));
}
