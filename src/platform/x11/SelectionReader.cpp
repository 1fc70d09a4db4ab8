#include "platform/x11/SelectionReader.h"

#include "platform/x11/XcbSession.h"

#include <QHash>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <xcb/xfixes.h>

namespace {

using Clock = std::chrono::steady_clock;
using Event = std::unique_ptr<xcb_generic_event_t, decltype(&free)>;

// Cancellation is looked at this often while a request waits.
constexpr int kSliceMs = 50;
// How long an answer asked of an owner is still waited for once another program has taken the clipboard.
constexpr int kSupersededGraceMs = 100;
// The longest TARGETS answer taken (a few thousand types).
constexpr qint64 kTargetsBytes = 64 * 1024;
// A value up to this many 32-bit units comes whole with the first read of its property: a second read
// for the rest, one more wait for the server, only for longer ones.
constexpr quint32 kFirstReadUnits = 16 * 1024;
// Units of 32 bits that take any one piece of a transfer whole (pieces are at most a request's size).
constexpr quint32 kWholePiece = 0x01000000;

int responseType(const xcb_generic_event_t* event)
{
    return event->response_type & ~0x80;
}

// Atoms by name and names by atom, for the reader's connection.
class AtomNames
{
public:
    explicit AtomNames(xcb_connection_t* c)
        : FConnection(c)
    {}

    xcb_atom_t atom(const QByteArray& name)
    {
        if (const auto it = FAtoms.constFind(name); it != FAtoms.cend()) {
            return *it;
        }
        auto reply = makeReply(xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, quint16(name.size()), name.constData()), nullptr));
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        if (value != XCB_NONE) {
            FAtoms.insert(name, value);
            FNames.insert(value, name);
        }
        return value;
    }

    // Asks for every unknown name at once, then waits for the answers.
    QList<QByteArray> names(const QList<xcb_atom_t>& atoms)
    {
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (const xcb_atom_t a : atoms) {
            cookies << (FNames.contains(a) ? xcb_get_atom_name_cookie_t{0} : xcb_get_atom_name(FConnection, a));
        }
        QList<QByteArray> result;
        for (qsizetype i = 0; i < atoms.size(); ++i) {
            if (cookies.at(i).sequence != 0) {
                auto reply = makeReply(xcb_get_atom_name_reply(FConnection, cookies.at(i), nullptr));
                if (reply) {
                    const QByteArray name(xcb_get_atom_name_name(reply.get()),
                                          xcb_get_atom_name_name_length(reply.get()));
                    FNames.insert(atoms.at(i), name);
                    FAtoms.insert(name, atoms.at(i));
                }
            }
            if (const auto it = FNames.constFind(atoms.at(i)); it != FNames.cend()) {
                result << *it;
            }
        }
        return result;
    }

private:
    xcb_connection_t* FConnection;
    QHash<QByteArray, xcb_atom_t> FAtoms;
    QHash<xcb_atom_t, QByteArray> FNames;
};

} // namespace

struct SelectionReader::Impl
{
    struct Posted
    {
        Job job;
        std::shared_ptr<Ticket> ticket;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
    };

    Impl(const QByteArray& displayName, Timeouts t, const QByteArray& selection)
        : timeouts(t)
    {
        if (displayName.isEmpty()) {
            return;
        }
        connection = xcb_connect(displayName.constData(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        names = std::make_unique<AtomNames>(connection);
        clipboard = names->atom(selection);
        targetsAtom = names->atom("TARGETS");
        incr = names->atom("INCR");
        property = names->atom("SNIPVAULT_SELECTION");
        textProperty = names->atom("SNIPVAULT_SELECTION_TEXT");
        textAtom = names->atom("UTF8_STRING");
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (fixes && fixes->present) {
            auto version = makeReply(xcb_xfixes_query_version_reply(
                connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
                nullptr));
            if (version && version->major_version >= 1) {
                fixesEvent = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
            }
        }
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        thread = std::thread([this] { run(); });
    }

    ~Impl()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
            for (const Posted& p : queue) {
                p.ticket->cancel();
            }
            if (current) {
                current->cancel();
            }
        }
        wakeUp();
        if (thread.joinable()) {
            thread.join();
        }
        if (connection) {
            xcb_disconnect(connection);
        }
        if (wakeFd >= 0) {
            close(wakeFd);
        }
    }

