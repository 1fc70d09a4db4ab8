#pragma once
// Asks a window whether its program still answers, the way a window manager does (_NET_WM_PING).

#include <QtGlobal>
#include <memory>
#include <optional>

class WindowPing
{
public:
    // Its own connection to the test display.
    WindowPing();
    ~WindowPing();

    bool isValid() const;
    // The milliseconds until the window's program answered; none when it did not within the time.
    std::optional<int> ping(quint32 window, int timeoutMs);

private:
    struct Impl;
    const std::unique_ptr<Impl> FImpl;
};
