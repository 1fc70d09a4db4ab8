#include "platform/x11/XcbSession.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

XcbSession::XcbSession()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return;
    }
    FConnection = x11->connection();
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
}

xcb_atom_t XcbSession::atom(const char* name)
{
    const QByteArray key(name);
    if (const auto it = FAtoms.constFind(key); it != FAtoms.cend()) {
        return *it;
    }
    if (!FConnection) {
        return XCB_NONE;
    }
    auto reply = makeReply(
        xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, quint16(key.size()), name), nullptr));
    const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
    FAtoms.insert(key, value);
    return value;
}

std::optional<XcbSession::Property> XcbSession::property(xcb_window_t window, xcb_atom_t name, quint32 maxBytes)
{
    if (!FConnection || window == XCB_NONE || name == XCB_NONE) {
        return std::nullopt;
    }
    return propertyAnswer(askProperty(window, name, maxBytes));
}

xcb_get_property_cookie_t XcbSession::askProperty(xcb_window_t window, xcb_atom_t name, quint32 maxBytes)
{
    return xcb_get_property(FConnection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, maxBytes / 4);
}

std::optional<XcbSession::Property> XcbSession::propertyAnswer(xcb_get_property_cookie_t cookie)
{
    auto reply = makeReply(xcb_get_property_reply(FConnection, cookie, nullptr));
    if (!reply || reply->type == XCB_NONE) {
        return std::nullopt;
    }
    Property result;
    result.type = reply->type;
    result.format = reply->format;
    result.value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
    return result;
}

QList<quint32> XcbSession::cardinals(xcb_window_t window, xcb_atom_t name)
{
    return cardinalsOf(property(window, name));
}

QList<quint32> XcbSession::cardinalsOf(const std::optional<Property>& prop)
{
    QList<quint32> values;
    if (!prop || prop->format != 32) {
        return values;
    }
    const auto* data = reinterpret_cast<const quint32*>(prop->value.constData());
    for (qsizetype i = 0; i < prop->value.size() / 4; ++i) {
        values << data[i];
    }
    return values;
}

xcb_window_t XcbSession::windowManagerCheck()
{
    const QList<quint32> check = cardinals(FRoot, atom("_NET_SUPPORTING_WM_CHECK"));
    if (check.isEmpty() || check.first() == 0) {
        return XCB_NONE;
    }
    // A stale property of a window manager that has gone names a window that no longer has it.
    const QList<quint32> again = cardinals(check.first(), atom("_NET_SUPPORTING_WM_CHECK"));
    return !again.isEmpty() && again.first() == check.first() ? check.first() : XCB_NONE;
}

QByteArray XcbSession::displayName() const
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!FConnection || !x11 || !x11->display()) {
        return {};
    }
    return QByteArray(DisplayString(x11->display()));
}
