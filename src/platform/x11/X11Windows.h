#pragma once
// Windows of the X11 desktop through EWMH, with plain raise-and-focus when no window manager runs.

#include "platform/Windows.h"
#include "platform/x11/XcbSession.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QtGlobal>
#include <optional>

class X11Windows : public Windows, public QAbstractNativeEventFilter
{
public:
    explicit X11Windows(XcbSession& session);
    ~X11Windows() override;

    WindowHandle foregroundWindow() override;
    // Counted from the window manager's changes of _NET_ACTIVE_WINDOW on the root window; none
    // without a window manager (the keyboard focus then moves without telling).
    std::optional<quint64> foregroundChanges() override;
    void setForegroundChangeHandler(std::function<void()> handler) override { FChangeHandler = std::move(handler); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool isWindow(WindowHandle window) override;
    QString windowText(WindowHandle window) override;
    // WM_CLASS's class part; a dock or panel reports itself as the taskbar ("Shell_TrayWnd").
    QString className(WindowHandle window) override;
    bool isWindowVisible(WindowHandle window) override;
    bool isIconic(WindowHandle window) override;
    WindowHandle parent(WindowHandle window) override;
    QList<WindowHandle> topLevelWindows() override;
    QList<WindowHandle> childWindows(WindowHandle window) override;
    bool restoreWindow(WindowHandle window) override;
    bool setForegroundWindow(WindowHandle window) override;
    qint64 processId(WindowHandle window) override;
    QString programFile(WindowHandle window) override;
    // X11 has no way to read another program's text caret.
    std::optional<QPoint> caretPosition() override { return std::nullopt; }
    bool isOwnWindow(WindowHandle window) override;
    // The top-level window that holds the owner of the notification area.
    QRect taskbarRect() override;

private:
    // What is asked of the window in front together with it, answered from the same moment; dropped at
    // the event loop's next turn.
    struct Facts
    {
        quint32 window = 0;
        xcb_get_property_cookie_t netName{};
        xcb_get_property_cookie_t wmName{};
        xcb_get_property_cookie_t pid{};
        xcb_get_window_attributes_cookie_t attributes{};
        bool answered = false;
        bool exists = false;
        QString title;
        qint64 processId = 0;
    };
    void askFacts(quint32 window);
    // The facts of this window when they were asked for it, else null.
    const Facts* factsOf(WindowHandle window);
    void dropFacts();
    QString titleOf(const std::optional<XcbSession::Property>& netName,
                    const std::optional<XcbSession::Property>& wmName);
    bool isClient(quint32 window);
    bool hasInputFocus(quint32 window);
    bool waitForeground(WindowHandle window, int milliseconds);

    XcbSession& FSession;
    bool FFiltering = false;
    quint64 FForegroundChanges = 0;
    std::function<void()> FChangeHandler;
    bool FManager = false;
    std::optional<quint64> FManagerKnownAt;
    std::optional<Facts> FFacts;
    // As the last look found them, asked again beside the root's answers.
    quint32 FLastCheck = 0;
    quint32 FLastFront = 0;
    QObject FTurn; // what the drop of the facts runs on
    bool FDropPosted = false;
};
