/*
 * Reads the X11 clipboard directly over xcb, on a connection opened for one read and closed after
 * it. Reader holds the connection, a tiny window and the property on it into which the clipboard's
 * owner writes. read_clipboard() asks for TARGETS, picks a format, asks for the data in it and
 * fetches them whole or, for an INCR transfer, piece by piece. Each answer must be used before the
 * next conversion, because they share one property. Waits for the owner end at one deadline set at
 * the start. Without VARNISK_HAVE_XCB, stubs take the place of all this.
 */
#include "app/x11_clipboard.h"

#ifdef VARNISK_HAVE_XCB

#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace editor::x11 {

namespace {

using Status = SelectionData::Status;

// The property on our window that the owner writes into.
constexpr char PROPERTY_NAME[] = "VARNISK_CLIPBOARD";
// TARGETS lists a few dozen atoms; anything beyond this many is not looked at.
constexpr uint32_t MAX_TARGETS = 1024;

// xcb allocates replies and events with malloc(), so they must go to free(), not to delete.
struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

class Reader {
public:
    // An empty display becomes null, which makes xcb_connect() use DISPLAY. It never returns null:
    // after a failure _c is a connection in error state, which the destructor still has to
    // disconnect. The early returns leave ready() false, and then no other method may be called.
    Reader(const QByteArray &display, int timeout_ms) : _deadline(timeout_ms) {
        int screen_number = 0;
        _c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen_number);
        if (xcb_connection_has_error(_c))
            return;
        // Steps to the screen that the display name asked for: number 1 takes one step. A number
        // past the last screen runs rem down to 0.
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(_c));
        for (int i = 0; i < screen_number && it.rem > 0; ++i)
            xcb_screen_next(&it);
        if (it.rem <= 0)
            return;
        _window = xcb_generate_id(_c);
        // Needed for INCR transfers: without this mask no PropertyNotify arrives and
        // wait_for_new_value() runs into the deadline.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(_c, XCB_COPY_FROM_PARENT, _window, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, it.data->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        _clipboard = atom("CLIPBOARD");
        _property = atom(PROPERTY_NAME);
        _incr = atom("INCR");
        _ready = _clipboard && _property && _incr;
    }
    // What the server sent is read before the connection closes: a connection closed with data
    // unread is reset, which Xvfb has been seen to pass on to the next new connection.
    ~Reader() {
        if (_ready) {
            // The reply comes after all that the server sent for earlier requests, so the loop
            // below finds the rest already queued.
            std::free(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr));
            while (xcb_generic_event_t *e = xcb_poll_for_event(_c))
                std::free(e);
        }
        xcb_disconnect(_c);
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    bool ready() const { return _ready; }

    xcb_atom_t atom(const QByteArray &name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            _c, xcb_intern_atom(_c, 0, uint16_t(name.size()), name.constData()), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Asked first because, with no owner, the server itself answers a conversion without a
    // property, which convert() could not tell from a refusal.
    bool owned() {
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(_c, xcb_get_selection_owner(_c, _clipboard), nullptr));
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    // Asks the owner for the selection in `target`; false when the owner does not answer by
    // the deadline. *refused tells that it answered without the data.
    bool convert(xcb_atom_t target, bool *refused) {
        // Removes what an earlier conversion left, so that old data cannot pass for the new
        // answer.
        xcb_delete_property(_c, _window, _property);
        xcb_convert_selection(_c, _window, _clipboard, target, _property, XCB_CURRENT_TIME);
        xcb_flush(_c);
        Reply<xcb_generic_event_t> event = wait_for([&](const xcb_generic_event_t *e) {
            // The top bit marks events sent by a client, as the owner's answer is: 159 & 0x7f is
            // 31, XCB_SELECTION_NOTIFY.
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *n = reinterpret_cast<const xcb_selection_notify_event_t *>(e);
            return n->requestor == _window && n->selection == _clipboard;
        });
        if (!event)
            return false;
        const auto *n = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
        *refused = n->property == XCB_ATOM_NONE;
        return true;
    }

    // The property's type and size in bytes, without fetching its data.
    bool property_size(xcb_atom_t *type, qint64 *size) {
        // A length of 0 returns no data, so bytes_after is the whole size. A missing property
        // gives type XCB_ATOM_NONE and size 0.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            _c, xcb_get_property(_c, 0, _window, _property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        if (!reply)
            return false;
        *type = reply->type;
        *size = reply->bytes_after;
        return true;
    }

    // Fetches the property, at most `units` 32-bit units of it, and deletes it.
    Reply<xcb_get_property_reply_t> take_property(uint32_t units) {
        // The server deletes the property only when the request reaches its end, so `units` must
        // cover the whole value where the deletion is meant to ask the owner for more.
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            _c, xcb_get_property(_c, 1, _window, _property, XCB_GET_PROPERTY_TYPE_ANY, 0, units),
            nullptr));
    }

    // The next new value of the property, written by the owner; false at the deadline.
    bool wait_for_new_value() {
        return bool(wait_for([&](const xcb_generic_event_t *e) {
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto *n = reinterpret_cast<const xcb_property_notify_event_t *>(e);
            return n->window == _window && n->atom == _property &&
                   n->state == XCB_PROPERTY_NEW_VALUE;
        }));
    }

    void delete_property() {
        xcb_delete_property(_c, _window, _property);
        flush();
    }
    void flush() { xcb_flush(_c); }
    xcb_atom_t incr() const { return _incr; }

