#include "platform/x11/X11Windows.h"

#include "platform/x11/XcbSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr quint32 WmStateIconic = 3;

// A text property decoded by Xlib into UTF-8; no value when Xlib cannot convert it.
std::optional<QString> textOfProperty(xcb_atom_t type, int format, const QByteArray& value)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || format != 8) {
        return std::nullopt;
    }
    QByteArray bytes = value;
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(bytes.data());
    property.encoding = type;
    property.format = format;
    property.nitems = static_cast<unsigned long>(bytes.size());
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters without a UTF-8 form; they come out as Xlib's default.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success || !list) {
        return std::nullopt;
    }
    const std::unique_ptr<char*, decltype(&XFreeStringList)> owned(list, &XFreeStringList);
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QString::fromUtf8(list[i]);
    }
    return text;
}

} // namespace

X11Windows::X11Windows(XcbSession& session)
    : FSession(session)
{
    if (!FSession.isValid() || !QCoreApplication::instance()) {
        return;
    }
    // Qt already hears the root window's property changes; ask for them in case it stops.
    xcb_connection_t* c = FSession.connection();
    auto attributes =
        makeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, FSession.root()), nullptr));
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, FSession.root(), XCB_CW_EVENT_MASK, &mask);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    FFiltering = true;
}

X11Windows::~X11Windows()
{
    // Answers not taken are let go while Qt's connection is still there.
    if (qGuiApp) {
        dropFacts();
    }
    if (FFiltering && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11Windows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == FSession.root() && (change->atom == FSession.atom("_NET_ACTIVE_WINDOW") ||
                                                  change->atom == FSession.atom("_NET_SUPPORTING_WM_CHECK"))) {
            ++FForegroundChanges;
            if (FChangeHandler) {
                FChangeHandler();
            }
        }
    }
    return false;
}

std::optional<quint64> X11Windows::foregroundChanges()
{
    if (!FFiltering) {
        return std::nullopt;
    }
    // Whether a window manager keeps _NET_ACTIVE_WINDOW, asked again only after the root changed.
    if (!FManagerKnownAt || *FManagerKnownAt != FForegroundChanges) {
        FManager = FSession.windowManagerCheck() != XCB_NONE;
        FManagerKnownAt = FForegroundChanges;
    }
    return FManager ? std::optional<quint64>(FForegroundChanges) : std::nullopt;
}

WindowHandle X11Windows::foregroundWindow()
{
    dropFacts();
    if (!FSession.isValid()) {
        return 0;
    }
    // Asked together, with the window manager's check window and the window in front as they were last
    // time: when neither changed, one wait for the server answers the pass's questions.
    const xcb_window_t root = FSession.root();
    const xcb_atom_t checkName = FSession.atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_get_property_cookie_t checkAsked = FSession.askProperty(root, checkName);
    const xcb_get_property_cookie_t activeAsked = FSession.askProperty(root, FSession.atom("_NET_ACTIVE_WINDOW"));
    std::optional<xcb_get_property_cookie_t> againAsked;
    if (FLastCheck != XCB_NONE) {
        againAsked = FSession.askProperty(FLastCheck, checkName);
    }
    askFacts(FLastFront);
    const QList<quint32> check = XcbSession::cardinalsOf(FSession.propertyAnswer(checkAsked));
    const QList<quint32> active = XcbSession::cardinalsOf(FSession.propertyAnswer(activeAsked));
    const xcb_window_t checkWindow = check.isEmpty() ? XCB_NONE : check.first();
    if (againAsked && checkWindow != FLastCheck) {
        xcb_discard_reply(FSession.connection(), againAsked->sequence);
        againAsked.reset();
    }
    FLastCheck = XCB_NONE;
    FLastFront = XCB_NONE;
    if (checkWindow != XCB_NONE) {
        if (!againAsked) {
            againAsked = FSession.askProperty(checkWindow, checkName);
        }
        const quint32 front = active.isEmpty() ? XCB_NONE : active.first();
        if (!FFacts || FFacts->window != front) {
            dropFacts();
            askFacts(front);
        }
        // A stale property of a window manager that has gone names a window that no longer has it.
        const QList<quint32> again = XcbSession::cardinalsOf(FSession.propertyAnswer(*againAsked));
        if (!again.isEmpty() && again.first() == checkWindow) {
            FLastCheck = checkWindow;
            FLastFront = front;
            return front;
        }
    }
    dropFacts();
    xcb_connection_t* c = FSession.connection();
    auto focus = makeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return 0;
    }
    // Without a window manager the focus may sit on a child; the top-level window is the root's child.
    xcb_window_t window = focus->focus;
    for (;;) {
        auto tree = makeReply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) {
            return 0;
        }
        if (tree->parent == tree->root || tree->parent == XCB_NONE) {
            return window == tree->root ? 0 : window;
        }
        window = tree->parent;
    }
}

