// The cloud client against a fake HTTP server in this process: request URLs and bodies, reply
// decoding and splitting, every kind of failure, hostile replies, the user id, redirects,
// time-outs, the wait note and its Cancel, the service's reasons and the guard against
// overlapping requests.
#include "cloud/cloud_history.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "prefs/prefs.h"
#include "tests/fake_http_server.h"
#include "tests/test_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSslSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using test_support::FakeHttpServer;

namespace {

// The client of the running test; each test makes its own.
cloud_service::CloudClient *current_client = nullptr;
// Dereferences the pointer without a check, so it may be called only after init() has set
// current_client and before cleanup() clears it.
cloud_service::CloudClient &client() { return *current_client; }
// The test's own settings file, and the clients' keeper of the user id in it.
prefs::Settings *current_settings = nullptr;
// Built on the running test's settings object, and the client is handed a raw pointer to it. It
// therefore has to outlive the client and go before the settings do, which is the order cleanup()
// keeps.
std::unique_ptr<cloud_service::SettingsFileStore> credentials;

// Used as a test-data column, so that one failure test can run over the five client calls. A new
// operation needs a case in run() and a row in add_op_rows().
enum class Op { GET_USER, SAVE_LEVEL, GET_LEVEL, GET_LEVEL_LIST, DELETE_LEVEL };

// Runs one operation and gives whether it succeeded.
bool run(Op op, const QString &argument = QStringLiteral("x")) {
    // The argument is the code for GET_USER and the level name for the save, get and delete cases;
    // GET_LEVEL_LIST ignores it. The calls return different optional types, and has_value() brings
    // them down to one bool.
    switch (op) {
    case Op::GET_USER: return client().get_user(argument).has_value();
    case Op::SAVE_LEVEL: return client().save_level(argument, QStringLiteral("data")).has_value();
    case Op::GET_LEVEL: return client().get_level(argument).has_value();
    case Op::GET_LEVEL_LIST: return client().get_level_list().has_value();
    case Op::DELETE_LEVEL: return client().delete_level(argument).has_value();
    }
    // Reached only if op holds a value outside the enumerators, since each case above returns. It
    // counts as a failed operation.
    return false;
}

void add_op_rows() {
    QTest::addColumn<Op>("op");
    QTest::newRow("get_user") << Op::GET_USER;
    QTest::newRow("save_level") << Op::SAVE_LEVEL;
    QTest::newRow("get_level") << Op::GET_LEVEL;
    QTest::newRow("get_level_list") << Op::GET_LEVEL_LIST;
    QTest::newRow("delete_level") << Op::DELETE_LEVEL;
}

// Makes the user id the stored one, as at start.
void link_as(const QString &user_id) {
    // The setting must be written first: the client picks up the id when set_credentials() is
    // called, not when the setting changes. init_takes_stored_user_id() checks exactly that.
    current_settings->set_user_id(user_id);
    client().set_credentials(credentials.get());
}

#ifdef Q_OS_LINUX
// A listening socket on 127.0.0.1 whose accept queue is full and never emptied: the kernel
// drops further connection requests, so a client stays in its connect phase.
class FullBacklog {
public:
    // Any failure during set-up returns early and leaves _port at 0, which the test checks through
    // port() before it connects.
    FullBacklog() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves sin_port at 0, so bind() lets the kernel pick a free port.
        // getsockname() then writes the chosen port back into the same struct, for the fillers and
        // for _port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters and the first failure ends the chain: bind, listen with a backlog of
        // 0, then read the port back. Nothing ever calls accept(), so whatever enters the queue
        // stays there.
        if (_listener < 0 ||
            ::bind(_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(_listener, 0) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        // Linux still queues one connection at a backlog of 0, so the first filler takes that
        // place and the second adds pressure. They are non-blocking because a connect() to a full
        // queue would otherwise hang here; its result is ignored for the same reason.
        for (int &filler : _fillers) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&address), length);
        }
        // The non-blocking connects may still be under way. The pause lets them settle in the
        // queue before the port is given out.
        QTest::qWait(100);
        _port = ntohs(address.sin_port);
    }
    // Also runs after a failed set-up, when some descriptors may still be -1; only those that were
    // opened are closed.
    ~FullBacklog() {
        for (const int filler : _fillers)
            if (filler >= 0)
                ::close(filler);
        if (_listener >= 0)
            ::close(_listener);
    }
    // The object owns raw descriptors, so a copy would close the same numbers a second time,
    // perhaps after they had been reused for something else.
    FullBacklog(const FullBacklog &) = delete;
    FullBacklog &operator=(const FullBacklog &) = delete;
    // 0 if the socket could not be set up.
    quint16 port() const { return _port; }

private:
    // -1 means not opened, for the listener as for the fillers, and tells the destructor what to
    // skip.
    int _listener = -1;
    int _fillers[2] = {-1, -1};
    quint16 _port = 0;
};
#endif

} // namespace

// Lets QTest carry an Op in a data column and QFETCH read it back. The macro specialises a Qt
// template, so it stands at global scope, outside the unnamed namespace and before the class that
// uses it.
Q_DECLARE_METATYPE(Op)

