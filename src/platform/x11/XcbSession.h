#pragma once
// Qt's own X connection, the root window, interned atoms and property reads, for the X11 parts
// of the platform layer. Every part stays usable (and does nothing) when Qt does not run on X11.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&free)>;

template <typename T> XcbReply<T> makeReply(T* reply)
{
    return XcbReply<T>(reply, &free);
}

class XcbSession
{
public:
    XcbSession();

    bool isValid() const { return FConnection != nullptr; }
    xcb_connection_t* connection() const { return FConnection; }
    xcb_window_t root() const { return FRoot; }
    // The display Qt connected to, for connections of the program's own.
    QByteArray displayName() const;

    xcb_atom_t atom(const char* name);

    struct Property
    {
        xcb_atom_t type = XCB_NONE;
        int format = 0;
        QByteArray value;
    };
    // No value when the window is gone or has no such property.
    std::optional<Property> property(xcb_window_t window, xcb_atom_t name, quint32 maxBytes = 1 << 20);
    // The same read in two halves, so that several can be asked before the first answer is waited for.
    xcb_get_property_cookie_t askProperty(xcb_window_t window, xcb_atom_t name, quint32 maxBytes = 1 << 20);
    std::optional<Property> propertyAnswer(xcb_get_property_cookie_t cookie);
    static QList<quint32> cardinalsOf(const std::optional<Property>& property);
    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t name);
    // The window manager's EWMH check window, 0 when no EWMH window manager runs.
    xcb_window_t windowManagerCheck();

private:
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = XCB_NONE;
    QHash<QByteArray, xcb_atom_t> FAtoms;
};