void X11Windows::askFacts(quint32 window)
{
    if (window == XCB_NONE) {
        return;
    }
    xcb_connection_t* c = FSession.connection();
    FFacts = Facts{.window = window,
                   .netName = FSession.askProperty(window, FSession.atom("_NET_WM_NAME")),
                   .wmName = FSession.askProperty(window, XCB_ATOM_WM_NAME),
                   .pid = FSession.askProperty(window, FSession.atom("_NET_WM_PID")),
                   .attributes = xcb_get_window_attributes(c, window)};
    // Answers are for the pass that asked: a later turn of the event loop asks the server again.
    if (!FDropPosted && QCoreApplication::instance()) {
        FDropPosted = true;
        QMetaObject::invokeMethod(
            &FTurn,
            [this] {
                FDropPosted = false;
                dropFacts();
            },
            Qt::QueuedConnection);
    }
}

const X11Windows::Facts* X11Windows::factsOf(WindowHandle window)
{
    if (!FFacts || FFacts->window != window) {
        return nullptr;
    }
    Facts& f = *FFacts;
    if (!f.answered) {
        f.answered = true;
        xcb_connection_t* c = FSession.connection();
        f.exists = makeReply(xcb_get_window_attributes_reply(c, f.attributes, nullptr)) != nullptr;
        const auto netName = FSession.propertyAnswer(f.netName);
        const auto wmName = FSession.propertyAnswer(f.wmName);
        f.title = titleOf(netName, wmName);
        const QList<quint32> pid = XcbSession::cardinalsOf(FSession.propertyAnswer(f.pid));
        f.processId = pid.isEmpty() ? 0 : pid.first();
    }
    return &f;
}

void X11Windows::dropFacts()
{
    if (FFacts && !FFacts->answered) {
        xcb_connection_t* c = FSession.connection();
        for (const unsigned int sequence :
             {FFacts->netName.sequence, FFacts->wmName.sequence, FFacts->pid.sequence, FFacts->attributes.sequence}) {
            xcb_discard_reply(c, sequence);
        }
    }
    FFacts.reset();
}

bool X11Windows::isWindow(WindowHandle window)
{
    if (!FSession.isValid() || window == 0 || window > 0xFFFFFFFFu) {
        return false;
    }
    if (const Facts* facts = factsOf(window)) {
        return facts->exists;
    }
    xcb_connection_t* c = FSession.connection();
    auto attributes =
        makeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, quint32(window)), nullptr));
    return attributes != nullptr;
}

QString X11Windows::windowText(WindowHandle window)
{
    if (const Facts* facts = factsOf(window)) {
        return facts->title;
    }
    if (const auto name = FSession.property(quint32(window), FSession.atom("_NET_WM_NAME"))) {
        return titleOf(name, std::nullopt);
    }
    return titleOf(std::nullopt, FSession.property(quint32(window), XCB_ATOM_WM_NAME));
}