    void run();
    void wakeUp()
    {
        const quint64 one = 1;
        if (wakeFd >= 0 && write(wakeFd, &one, sizeof one) < 0) {
            // The counter is full, so the thread has a wake-up coming anyway.
        }
    }
    // Keeps an owner change that arrived among other events; true when the event was one.
    bool noteOwnerEvent(const xcb_generic_event_t* event)
    {
        if (fixesEvent < 0 || (event->response_type & ~0x80) != fixesEvent) {
            return false;
        }
        const auto* n = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (n->selection != clipboard) {
            return false;
        }
        pendingOwners.push_back(OwnerChange{n->owner, n->selection_timestamp, ++ownerSerial});
        return true;
    }
    void readOwners();

    Timeouts timeouts;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    std::unique_ptr<AtomNames> names;
    xcb_atom_t clipboard = XCB_NONE; // the selection read
    xcb_atom_t targetsAtom = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t textProperty = XCB_NONE;
    xcb_atom_t textAtom = XCB_NONE;

    int fixesEvent = -1;
    int wakeFd = -1;
    // Owner changes not yet read, oldest first (the reader's thread only).
    std::deque<OwnerChange> pendingOwners;
    std::atomic<quint64> ownerSerial = 0;
    std::atomic<quint32> ownBase = 0;
    std::atomic<quint32> ownMask = 0;

    std::mutex mutex;
    std::deque<Posted> queue;
    std::shared_ptr<Ticket> current;
    OwnerWatch watch;
    bool stopping = false;
    std::thread thread;
};

namespace {

// One job's requests, with a requestor window of its own: an owner still sending to an abandoned
// transfer writes to a window that is gone and disturbs no later job.
class XcbConversation : public SelectionReader::Conversation
{
public:
    using Status = SelectionReader::Status;
    using Reply = SelectionReader::Reply;

