// The X11 clipboard reader against real clipboard owners on a private X server (Xvfb): text in
// one piece and in pieces, data over the bound refused whether it comes whole, announced or
// piece by piece, and owners that never answer or stop in the middle given up at the reader's
// own deadline.
#include "app/clipboard_text.h"
#include "app/x11_clipboard.h"
#include "model/level_size.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <optional>

#ifdef VARNISK_HAVE_XCB
#include <xcb/xcb.h>

#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#endif

using editor::x11::SelectionData;
using Status = SelectionData::Status;

namespace {

enum class Owner { NONE, SILENT, WHOLE, PIECES, STALLS };

} // namespace

Q_DECLARE_METATYPE(Owner)

#ifdef VARNISK_HAVE_XCB

namespace {

constexpr qint64 MAX = level_widget::MAX_LEVEL_BYTES;

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// A program that holds the clipboard, on a connection of its own, answering on a thread of its
// own as `kind` says: not at all, with `data` in one property, or in pieces of `piece` bytes
// after announcing `announced` bytes (STALLS sends the first piece only).
class ClipboardOwner {
public:
    ClipboardOwner(const QByteArray &display, Owner kind, QByteArray data, qint64 announced,
                   int piece)
        : _kind(kind), _data(std::move(data)), _announced(announced), _piece(piece) {
        // Right after the connections of the case before close, Xvfb now and then resets a new
        // connection while it is being set up; another try gets through.
        for (int attempt = 0; attempt < 50; ++attempt) {
            _c = xcb_connect(display.constData(), nullptr);
            if (!xcb_connection_has_error(_c))
                break;
            xcb_disconnect(_c);
            _c = nullptr;
            QThread::msleep(20);
        }
        if (!_c)
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(_c)).data;
        _window = xcb_generate_id(_c);
        xcb_create_window(_c, XCB_COPY_FROM_PARENT, _window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        _clipboard = atom(_c, "CLIPBOARD");
        _targets = atom(_c, "TARGETS");
        _utf8 = atom(_c, "UTF8_STRING");
        _incr = atom(_c, "INCR");
        xcb_set_selection_owner(_c, _window, _clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(_c, xcb_get_selection_owner(_c, _clipboard), nullptr);
        _owns = owner && owner->owner == _window;
        std::free(owner);
        // A silent owner holds the clipboard and never reads what is asked of it.
        if (_kind != Owner::SILENT)
            _thread = std::thread([this] { _serve(); });
    }
    ~ClipboardOwner() {
        _stop = true;
        if (_thread.joinable())
            _thread.join();
        if (!_c)
            return;
        _drain();
        xcb_disconnect(_c);
    }
    bool owns() const { return _owns; }

private:
    // Everything the server sent is read before the connection closes: closed with unread data,
    // it is reset, and Xvfb has been seen to reset the next new connection too.
    void _drain() {
        std::free(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr));
        while (xcb_generic_event_t *e = xcb_poll_for_event(_c))
            std::free(e);
    }

    void _put(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, int format,
              const QByteArray &bytes) {
        // Large values go in parts, each within any server's request size; a value of one part
        // (each piece of a transfer) is written in one request, as one new value.
        constexpr qsizetype PART = 64 * 1024;
        const int unit = format / 8;
        qsizetype at = 0;
        do {
            const QByteArray part = bytes.mid(at, PART);
            xcb_change_property(_c, at == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND, w,
                                property, type, uint8_t(format), uint32_t(part.size() / unit),
                                part.constData());
            at += PART;
        } while (at < bytes.size());
    }

    void _notify(const xcb_selection_request_event_t &request, xcb_atom_t property) {
        xcb_selection_notify_event_t event{};
        event.response_type = XCB_SELECTION_NOTIFY;
        event.time = request.time;
        event.requestor = request.requestor;
        event.selection = request.selection;
        event.target = request.target;
        event.property = property;
        xcb_send_event(_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(_c);
    }

    void _answer(const xcb_selection_request_event_t &request) {
        if (request.target == _targets) {
            const xcb_atom_t offered[] = {_targets, _utf8};
            _put(request.requestor, request.property, XCB_ATOM_ATOM, 32,
                 QByteArray(reinterpret_cast<const char *>(offered), sizeof offered));
            _notify(request, request.property);
        } else if (request.target != _utf8) {
            _notify(request, XCB_ATOM_NONE);
        } else if (_kind == Owner::WHOLE) {
            _put(request.requestor, request.property, _utf8, 8, _data);
            _notify(request, request.property);
        } else {
            // Told when the reader deletes each piece.
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(_c, request.requestor, XCB_CW_EVENT_MASK, &events);
            const uint32_t size = uint32_t(_announced);
            _put(request.requestor, request.property, _incr, 32,
                 QByteArray(reinterpret_cast<const char *>(&size), 4));
            _sending = request;
            _sent = 0;
            _done = false;
            _notify(request, request.property);
        }
    }

    void _next_piece() {
        if (_done || (_kind == Owner::STALLS && _sent > 0))
            return;
        const QByteArray piece = _data.mid(_sent, _piece);
        _done = piece.isEmpty();
        _put(_sending.requestor, _sending.property, _utf8, 8, piece);
        xcb_flush(_c);
        _sent += piece.size();
    }

    void _serve() {
        while (!_stop) {
            pollfd fd{xcb_get_file_descriptor(_c), POLLIN, 0};
            ::poll(&fd, 1, 20);
            while (xcb_generic_event_t *e = xcb_poll_for_event(_c)) {
                const int type = e->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST) {
                    _answer(*reinterpret_cast<xcb_selection_request_event_t *>(e));
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    const auto *n = reinterpret_cast<xcb_property_notify_event_t *>(e);
                    if (n->window == _sending.requestor && n->atom == _sending.property &&
                        n->state == XCB_PROPERTY_DELETE)
                        _next_piece();
                }
                std::free(e);
            }
        }
    }