QString X11Windows::titleOf(const std::optional<XcbSession::Property>& netName,
                            const std::optional<XcbSession::Property>& wmName)
{
    if (netName) {
        return QString::fromUtf8(netName->value);
    }
    if (!wmName) {
        return {};
    }
    if (wmName->type == FSession.atom("UTF8_STRING")) {
        return QString::fromUtf8(wmName->value);
    }
    // COMPOUND_TEXT, STRING and the locale's own encodings: Xlib knows them all.
    if (const auto text = textOfProperty(wmName->type, wmName->format, wmName->value)) {
        return *text;
    }
    return QString::fromLatin1(wmName->value);
}

QString X11Windows::className(WindowHandle window)
{
    const QList<quint32> types = FSession.cardinals(quint32(window), FSession.atom("_NET_WM_WINDOW_TYPE"));
    if (types.contains(FSession.atom("_NET_WM_WINDOW_TYPE_DOCK"))) {
        return QStringLiteral("Shell_TrayWnd");
    }
    const auto wmClass = FSession.property(quint32(window), XCB_ATOM_WM_CLASS);
    if (!wmClass) {
        return {};
    }
    // "instance\0class\0"
    const QList<QByteArray> parts = wmClass->value.split('\0');
    return QString::fromLocal8Bit(parts.size() > 1 ? parts.at(1) : parts.value(0));
}

bool X11Windows::isIconic(WindowHandle window)
{
    const QList<quint32> state = FSession.cardinals(quint32(window), FSession.atom("WM_STATE"));
    if (!state.isEmpty() && state.first() == WmStateIconic) {
        return true;
    }
    return FSession.cardinals(quint32(window), FSession.atom("_NET_WM_STATE"))
        .contains(FSession.atom("_NET_WM_STATE_HIDDEN"));
}

bool X11Windows::isWindowVisible(WindowHandle window)
{
    if (!FSession.isValid() || window == 0) {
        return false;
    }
    xcb_connection_t* c = FSession.connection();
    auto attributes =
        makeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, quint32(window)), nullptr));
    if (!attributes) {
        return false;
    }
    return attributes->map_state == XCB_MAP_STATE_VIEWABLE || isIconic(window);
}

bool X11Windows::isClient(quint32 window)
{
    return FSession.property(window, FSession.atom("WM_STATE")).has_value();
}

WindowHandle X11Windows::parent(WindowHandle window)
{
    if (!FSession.isValid()) {
        return 0;
    }
    const QList<quint32> owner = FSession.cardinals(quint32(window), XCB_ATOM_WM_TRANSIENT_FOR);
    if (!owner.isEmpty() && owner.first() != XCB_NONE && owner.first() != FSession.root()) {
        return owner.first();
    }
    if (isClient(quint32(window))) {
        return 0;
    }
    xcb_connection_t* c = FSession.connection();
    auto tree = makeReply(xcb_query_tree_reply(c, xcb_query_tree(c, quint32(window)), nullptr));
    if (!tree || tree->parent == tree->root) {
        return 0;
    }
    return tree->parent;
}

QList<WindowHandle> X11Windows::topLevelWindows()
{
    QList<WindowHandle> windows;
    if (!FSession.isValid()) {
        return windows;
    }
    QList<quint32> stack;
    if (FSession.windowManagerCheck()) {
        stack = FSession.cardinals(FSession.root(), FSession.atom("_NET_CLIENT_LIST_STACKING"));
        if (stack.isEmpty()) {
            stack = FSession.cardinals(FSession.root(), FSession.atom("_NET_CLIENT_LIST"));
        }
    } else {
        xcb_connection_t* c = FSession.connection();
        auto tree = makeReply(xcb_query_tree_reply(c, xcb_query_tree(c, FSession.root()), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                stack << children[i];
            }
        }
    }
    // Both lists run from the bottom of the stack up; the program walks them topmost first.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        windows << *it;
    }
    return windows;
}