    XcbConversation(SelectionReader::Impl& reader,
                    const SelectionReader::Ticket& ticket,
                    xcb_timestamp_t time,
                    xcb_window_t owner = XCB_NONE)
        : FReader(reader)
        , FC(reader.connection)
        , FTicket(ticket)
        , FTime(time)
        , FOwner(owner)
    {
        FWindow = xcb_generate_id(FC);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(FC, XCB_COPY_FROM_PARENT, FWindow, reader.root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(FC);
    }

    ~XcbConversation() override
    {
        xcb_destroy_window(FC, FWindow);
        xcb_flush(FC);
        // Whatever the owner sent meanwhile is for this window only.
        while (Event e{xcb_poll_for_event(FC), &free}) {
            FReader.noteOwnerEvent(e.get());
        }
    }

    bool cancelled() const override { return FTicket.cancelled(); }

    QList<QByteArray> targets(Status* status, qint64 textBytes) override
    {
        FTextBytes = std::max<qint64>(textBytes, 0);
        // The text is asked for together with TARGETS: most copies are text, and an owner that keeps the
        // clipboard only briefly (the next copy of a script takes it) is then waited for only once.
        if (!cancelled() && !FGivenUp && !FSuperseded && FReader.textAtom != XCB_NONE) {
            xcb_delete_property(FC, FWindow, FReader.textProperty);
            xcb_convert_selection(FC, FWindow, FReader.clipboard, FReader.textAtom, FReader.textProperty, FTime);
            FTextAsked = true;
        }
        const Reply reply = convert("TARGETS", kTargetsBytes);
        *status = reply.status;
        if (reply.status != Status::Ok || reply.format != 32) {
            if (reply.status == Status::Ok) {
                *status = Status::Refused;
            }
            return {};
        }
        QList<xcb_atom_t> atoms;
        const auto* items = reinterpret_cast<const quint32*>(reply.bytes.constData());
        for (qsizetype i = 0; i < reply.bytes.size() / 4; ++i) {
            if (items[i] != XCB_NONE && !atoms.contains(items[i])) {
                atoms << items[i];
            }
        }
        return FReader.names->names(atoms);
    }

    Reply convert(const QByteArray& target, qint64 maxBytes) override
    {
        Reply reply;
        if (cancelled()) {
            reply.status = Status::Cancelled;
            return reply;
        }
        if (FGivenUp) {
            reply.status = Status::TimedOut;
            return reply;
        }
        // A new owner took the clipboard: a request now would be answered for its copy, not this one.
        if (FSuperseded) {
            reply.status = Status::Cancelled;
            return reply;
        }
        const xcb_atom_t atom = FReader.names->atom(target);
        if (atom == XCB_NONE) {
            return reply;
        }
        // The text asked for beside TARGETS: its answer is taken, or still waited for, once.
        const bool asked = FTextAsked && atom == FReader.textAtom;
        FTextAsked = FTextAsked && !asked;
        FProperty = asked ? FReader.textProperty : FReader.property;
        if (!asked) {
            xcb_delete_property(FC, FWindow, FProperty);
            xcb_convert_selection(FC, FWindow, FReader.clipboard, atom, FProperty, FTime);
            xcb_flush(FC);
        }
        const auto isAnswer = [&](const xcb_generic_event_t* e) {
            if (responseType(e) != XCB_SELECTION_NOTIFY) {
                return false;
            }
            const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            return n->requestor == FWindow && n->selection == FReader.clipboard && n->target == atom;
        };
        if (asked && FTextReply) {
            Reply text = std::move(*FTextReply);
            FTextReply.reset();
            if (text.status == Status::Ok && text.bytes.size() > maxBytes) {
                text = Reply{Status::TooLarge, {}, 8, {}};
            }
            return text;
        }
        Event notify{nullptr, &free};
        if (asked && FTextAnswer) {
            notify = std::move(FTextAnswer);
        } else {
            notify = waitFor(FReader.timeouts.answerMs, isAnswer);
            if (!notify && std::exchange(FAskAgain, false) && !FSuperseded && !cancelled()) {
                xcb_delete_property(FC, FWindow, FProperty);
                xcb_convert_selection(FC, FWindow, FReader.clipboard, atom, FProperty, FTime);
                xcb_flush(FC);
                notify = waitFor(FReader.timeouts.answerMs, isAnswer);
            }
        }
        if (!notify) {
            return failed();
        }
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE) {
            return reply; // refused
        }
        return readProperty(std::max<qint64>(maxBytes, 0));
    }

private:
    Reply failed()
    {
        Reply reply;
        if (cancelled()) {
            reply.status = Status::Cancelled;
        } else {
            reply.status = Status::TimedOut;
            FGivenUp = true;
        }
        return reply;
    }

    // Waits for the first event that matches; answers to this window's other requests are kept for a
    // later wait, other events dropped. None at the deadline or on cancel.
    Event waitFor(int timeoutMs, const std::function<bool(const xcb_generic_event_t*)>& matches)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd fd{xcb_get_file_descriptor(FC), POLLIN, 0};
        for (bool again = false;; again = false) {
            for (auto it = FLater.begin(); it != FLater.end(); ++it) {
                if (matches(it->get())) {
                    Event e = std::move(*it);
                    FLater.erase(it);
                    return e;
                }
            }
            while (Event e{xcb_poll_for_event(FC), &free}) {
                if (FReader.noteOwnerEvent(e.get())) {
                    // Another program's window took the clipboard: the old owner still answers what it
                    // was asked before, but is not waited for long, as the new copy is to be read while
                    // it lasts. The same window copying anew would answer for its new copy.
                    const bool sameOwner = FOwner != XCB_NONE && FReader.pendingOwners.back().owner == FOwner;
                    if (sameOwner) {
                        FSuperseded = true;
                        return {nullptr, &free};
                    }
                    if (!FSuperseded) {
                        deadline = std::min(deadline, Clock::now() + std::chrono::milliseconds(kSupersededGraceMs));
                    }
                    FSuperseded = true;
                } else if (matches(e.get())) {
                    return e;
                } else if (FTextAsked && !FTextAnswer && !FTextReply && isTextAnswer(e.get())) {
                    FTextAnswer = std::move(e);
                    if (takeIncrementalText()) {
                        if (FGivenUp) {
                            return {nullptr, &free};
                        }
                        // The owner was busy sending the text: it answers what was asked meanwhile soon,
                        // or, when it dropped the request, is asked again.
                        deadline = Clock::now() + std::chrono::milliseconds(kSupersededGraceMs);
                        FAskAgain = true;
                        again = true;
                        break;
                    }
                } else if (isAnswerHere(e.get())) {
                    FLater.push_back(std::move(e));
                }
            }
            if (again) {
                continue;
            }
            if (xcb_connection_has_error(FC) || cancelled()) {
                return {nullptr, &free};
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                return {nullptr, &free};
            }
            poll(&fd, 1, int(std::min<qint64>(left, kSliceMs)));
        }
    }

