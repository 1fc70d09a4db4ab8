#include "DesktopProbe.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> Owned<Reply> owned(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

} // namespace

DesktopProbe::DesktopProbe()
    : FConnection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(FConnection) == 0) {
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    }
}

DesktopProbe::~DesktopProbe()
{
    xcb_disconnect(FConnection);
}

std::uint32_t DesktopProbe::atom(const char* name)
{
    auto reply = owned(xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

std::uint32_t DesktopProbe::trayHost()
{
    if (!FRoot) {
        return 0;
    }
    auto reply = owned(xcb_get_selection_owner_reply(
        FConnection, xcb_get_selection_owner(FConnection, atom("_NET_SYSTEM_TRAY_S0")), nullptr));
    return reply ? reply->owner : 0;
}

QByteArray DesktopProbe::wmClass(std::uint32_t window)
{
    auto reply = owned(xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply) {
        return {};
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::uint32_t DesktopProbe::findBelow(std::uint32_t window, const QByteArray& cls, int depth)
{
    if (depth > 8) {
        return 0;
    }
    auto tree = owned(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr));
    if (!tree) {
        return 0;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (wmClass(children[i]).split('\0').contains(cls)) {
            return children[i];
        }
        if (const std::uint32_t found = findBelow(children[i], cls, depth + 1)) {
            return found;
        }
    }
    return 0;
}

std::uint32_t DesktopProbe::dockedIcon(const QByteArray& cls)
{
    const std::uint32_t host = trayHost();
    return host ? findBelow(host, cls, 0) : 0;
}

QRect DesktopProbe::screenRect(std::uint32_t window)
{
    auto attributes =
        owned(xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr));
    auto geometry = owned(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr));
    auto at = owned(xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, window, FRoot, 0, 0), nullptr));
    if (!attributes || !geometry || !at || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return {};
    }
    return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

QRect DesktopProbe::topLevelRect(std::uint32_t window)
{
    for (;;) {
        auto tree = owned(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr));
        if (!tree) {
            return {};
        }
        if (tree->parent == tree->root || tree->parent == XCB_NONE) {
            return screenRect(window);
        }
        window = tree->parent;
    }
}

bool DesktopProbe::mappedBelow(std::uint32_t window, const QByteArray& name, int minWidth, int depth)
{
    auto tree = owned(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = owned(
            xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        auto title = owned(xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr));
        auto geometry = owned(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, children[i]), nullptr));
        if (title && geometry && geometry->width > minWidth &&
            QByteArray(static_cast<const char*>(xcb_get_property_value(title.get())),
                       xcb_get_property_value_length(title.get())) == name) {
            return true;
        }
        if (depth > 0 && mappedBelow(children[i], name, minWidth, depth - 1)) {
            return true;
        }
    }
    return false;
}

bool DesktopProbe::windowMapped(const QByteArray& name, int minWidth)
{
    return FRoot && mappedBelow(FRoot, name, minWidth, 1);
}

QImage DesktopProbe::grab(const QRect& area)
{
    auto reply = owned(xcb_get_image_reply(
        FConnection,
        xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FRoot, std::int16_t(area.x()), std::int16_t(area.y()),
                      std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
        nullptr));
    if (!reply || xcb_get_image_data_length(reply.get()) < area.width() * area.height() * 4) {
        return {};
    }
    // A 24-bit screen gives four bytes a pixel, blue first.
    return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
        .copy();
}