class TestCloudService : public QObject {
    Q_OBJECT

private:
    // Held in an optional so that init() can build a fresh settings object for each data row and
    // cleanup() can drop it at a chosen moment.
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<FakeHttpServer> _server;
    std::unique_ptr<cloud_service::CloudClient> _client;

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row, so no id, limit or
    // recorded request carries over. The order follows the dependencies: settings, the store on
    // them, the client, then the link between store and client.
    void init() {
        _settings.emplace();
        current_settings = &*_settings;
        credentials = std::make_unique<cloud_service::SettingsFileStore>(*_settings);
        _client = std::make_unique<cloud_service::CloudClient>();
        current_client = _client.get();
        // Needs current_settings, credentials and current_client to be set already. The client
        // starts with an empty id; a test that needs another one calls link_as() again.
        link_as(QString());
        _server = std::make_unique<FakeHttpServer>();
        // A failed check in init() makes QTest skip the test function, so no test runs against a
        // server that has no port.
        QVERIFY(_server->listening());
        client().set_base_url(_server->base_url());
    }
    // Tears down in dependency order, and runs after a failed test too. The client goes before the
    // credentials it points to, and the credentials before the settings they refer to.
    void cleanup() {
        current_client = nullptr;
        _client.reset();
        _server.reset();
        credentials.reset();
        current_settings = nullptr;
        _settings.reset();
    }

    void request_urls_data() {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("user_id");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");

        // Both values hold characters that matter in a URL. The space must become %20, while the
        // slash stays as it is, so "Cave 3/hard" is sent as Cave%203/hard.
        const QString id = QStringLiteral("u 1");
        const QString cave = QStringLiteral("Cave 3/hard");
        QTest::newRow("get_user, code with a space")
            << Op::GET_USER << id << QStringLiteral("AB 12") << QByteArray("GET")
            << QByteArray("/get-user?game=varnisk&code=AB%2012");
        QTest::newRow("save_level Cave 3/hard")
            << Op::SAVE_LEVEL << id << cave << QByteArray("POST")
            << QByteArray("/save-level?game=varnisk&user_id=u%201&level_name=Cave%203/hard");
        QTest::newRow("get_level Cave 3/hard")
            << Op::GET_LEVEL << id << cave << QByteArray("GET")
            << QByteArray("/get-level?game=varnisk&user_id=u%201&level_name=Cave%203/hard");
        QTest::newRow("get_level_list")
            << Op::GET_LEVEL_LIST << id << QString() << QByteArray("GET")
            << QByteArray("/get-level-list?game=varnisk&user_id=u%201");
        QTest::newRow("delete_level Cave 3/hard")
            << Op::DELETE_LEVEL << id << cave << QByteArray("GET")
            << QByteArray("/delete-level?game=varnisk&user_id=u%201&level_name=Cave%203/hard");
        // Characters beyond ASCII are escaped byte by byte from their UTF-8 form: U+00F6 is the
        // bytes C3 B6 and so becomes %C3%B6.
        QTest::newRow("Höhle 2/b")
            << Op::GET_LEVEL << QStringLiteral("u1") << QStringLiteral("H\u00f6hle 2/b")
            << QByteArray("GET")
            << QByteArray("/get-level?game=varnisk&user_id=u1&level_name=H%C3%B6hle%202/b");
        // A raw & would end the level_name value and a raw # would start the fragment, which is
        // not sent to the server. They must arrive as %26 and %23.
        QTest::newRow("R&D #1")
            << Op::GET_LEVEL << QStringLiteral("u1") << QStringLiteral("R&D #1")
            << QByteArray("GET")
            << QByteArray("/get-level?game=varnisk&user_id=u1&level_name=R%26D%20%231");
        // The plus sign has to be escaped as %2B, because many servers read a bare + in a query as
        // a space. Likewise = and ? become %3D and %3F.
        QTest::newRow("a+b=c?")
            << Op::DELETE_LEVEL << QStringLiteral("u1") << QStringLiteral("a+b=c?")
            << QByteArray("GET")
            << QByteArray("/delete-level?game=varnisk&user_id=u1&level_name=a%2Bb%3Dc%3F");
        // The marks _ . - ~ pass through unescaped. The tab shows that a value below 0x10 keeps
        // its leading zero, %09, and the percent sign itself becomes %25, so that it is not taken
        // for the start of an escape.
        QTest::newRow("kept marks, tab, percent")
            << Op::GET_LEVEL << QStringLiteral("u1") << QStringLiteral("a_b.c-d~e\t50%")
            << QByteArray("GET")
            << QByteArray("/get-level?game=varnisk&user_id=u1&level_name=a_b.c-d~e%0950%25");
        QTest::newRow("user id with delimiters")
            << Op::GET_LEVEL_LIST << QStringLiteral("id+/=&#?") << QString() << QByteArray("GET")
            << QByteArray("/get-level-list?game=varnisk&user_id=id%2B/%3D%26%23%3F");
        // An empty id still sends its key, as user_id= followed by the next parameter; the
        // parameter is not left out.
        QTest::newRow("empty user id before &")
            << Op::GET_LEVEL << QString() << QStringLiteral("n") << QByteArray("GET")
            << QByteArray("/get-level?game=varnisk&user_id=&level_name=n");
        QTest::newRow("empty user id at the end")
            << Op::GET_LEVEL_LIST << QString() << QString() << QByteArray("GET")
            << QByteArray("/get-level-list?game=varnisk&user_id=");
        // This character is two UTF-16 units in a QString but one sequence of four UTF-8 bytes.
        // The pair must be encoded together to give F0 9F 90 9C; escaping each half alone would
        // give something else.
        QTest::newRow("non-BMP character")
            << Op::GET_LEVEL << QStringLiteral("u1") << QString::fromUcs4(U"\U0001F41C")
            << QByteArray("GET")
            << QByteArray("/get-level?game=varnisk&user_id=u1&level_name=%F0%9F%90%9C");
    }
    void request_urls() {
        QFETCH(Op, op);
        QFETCH(QString, user_id);
        QFETCH(QString, argument);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);