    bool isAnswerHere(const xcb_generic_event_t* e) const
    {
        return responseType(e) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t*>(e)->requestor == FWindow;
    }

    // The text asked for beside another request, when its answer is a transfer in pieces: taken now,
    // up to FTextBytes and to its end beyond that, as an owner that sends one transfer at a time
    // answers nothing else meanwhile. True when it was taken.
    bool takeIncrementalText()
    {
        const auto answer = reinterpret_cast<const xcb_selection_notify_event_t*>(FTextAnswer.get());
        if (answer->property == XCB_NONE || FTaking) {
            return false;
        }
        const xcb_atom_t waited = std::exchange(FProperty, FReader.textProperty);
        auto head = getProperty(false, firstReadUnits(FTextBytes));
        if (!head || head->type != FReader.incr) {
            // Read whole already, it is kept for the text's turn.
            if (head && head->type != XCB_NONE && head->bytes_after == 0 &&
                xcb_get_property_value_length(head.get()) <= FTextBytes) {
                FTextReply = wholeValue(head.get());
                FTextAnswer.reset();
            }
            FProperty = waited;
            return false;
        }
        FTaking = true;
        FTextReply = readIncremental(FTextBytes, head.get(), true);
        FTaking = false;
        FProperty = waited;
        FTextAnswer.reset();
        return true;
    }

    bool isTextAnswer(const xcb_generic_event_t* e) const
    {
        if (responseType(e) != XCB_SELECTION_NOTIFY) {
            return false;
        }
        const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
        return n->requestor == FWindow && n->selection == FReader.clipboard && n->target == FReader.textAtom;
    }

    XcbReply<xcb_get_property_reply_t> getProperty(bool remove, quint32 longLength)
    {
        return makeReply(xcb_get_property_reply(
            FC, xcb_get_property(FC, remove, FWindow, FProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, longLength), nullptr));
    }

    // Units of 32 bits that take up to maxBytes and one more byte, so that a longer value shows.
    static quint32 unitsFor(qint64 maxBytes) { return quint32(std::min<qint64>(maxBytes / 4 + 1, 0x3FFFFFFF)); }

    QByteArray typeName(xcb_atom_t type) { return FReader.names->names({type}).value(0); }

    static quint32 firstReadUnits(qint64 maxBytes) { return std::min(unitsFor(maxBytes), kFirstReadUnits); }

    // A value read whole without deleting it: deleted now, as the read of the rest would have.
    Reply wholeValue(const xcb_get_property_reply_t* read)
    {
        xcb_delete_property(FC, FWindow, FProperty);
        xcb_flush(FC);
        return Reply{
            Status::Ok, typeName(read->type), read->format,
            QByteArray(static_cast<const char*>(xcb_get_property_value(read)), xcb_get_property_value_length(read))};
    }

