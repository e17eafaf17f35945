// Level names that read the same are one level, over real HTTP on 127.0.0.1: the rules for a
// new name, names in other Unicode forms, the rule on the part after the last "/", and names
// stored before these rules, which keep working.

#include "credentials.h"
#include "http_fetch.h"
#include "level_names.h"
#include "server_fixture.h"
#include "store.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace cloud_test;
using varnisk_cloud::Store;

namespace {

const QString CAFE = QStringLiteral("caf\u00E9");      // composed, as NFC has it
const QString CAFE_NFD = QStringLiteral("cafe\u0301"); // e and a combining acute accent
const QString LEVEL = QStringLiteral("level");

} // namespace

class TestCloudNames : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<TestServer> _server;

    QString _db() const { return _dir->filePath(QStringLiteral("cloud.sqlite")); }
    TestServer &_start() {
        _server = std::make_unique<TestServer>(_db());
        if (!_server->started())
            qFatal("cannot start the service: %s", qPrintable(_server->error()));
        return *_server;
    }

private Q_SLOTS:
    void init() { _dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() {
        _server.reset();
        _dir.reset();
    }

    void names_for_new_levels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("Cave 3") << true;
        QTest::newRow("spaces inside") << QStringLiteral("pack/Big  Cave") << true;
        QTest::newRow("decomposed accent") << CAFE_NFD << true;
        QTest::newRow("trailing space") << QStringLiteral("level ") << false;
        QTest::newRow("leading space") << QStringLiteral(" level") << false;
        QTest::newRow("space after the last slash") << QStringLiteral("pack/ level") << false;
        QTest::newRow("trailing no-break space") << QStringLiteral("level\u00A0") << false;
        QTest::newRow("leading ideographic space") << QStringLiteral("\u3000level") << false;
        QTest::newRow("Hangul filler U+3164") << QStringLiteral("level\u3164") << false;
        QTest::newRow("Hangul choseong filler U+115F") << QStringLiteral("\u115Flevel") << false;
        QTest::newRow("halfwidth Hangul filler") << QStringLiteral("le\uFFA0vel") << false;
        QTest::newRow("variation selector U+FE00") << QStringLiteral("level\uFE00") << false;
        QTest::newRow("variation selector U+FE0F") << QStringLiteral("lev\uFE0Fel") << false;
        QTest::newRow("variation selector U+E0100")
            << QString::fromUcs4(U"level\U000E0100") << false;
        QTest::newRow("variation selector U+E01EF")
            << QString::fromUcs4(U"level\U000E01EF") << false;
        QTest::newRow("combining grapheme joiner") << QStringLiteral("lev\u034Fel") << false;
        QTest::newRow("blank Braille pattern") << QStringLiteral("level\u2800") << false;
        // The bound on the length holds for the stored form.
        QTest::newRow("100 characters once composed") << CAFE_NFD.repeated(25) << true;
        QTest::newRow("101 characters once composed")
            << CAFE_NFD.repeated(25) + QLatin1Char('x') << false;
    }
    // Unit rules and what a name is stored as and read as.
    void names_for_new_levels() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const QString problem = varnisk_cloud::new_level_name_problem(name);
        QVERIFY2(problem.isEmpty() == accepted, qPrintable(problem));
        QVERIFY(!problem.contains(QLatin1Char('\n')));
        if (!accepted && name.size() < 100)
            QVERIFY2(varnisk_cloud::level_name_reading(varnisk_cloud::level_base_name(name)) ==
                         LEVEL,
                     qPrintable(varnisk_cloud::level_name_reading(name)));
    }

    // Against "café" and "level" saved before: a name in another form is the same level; one
    // with a blank, a filler or a variation selector is refused with a one-line reason; one whose
    // last part reads as another level's is refused as taken. Nothing else changes.
    void look_alike_names_are_one_level_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("replaced"); // the level that now holds the text, if any
        QTest::newRow("café decomposed") << CAFE_NFD << 200 << CAFE;
        QTest::newRow("café with a trailing space") << CAFE + QLatin1Char(' ') << 400 << QString();
        QTest::newRow("level with a leading space") << QStringLiteral(" level") << 400 << QString();
        QTest::newRow("level with a Hangul filler")
            << QStringLiteral("level\u3164") << 400 << QString();
        QTest::newRow("level after U+115F") << QStringLiteral("\u115Flevel") << 400 << QString();
        QTest::newRow("level with U+FE00") << QStringLiteral("level\uFE00") << 400 << QString();
        QTest::newRow("level with U+FE0F") << QStringLiteral("level\uFE0F") << 400 << QString();
        QTest::newRow("level with U+E0100")
            << QString::fromUcs4(U"level\U000E0100") << 400 << QString();
        QTest::newRow("café decomposed under a folder")
            << QStringLiteral("pack/") + CAFE_NFD << 409 << QString();
        QTest::newRow("café under a folder") << QStringLiteral("pack/") + CAFE << 409 << QString();
    }
    void look_alike_names_are_one_level() {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QString, replaced);
        TestServer &server = _start();
        const QString user = server.link();
        QCOMPARE(server.post(for_level("/save-level", user, CAFE), "first café").status, 200);
        QCOMPARE(server.post(for_level("/save-level", user, LEVEL), "first level").status, 200);

        const HttpReply saved = server.post(for_level("/save-level", user, name), "look-alike");
        QCOMPARE(saved.status, status);
        if (status != 200)
            QVERIFY2(saved.body.endsWith('\n') && saved.body.count('\n') == 1, saved.body);
        QCOMPARE(level_list(server, user), (QStringList{CAFE, LEVEL}));
        for (const QString &level : {CAFE, LEVEL}) {
            const HttpReply text = server.get(for_level("/get-level", user, level));
            QCOMPARE(text.status, 200);
            QCOMPARE(text.body,
                     level == replaced ? QByteArray("look-alike") : ("first " + level).toUtf8());
        }
    }

    // Every request that finds a level by name finds it by the other form too, and a deleted
    // level cannot come back under a name that reads as a stored one.
    void every_request_finds_a_level_by_either_form() {
        TestServer &server = _start();
        const QString user = server.link();
        QCOMPARE(server.post(for_level("/save-level", user, CAFE_NFD), "one").status, 200);
        QCOMPARE(level_list(server, user), QStringList{CAFE});
        QCOMPARE(server.post(for_level("/save-level", user, CAFE), "two").status, 200);
        QCOMPARE(server.get(for_level("/get-level", user, CAFE_NFD)).body, QByteArray("two"));
        const HttpReply versions = server.get(for_level("/get-level-versions", user, CAFE_NFD));
        QCOMPARE(versions.status, 200);
        QCOMPARE(versions.body.count('\n'), 2);
        QCOMPARE(server.get(for_level("/get-level-version", user, CAFE_NFD) + "&version=1").body,
                 QByteArray("one"));
        const HttpReply restored =
            server.post(for_level("/restore-level-version", user, CAFE_NFD) + "&version=1", {});
        QCOMPARE(restored.status, 200);
        QCOMPARE(server.get(for_level("/get-level", user, CAFE)).body, QByteArray("one"));

        QCOMPARE(server.post(for_level("/save-level", user, LEVEL), "level").status, 200);
        QCOMPARE(server.get(for_level("/delete-level", user, LEVEL)).status, 200);
        const HttpReply trash = server.get(for_user("/get-trash", user));
        QCOMPARE(trash.body.count('\n'), 1);
        const QByteArray trash_id = trash.body.split('\t').value(0);
        const QByteArray restore = for_user("/restore-level", user) + "&trash_id=" + trash_id;
        QCOMPARE(server.post(restore + "&level_name=" + encode(CAFE_NFD), {}).status, 409);
        QCOMPARE(
            server.post(restore + "&level_name=" + encode(QStringLiteral("pack/") + CAFE_NFD), {})
                .status,
            409);
        QCOMPARE(server.post(restore + "&level_name=" + encode(QStringLiteral("lev\u3164el")), {})
                     .status,
                 400);
        const HttpReply back =
            server.post(restore + "&level_name=" + encode(QStringLiteral("Cafe\u0301 2")), {});
        QCOMPARE(back.status, 200);
        QCOMPARE(back.body, QStringLiteral("Caf\u00E9 2\n").toUtf8());

        QCOMPARE(server.get(for_level("/delete-level", user, CAFE_NFD)).status, 200);
        QCOMPARE(level_list(server, user), QStringList{QStringLiteral("Caf\u00E9 2")});
    }

    // A name stored before these rules (by an older service) is found by its exact bytes and by
    // what it reads as, a save under either replaces it in its place, a name whose last part
    // reads the same is taken, and it can be deleted by its exact bytes.
    void names_stored_before_keep_working_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("reading_saves"); // the status of a save under the reading
        QTest::newRow("decomposed") << CAFE_NFD << CAFE << 200;
        QTest::newRow("trailing space") << QStringLiteral("level ") << LEVEL << 200;
        QTest::newRow("variation selector") << QStringLiteral("level\uFE0F") << LEVEL << 200;
        // Another name that ends in the stored one's last part.
        QTest::newRow("filler in the last part")
            << QStringLiteral("pack/\u3164level") << LEVEL << 409;
    }
    void names_stored_before_keep_working() {
        QFETCH(QString, stored);
        QFETCH(QString, reading);
        QFETCH(int, reading_saves);
        TestServer &server = _start();
        const QString user = server.link();
        {
            Store store(_db());
            QCOMPARE(store.save_level(varnisk_cloud::user_key(user), stored, "old", 1000, 1),
                     Store::Result::OK);
        }
        QCOMPARE(level_list(server, user), QStringList{stored});
        QCOMPARE(server.get(for_level("/get-level", user, stored)).body, QByteArray("old"));
        QCOMPARE(server.get(for_level("/get-level", user, reading)).body, QByteArray("old"));

        QCOMPARE(server.post(for_level("/save-level", user, stored), "exact").status, 200);
        QCOMPARE(server.get(for_level("/get-level", user, stored)).body, QByteArray("exact"));
        QCOMPARE(server.post(for_level("/save-level", user, reading), "reading").status,
                 reading_saves);
        QCOMPARE(level_list(server, user), QStringList{stored});
        QCOMPARE(server.get(for_level("/get-level", user, stored)).body,
                 QByteArray(reading_saves == 200 ? "reading" : "exact"));
        QCOMPARE(
            server.post(for_level("/save-level", user, QStringLiteral("other/") + reading), "clash")
                .status,
            409);

        QCOMPARE(server.get(for_level("/delete-level", user, stored)).status, 200);
        QCOMPARE(level_list(server, user), QStringList());
        QCOMPARE(server.get(for_level("/get-level", user, reading)).status, 404);
    }

    // A level that comes back from the trash under a name stored before the rules is seen by
    // the next save of a name that reads the same, also on an account that had only plain names.
    void a_name_back_from_the_trash_is_seen_at_the_next_save() {
        TestServer &server = _start();
        const QString user = server.link();
        QCOMPARE(server.post(for_level("/save-level", user, QStringLiteral("first")), "1").status,
                 200);
        {
            Store store(_db());
            QCOMPARE(store.save_level(varnisk_cloud::user_key(user), QStringLiteral("level "),
                                      "old", 1000, 1),
                     Store::Result::OK);
        }
        QCOMPARE(server.get(for_level("/delete-level", user, QStringLiteral("level "))).status,
                 200);
        const HttpReply trash = server.get("/get-trash?game=varnisk&user_id=" + encode(user));
        QCOMPARE(trash.status, 200);
        const QByteArray id = trash.body.split('\t').value(0);
        QCOMPARE(
            server
                .post("/restore-level?game=varnisk&user_id=" + encode(user) + "&trash_id=" + id, "")
                .status,
            200);
        QCOMPARE(server.post(for_level("/save-level", user, LEVEL), "reading").status, 200);
        QCOMPARE(level_list(server, user),
                 (QStringList{QStringLiteral("first"), QStringLiteral("level ")}));
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("level "))).body,
                 QByteArray("reading"));
    }
};

QTEST_GUILESS_MAIN(TestCloudNames)
#include "test_cloud_names.moc"
