// The service over real HTTP on 127.0.0.1: every endpoint's answers, link codes, throttling,
// strict input checks, limits, persistence, concurrency and shutdown.

#include "credentials.h"
#include "http_fetch.h"
#include "server_fixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <thread>

using namespace cloud_test;

namespace {

// In milliseconds, the unit advance() takes. The boundary tests build on it: 15 * MINUTE - 1 is
// 899,999 ms, the last moment at which a link code still works.
constexpr qint64 MINUTE = 60'000;

// Hands back the status alone, so that a test can expect 200, 409 or 413 in one comparison. A test
// that also checks the reply's body calls server.post() itself.
int save(TestServer &server, const QString &user, const QString &name, const QByteArray &data) {
    return server.post(for_level("/save-level", user, name), data).status;
}

} // namespace

// Each test function, and each row of a data-driven one, runs against its own empty database:
// init() makes a temporary directory, the test starts a service on a file in it, and cleanup()
// removes both. The tests speak to the service over HTTP and turn to the TestServer object only
// for what a client cannot do, such as making link codes, moving the clock or stopping it. Time
// matters to link codes and throttling, and it is moved by advance(), so no test waits for a code
// to expire.
class TestCloudServer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    // Declared after _dir, and so destroyed before it: members go in reverse order, and the
    // service must let go of its files before their directory is removed. cleanup() keeps the same
    // order.
    std::unique_ptr<TestServer> _server;

    // init() makes only the temporary directory, so the "data" directory inside it does not exist
    // yet when a test first starts the service.
    QString _db() const { return _dir->filePath(QStringLiteral("data/cloud.sqlite")); }
    // The reference stays valid until _server is reset or replaced. Call this once per test: the
    // new service is built before the assignment destroys the old one, so a second call would have
    // two of them on one database for a moment. Tests that restart the service reset _server first
    // or use local TestServer objects.
    TestServer &_start(ServiceOptions options = {}) {
        _server = std::make_unique<TestServer>(_db(), options);
        // QVERIFY2 cannot stand here, because on failure it returns without a value and this
        // function returns a reference. qFatal ends the whole run instead.
        if (!_server->started())
            qFatal("cannot start the service: %s", qPrintable(_server->error()));
        return *_server;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each row of its data, so no
    // row sees the accounts or failed attempts of another.
    void init() { _dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() {
        // Runs after a failed test too. The service goes first, as its database lies in the
        // directory that is removed next.
        _server.reset();
        _dir.reset();
    }

    void link_code_gives_a_user_id_once_data() {
        QTest::addColumn<int>("form");
        QTest::newRow("as printed, ABCD-EFGH-JKMN-PQRS") << 0;
        QTest::newRow("lower case") << 1;
        QTest::newRow("space instead of hyphen") << 2;
        QTest::newRow("no separator") << 3;
    }
    // new_code() returns the bare code and format_link_code() adds the hyphens, so form 0 sends
    // ABCD-EFGH-JKMN-PQRS and form 3 sends ABCDEFGHJKMNPQRS. All four spellings must find the same
    // code.
    void link_code_gives_a_user_id_once() {
        QFETCH(int, form);
        TestServer &server = _start();
        const QString code = server.new_code();
        QString typed = varnisk_cloud::format_link_code(code);
        if (form == 1)
            typed = typed.toLower();
        if (form == 2)
            typed.replace(QLatin1Char('-'), QLatin1Char(' '));
        if (form == 3)
            typed = code;
        const QByteArray target = "/get-user?game=varnisk&code=" + encode(typed);
        const HttpReply first = server.get(target);
        QCOMPARE(first.status, 200);
        QVERIFY2(varnisk_cloud::is_user_id(QString::fromUtf8(first.body)), first.body);
        QCOMPARE(level_list(server, QString::fromUtf8(first.body)), QStringList());
        // The first answer spent the code, so the very same request now gets what an unknown code
        // gets.
        QCOMPARE(server.get(target).status, 404);
    }

    void link_code_expires_after_15_minutes_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<int>("status");
        // The qint64() is needed: Qt Test checks each value against its column's type, and a plain
        // 0 would be an int.
        QTest::newRow("at once") << qint64(0) << 200;
        // The two middle rows pin the boundary to the millisecond: at 899,999 ms the code works,
        // at 900,000 ms it does not. The arithmetic binds tighter than <<, so the row gets the
        // difference and then the status.
        QTest::newRow("a moment before 15 minutes") << 15 * MINUTE - 1 << 200;
        QTest::newRow("at 15 minutes") << 15 * MINUTE << 404;
        QTest::newRow("a day later") << 24 * 60 * MINUTE << 404;
    }
    void link_code_expires_after_15_minutes() {
        QFETCH(qint64, elapsed);
        QFETCH(int, status);
        TestServer &server = _start();
        const QString code = server.new_code();
        // Moves the service's clock, not the real one, so the row for a whole day takes no longer
        // than the others.
        server.advance(elapsed);
        QCOMPARE(server.get("/get-user?game=varnisk&code=" + encode(code)).status, status);
    }

    void unknown_link_codes_are_refused_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QString();
        QTest::newRow("well-formed, never issued") << QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ");
        QTest::newRow("too short") << QStringLiteral("ABC");
        QTest::newRow("too long") << QStringLiteral("ABCD-EFGH-JKMN-PQRS-T");
        QTest::newRow("look-alike characters") << QStringLiteral("O0I1-L0O1");
        QTest::newRow("non-ASCII") << QStringLiteral("ÄBCD-EFGH");
    }
    // A malformed code is answered 404, the same as a well-formed one that was never issued, and
    // not 400. Each row has a service of its own and fails once, which is far from the five
    // failures that bring throttling.
    void unknown_link_codes_are_refused() {
        QFETCH(QString, code);
        TestServer &server = _start();
        const HttpReply r = server.get("/get-user?game=varnisk&code=" + encode(code));
        QCOMPARE(r.status, 404);
        QVERIFY(!r.body.trimmed().isEmpty());
    }

    void wrong_codes_are_throttled_per_address() {
        TestServer &server = _start();
        const auto wrong = [&](const std::string &source = {}) {
            return http_raw(
                       server.port(),
                       "GET /get-user?game=varnisk&code=ZZZZ-ZZZZ-ZZZZ-ZZZZ HTTP/1.1\r\nHost: x\r\n"
                       "Connection: close\r\n\r\n",
                       std::chrono::seconds(10), source)
                .status;
        };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(wrong(), 404);
        // A success between the failures must not clear the count: four failures, this 200 and one
        // more failure still make five, and the next request is refused.
        QCOMPARE(server.get("/get-user?game=varnisk&code=" + encode(server.new_code())).status,
                 200);
        QCOMPARE(wrong(), 404); // the fifth failure within a minute
        const QString code = server.new_code();
        const QByteArray target = "/get-user?game=varnisk&code=" + encode(code);
        // The code is genuine, but the address has used up its failures, so it is refused before
        // the code can be spent. The same target gets 200 at the end of the test, which shows that
        // the code is still unused.
        const HttpReply refused = server.get(target);
        QCOMPARE(refused.status, 429);
        // The clock has not moved since the five failures, so the whole window of 60 seconds is
        // left to wait.
        QCOMPARE(refused.retry_after, std::string("60"));
        // Another address is not affected.
        const QByteArray other_target = "/get-user?game=varnisk&code=" + encode(server.new_code());
        const HttpReply other =
            http_raw(server.port(), "GET " + other_target + " HTTP/1.1\r\nHost: x\r\n\r\n",
                     std::chrono::seconds(10), "127.0.0.2");
        QCOMPARE(other.status, 200);
        // The limit holds up to the last millisecond: 59,999 ms after the failures the answer is
        // still 429, at 60,000 ms it is 200. The refused attempts in between do not prolong the
        // wait.
        server.advance(MINUTE - 1);
        QCOMPARE(server.get(target).status, 429);
        server.advance(1);
        QCOMPARE(server.get(target).status, 200);
    }

    // Wrong codes from however many addresses refuse only those addresses: a genuine user
    // elsewhere still links.
    void many_addresses_cannot_stop_genuine_linking() {
        TestServer &server = _start();
        const auto get_user = [&](const QString &code, const std::string &source) {
            return http_raw(server.port(),
                            "GET /get-user?game=varnisk&code=" + encode(code) +
                                " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                            std::chrono::seconds(10), source);
        };
        // 70 addresses spend their own limit: 350 wrong codes within the minute.
        QStringList refused;
        for (int a = 0; a < 70; ++a) {
            const std::string source =
                "127.0." + std::to_string(1 + a / 10) + "." + std::to_string(2 + a % 10);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(get_user(QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ"), source).status, 404);
            // A valid code from an address that has spent its limit must get 429. The list gathers
            // the addresses that got anything else, so it must end up empty, and a failure names
            // all of them at once.
            const HttpReply blocked = get_user(server.new_code(), source);
            if (blocked.status != 429)
                refused << QString::fromStdString(source);
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char(' '))));
        const HttpReply genuine = get_user(server.new_code(), "127.0.9.1");
        QCOMPARE(genuine.status, 200);
        QVERIFY(varnisk_cloud::is_user_id(QString::fromUtf8(genuine.body)));
    }

    // Twelve failures in all, but never more than four within one minute. If old ones still
    // counted, the first request of the second round would be the fifth failure and the one after
    // it would get 429 instead of 404.
    void failures_outside_the_window_are_forgotten() {
        TestServer &server = _start();
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 4; ++i)
                QCOMPARE(server.get("/get-user?game=varnisk&code=ZZZZZZZZZZZZZZZZ").status, 404);
            server.advance(MINUTE);
        }
        QCOMPARE(server.get("/get-user?game=varnisk&code=" + encode(server.new_code())).status,
                 200);
    }

    // The names hold characters that mean something in a URL, so they arrive intact only if they
    // are escaped on the way out and decoded exactly once. The texts hold sequences that look like
    // escapes or line ends, which the service must leave alone.
    void levels_round_trip_byte_for_byte_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("space") << QStringLiteral("Cave 3")
                               << QByteArray("RRRR\nR..R\nRRRR\narrows=3\n");
        QTest::newRow("& and #") << QStringLiteral("R&D #1") << QByteArray("a=b&c=d");
        // An escaped + must come back as +, and the + and %20 in the body must not turn into
        // spaces.
        QTest::newRow("+ = ?") << QStringLiteral("a+b=c?") << QByteArray("+ %20 +");
        QTest::newRow("percent") << QStringLiteral("50% done") << QByteArray("%41%");
        QTest::newRow("slashes") << QStringLiteral("pack/Cave 3/hard") << QByteArray("x");
        QTest::newRow("umlaut") << QStringLiteral("Höhle 2") << QByteArray("H\xc3\xb6hle\r\n");
        QTest::newRow("CJK") << QStringLiteral("日本語の洞窟") << QByteArray("\xe6\x97\xa5");
        QTest::newRow("outside the BMP")
            << QStringLiteral("🐜 nest") << QByteArray("\xf0\x9f\x90\x9c");
        QTest::newRow("spaces inside")
            << QStringLiteral("a  padded  name") << QByteArray("  \t\n  ");
        // The longest name allowed; 101 characters are refused in bad_requests_change_nothing.
        // Since é takes two bytes in UTF-8, this name has 200 bytes, which shows that the limit
        // counts characters and not bytes.
        QTest::newRow("100 characters") << QString(100, QChar(0x00E9)) << QByteArray("long name");
        // The length of 7 is given because the text contains a NUL, at which a QByteArray made
        // from the bare literal would end.
        QTest::newRow("CR LF and NUL in the text")
            << QStringLiteral("raw") << QByteArray("a\r\nb\0c\r", 7);
        // Only names must be valid UTF-8. A level's text is stored as bytes, whatever they are.
        QTest::newRow("not UTF-8 at all") << QStringLiteral("bytes") << QByteArray("\xff\xfe\x80");
        QTest::newRow("empty text") << QStringLiteral("empty") << QByteArray("");
    }
    void levels_round_trip_byte_for_byte() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        TestServer &server = _start();
        const QString user = server.link();
        const HttpReply saved = server.post(for_level("/save-level", user, name), data);
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.body, QByteArray());
        const HttpReply fetched = server.get(for_level("/get-level", user, name));
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.body, data);
        // The list must give back the name exactly as it was saved, because it is what a client
        // then uses to fetch the level.
        QCOMPARE(level_list(server, user), QStringList{name});
        const HttpReply deleted = server.get(for_level("/delete-level", user, name));
        QCOMPARE(deleted.status, 200);
        QCOMPARE(deleted.body, QByteArray());
        QCOMPARE(server.get(for_level("/get-level", user, name)).status, 404);
        QCOMPARE(level_list(server, user), QStringList());
    }

    void list_keeps_the_order_of_first_saves() {
        TestServer &server = _start();
        const QString user = server.link();
        const QString other = server.link();
        for (const char *name : {"A", "B", "C"})
            QCOMPARE(save(server, user, QLatin1String(name), QByteArray("first ") + name), 200);
        QCOMPARE(save(server, other, QStringLiteral("Z"), "other user"), 200);
        // Saving over a level replaces its text but keeps its place, so A stays first although it
        // was saved last.
        QCOMPARE(save(server, user, QStringLiteral("A"), "second A"), 200);
        // The outer parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(level_list(server, user), (QStringList{"A", "B", "C"}));
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("A"))).body,
                 QByteArray("second A"));
        QCOMPARE(server.get(for_level("/delete-level", user, QStringLiteral("B"))).status, 200);
        QCOMPARE(level_list(server, user), (QStringList{"A", "C"}));
        // Deleting B gave up its place, so saving it again counts as a first save and puts it
        // behind C.
        QCOMPARE(save(server, user, QStringLiteral("B"), "again"), 200);
        QCOMPARE(level_list(server, user), (QStringList{"A", "C", "B"}));
        // Both accounts saved on the same service, yet neither sees the other's levels: Z is
        // listed here alone, and A is unknown to this user.
        QCOMPARE(level_list(server, other), QStringList{"Z"});
        QCOMPARE(server.get(for_level("/get-level", other, QStringLiteral("A"))).status, 404);
    }

    // The editor lists "pack/Cave" as "Cave" and fetches and deletes it by that part alone, so
    // a second level with that last part is refused rather than hidden behind the first.
    void names_with_a_slash_are_found_by_their_last_part() {
        TestServer &server = _start();
        const QString user = server.link();
        QCOMPARE(save(server, user, QStringLiteral("pack/Cave"), "in pack"), 200);
        QCOMPARE(level_list(server, user), QStringList{"pack/Cave"});
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("Cave"))).body,
                 QByteArray("in pack"));
        // The last part must match as a whole; merely ending in the same letters, as "ave" does
        // with "Cave", finds nothing.
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("ave"))).status, 404);
        // These clash with "pack/Cave" from another folder, with no folder and from a deeper one.
        // In each case the last part is "Cave".
        for (const char *clash : {"other/Cave", "Cave", "a/b/Cave"}) {
            // The refusal has to explain itself in a single line of text that ends in a line feed.
            const HttpReply r =
                server.post(for_level("/save-level", user, QLatin1String(clash)), "clash");
            QCOMPARE(r.status, 409);
            QVERIFY2(r.body.endsWith('\n') && r.body.count('\n') == 1 && r.body.size() > 10,
                     r.body.constData());
        }
        // The same full name is no clash but an ordinary overwrite.
        QCOMPARE(save(server, user, QStringLiteral("pack/Cave"), "again"), 200);
        QCOMPARE(level_list(server, user), QStringList{"pack/Cave"});
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("Cave"))).body,
                 QByteArray("again"));
        QCOMPARE(server.get(for_level("/delete-level", user, QStringLiteral("Cave"))).status, 200);
        QCOMPARE(level_list(server, user), QStringList());
        // Deleting by the last part alone has freed the name. Now the clash is tried the other way
        // round: the plain "Cave" is there first, and "pack/Cave" is refused without touching its
        // text.
        QCOMPARE(save(server, user, QStringLiteral("Cave"), "plain"), 200);
        QCOMPARE(save(server, user, QStringLiteral("pack/Cave"), "clash"), 409);
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("Cave"))).body,
                 QByteArray("plain"));
    }

    // The five requests the game and older editors send answer exactly as they always have:
    // status and body byte for byte, through a whole session on one account.
    void the_five_requests_answer_as_before() {
        TestServer &server = _start();
        const QString code = server.new_code();
        // The placeholders are filled in just before each request, since the user id is not known
        // until the first step has been answered. A null reply stands for the longer text in
        // `taken`.
        struct Step {
            const char *method;
            const char *target; // {C} the link code, {U} the user id, {X} an unknown user id
            const char *body;
            int status;
            const char *reply; // {U} the user id
        };
        const QByteArray taken = "Another level is listed under the same name (the part after "
                                 "the last '/'); choose another name\n";
        // The order matters, because each step relies on what the earlier ones left. For example,
        // B can be saved plainly only after pack/B was deleted, and it is then listed after A.
        const Step steps[] = {
            {"GET", "/get-user?game=varnisk&code={C}", "", 200, "{U}"},
            {"GET", "/get-level-list?game=varnisk&user_id={U}", "", 200, ""},
            {"POST", "/save-level?game=varnisk&user_id={U}&level_name=A", "one", 200, ""},
            {"POST", "/save-level?game=varnisk&user_id={U}&level_name=pack/B", "two", 200, ""},
            {"POST", "/save-level?game=varnisk&user_id={U}&level_name=A", "three", 200, ""},
            {"GET", "/get-level?game=varnisk&user_id={U}&level_name=A", "", 200, "three"},
            {"GET", "/get-level?game=varnisk&user_id={U}&level_name=B", "", 200, "two"},
            {"GET", "/get-level-list?game=varnisk&user_id={U}", "", 200, "A\npack/B\n"},
            {"POST", "/save-level?game=varnisk&user_id={U}&level_name=x/A", "x", 409, nullptr},
            {"GET", "/delete-level?game=varnisk&user_id={U}&level_name=B", "", 200, ""},
            {"GET", "/delete-level?game=varnisk&user_id={U}&level_name=B", "", 404,
             "No such level\n"},
            {"GET", "/get-level?game=varnisk&user_id={U}&level_name=B", "", 404, "No such level\n"},
            {"POST", "/save-level?game=varnisk&user_id={U}&level_name=B", "new", 200, ""},
            {"GET", "/get-level-list?game=varnisk&user_id={U}", "", 200, "A\nB\n"},
            {"GET", "/get-level?game=varnisk&user_id={U}&level_name=B", "", 200, "new"},
            {"GET", "/get-user?game=varnisk&code={C}", "", 404, "Unknown or expired link code\n"},
            {"GET", "/get-level-list?game=varnisk&user_id={X}", "", 404, "Unknown user\n"},
            {"GET", "/get-level?game=varnisk&user_id={U}", "", 400,
             "Missing parameter: level_name\n"},
            {"POST", "/save-level?game=varnisk&user_id={U}&level_name=C&version=1", "", 400,
             "Unknown parameter: version\n"},
            {"GET", "/get-level?game=other&user_id={U}&level_name=A", "", 400, "Unknown game\n"},
            {"POST", "/get-level?game=varnisk&user_id={U}&level_name=A", "", 405,
             "Method not allowed\n"},
        };
        QString user;
        // A well-formed id that this service has not given to anyone, so it is refused as unknown
        // and not for its form.
        const QByteArray stranger = varnisk_cloud::new_user_id().toLatin1();
        for (const Step &step : steps) {
            QByteArray target(step.target);
            target.replace("{C}", code.toLatin1()).replace("{X}", stranger);
            target.replace("{U}", user.toLatin1());
            const HttpReply r = http_fetch(server.port(), step.method, target, step.body);
            // Only the first step runs with an empty user, and its body becomes the id for all
            // later steps. The first reply is thereby compared with itself, so its form is checked
            // after the loop by is_user_id().
            if (user.isEmpty())
                user = QString::fromLatin1(r.body);
            QByteArray reply = step.reply ? QByteArray(step.reply) : taken;
            reply.replace("{U}", user.toLatin1());
            QVERIFY2(r.status == step.status && r.body == reply,
                     qPrintable(QStringLiteral("%1 %2: %3 %4")
                                    .arg(QLatin1String(step.method), QString::fromLatin1(target))
                                    .arg(r.status)
                                    .arg(QString::fromLatin1(r.body))));
        }
        QVERIFY(varnisk_cloud::is_user_id(user));
    }

    void unknown_users_and_levels_are_refused_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("who"); // 0 unknown user id, 1 malformed user id, 2 the real user
        QTest::addColumn<int>("status");
        // Makes two rows for each of the four paths. Only saving is a POST; with the wrong method
        // the answer would be 405 and say nothing about the user.
        for (const char *path : {"/save-level", "/get-level", "/get-level-list", "/delete-level"}) {
            const QByteArray method = QByteArray(path) == "/save-level" ? "POST" : "GET";
            QTest::addRow("%s, unknown user", path) << method << path << 0 << 404;
            QTest::addRow("%s, malformed user id", path) << method << path << 1 << 404;
        }
        // The method is wrapped because a bare C string streamed into a row becomes a QString,
        // which fits the path column but not this one.
        QTest::newRow("get-level, unknown level") << QByteArray("GET") << "/get-level" << 2 << 404;
        QTest::newRow("delete-level, unknown level")
            << QByteArray("GET") << "/delete-level" << 2 << 404;
    }
    void unknown_users_and_levels_are_refused() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, who);
        QFETCH(int, status);
        TestServer &server = _start();
        const QString user = server.link();
        QCOMPARE(save(server, user, QStringLiteral("Kept"), "kept"), 200);
        // The malformed id is the real one cut to 31 characters with a G put at the end. It gets
        // the same 404 as an id that is merely unknown.
        const QString id = who == 0   ? varnisk_cloud::new_user_id()
                           : who == 1 ? user.left(31) + QLatin1Char('G')
                                      : user;
        QByteArray target = for_user(path.toLatin1().constData(), id);
        if (path != QLatin1String("/get-level-list"))
            target += "&level_name=Missing";
        const HttpReply r = http_fetch(server.port(), method.toStdString(), target, "text");
        QCOMPARE(r.status, status);
        QVERIFY(!r.body.trimmed().isEmpty());
        // The real user's list is unchanged, so a refused save or delete has neither added
        // "Missing" nor removed "Kept".
        QCOMPARE(level_list(server, user), QStringList{"Kept"});
    }

    void bad_requests_change_nothing_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target"); // {U} stands for the user id
        QTest::addColumn<int>("status");
        // The common start of most targets; each row appends the name, already escaped, or further
        // parameters. Within this function it hides the save() helper.
        const QByteArray save = "/save-level?game=varnisk&user_id={U}&level_name=";
        const auto row = [](const char *name, const char *method, const QByteArray &target,
                            int status) {
            QTest::newRow(name) << QByteArray(method) << target << status;
        };
        row("empty name", "POST", save, 400);
        row("blank name", "POST", save + "%20%20", 400);
        row("101 characters", "POST", save + QByteArray(101, 'x'), 400);
        // The level list is sent as one name per line, so a name with a line feed in it would read
        // as two levels.
        row("line feed", "POST", save + "a%0Ab", 400);
        row("carriage return", "POST", save + "a%0Db", 400);
        row("tab", "POST", save + "a%09b", 400);
        row("NUL", "POST", save + "a%00b", 400);
        row("DEL", "POST", save + "a%7Fb", 400);
        row("next line U+0085", "POST", save + "a%C2%85b", 400);
        row("line separator U+2028", "POST", save + "a%E2%80%A8b", 400);
        // Levels are found by the part after the last slash, which would be empty here.
        row("ends in a slash", "POST", save + "pack/", 400);
        row("right-to-left override U+202E", "POST", save + "evil%E2%80%AEtxt.exe", 400);
        row("zero width space U+200B", "POST", save + "%E2%80%8B", 400);
        // Must neither overwrite "Kept" nor be stored beside it.
        row("leading byte order mark", "POST", save + "%EF%BB%BFKept", 400);
        // Well-formed, but the test has already saved "Kept", so this is a clash (409) and not a
        // bad request (400).
        row("name taken by a folder level", "POST", save + "pack/Kept", 409);
        row("other game", "POST", "/save-level?game=other&user_id={U}&level_name=New", 400);
        row("no game", "POST", "/save-level?user_id={U}&level_name=New", 400);
        row("no name", "POST", "/save-level?game=varnisk&user_id={U}", 400);
        row("no user", "POST", "/save-level?game=varnisk&level_name=New", 400);
        row("repeated name", "POST", save + "New&level_name=Other", 400);
        // Refused even though both values are the same.
        row("repeated user", "POST",
            "/save-level?game=varnisk&user_id={U}&user_id={U}&level_name=New", 400);
        row("unknown parameter", "POST", save + "New&x=1", 400);
        row("empty pair", "POST", "/save-level?game=varnisk&&user_id={U}&level_name=New", 400);
        row("pair without =", "POST", save + "New&flag", 400);
        // An = inside a value has to be sent as %3D; the round-trip test saves "a+b=c?" that way.
        row("raw = in a value", "POST", save + "a=b", 400);
        row("escape with non-hex digit", "POST", save + "a%G1", 400);
        row("escape cut short", "POST", save + "a%4", 400);
        row("lone percent", "POST", save + "%", 400);
        row("UTF-8 cut short", "POST", save + "a%C3", 400);
        // C0 AF spreads the bits of 2F, a slash, over two bytes. Accepting it would give one
        // character two spellings.
        row("overlong UTF-8", "POST", save + "a%C0%AF", 400);
        // ED A0 80 would decode to U+D800, half of a surrogate pair and not a character.
        row("UTF-16 surrogate", "POST", save + "a%ED%A0%80", 400);
        // F4 90 80 80 would decode to U+110000, the first value past the end of Unicode.
        row("past U+10FFFF", "POST", save + "a%F4%90%80%80", 400);
        row("byte FF", "POST", save + "a%FF", 400);
        // The same letters are accepted when escaped, as "Höhle 2" is in the round-trip test. Here
        // the bytes stand in the target as they are.
        row("raw non-ASCII", "POST", save + "H\xc3\xb6hle", 400);
        row("raw quote", "POST", save + "a\"b", 400);
        row("GET to save-level", "GET", save + "New", 405);
        row("POST to get-level", "POST", "/get-level?game=varnisk&user_id={U}&level_name=Kept",
            405);
        row("unknown path", "POST", "/save?game=varnisk&user_id={U}&level_name=New", 404);
    }
    void bad_requests_change_nothing() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        TestServer &server = _start();
        const QString user = server.link();
        // Gives every bad request something to damage. Afterwards the list must still hold this
        // one level, with its text unchanged.
        QCOMPARE(save(server, user, QStringLiteral("Kept"), "kept text"), 200);
        target.replace("{U}", user.toLatin1());
        const HttpReply r = http_fetch(server.port(), method.toStdString(), target, "new text");
        QCOMPARE(r.status, status);
        QVERIFY(!r.body.trimmed().isEmpty());
        QCOMPARE(level_list(server, user), QStringList{"Kept"});
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("Kept"))).body,
                 QByteArray("kept text"));
    }

    void bodies_over_64_KiB_are_refused_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        // The limit itself is allowed: 65,536 bytes are saved and 65,537 are refused.
        QTest::newRow("64 KiB") << 64 * 1024 << 200;
        QTest::newRow("64 KiB and one byte") << 64 * 1024 + 1 << 413;
        QTest::newRow("4 MiB") << 4 * 1024 * 1024 << 413;
    }
    void bodies_over_64_KiB_are_refused() {
        QFETCH(int, size);
        QFETCH(int, status);
        TestServer &server = _start();
        const QString user = server.link();
        // Saved first, so that a refused body can be seen to leave the earlier text whole, neither
        // replaced nor cut off.
        QCOMPARE(save(server, user, QStringLiteral("Big"), "small"), 200);
        QByteArray data(size, 'R');
        for (int i = 0; i < size; i += 29)
            data[i] = '\n';
        QCOMPARE(save(server, user, QStringLiteral("Big"), data), status);
        const QByteArray expected = status == 200 ? data : QByteArray("small");
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("Big"))).body, expected);
    }

    void data_survives_a_restart() {
        // Both services read this one clock, so no time passes between them and the pending code
        // cannot expire during the restart.
        const auto clock = std::make_shared<std::atomic<qint64>>(1'700'000'000'000);
        QString user;
        QString pending_code;
        {
            TestServer first(_db(), {}, clock);
            QVERIFY(first.started());
            user = first.link();
            QCOMPARE(save(first, user, QStringLiteral("One"), "1\n"), 200);
            QCOMPARE(save(first, user, QStringLiteral("Two/Deux"), "2\r\n"), 200);
            pending_code = first.new_code();
            first.stop();
        }
        TestServer second(_db(), {}, clock);
        QVERIFY(second.started());
        QCOMPARE(level_list(second, user), (QStringList{"One", "Two/Deux"}));
        QCOMPARE(second.get(for_level("/get-level", user, QStringLiteral("Deux"))).body,
                 QByteArray("2\r\n"));
        // The code was made by the first service and is used on the second, so unused codes are
        // kept in the database as levels are.
        QCOMPARE(second.get("/get-user?game=varnisk&code=" + encode(pending_code)).status, 200);
    }

    void concurrent_clients_lose_no_writes() {
        TestServer &server = _start();
        constexpr int CLIENTS = 12;
        constexpr int LEVELS = 10;
        const QString shared = server.link();
        QStringList users;
        for (int c = 0; c < CLIENTS; ++c)
            users << server.link();
        // The threads count failures instead of using QCOMPARE, which would only return from the
        // lambda and let the test go on. The total is checked once all have been joined.
        std::atomic<int> failures{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; i < LEVELS; ++i) {
                    const QString name = QStringLiteral("L%1").arg(i);
                    const QByteArray data =
                        QStringLiteral("client %1 level %2\n").arg(c).arg(i).toUtf8();
                    if (save(server, users[c], name, data) != 200)
                        ++failures;
                    // The client's number appears in the last part too, because that part must be
                    // unique within an account. Client 3 saves "c3/c3 L0"; with "c3/L0", every
                    // client's first level would be listed as "L0" and all but one would get 409.
                    if (save(server, shared, QStringLiteral("c%1/c%1 %2").arg(c).arg(name), data) !=
                        200)
                        ++failures;
                    // Only this thread writes to this account, so its list must show each save as
                    // soon as it is answered: one level after the first, ten after the last.
                    if (level_list(server, users[c]).size() != i + 1)
                        ++failures;
                }
            });
        }
        for (std::thread &t : clients)
            t.join();
        QCOMPARE(failures.load(), 0);
        // 12 clients with 10 levels each: all 120 writes to the one contested account must be
        // there.
        QCOMPARE(level_list(server, shared).size(), CLIENTS * LEVELS);
        for (int c = 0; c < CLIENTS; ++c) {
            for (int i = 0; i < LEVELS; ++i) {
                const QByteArray data =
                    QStringLiteral("client %1 level %2\n").arg(c).arg(i).toUtf8();
                QCOMPARE(server.get(for_level("/get-level", users[c], QStringLiteral("L%1").arg(i)))
                             .body,
                         data);
                QCOMPARE(server
                             .get(for_level("/get-level", shared,
                                            QStringLiteral("c%1/c%1 L%2").arg(c).arg(i)))
                             .body,
                         data);
            }
        }
    }

    // The service copies SQLite's log back into the database on a thread of its own; readers that
    // keep using the log must not let it grow without end while saves go on.
    void the_write_ahead_log_stays_bounded_under_steady_saves() {
        TestServer &server = _start();
        constexpr int WRITERS = 4;
        constexpr int READERS = 4;
        constexpr int SAVES = 500;
        // Save i goes to level i % 20, so each name is written 25 times. The last save, i = 499,
        // lands on L19, which is why the end of the test expects L19 to start with 499.
        constexpr int LEVELS = 20;
        // Each save writes the new text and keeps the old one: some 10 pages of log. Without
        // checkpoints the log would pass 80 MB.
        const QByteArray text = QByteArray("R..#.R.r\n").repeated(1600);
        // About half of what the log would reach without checkpoints, which leaves room for it to
        // grow between them.
        constexpr qint64 BOUND = 40LL * 1024 * 1024;
        QStringList users;
        for (int w = 0; w < WRITERS; ++w)
            users << server.link();
        // SQLite keeps the write-ahead log beside the database, under the same name with "-wal"
        // added.
        const QString wal = _db() + QStringLiteral("-wal");
        std::atomic<qint64> largest{0};
        std::atomic<int> failures{0};
        std::atomic<int> writing{WRITERS};
        std::vector<std::thread> threads;
        for (int w = 0; w < WRITERS; ++w) {
            threads.emplace_back([&, w] {
                for (int i = 0; i < SAVES; ++i) {
                    const QByteArray data = QByteArray::number(i) + text;
                    if (save(server, users[w], QStringLiteral("L%1").arg(i % LEVELS), data) != 200)
                        ++failures;
                    // QFileInfo gives 0 for a file that does not exist, so a missing log does no
                    // harm here.
                    const qint64 size = QFileInfo(wal).size();
                    // Raises the shared maximum without a lock. If another thread changes it
                    // first, the exchange fails and loads the new value into `seen`: with a size
                    // of 6 MB and a 7 MB already recorded by another thread, the loop ends and
                    // keeps 7.
                    for (qint64 seen = largest;
                         size > seen && !largest.compare_exchange_weak(seen, size);)
                        ;
                }
                // Once the last writer is done the count is 0, and the readers stop.
                --writing;
            });
        }
        for (int r = 0; r < READERS; ++r) {
            threads.emplace_back([&, r] {
                // At most as many reads as all writers save, and none once they are done.
                for (int i = 0; i < WRITERS * SAVES && writing > 0; ++i)
                    if (server
                            .get("/get-level-list?game=varnisk&user_id=" +
                                 encode(users[r % WRITERS]))
                            .status != 200)
                        ++failures;
            });
        }
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(failures.load(), 0);
        QVERIFY2(largest < BOUND,
                 qPrintable(QStringLiteral("the log reached %1 bytes").arg(largest)));
        // Every save is there.
        for (int w = 0; w < WRITERS; ++w)
            QCOMPARE(
                server.get(for_level("/get-level", users[w], QStringLiteral("L%1").arg(LEVELS - 1)))
                    .body,
                QByteArray::number(SAVES - 1) + text);
    }

    void stop_finishes_the_request_in_flight() {
        TestServer &server = _start();
        const QString user = server.link();
        const QByteArray body = "level text that arrives late";
        // Announces the length of the whole body but carries only its first five bytes, so the
        // service is still waiting for the rest when it is told to stop.
        const QByteArray head =
            "POST " + for_level("/save-level", user, QStringLiteral("Late")) +
            " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n\r\n" + body.left(5);
        std::thread stopper;
        const HttpReply r = http_raw_in_two_parts(
            server.port(), head,
            [&] {
                // Give the server time to take the head, stop it, then send the rest.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // On a thread of its own, because stop() is expected to wait for this very
                // request, whose remaining bytes are sent only after this function returns.
                stopper = std::thread([&] { server.stop(); });
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            },
            body.mid(5));
        // stop() must have returned before _server is destroyed below.
        stopper.join();
        QCOMPARE(r.status, 200);
        // Closes the first service before another opens the same database. Reading the level there
        // shows that the 200 stood for a save that was really stored.
        _server.reset();
        TestServer again(_db());
        QVERIFY(again.started());
        QCOMPARE(again.get(for_level("/get-level", user, QStringLiteral("Late"))).body, body);
    }

    void stop_does_not_wait_for_idle_connections() {
        varnisk_cloud::ServerOptions slow;
        // Both limits are six times the 10 seconds allowed below, so a stop that waited for either
        // of them would fail the test.
        slow.stop_grace = std::chrono::seconds(60);
        slow.idle_timeout = std::chrono::seconds(60);
        TestServer server(_db(), {}, nullptr, slow);
        QVERIFY(server.started());
        boost::asio::io_context ioc;
        // Connects but sends nothing, and stays open until the test ends, so the service cannot
        // count on the client to close it.
        boost::asio::ip::tcp::socket idle(ioc);
        idle.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
        // Let the server take the connection before stopping.
        QCOMPARE(server.get("/get-level-list?game=varnisk&user_id=x").status, 404);
        QElapsedTimer timer;
        timer.start();
        server.stop();
        QVERIFY2(timer.elapsed() < 10'000, qPrintable(QString::number(timer.elapsed())));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCloudServer)
#include "test_cloud_server.moc"