private:
    template <typename Match> Reply<xcb_generic_event_t> wait_for(Match match) {
        for (;;) {
            // Events that do not match are dropped for good. The queue is emptied before the
            // deadline is checked, so an answer that is already there still counts.
            while (xcb_generic_event_t *e = xcb_poll_for_event(_c)) {
                Reply<xcb_generic_event_t> event(e);
                if (match(e))
                    return event;
            }
            if (xcb_connection_has_error(_c) || _deadline.hasExpired())
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(_c), POLLIN, 0};
            // At least 1 ms is passed on below, since a negative time would make poll() block
            // without end.
            const qint64 left = _deadline.remainingTime();
            ::poll(&fd, 1, int(std::max<qint64>(1, left)));
        }
    }

    QDeadlineTimer _deadline;
    xcb_connection_t *_c = nullptr;
    xcb_window_t _window = XCB_WINDOW_NONE;
    xcb_atom_t _clipboard = XCB_ATOM_NONE, _property = XCB_ATOM_NONE, _incr = XCB_ATOM_NONE;
    bool _ready = false;
};

QByteArray bytes_of(const xcb_get_property_reply_t *reply) {
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
}

} // namespace

bool available() { return true; }

SelectionData read_clipboard(const QByteArray &display, const QList<QByteArray> &targets,
                             qint64 max_bytes, int timeout_ms) {
    Reader reader(display, timeout_ms);
    if (!reader.ready())
        return {Status::FAILED, {}, {}};
    if (!reader.owned())
        return {Status::NO_OWNER, {}, {}};

    // The formats the owner offers.
    bool refused = false;
    if (!reader.convert(reader.atom("TARGETS"), &refused))
        return {Status::NO_ANSWER, {}, {}};
    if (refused)
        return {Status::NO_FORMAT, {}, {}};
    Reply<xcb_get_property_reply_t> offered = reader.take_property(MAX_TARGETS);
    if (!offered || offered->format != 32)
        return {Status::NO_FORMAT, {}, {}};
    // Points into `offered`, which must live until the search is done. The check for format 32
    // lets the bytes be read as atoms: 80 bytes are 20 atoms.
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(offered.get()));
    const int count = xcb_get_property_value_length(offered.get()) / int(sizeof(xcb_atom_t));
    QByteArray chosen;
    xcb_atom_t target = XCB_ATOM_NONE;
    // The caller's order decides, not the owner's: the first wanted format on offer wins.
    for (const QByteArray &name : targets) {
        const xcb_atom_t a = reader.atom(name);
        if (a != XCB_ATOM_NONE && std::find(atoms, atoms + count, a) != atoms + count) {
            chosen = name;
            target = a;
            break;
        }
    }
    if (target == XCB_ATOM_NONE)
        return {Status::NO_FORMAT, {}, {}};

    // The data: their size first, then the data only when they fit.
    if (!reader.convert(target, &refused))
        return {Status::NO_ANSWER, chosen, {}};
    xcb_atom_t type = XCB_ATOM_NONE;
    qint64 size = 0;
    if (refused || !reader.property_size(&type, &size))
        return {Status::NO_FORMAT, chosen, {}};
    if (type != reader.incr()) {
        if (size > max_bytes) {
            reader.delete_property();
            return {Status::TOO_LARGE, chosen, {}};
        }
        // Rounds up to whole 32-bit units: 10 bytes need 3. Rounding down would cut off the tail
        // and leave the property in place.
        Reply<xcb_get_property_reply_t> data = reader.take_property(uint32_t((size + 3) / 4));
        if (!data)
            return {Status::NO_FORMAT, chosen, {}};
        return {Status::DATA, chosen, bytes_of(data.get())};
    }
    // An incremental transfer: the property holds a lower bound of the size; deleting it asks
    // for the first piece, deleting each piece for the next, until an empty one.
    Reply<xcb_get_property_reply_t> announced = reader.take_property(1);
    if (announced && xcb_get_property_value_length(announced.get()) >= 4) {
        uint32_t lower_bound = 0;
        std::memcpy(&lower_bound, xcb_get_property_value(announced.get()), 4);
        if (qint64(lower_bound) > max_bytes)
            return {Status::TOO_LARGE, chosen, {}};
    }
    reader.flush();
    QByteArray bytes;
    for (;;) {
        // The notify for the announcement itself came before the SelectionNotify and was dropped
        // in convert(), so the first one found here belongs to the first piece. The deadline is
        // not renewed between pieces.
        if (!reader.wait_for_new_value())
            return {Status::NO_ANSWER, chosen, {}};
        if (!reader.property_size(&type, &size))
            return {Status::NO_FORMAT, chosen, {}};
        if (bytes.size() + size > max_bytes) {
            reader.delete_property();
            return {Status::TOO_LARGE, chosen, {}};
        }
        Reply<xcb_get_property_reply_t> piece = reader.take_property(uint32_t((size + 3) / 4));
        reader.flush();
        if (!piece)
            return {Status::NO_FORMAT, chosen, {}};
        // The empty piece was taken with 0 units, which still deletes the property and so tells
        // the owner that the end was seen.
        if (xcb_get_property_value_length(piece.get()) == 0)
            return {Status::DATA, chosen, bytes};
        bytes += bytes_of(piece.get());
    }
}

} // namespace editor::x11

#else

namespace editor::x11 {

bool available() { return false; }

// Gives a default-made result; available() is what tells a caller that nothing can be read.
SelectionData read_clipboard(const QByteArray &, const QList<QByteArray> &, qint64, int) {
    return {};
}

} // namespace editor::x11

#endif
