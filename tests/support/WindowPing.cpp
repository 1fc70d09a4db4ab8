#include "WindowPing.h"

#include <QElapsedTimer>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

struct WindowPing::Impl
{
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t protocols = XCB_NONE;
    xcb_atom_t ping = XCB_NONE;
    quint32 serial = 0;

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        free(r);
        return a;
    }
};

WindowPing::WindowPing()
    : FImpl(std::make_unique<Impl>())
{
    FImpl->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(FImpl->c)) {
        return;
    }
    FImpl->root = xcb_setup_roots_iterator(xcb_get_setup(FImpl->c)).data->root;
    FImpl->protocols = FImpl->atom("WM_PROTOCOLS");
    FImpl->ping = FImpl->atom("_NET_WM_PING");
    // The answer goes to the root window for the window manager; these masks let it reach us too.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(FImpl->c, FImpl->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(FImpl->c);
}

WindowPing::~WindowPing()
{
    xcb_disconnect(FImpl->c);
}

bool WindowPing::isValid() const
{
    return !xcb_connection_has_error(FImpl->c);
}

std::optional<int> WindowPing::ping(quint32 window, int timeoutMs)
{
    if (!isValid()) {
        return std::nullopt;
    }
    const quint32 serial = ++FImpl->serial;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = FImpl->protocols;
    event.data.data32[0] = FImpl->ping;
    event.data.data32[1] = serial;
    event.data.data32[2] = window;
    xcb_send_event(FImpl->c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(FImpl->c);

    QElapsedTimer clock;
    clock.start();
    pollfd fd{xcb_get_file_descriptor(FImpl->c), POLLIN, 0};
    while (clock.elapsed() < timeoutMs) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(FImpl->c)) {
            bool answered = false;
            if ((e->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                answered = m->type == FImpl->protocols && m->data.data32[0] == FImpl->ping &&
                           m->data.data32[1] == serial && m->data.data32[2] == window;
            }
            free(e);
            if (answered) {
                return int(clock.elapsed());
            }
        }
        poll(&fd, 1, int(std::max<qint64>(1, timeoutMs - clock.elapsed())));
    }
    return std::nullopt;
}