    Owner _kind;
    QByteArray _data;
    qint64 _announced;
    int _piece;
    xcb_connection_t *_c = nullptr;
    xcb_window_t _window;
    xcb_atom_t _clipboard, _targets, _utf8, _incr;
    bool _owns = false;
    xcb_selection_request_event_t _sending{};
    qsizetype _sent = 0;
    bool _done = false; // the empty piece that ends the transfer was sent
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

} // namespace

#endif

class TestX11Clipboard : public QObject {
    Q_OBJECT

    QProcess _server;
    QByteArray _display;

private Q_SLOTS:
    void initTestCase() {
        if (!editor::x11::available())
            QSKIP("built without the xcb development files");
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        // The server picks a free display and writes its number when it is ready.
        _server.start(xvfb,
                      {QStringLiteral("-displayfd"), QStringLiteral("1"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("64x64x24")});
        QVERIFY(_server.waitForStarted(30000));
        while (!_server.canReadLine())
            QVERIFY2(_server.waitForReadyRead(30000), "Xvfb gave no display number");
        _display = ':' + _server.readLine().trimmed();
    }

    void cleanupTestCase() {
        if (_server.state() != QProcess::NotRunning) {
            _server.terminate();
            _server.waitForFinished(30000);
        }
    }

    void owners_data() {
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("announced"); // the size an incremental transfer announces
        QTest::addColumn<int>("status");
        // Data and refusals come well within any deadline; a reader that waits for an owner
        // that never answers gives up at its own.
        QTest::addColumn<int>("timeout_ms");
        const int wait = editor::CLIPBOARD_WAIT_MS, ample = 60000;
        const QByteArray text("S \n*\nsP1=roygbp\n");
        const QByteArray over(MAX + 1, 'r');
        QTest::newRow("nobody") << Owner::NONE << QByteArray() << qint64(0) << int(Status::NO_OWNER)
                                << ample;
        QTest::newRow("whole") << Owner::WHOLE << text << qint64(0) << int(Status::DATA) << ample;
        QTest::newRow("whole, at the bound")
            << Owner::WHOLE << QByteArray(MAX, 'g') << qint64(0) << int(Status::DATA) << ample;
        QTest::newRow("whole, over the bound")
            << Owner::WHOLE << over << qint64(0) << int(Status::TOO_LARGE) << ample;
        QTest::newRow("pieces") << Owner::PIECES << text.repeated(300) << qint64(100)
                                << int(Status::DATA) << ample;
        QTest::newRow("pieces, announced over the bound")
            << Owner::PIECES << text << MAX + 1 << int(Status::TOO_LARGE) << ample;
        QTest::newRow("pieces, over the bound on the way")
            << Owner::PIECES << over << qint64(1) << int(Status::TOO_LARGE) << ample;
        QTest::newRow("never answers")
            << Owner::SILENT << text << qint64(0) << int(Status::NO_ANSWER) << wait;
        QTest::newRow("stops after the first piece")
            << Owner::STALLS << text.repeated(300) << qint64(100) << int(Status::NO_ANSWER) << wait;
    }
    void owners() {
#ifdef VARNISK_HAVE_XCB
        QFETCH(Owner, owner);
        QFETCH(QByteArray, data);
        QFETCH(qint64, announced);
        QFETCH(int, status);
        QFETCH(int, timeout_ms);
        std::optional<ClipboardOwner> holder;
        if (owner != Owner::NONE) {
            holder.emplace(_display, owner, data, announced, 4093);
            QVERIFY(holder->owns());
        }
        QElapsedTimer timer;
        timer.start();
        const SelectionData read = editor::x11::read_clipboard(
            _display, {"application/x-varnisk-cells", "UTF8_STRING"}, MAX, timeout_ms);
        const qint64 waited = timer.elapsed();
        QCOMPARE(int(read.status), status);
        if (read.status == Status::DATA) {
            QCOMPARE(read.target, QByteArray("UTF8_STRING"));
            QCOMPARE(read.bytes, data);
        } else {
            QVERIFY(read.bytes.isEmpty());
        }
        // Qt's own clipboard waits five seconds for each of its requests; the reader's one
        // deadline covers them all.
        if (read.status == Status::NO_ANSWER)
            QVERIFY2(waited < 4 * timeout_ms, qPrintable(QString::number(waited)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestX11Clipboard)
#include "test_x11_clipboard.moc"