        link_as(user_id);
        // The one reply has to suit all five operations: "ok" is an acceptable user id for
        // get_user, a level text, and a list of one name.
        _server->answer(200, "ok");
        QVERIFY(run(op, argument));
        // The count is checked before the entry is read: QCOMPARE returns from the test on
        // failure, so requests()[0] is never read from an empty list.
        QCOMPARE(_server->requests().size(), 1);
        QCOMPARE(_server->requests()[0].method, method);
        QCOMPARE(_server->requests()[0].target, target);
    }

    void post_sends_level_text_as_body() {
        const QString text = QStringLiteral("R...E\n\u00e9&x=1 +%\r\nlimit=3\n");
        const QByteArray bytes = text.toUtf8();
        _server->answer(200, "Stored!");
        QCOMPARE(client().save_level(QStringLiteral("n"), text), QStringLiteral("Stored!"));
        QCOMPARE(_server->requests().size(), 1);
        const test_support::RecordedRequest &request = _server->requests()[0];
        QCOMPARE(request.method, QByteArray("POST"));
        // The header names a form type, yet the body is the bare level text: the comparison below
        // fails if &, =, + or % were escaped.
        QCOMPARE(request.headers.value("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.headers.value("content-length"), QByteArray::number(bytes.size()));
        QCOMPARE(request.body, bytes);
    }

    void reply_text_is_passed_unchanged() {
        // White space at both ends, mixed line breaks and U+2028 must survive. Trimming belongs to
        // get_user() and splitting to get_level_list(); get_level() does neither.
        const QString text = QStringLiteral("  R..\r\n\u00e9\u2028x\n\n  ");
        _server->answer(200, text.toUtf8());
        QCOMPARE(client().get_level(QStringLiteral("n")), text);
    }

    void level_list_split_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("line feeds") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        // Splits into "one", an empty line, a line of three spaces and "two". The middle two hold
        // nothing but white space and are dropped, and each CRLF counts as a single break.
        QTest::newRow("CRLF with empty and space lines")
            << QByteArray("one\r\n\r\n   \r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("lone carriage returns")
            << QByteArray("a\rb\r\rc") << QStringList{"a", "b", "c"};
        // White space decides only whether a line is dropped. A line that is kept gives its name
        // in full, with the leading tab or the spaces around it, since the name must match the
        // stored one.
        QTest::newRow("names untrimmed")
            << QByteArray("  spaced  \n\tx\n") << QStringList{"  spaced  ", "\tx"};
        // The literal is cut after each escape on purpose: a hex escape takes in every hex digit
        // that follows, so "\x0bb" would be read as one longer escape instead of a vertical tab
        // and the letter b.
        QTest::newRow("vertical tab, form feed") << QByteArray("a\x0b"
                                                               "b\x0c"
                                                               "c")
                                                 << QStringList{"a", "b", "c"};
        QTest::newRow("separators 1C 1D 1E") << QByteArray("a\x1c"
                                                           "b\x1d"
                                                           "c\x1e"
                                                           "d")
                                             << QStringList{"a", "b", "c", "d"};
        // In UTF-8 these separators take two or three bytes each, so the splitting has to work on
        // the decoded text rather than on single bytes.
        QTest::newRow("U+0085, U+2028, U+2029")
            << QString::fromUtf8("a\u0085b\u2028c\u2029d").toUtf8()
            << QStringList{"a", "b", "c", "d"};
        // The no-break space U+00A0 and the ideographic space U+3000 count as white space too. Of
        // the four lines, only the one with x is left.
        QTest::newRow("whitespace-only lines dropped")
            << QString::fromUtf8("\t \n\u00a0\u3000\nx\n \x0b").toUtf8() << QStringList{"x"};
        // 1F comes right after the separators 1C to 1E but does not break a line, so the reply
        // stays one name with the control character inside it.
        QTest::newRow("unit separator is no break") << QByteArray("a\x1f"
                                                                  "b")
                                                    << QStringList{"a\x1f"
                                                                   "b"};
        QTest::newRow("no final break") << QByteArray("last") << QStringList{"last"};
        QTest::newRow("order kept") << QByteArray("z\ny\nx") << QStringList{"z", "y", "x"};
        // An empty reply is a successful request with no levels: the optional holds an empty list,
        // which differs from the empty optional of a failure.
        QTest::newRow("empty reply") << QByteArray() << QStringList();
    }
    void level_list_split() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, names);
        _server->answer(200, reply);
        const std::optional<QStringList> list = client().get_level_list();
        QVERIFY(list.has_value());
        QCOMPARE(*list, names);
    }

    void status_decides_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");

        // The body never turns the result around: an empty 200 or 204 succeeds, and a 404 or 500
        // with text in it fails.
        QTest::newRow("200 with body") << 200 << QByteArray("level") << true;
        QTest::newRow("200 empty") << 200 << QByteArray() << true;
        QTest::newRow("201") << 201 << QByteArray("made") << true;
        QTest::newRow("204") << 204 << QByteArray() << true;
        QTest::newRow("404 with body") << 404 << QByteArray("Not found") << false;
        QTest::newRow("500 with body") << 500 << QByteArray("Server error") << false;
        QTest::newRow("400 empty") << 400 << QByteArray() << false;
        QTest::newRow("304") << 304 << QByteArray() << false;
    }
    void status_decides() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        _server->answer(status, body);
        // An empty body with a good status gives an optional that holds an empty string, so
        // has_value() is what tells success, not the text.
        const std::optional<QString> reply = client().get_level(QStringLiteral("n"));
        QCOMPARE(reply.has_value(), success);
        if (success)
            QCOMPARE(*reply, QString::fromUtf8(body));
        const std::optional<QStringList> list = client().get_level_list();
        QCOMPARE(list.has_value(), success);
        // What became of the request: a service that said no is told from one that failed.
        using Outcome = cloud_service::CloudClient::Outcome;
        // Only 400 to 499 count as REFUSED. For example 404 is REFUSED, while 500 is FAILED, and
        // so is 304, which is neither a success nor a client error.
        const Outcome expected = success                         ? Outcome::OK
                                 : status >= 400 && status < 500 ? Outcome::REFUSED
                                                                 : Outcome::FAILED;
        QCOMPARE(client().outcome(), expected);
        QCOMPARE(client().status(), status);
    }

    void history_replies_are_read_strictly_data() {
        QTest::addColumn<QByteArray>("versions");
        QTest::addColumn<int>("count"); // -1: refused as malformed
        // Each line is two numbers with a tab between them. CRLF and a plain line feed may be
        // mixed in one reply.
        QTest::newRow("two versions") << QByteArray("7\t1700000000000\r\n6\t16\n") << 2;
        QTest::newRow("none") << QByteArray() << 0;
        QTest::newRow("space for tab") << QByteArray("7 1700000000000\n") << -1;
        QTest::newRow("three fields") << QByteArray("7\t1\t2\n") << -1;
        QTest::newRow("not a number") << QByteArray("x\t1\n") << -1;
        QTest::newRow("negative") << QByteArray("-7\t1\n") << -1;
        // This number has 19 digits and would still fit a signed 64-bit integer, so the refusal
        // comes from its length and not from an overflow.
        QTest::newRow("too long a number") << QByteArray("1234567890123456789\t1\n") << -1;
    }
    void history_replies_are_read_strictly() {
        QFETCH(QByteArray, versions);
        QFETCH(int, count);
        _server->answer(200, versions);
        // One malformed line refuses the whole reply, giving an empty optional rather than the
        // lines that could be read. An empty reply is valid and gives a count of 0.
        const auto parsed = cloud_service::get_level_versions(client(), QStringLiteral("n"));
        QCOMPARE(parsed.has_value(), count >= 0);
        if (parsed)
            QCOMPARE(parsed->size(), count);
        // 19 is the length of "/get-level-versions", so the comparison leaves out the query that
        // follows.
        QCOMPARE(_server->requests().last().target.left(19), QByteArray("/get-level-versions"));
        // The trash has a name besides, which must hold more than white space.
        QVERIFY(cloud_service::_parse_trash(QStringLiteral("5\t1700000000000\t pack/A \n")));
        // The name comes back with its outer spaces: the check for white space must not trim what
        // is stored.
        QCOMPARE(cloud_service::_parse_trash(QStringLiteral("5\t1700000000000\t pack/A \n"))
                     ->first()
                     .name,
                 QStringLiteral(" pack/A "));
        QVERIFY(!cloud_service::_parse_trash(QStringLiteral("5\t1700000000000\t  \n")));
    }

    void body_must_be_utf8_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");

        // F6 is a letter in Latin-1 but cannot stand in UTF-8 like this. The whole reply is
        // refused, with no fallback to another encoding.
        QTest::newRow("Latin-1 byte") << QByteArray("H\xf6hle") << false;
        QTest::newRow("lone continuation byte") << QByteArray("a\x80") << false;
        QTest::newRow("cut off at the end") << QByteArray("ab\xc3") << false;
        // C0 80 spells U+0000 in two bytes where one is enough, and UTF-8 forbids such longer
        // forms. The next two rows decode to U+D800, a surrogate, and to U+110000, one past the
        // last code point.
        QTest::newRow("overlong") << QByteArray("\xc0\x80") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x90\x9c") << true;
        QTest::newRow("byte order mark kept") << QByteArray("\xef\xbb\xbfx") << true;
        // The length is given because the constructor would otherwise stop at the NUL and keep
        // only the "a".
        QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << true;
    }
    void body_must_be_utf8() {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        _server->answer(200, body);
        const std::optional<QString> reply = client().get_level(QStringLiteral("n"));
        QCOMPARE(reply.has_value(), valid);
        // Turning the text back into bytes must give the body again. This would catch a decoder
        // that drops the byte order mark, cuts at the NUL or puts in replacement characters.
        if (valid)
            QCOMPARE(reply->toUtf8(), body);
    }

    void refused_connection_fails_data() { add_op_rows(); }
    void refused_connection_fails() {
        QFETCH(Op, op);
        // An id is stored first so that the checks below mean something: a failed request,
        // get_user included, must leave it both in the client and in the settings.
        link_as(QStringLiteral("old-id"));
        _server->close();
        QVERIFY(!run(op));
        QCOMPARE(client().outcome(), cloud_service::CloudClient::Outcome::UNREACHABLE);
        // With no HTTP reply there is no status to report, so it is 0.
        QCOMPARE(client().status(), 0);
        QCOMPARE(client().user_id(), QStringLiteral("old-id"));
        QCOMPARE(_settings->get_user_id(), QStringLiteral("old-id"));
    }

    void closed_without_answer_fails_data() { add_op_rows(); }
    void closed_without_answer_fails() {
        QFETCH(Op, op);
        _server->close_at_once();
        QVERIFY(!run(op));
        // Qt's HTTP stack itself tries once more on a connection closed before any reply byte.
        QVERIFY(_server->connections() >= 1 && _server->connections() <= 2);
        QVERIFY(_server->first_bytes().startsWith(op == Op::SAVE_LEVEL ? "POST " : "GET "));
    }

    void network_wait_times_out_data() {
        QTest::addColumn<bool>("connects");
        QTest::newRow("accepted, never answered") << true;
#ifdef Q_OS_LINUX
        // Offered only on Linux, because FullBacklog relies on how that kernel treats a full
        // accept queue.
        QTest::newRow("connection never completes") << false;
#endif
    }
    void network_wait_times_out() {
        QFETCH(bool, connects);
#ifdef Q_OS_LINUX
        // Declared outside the if so that its sockets stay open for the whole request; closing the
        // listener early would turn the hanging connection into a refused one.
        std::optional<FullBacklog> backlog;
        if (!connects) {
            backlog.emplace();
            QVERIFY(backlog->port() != 0);
            client().set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(backlog->port()));
        }