    Reply readProperty(qint64 maxBytes)
    {
        Reply reply;
        auto head = getProperty(false, firstReadUnits(maxBytes));
        if (!head || head->type == XCB_NONE) {
            return reply;
        }
        if (head->type == FReader.incr) {
            return readIncremental(maxBytes, head.get());
        }
        const qint64 total = qint64(xcb_get_property_value_length(head.get())) + qint64(head->bytes_after);
        if (total > maxBytes) {
            xcb_delete_property(FC, FWindow, FProperty);
            reply.status = Status::TooLarge;
            return reply;
        }
        if (head->bytes_after == 0) {
            return wholeValue(head.get());
        }
        auto whole = getProperty(true, unitsFor(total));
        if (!whole || whole->type == XCB_NONE) {
            return reply;
        }
        reply.status = Status::Ok;
        reply.type = typeName(whole->type);
        reply.format = whole->format;
        reply.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(whole.get())),
                                 xcb_get_property_value_length(whole.get()));
        return reply;
    }

    // The owner writes piece after piece; each deletion of the property asks for the next, and an
    // empty piece ends the transfer. Past maxBytes the read stops, or with toEnd goes on to the end
    // without keeping anything, so that the owner is free for the next request.
    Reply readIncremental(qint64 maxBytes, const xcb_get_property_reply_t* head, bool toEnd = false)
    {
        Reply reply;
        bool over = false;
        // The announced size is a lower bound of what is coming.
        if (xcb_get_property_value_length(head) >= 1 && head->format == 32) {
            const qint64 announced = *static_cast<const quint32*>(xcb_get_property_value(head));
            if (announced > maxBytes) {
                reply.status = Status::TooLarge;
                if (!toEnd) {
                    return reply;
                }
                over = true;
            } else {
                reply.bytes.reserve(qsizetype(announced));
            }
        }
        xcb_delete_property(FC, FWindow, FProperty);
        xcb_flush(FC);
        bool typed = false;
        for (;;) {
            const Event e = waitFor(FReader.timeouts.pieceMs, [&](const xcb_generic_event_t* ev) {
                if (responseType(ev) != XCB_PROPERTY_NOTIFY) {
                    return false;
                }
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
                return p->window == FWindow && p->atom == FProperty && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!e) {
                return failed();
            }
            auto piece = getProperty(true, over ? kWholePiece : unitsFor(maxBytes - reply.bytes.size()));
            if (!piece || piece->type == XCB_NONE) {
                continue; // an event for a value already taken
            }
            if (piece->bytes_after > 0 && !over) {
                reply.status = Status::TooLarge;
                reply.bytes.clear();
                if (!toEnd) {
                    return reply;
                }
                over = true;
                piece = getProperty(true, kWholePiece);
                if (!piece || piece->type == XCB_NONE) {
                    continue;
                }
            }
            const qint64 n = xcb_get_property_value_length(piece.get());
            if (over) {
                if (n == 0) {
                    return reply;
                }
                continue;
            }
            if (!typed) {
                reply.type = typeName(piece->type);
                reply.format = piece->format;
                typed = true;
            }
            if (n == 0) {
                reply.status = Status::Ok;
                reply.bytes.squeeze();
                return reply;
            }
            if (reply.bytes.size() + n > maxBytes) {
                reply.status = Status::TooLarge;
                reply.bytes.clear();
                return reply;
            }
            reply.bytes.append(static_cast<const char*>(xcb_get_property_value(piece.get())), qsizetype(n));
        }
    }

    SelectionReader::Impl& FReader;
    xcb_connection_t* FC;
    const SelectionReader::Ticket& FTicket;
    xcb_timestamp_t FTime;
    xcb_window_t FOwner;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FProperty = XCB_NONE;
    // The text asked for beside TARGETS, and its answer when it came while something else was waited for:
    // the answer's notice, or the text itself when it came in pieces.
    bool FTextAsked = false;
    Event FTextAnswer{nullptr, &free};
    std::optional<Reply> FTextReply;
    qint64 FTextBytes = 0;
    bool FTaking = false;
    bool FAskAgain = false;
    std::deque<Event> FLater;
    bool FGivenUp = false;
    bool FSuperseded = false;
};