QList<WindowHandle> X11Windows::childWindows(WindowHandle window)
{
    QList<WindowHandle> all;
    if (!FSession.isValid()) {
        return all;
    }
    xcb_connection_t* c = FSession.connection();
    auto tree = makeReply(xcb_query_tree_reply(c, xcb_query_tree(c, quint32(window)), nullptr));
    if (!tree) {
        return all;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = count - 1; i >= 0; --i) {
        all << children[i] << childWindows(children[i]);
    }
    return all;
}

bool X11Windows::restoreWindow(WindowHandle window)
{
    if (!isWindow(window)) {
        return false;
    }
    // Mapping an iconic client asks the window manager to bring it back to the normal state;
    // EWMH window managers also take the hidden state off when asked.
    xcb_connection_t* c = FSession.connection();
    xcb_map_window(c, quint32(window));
    if (FSession.windowManagerCheck()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = quint32(window);
        event.type = FSession.atom("_NET_WM_STATE");
        event.data.data32[0] = 0; // remove
        event.data.data32[1] = FSession.atom("_NET_WM_STATE_HIDDEN");
        event.data.data32[3] = 2;
        xcb_send_event(c, 0, FSession.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
    return true;
}

bool X11Windows::waitForeground(WindowHandle window, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (foregroundWindow() == window) {
            return true;
        }
        if (timer.elapsed() >= milliseconds) {
            return false;
        }
        QThread::msleep(5);
    }
}

bool X11Windows::hasInputFocus(quint32 window)
{
    xcb_connection_t* c = FSession.connection();
    auto focus = makeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_window_t current = focus ? focus->focus : XCB_NONE;
    while (current != XCB_NONE && current != XCB_INPUT_FOCUS_POINTER_ROOT) {
        if (current == window) {
            return true;
        }
        auto tree = makeReply(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree || current == tree->root) {
            return false;
        }
        current = tree->parent;
    }
    return false;
}

bool X11Windows::setForegroundWindow(WindowHandle window)
{
    if (!isWindow(window)) {
        return false;
    }
    xcb_connection_t* c = FSession.connection();
    const quint32 id = quint32(window);
    if (FSession.windowManagerCheck()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = FSession.atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // a pager or taskbar asks: the user's own choice
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, FSession.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
        if (waitForeground(window, 500) && hasInputFocus(id)) {
            return true;
        }
    }
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
    return waitForeground(window, 100) && hasInputFocus(id);
}

qint64 X11Windows::processId(WindowHandle window)
{
    if (const Facts* facts = factsOf(window)) {
        return facts->processId;
    }
    const QList<quint32> pid = FSession.cardinals(quint32(window), FSession.atom("_NET_WM_PID"));
    return pid.isEmpty() ? 0 : pid.first();
}

QString X11Windows::programFile(WindowHandle window)
{
    const qint64 pid = processId(window);
    if (pid == 0) {
        return {};
    }
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

bool X11Windows::isOwnWindow(WindowHandle window)
{
    if (window == 0) {
        return false;
    }
    if (qGuiApp) {
        for (const QWindow* w : QGuiApplication::allWindows()) {
            if (w->handle() && w->winId() == window) {
                return true;
            }
        }
    }
    return processId(window) == getpid();
}

QRect X11Windows::taskbarRect()
{
    if (!FSession.isValid()) {
        return {};
    }
    xcb_connection_t* c = FSession.connection();
    auto owner = makeReply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, FSession.atom("_NET_SYSTEM_TRAY_S0")), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        return {};
    }
    // The bar is the root's child above the owner, a panel's window or the window manager's frame of it.
    xcb_window_t window = owner->owner;
    for (;;) {
        auto tree = makeReply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) {
            return {};
        }
        if (tree->parent == tree->root || tree->parent == XCB_NONE) {
            break;
        }
        window = tree->parent;
    }
    auto attributes = makeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    auto geometry = makeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry) {
        return {}; // an owner that shows nothing
    }
    return QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                 geometry->height + 2 * geometry->border_width);
}
