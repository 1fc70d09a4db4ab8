#pragma once
// The embedded web browser as the Web Browser tab drives it. The engine behind it is chosen by the
// program (Qt WebEngine); tests may put a browser of their own in its place.

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class EmbeddedBrowser : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void Navigate(const QUrl& url) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    // The address shown; "about:blank" for a document loaded from a clip.
    virtual QString LocationURL() const = 0;
    virtual QString LocationName() const = 0;
    // Shows an HTML document (UTF-8 bytes) as a page, whatever its size.
    virtual void LoadHTML(const QByteArray& html) = 0;
    // Puts the page's selection on the clipboard (the viewer popup menu's Copy).
    virtual void CopySelection() {}

    // Makes the browser for the tab; none when the program has no browser engine or it cannot start.
    using Factory = std::function<EmbeddedBrowser*(QWidget* parent)>;

Q_SIGNALS:
    // A navigation completed; url is the address now shown.
    void NavigateComplete2(const QString& url);
    // The text for the tab's status bar (the address of the link under the pointer).
    void StatusTextChange(const QString& text);
    // A right click on the page: the program's popup menu opens there, not the engine's own.
    void PopupMenuRequested(const QPoint& globalPosition);
};