#endif
        cloud_service::Limits limits;
        limits.inactivity_ms = 500;
        client().set_limits(limits);
        _server->stay_silent();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!client().get_level(QStringLiteral("n")).has_value());
        const qint64 elapsed = clock.elapsed();
        // Shows which phase ran out of time: 1 means the request arrived and the reply was
        // missing, 0 means the fake server was never contacted.
        QCOMPARE(_server->requests().size(), connects ? 1 : 0);
        // The lower bound shows that the client did wait for the 500 ms limit, less 50 ms for
        // timer inaccuracy. The upper bound is wide so that a busy machine does not fail the test.
        QVERIFY2(elapsed >= 450 && elapsed <= 5000, QByteArray::number(elapsed));
    }

    void hostile_replies_data() {
        QTest::addColumn<QString>("kind"); // answer, endless or trickle
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("interval_ms");
        QTest::addColumn<int>("overall_ms"); // 0: the default
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("min_ms");
        QTest::addColumn<int>("max_ms");

        const qsizetype cap = cloud_service::MAX_REPLY_BYTES;
        // The cap itself is still allowed; the row after this one, a single byte larger, must
        // fail.
        QTest::newRow("body of exactly 1 MiB")
            << "answer" << 200 << QByteArray(cap, 'R') << 0 << 0 << true << 0 << 10000;
        QTest::newRow("body one byte over 1 MiB")
            << "answer" << 200 << QByteArray(cap + 1, 'R') << 0 << 0 << false << 0 << 10000;
        QTest::newRow("error status, body over 1 MiB")
            << "answer" << 500 << QByteArray(cap + 1, 'E') << 0 << 0 << false << 0 << 10000;
        // Blocks of 16 KiB need 64 rounds to reach 1 MiB, so the size cap has to end this well
        // before the 10 second bound.
        QTest::newRow("endless body")
            << "endless" << 200 << QByteArray(16 * 1024, 'R') << 1 << 0 << false << 0 << 10000;
        // The body's 100 ms pauses stay far below the inactivity limit of 1000 ms, so that limit
        // never fires. Only the overall deadline of 3000 ms can stop this reply, hence the window
        // from 2900 ms.
        QTest::newRow("body trickling past the overall deadline")
            << "trickle" << 200 << QByteArray(100, 'R') << 100 << 3000 << false << 2900 << 8000;
        // Five bytes have four pauses of 100 ms between them, which gives the minimum of 400 ms,
        // and the reply is complete before the 3000 ms deadline.
        QTest::newRow("body trickling within the overall deadline")
            << "trickle" << 200 << QByteArray("abcde") << 100 << 3000 << true << 400 << 2900;
    }

    // Replies too large or too slow as a whole fail, and the client stops reading at once.
    void hostile_replies() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, interval_ms);
        QFETCH(int, overall_ms);
        QFETCH(bool, success);
        QFETCH(int, min_ms);
        QFETCH(int, max_ms);
        cloud_service::Limits limits;
        limits.inactivity_ms = 1000; // longer than any pause between two pieces of the body
        if (overall_ms > 0)
            limits.overall_ms = overall_ms;
        client().set_limits(limits);
        if (kind == QLatin1String("endless"))
            _server->answer_endless(status, body, interval_ms);
        else if (kind == QLatin1String("trickle"))
            _server->answer_trickling(status, body, interval_ms);
        else
            _server->answer(status, body);

        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> reply = client().get_level(QStringLiteral("n"));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(reply.has_value(), success);
        if (success)
            QCOMPARE(reply->toUtf8(), body);
        QVERIFY2(elapsed >= min_ms && elapsed <= max_ms, QByteArray::number(elapsed));
        // No reason is left in any of these cases, including the error status whose body is over
        // the cap.
        QVERIFY(client().error_reason().isEmpty());
        // The client has hung up: an endless answer stops there.
        QTRY_COMPARE(_server->closed_connections(), 1);
        // The server may send up to the moment the connection closes, so the count is taken only
        // after that. If it is the same 50 ms later, the stream has stopped.
        const qint64 streamed = _server->streamed_bytes();
        QTest::qWait(50);
        QCOMPARE(_server->streamed_bytes(), streamed);
    }

    void error_reason_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");

        // The extra headers are passed as raw lines, so each one brings its own CRLF.
        const QByteArray plain = "Content-Type: text/plain; charset=utf-8\r\n";
        // The text is trimmed before it is judged, so the CRLF at the end does not make this a
        // reply of two lines.
        QTest::newRow("one line, trimmed")
            << 403 << plain << QByteArray("  Too many levels\r\n") << "Too many levels";
        QTest::newRow("plain text without charset")
            << 400 << QByteArray("Content-Type: text/plain\r\n") << QByteArray("Name refused")
            << "Name refused";
        QTest::newRow("markup kept as it is")
            << 409 << plain << QByteArray("Stored &lt;Cave&gt; as <b>x</b>")
            << "Stored &lt;Cave&gt; as <b>x</b>";
        // The limit of 200 counts whole characters: this text is 400 UTF-16 units and 800 bytes,
        // and is still accepted.
        const QString ants = QString::fromUcs4(U"\U0001F41C").repeated(200);
        QTest::newRow("200 characters outside the basic plane")
            << 400 << plain << ants.toUtf8() << ants;
        // A reason that is too long is dropped altogether, not shortened to 200.
        QTest::newRow("201 characters") << 400 << plain << QByteArray(201, 'x') << QString();
        QTest::newRow("two lines") << 500 << plain << QByteArray("Storage\nfailure") << QString();
        QTest::newRow("control character") << 500 << plain << QByteArray("bell\x07") << QString();
        QTest::newRow("HTML") << 500 << QByteArray("Content-Type: text/html\r\n")
                              << QByteArray("<b>down</b>") << QString();
        QTest::newRow("no content type") << 500 << QByteArray() << QByteArray("down") << QString();
        QTest::newRow("another charset")
            << 500 << QByteArray("Content-Type: text/plain; charset=iso-8859-1\r\n")
            << QByteArray("down") << QString();
        QTest::newRow("not UTF-8") << 500 << plain << QByteArray("H\xf6hle") << QString();
        QTest::newRow("white space only") << 503 << plain << QByteArray(" \r\n") << QString();
        // A redirect is a failure for the caller too, but its body is not taken as a reason even
        // when it is short plain text.
        QTest::newRow("redirect") << 302 << plain << QByteArray("moved") << QString();
    }

    // An error status with a short plain-text body leaves its reason for the caller; the next
    // request clears it.
    void error_reason() {
        QFETCH(int, status);
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        _server->answer(status, body, headers);
        QVERIFY(!client().save_level(QStringLiteral("n"), QStringLiteral("d")).has_value());
        QCOMPARE(client().error_reason(), reason);

        // The reply is replaced by a success, so that the check below sees whether the old reason
        // was cleared and not whether a new one was set.
        _server->answer(200, "ok");
        QVERIFY(client().get_level(QStringLiteral("n")).has_value());
        QCOMPARE(client().error_reason(), QString());
    }

    void no_reason_after_refused_connection() {
        _server->answer(403, "Too many levels", "Content-Type: text/plain\r\n");
        QVERIFY(!client().get_level_list().has_value());
        QCOMPARE(client().error_reason(), QStringLiteral("Too many levels"));
        // The second request gets no reply at all. The reason from the first must still go, or the
        // caller would show it for the wrong failure.
        _server->close();
        QVERIFY(!client().get_level_list().has_value());
        QCOMPARE(client().error_reason(), QString());
    }

    void wait_note_data() {
        QTest::addColumn<int>("delay_ms");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("note_shown");
        QTest::addColumn<bool>("success");
        QTest::newRow("quick answer, no note") << 0 << false << false << true;
        QTest::newRow("slow answer after the note") << 600 << false << true << true;
        // The answer would take 20 seconds, far beyond the 2 second bound checked below, so only
        // the cancel can explain a quick end.
        QTest::newRow("cancelled") << 20000 << true << true << false;
    }

    // A request that waits long shows the note; Cancel on it fails the request at once, as a
    // time-out would, and the note goes away with the request either way.
    void wait_note() {
        QFETCH(int, delay_ms);
        QFETCH(bool, cancel);
        QFETCH(bool, note_shown);
        QFETCH(bool, success);
        cloud_service::Limits limits;
        // Lies between the delays in the data: an answer with no delay comes before the note, one
        // after 600 ms comes after it.
        limits.note_after_ms = 200;
        client().set_limits(limits);
        int shown = 0, taken_away = 0;
        qint64 shown_at = -1;
        bool running_when_shown = false;
        std::function<void()> cancel_request;
        QElapsedTimer clock;
        // The client calls this when the wait has lasted long enough, passing a function that
        // cancels the request. It expects back a function that takes the note away, which it calls
        // when the request ends.
        client().set_wait_note([&](std::function<void()> cancel_it) {
            ++shown;
            shown_at = clock.elapsed();
            running_when_shown = client().request_running();
            cancel_request = cancel_it;
            // The cancel runs 100 ms later, from the event loop that turns inside the waiting
            // request, much as a click on a button would.
            if (cancel)
                QTimer::singleShot(100, cancel_it);
            return std::function<void()>([&] { ++taken_away; });
        });
        _server->answer(200, "level", {}, delay_ms);

        clock.start();
        const std::optional<QString> reply = client().get_level(QStringLiteral("n"));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(reply.has_value(), success);
        QCOMPARE(shown, note_shown ? 1 : 0);
        // Each note shown is taken away exactly once, after a success as after a cancel; without a
        // note both counts stay 0.
        QCOMPARE(taken_away, shown);
        if (note_shown) {
            QVERIFY(running_when_shown);
            QVERIFY2(shown_at >= 180 && shown_at < 1000, QByteArray::number(shown_at));
        }
        if (cancel) {
            QVERIFY2(elapsed < 2000, QByteArray::number(elapsed));
            QVERIFY(client().error_reason().isEmpty());
        }
        QVERIFY(!client().request_running());

        // A cancel that comes after the request has ended touches nothing.
        if (cancel_request)
            cancel_request();
        // Comes after the late cancel, to show that the old cancel function has no hold on the
        // next request.
        _server->answer(200, "next");
        QCOMPARE(client().get_level(QStringLiteral("n")), QStringLiteral("next"));
    }

    void each_request_is_independent() {
        // A keep-alive server that sets a cookie: the next request still opens its own
        // connection and sends no cookie back.
        _server->answer(200, "a", "Set-Cookie: session=1; Path=/\r\n", 0, true);
        QVERIFY(client().get_level(QStringLiteral("n")).has_value());
        QVERIFY(client().get_level(QStringLiteral("n")).has_value());
        QCOMPARE(_server->requests().size(), 2);
        // Two connections for two requests, although the server was told to keep the first one
        // open.
        QCOMPARE(_server->connections(), 2);
        QVERIFY(!_server->requests()[1].headers.contains("cookie"));
    }

    void init_takes_stored_user_id() {
        // Changing the setting alone does not reach the client; the id stays empty until
        // set_credentials() reads the store.
        _settings->set_user_id(QStringLiteral("stored"));
        QCOMPARE(client().user_id(), QString());
        client().set_credentials(credentials.get());
        QCOMPARE(client().user_id(), QStringLiteral("stored"));
        _server->answer(200, "");
        QVERIFY(client().get_level_list().has_value());
        QCOMPARE(_server->requests()[0].target,
                 QByteArray("/get-level-list?game=varnisk&user_id=stored"));
    }

    void get_user_trims_and_stores() {
        link_as(QStringLiteral("old-id"));
        // The space in front and the line break at the end are not part of the id. It is trimmed
        // before it is checked, returned and stored.
        _server->answer(200, " new-id\r\n");
        QCOMPARE(client().get_user(QStringLiteral("CODE")), QStringLiteral("new-id"));
        QCOMPARE(client().user_id(), QStringLiteral("new-id"));
        QCOMPARE(_settings->get_user_id(), QStringLiteral("new-id"));
        // The fake server repeats its last answer, which is read here as a list of one name. What
        // counts is the request: it must carry the new id without linking again.
        QVERIFY(client().get_level_list().has_value());
        QCOMPARE(_server->requests()[1].target,
                 QByteArray("/get-level-list?game=varnisk&user_id=new-id"));
    }

    void get_user_failure_keeps_user_id_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("bad code");
        QTest::newRow("empty reply") << 200 << QByteArray();
        // Trims down to nothing, and an empty id must not replace the stored one.
        QTest::newRow("white space only") << 200 << QByteArray(" \r\n\t");
        QTest::newRow("not UTF-8") << 200 << QByteArray("\xff\xfe");
        // One more than the longest accepted id; the data for get_user_accepts_user_ids() holds
        // the row with 128.
        QTest::newRow("129 characters") << 200 << QByteArray(129, 'a');
        QTest::newRow("inner space") << 200 << QByteArray("ab cd");
        QTest::newRow("full stop") << 200 << QByteArray("ab.cd");
        QTest::newRow("markup") << 200 << QByteArray("<b>x</b>");
        // Trimming removes white space only at the ends, so the line break in the middle remains
        // and the id is refused.
        QTest::newRow("two lines") << 200 << QByteArray("abc\ndef");
        QTest::newRow("letter beyond ASCII") << 200 << QByteArray("h\xc3\xb6hle");
        // Twice the cap on a reply, so this fails as a request before its content could matter.
        QTest::newRow("2 MiB") << 200 << QByteArray(2 * 1024 * 1024, 'a');
    }

    void get_user_accepts_user_ids_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("every kind of character") << QByteArray("AZaz09_-");
        QTest::newRow("one character") << QByteArray("7");
        QTest::newRow("128 characters") << QByteArray(128, 'f');
    }
    void get_user_accepts_user_ids() {
        QFETCH(QByteArray, body);
        link_as(QStringLiteral("old-id"));
        // The added line feed makes the longest reply 129 bytes. It is still accepted, because the
        // length is judged after trimming.
        _server->answer(200, body + "\n");
        QCOMPARE(client().get_user(QStringLiteral("CODE")), QString::fromLatin1(body));
        QCOMPARE(_settings->get_user_id(), QString::fromLatin1(body));
    }
    void get_user_failure_keeps_user_id() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        link_as(QStringLiteral("old-id"));
        _server->answer(status, body);
        QVERIFY(!client().get_user(QStringLiteral("CODE")).has_value());
        // The request did go out, so the refusal comes from the reply and not from the code that
        // was passed in.
        QCOMPARE(_server->requests().size(), 1);
        // The id is kept in two places, the client and the settings, and a refused reply must
        // change neither.
        QCOMPARE(client().user_id(), QStringLiteral("old-id"));
        QCOMPARE(_settings->get_user_id(), QStringLiteral("old-id"));
    }

    void redirect_not_followed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post");
        QTest::newRow("301 GET") << 301 << false;
        QTest::newRow("302 GET") << 302 << false;
        QTest::newRow("303 POST") << 303 << true;
        QTest::newRow("307 POST") << 307 << true;
        QTest::newRow("308 GET") << 308 << false;
    }
    void redirect_not_followed() {
        QFETCH(int, status);
        QFETCH(bool, post);
        // A second server stands in for the redirect target. It would answer with success, so a
        // client that followed the redirect would return "taken" here.
        FakeHttpServer elsewhere;
        QVERIFY(elsewhere.listening());
        elsewhere.answer(200, "taken");
        link_as(QStringLiteral("secret"));
        _server->answer(status, "moved",
                        "Location: " + elsewhere.base_url().toUtf8() + "/steal\r\n");
        const std::optional<QString> reply =
            post ? client().save_level(QStringLiteral("n"), QStringLiteral("data"))
                 : client().get_level(QStringLiteral("n"));
        QVERIFY(!reply.has_value());
        // Gives a redirected request time to arrive before the counts are read; without the pause,
        // one sent late could be missed.
        QTest::qWait(100);
        QCOMPARE(_server->requests().size(), 1);
        QCOMPARE(elsewhere.connections(), 0);
    }

    void overlapping_request_fails_at_once() {
        // The first request is answered after a while; a timer fires inside its wait and
        // starts a second request, which must fail without reaching the server.
        _server->answer(200, "first", {}, 500);
        // Starts with a value so that the check for an empty optional fails if the timer never
        // ran. In the same way nested_ms starts at -1.
        std::optional<QString> nested = QStringLiteral("not run");
        bool running_inside = false;
        bool busy_cursor = false;
        qint64 nested_ms = -1;
        // Can fire only because get_level() turns the event loop while it waits. 100 ms falls well
        // inside the 500 ms before the first answer.
        QTimer::singleShot(100, [&] {
            running_inside = client().request_running();
            // overrideCursor() gives a null pointer when no override is set, so it is tested
            // before the shape is read.
            const QCursor *cursor = QGuiApplication::overrideCursor();
            busy_cursor = cursor && cursor->shape() == Qt::WaitCursor;
            QElapsedTimer clock;
            clock.start();
            nested = client().get_level_list().has_value()
                         ? std::optional<QString>(QStringLiteral("list"))
                         : std::nullopt;
            nested_ms = clock.elapsed();
        });
        QCOMPARE(client().get_level(QStringLiteral("n")), QStringLiteral("first"));
        QVERIFY(running_inside);
        QVERIFY(busy_cursor);
        QVERIFY(!nested.has_value());
        // The nested call must return within 100 ms. It neither waits for the first request to
        // finish nor queues behind it.
        QVERIFY2(nested_ms >= 0 && nested_ms < 100, QByteArray::number(nested_ms));
        QCOMPARE(_server->requests().size(), 1);
        QCOMPARE(_server->requests()[0].target.left(10), QByteArray("/get-level"));
        QVERIFY(!client().request_running());
        // The wait cursor was set once and must be taken back once; one left on the stack would
        // stay over the whole application.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Once the first request is over, requests run again.
        QVERIFY(client().get_level_list().has_value());
    }

    void https_base_address_is_allowed() {
        // The Qt build decides whether TLS is available, so the test is skipped rather than failed
        // without it.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        // The fake server does not have to speak TLS: it closes the connection, the request fails,
        // and the bytes recorded so far are enough to tell a handshake from plain HTTP.
        _server->close_at_once();
        client().set_base_url(QStringLiteral("https://127.0.0.1:%1").arg(_server->port()));
        QVERIFY(!client().get_level(QStringLiteral("n")).has_value());
        // The client opened a TLS handshake (a handshake record starts with 0x16).
        QVERIFY(_server->first_bytes().startsWith('\x16'));
    }
};

// Creates the application object that timers, sockets and the override cursor depend on, then runs
// the slots. The .moc file is included because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestCloudService)
#include "test_cloud_service.moc"
