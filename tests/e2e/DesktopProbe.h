#pragma once
// What the test display shows, asked of the X server: the tray host and the icons it docks, where a
// window is on the screen, and the screen's pixels.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <cstdint>

struct xcb_connection_t;

class DesktopProbe
{
public:
    DesktopProbe();
    ~DesktopProbe();
    DesktopProbe(const DesktopProbe&) = delete;
    DesktopProbe& operator=(const DesktopProbe&) = delete;

    // The window that owns the notification area of the first screen; 0 when there is none.
    std::uint32_t trayHost();
    // The first window below the tray host whose class is wmClass; 0 when none is docked.
    std::uint32_t dockedIcon(const QByteArray& wmClass);
    // The window's place on the screen; an empty rectangle when it is gone or not mapped.
    QRect screenRect(std::uint32_t window);
    // The place of the root's child that holds the window: the bar around a tray host, a frame around a window.
    QRect topLevelRect(std::uint32_t window);
    // Whether a window titled name and wider than minWidth is mapped, at the root's top two levels
    // (the window manager's frames and the windows in them).
    bool windowMapped(const QByteArray& name, int minWidth);
    // The screen's pixels in the area.
    QImage grab(const QRect& area);

private:
    std::uint32_t atom(const char* name);
    QByteArray wmClass(std::uint32_t window);
    std::uint32_t findBelow(std::uint32_t window, const QByteArray& wmClass, int depth);
    bool mappedBelow(std::uint32_t window, const QByteArray& name, int minWidth, int depth);

    xcb_connection_t* FConnection = nullptr;
    std::uint32_t FRoot = 0;
};