// Without a connection nothing answers.
class NoConversation : public SelectionReader::Conversation
{
public:
    QList<QByteArray> targets(SelectionReader::Status* status, qint64) override
    {
        *status = SelectionReader::Status::Refused;
        return {};
    }
    SelectionReader::Reply convert(const QByteArray&, qint64) override { return {}; }
    bool cancelled() const override { return true; }
};

} // namespace

// Each owner is read while it still owns: one that has a successor already cannot answer for its copy.
void SelectionReader::Impl::readOwners()
{
    while (!pendingOwners.empty()) {
        const OwnerChange change = pendingOwners.front();
        pendingOwners.pop_front();
        OwnerWatch watching;
        {
            const std::lock_guard lock(mutex);
            watching = watch;
        }
        if (!pendingOwners.empty() || change.owner == XCB_NONE || (change.owner & ~ownMask) == ownBase || !watching) {
            continue;
        }
        const Ticket ticket;
        XcbConversation conversation(*this, ticket, change.time, change.owner);
        watching(change, conversation);
    }
}

void SelectionReader::Impl::run()
{
    const pollfd idle[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        while (Event e{xcb_poll_for_event(connection), &free}) {
            noteOwnerEvent(e.get());
        }
        readOwners();
        Posted next;
        {
            const std::lock_guard lock(mutex);
            if (stopping || xcb_connection_has_error(connection)) {
                return;
            }
            if (!queue.empty()) {
                next = std::move(queue.front());
                queue.pop_front();
                current = next.ticket;
            }
        }
        if (next.job) {
            {
                XcbConversation conversation(*this, *next.ticket, next.time);
                next.job(conversation);
            }
            const std::lock_guard lock(mutex);
            current.reset();
            continue;
        }
        pollfd fds[2] = {idle[0], idle[1]};
        poll(fds, 2, -1);
        quint64 count = 0;
        if ((fds[1].revents & POLLIN) && read(wakeFd, &count, sizeof count) < 0) {
            // Nothing to drain.
        }
    }
}

SelectionReader::SelectionReader(const QByteArray& displayName)
    : SelectionReader(displayName, Timeouts{})
{}

SelectionReader::SelectionReader(const QByteArray& displayName, Timeouts timeouts, const QByteArray& selection)
    : FImpl(std::make_unique<Impl>(displayName, timeouts, selection))
{}

SelectionReader::~SelectionReader() = default;

bool SelectionReader::isValid() const
{
    return FImpl->connection != nullptr;
}

std::shared_ptr<SelectionReader::Ticket> SelectionReader::post(Job job, quint32 time)
{
    auto ticket = std::make_shared<Ticket>();
    if (!FImpl->connection) {
        NoConversation none;
        job(none);
        return ticket;
    }
    {
        const std::lock_guard lock(FImpl->mutex);
        FImpl->queue.push_back(Impl::Posted{std::move(job), ticket, time});
    }
    FImpl->wakeUp();
    return ticket;
}

bool SelectionReader::watchOwners(OwnerWatch watch)
{
    if (!FImpl->connection || FImpl->fixesEvent < 0) {
        return false;
    }
    {
        const std::lock_guard lock(FImpl->mutex);
        FImpl->watch = std::move(watch);
    }
    xcb_xfixes_select_selection_input(FImpl->connection, FImpl->root, FImpl->clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(FImpl->connection);
    FImpl->wakeUp();
    return true;
}

bool SelectionReader::watching() const
{
    const std::lock_guard lock(FImpl->mutex);
    return bool(FImpl->watch);
}

void SelectionReader::setOwnClient(quint32 idBase, quint32 idMask)
{
    FImpl->ownMask = idMask;
    FImpl->ownBase = idBase;
}

quint64 SelectionReader::ownerSerial() const
{
    return FImpl->ownerSerial;
}

void SelectionReader::cancelAll()
{
    const std::lock_guard lock(FImpl->mutex);
    for (const Impl::Posted& p : FImpl->queue) {
        p.ticket->cancel();
    }
    if (FImpl->current) {
        FImpl->current->cancel();
    }
}
