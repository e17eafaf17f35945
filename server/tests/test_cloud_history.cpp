// Versions, the trash and the stale-save check, on both engines: the store on its own, and the
// service over HTTP with two instances on one database.

#include "credentials.h"
#include "http_fetch.h"
#include "server_fixture.h"
#include "store.h"
#include "store_fixture.h"
#include "store_schema.h"

#include <QtTest>

#include <memory>

using namespace varnisk_cloud;
using namespace cloud_test;
using Result = Store::Result;

namespace {

// These tests drive versions, trash and stale-save checks in two ways: five call Store directly
// with times they choose, and two send HTTP requests to TestServer instances. Before each test
// row, init() puts a new database in _location, and whatever the test opens on that string shares
// the data. Expected version numbers, ids and times therefore count from an empty database, and
// within a test each step builds on what the earlier ones stored. text_of() feeds byte
// comparisons: a failed read comes back as the result's name in angle brackets, so a mismatch
// shows why the read failed.
QByteArray text_of(Store &store, const QByteArray &key, const QString &name, qint64 version) {
    QByteArray data;
    const Result r = store.get_version(key, name, version, &data);
    if (r == Result::OK)
        return data;
    // QTest::toString() returns an array that its caller must release with delete[], hence the
    // array form of unique_ptr.
    const std::unique_ptr<char[]> shown(QTest::toString(r));
    return "<" + QByteArray(shown.get()) + ">";
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the one it
// is named after, and init() runs again before each of those rows.
class TestCloudHistory : public QObject {
    Q_OBJECT

    Databases _databases;
    // Set by init() for each row. Store, TestServer and Raw take this same string, which is how
    // two of them come to work on one database.
    QString _location;

    // Works once initTestCase_data() has declared the global column "pg", whose name must match
    // the variable here.
    bool _postgresql() const {
        QFETCH_GLOBAL(bool, pg);
        return pg;
    }

private Q_SLOTS:
    // Global rows: each test below runs once per engine, multiplied by its own rows. The four
    // keep-rule rows thus make eight runs, each on a fresh database.
    void initTestCase_data() {
        QTest::addColumn<bool>("pg");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgresql") << true;
    }
    // An empty location means that no database could be made. Failing here keeps the test body
    // from running without one.
    void init() {
        _location = _databases.fresh(_postgresql());
        QVERIFY2(!_location.isEmpty(), qPrintable(_databases.error()));
    }

    // Six saves on days 0, 1, 2, 3, 20 and 21 replace five texts; on day 21 the limits decide
    // which of them stay.
    void versions_are_kept_by_count_and_by_age_data() {
        // Text n is replaced when text n+1 is saved, so texts 1 to 5 are replaced on days 1, 2, 3,
        // 20 and 21. The current text, 6, stays without using up the count.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<qint64>>("kept");
        // The count of 3 holds 5, 4 and 3. By age alone 3 would go, since it was replaced on day
        // 3, 18 days before the last save.
        QTest::newRow("count keeps more") << 3 << 10 << QList<qint64>{6, 5, 4, 3};
        // Age runs from the replacement, not from the save: text 4 was saved on day 3 but replaced
        // on day 20, one day before the end, so it stays although the count covers just 5.
        QTest::newRow("age keeps more") << 1 << 10 << QList<qint64>{6, 5, 4};
        // Text 1 was replaced on day 1, 20 days before the last save and within the 30 allowed, so
        // the count of 1 removes nothing.
        QTest::newRow("age keeps all") << 1 << 30 << QList<qint64>{6, 5, 4, 3, 2, 1};
        QTest::newRow("none by age") << 2 << 0 << QList<qint64>{6, 5, 4};
    }
    void versions_are_kept_by_count_and_by_age() {
        QFETCH(int, count);
        QFETCH(int, days);
        QFETCH(QList<qint64>, kept);
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        KeepRules keep;
        keep.versions = count;
        keep.versions_ms = days * DAY;
        const int save_days[] = {0, 1, 2, 3, 20, 21};
        for (int i = 0; i < 6; ++i) {
            qint64 version = 0;
            // No base version is given (nullopt), so the save replaces what is there without a
            // stale check. The numbers must go on rising by one even when older versions have been
            // dropped.
            QCOMPARE(store.save_level(key, QStringLiteral("pack/Cave"),
                                      "text " + QByteArray::number(i + 1), 10,
                                      T0 + save_days[i] * DAY, keep, std::nullopt, &version),
                     Result::OK);
            QCOMPARE(version, qint64(i + 1));
        }
        // The level was saved as "pack/Cave" but is looked up as "Cave": the part after the last
        // slash is enough to find it.
        QCOMPARE(version_numbers(store, key, QStringLiteral("Cave")), kept);
        // Each version keeps the time its text was saved.
        QList<LevelVersion> versions;
        QCOMPARE(store.list_versions(key, QStringLiteral("pack/Cave"), &versions), Result::OK);
        for (const LevelVersion &v : versions) {
            // Indexed by version number, not by position in the list, because the list starts with
            // the newest and may lack the oldest. Version 4, for example, must carry save_days[3],
            // which is day 3.
            QCOMPARE(v.saved_at_ms, T0 + save_days[v.version - 1] * DAY);
            QCOMPARE(text_of(store, key, QStringLiteral("Cave"), v.version),
                     "text " + QByteArray::number(v.version));
        }
        QCOMPARE(text_of(store, key, QStringLiteral("Cave"), 99), QByteArray("<NO_VERSION>"));
    }

    void restoring_a_version_keeps_the_replaced_text() {
        Store store(_location);
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        // The default limits must leave room for three replaced texts, or the lists of four
        // versions below would come out shorter.
        const KeepRules keep;
        qint64 version = 0;
        for (const char *text : {"a", "b", "c"})
            QCOMPARE(store.save_level(key, QStringLiteral("L"), text, 10, T0, keep, std::nullopt,
                                      &version),
                     Result::OK);
        // A restore does not rewind: it saves the old text as a new version. With versions 1 to 3
        // stored, restoring 1 makes version 4 with text "a", and "c" remains readable as version
        // 3.
        QCOMPARE(store.restore_version(key, QStringLiteral("L"), 1, T0 + MINUTE, keep, &version),
                 Result::OK);
        QCOMPARE(version, qint64(4));
        QByteArray data;
        QCOMPARE(store.get_level(key, QStringLiteral("L"), &data), Result::OK);
        QCOMPARE(data, QByteArray("a"));
        QCOMPARE(version_numbers(store, key, QStringLiteral("L")), (QList<qint64>{4, 3, 2, 1}));
        QCOMPARE(text_of(store, key, QStringLiteral("L"), 3), QByteArray("c"));
        // A missing version and a missing level give different results, and neither attempt may
        // add to the history, which the list after them checks.
        QCOMPARE(store.restore_version(key, QStringLiteral("L"), 9, T0, keep, &version),
                 Result::NO_VERSION);
        QCOMPARE(store.restore_version(key, QStringLiteral("M"), 1, T0, keep, &version),
                 Result::NO_LEVEL);
        QCOMPARE(version_numbers(store, key, QStringLiteral("L")), (QList<qint64>{4, 3, 2, 1}));
        // Restoring the current version changes nothing.
        QCOMPARE(store.restore_version(key, QStringLiteral("L"), 4, T0, keep, &version),
                 Result::OK);
        QCOMPARE(version, qint64(4));
        QCOMPARE(version_numbers(store, key, QStringLiteral("L")), (QList<qint64>{4, 3, 2, 1}));
    }

    void deleted_levels_wait_in_the_trash() {
        Store store(_location);
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        const KeepRules keep;
        qint64 version = 0;
        for (const char *text : {"a1", "a2"})
            QCOMPARE(store.save_level(key, QStringLiteral("A"), text, 3, T0, keep, std::nullopt,
                                      &version),
                     Result::OK);
        QCOMPARE(store.save_level(key, QStringLiteral("pack/B"), "b", 3, T0), Result::OK);
        QCOMPARE(store.delete_level(key, QStringLiteral("A"), T0 + MINUTE, keep), Result::OK);
        QCOMPARE(names(store, key), QStringList{"pack/B"});
        QList<TrashedLevel> trash;
        QCOMPARE(store.list_trash(key, T0 + MINUTE, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 1);
        QCOMPARE(trash[0].name, QStringLiteral("A"));
        QCOMPARE(trash[0].deleted_at_ms, T0 + MINUTE);
        // The name is used again meanwhile: the level comes back only under another one.
        QCOMPARE(store.save_level(key, QStringLiteral("A"), "new", 3, T0), Result::OK);
        QString restored;
        // An empty name asks for the level's former name, here "A", which the new level now holds.
        QCOMPARE(store.restore_trashed(key, trash[0].id, QString(), 3, T0, keep, &restored),
                 Result::NAME_TAKEN);
        // A folder in front does not help: "x/A" ends in the same last part as the existing "A",
        // and that part has to be unique.
        QCOMPARE(
            store.restore_trashed(key, trash[0].id, QStringLiteral("x/A"), 3, T0, keep, &restored),
            Result::NAME_TAKEN);
        QCOMPARE(store.restore_trashed(key, trash[0].id, QStringLiteral("Old A"), 3, T0, keep,
                                       &restored),
                 Result::OK);
        QCOMPARE(restored, QStringLiteral("Old A"));
        // Back in its old place, with its text and its history.
        QCOMPARE(names(store, key), (QStringList{"Old A", "pack/B", "A"}));
        QCOMPARE(text_of(store, key, QStringLiteral("Old A"), 2), QByteArray("a2"));
        QCOMPARE(text_of(store, key, QStringLiteral("Old A"), 1), QByteArray("a1"));
        int count = 0;
        QCOMPARE(store.level_count(key, &count), Result::OK);
        QCOMPARE(count, 3);
        QCOMPARE(store.list_trash(key, T0, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 0);
        // The list is empty now, so the id is written out. The first deletion in a fresh database
        // gets id 1, as the HTTP test also expects; once restored, an id cannot be used again.
        QCOMPARE(store.restore_trashed(key, 1, QString(), 3, T0, keep, &restored),
                 Result::NO_LEVEL);
        // Another account cannot restore what it did not delete.
        QCOMPARE(store.delete_level(key, QStringLiteral("B"), T0, keep), Result::OK);
        QCOMPARE(store.list_trash(key, T0, keep, &trash), Result::OK);
        QByteArray other;
        QVERIFY(!link_account(store, &other).isEmpty());
        // The other account gets the same result as for an id that does not exist, and the attempt
        // uses nothing up: the owner's restore right after still succeeds.
        QCOMPARE(store.restore_trashed(other, trash[0].id, QString(), 3, T0, keep, &restored),
                 Result::NO_LEVEL);
        QCOMPARE(store.restore_trashed(key, trash[0].id, QString(), 3, T0, keep, &restored),
                 Result::OK);
        QCOMPARE(restored, QStringLiteral("pack/B"));
    }

    void the_trash_forgets_after_its_time() {
        Store store(_location);
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        KeepRules keep;
        keep.trash_ms = 30 * DAY;
        qint64 version = 0;
        for (const char *text : {"1", "2", "3"})
            QCOMPARE(store.save_level(key, QStringLiteral("Gone"), text, 10, T0, keep, std::nullopt,
                                      &version),
                     Result::OK);
        QCOMPARE(store.delete_level(key, QStringLiteral("Gone"), T0, keep), Result::OK);
        QList<TrashedLevel> trash;
        // The limit is exact to the millisecond: one before 30 days the level is still listed, at
        // 30 days it is gone.
        QCOMPARE(store.list_trash(key, T0 + 30 * DAY - 1, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 1);
        // Taken now, because the next call empties the list.
        const qint64 id = trash[0].id;
        QCOMPARE(store.list_trash(key, T0 + 30 * DAY, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 0);
        QString restored;
        // The restore checks the age itself, so knowing the id of an expired level does not bring
        // it back, even while its row is still stored.
        QCOMPARE(store.restore_trashed(key, id, QString(), 10, T0 + 30 * DAY, keep, &restored),
                 Result::NO_LEVEL);
        // The next delete clears out the expired level and its versions for good.
        QCOMPARE(store.save_level(key, QStringLiteral("Next"), "n", 10, T0), Result::OK);
        QCOMPARE(store.delete_level(key, QStringLiteral("Next"), T0 + 31 * DAY, keep), Result::OK);
        // Reads the tables directly, since list_trash() leaves expired rows out whether or not
        // they still exist.
        Raw raw(_location);
        QCOMPARE(raw.count(QStringLiteral("SELECT COUNT(*) FROM trash WHERE name = 'Gone'")), 0);
        // "Gone" had two replaced texts, "1" and "2", and both must go with it. "Next" was saved
        // once and so has no replaced text, which makes the total zero.
        QCOMPARE(raw.count(QStringLiteral("SELECT COUNT(*) FROM level_versions")), 0);
        // The remaining row is "Next", deleted just now.
        QCOMPARE(raw.count(QStringLiteral("SELECT COUNT(*) FROM trash")), 1);
    }

    void a_stale_base_version_is_refused() {
        Store store(_location);
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        const KeepRules keep;
        qint64 version = 0;
        // A base of 0 is a real claim, "there is no such level yet", and not the same as nullopt,
        // which skips the check. Otherwise the base must equal the current version.
        const auto save = [&](const char *text, qint64 base) {
            return store.save_level(key, QStringLiteral("S"), text, 10, T0, keep, base, &version);
        };
        QCOMPARE(save("one", 0), Result::OK);
        QCOMPARE(version, qint64(1));
        QCOMPARE(save("again new", 0), Result::STALE);
        QCOMPARE(save("two", 1), Result::OK);
        QCOMPARE(version, qint64(2));
        QCOMPARE(save("late", 1), Result::STALE);
        // A base above the current version is refused too: the check is for equality, not for
        // being too old.
        QCOMPARE(save("ahead", 3), Result::STALE);
        QByteArray data;
        QCOMPARE(store.get_level(key, QStringLiteral("S"), &data), Result::OK);
        QCOMPARE(data, QByteArray("two"));
        QCOMPARE(version_numbers(store, key, QStringLiteral("S")), (QList<qint64>{2, 1}));
        QCOMPARE(store.delete_level(key, QStringLiteral("S"), T0, keep), Result::OK);
        // With the level in the trash there is no current version to match, so base 2 is stale
        // while base 0 is accepted. The new level counts from 1 again instead of continuing the
        // deleted one's numbers.
        QCOMPARE(save("after delete", 2), Result::STALE);
        QCOMPARE(save("fresh", 0), Result::OK);
        QCOMPARE(version, qint64(1));
    }

    // A database of the previous version, with levels in it, is upgraded in place: its levels
    // start at version 1 and get versions and a trash from then on.
    void a_database_before_versions_is_upgraded() {
        // The key is made without link_account(), because the account has to be in the old
        // database before a Store opens it.
        const QByteArray key = user_key(new_user_id());
        {
            // The inner scope closes this connection before the Store opens the database and
            // upgrades it.
            Raw old(_location);
            QCOMPARE(create_old_database(old, 2, _postgresql(), key), QString());
        }
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        QList<LevelVersion> versions;
        QCOMPARE(store.list_versions(key, QStringLiteral("two"), &versions), Result::OK);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0].version, qint64(1));
        // The time comes from the old row; an upgrade that stamped the present time would fail
        // here.
        QCOMPARE(versions[0].saved_at_ms, qint64(5));
        const KeepRules keep;
        qint64 version = 0;
        // Base 1 is accepted, so an upgraded level takes part in the stale check at once, and its
        // old text becomes a kept version.
        QCOMPARE(store.save_level(key, QStringLiteral("one"), "1b", 10, T0, keep, 1, &version),
                 Result::OK);
        QCOMPARE(text_of(store, key, QStringLiteral("one"), 1), QByteArray("one"));
        QCOMPARE(store.delete_level(key, QStringLiteral("two"), T0, keep), Result::OK);
        QList<TrashedLevel> trash;
        QCOMPARE(store.list_trash(key, T0, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 1);
        QCOMPARE(trash[0].name, QStringLiteral("pack/two"));
        QCOMPARE(names(store, key), QStringList{"one"});
    }

    // Two instances on one database, and one account on two computers: the second save from
    // the first computer notices the save from the second.
    void a_save_through_another_instance_makes_the_first_stale() {
        TestServer first(_location);
        QVERIFY2(first.started(), qPrintable(first.error()));
        // Both instances run on one clock, so a time stored through one can be compared with the
        // other's clock below.
        TestServer second(_location, {}, first.clock());
        QVERIFY2(second.started(), qPrintable(second.error()));
        const QString user = first.link();
        QVERIFY(!user.isEmpty());
        const QByteArray save = for_level("/save-level", user, QStringLiteral("Shared"));
        // With base_version the answer is the new version number, which the client sends as its
        // base next time.
        QCOMPARE(first.post(save + "&base_version=0", "from A").body, QByteArray("1\n"));
        // Both computers have seen version 1.
        const QByteArray listed =
            second.get(for_level("/get-level-versions", user, QStringLiteral("Shared"))).body;
        QCOMPARE(listed, "1\t" + QByteArray::number(first.clock()->load()) + "\n");
        QCOMPARE(second.post(save + "&base_version=1", "from B").body, QByteArray("2\n"));
        const HttpReply stale = first.post(save + "&base_version=1", "late from A");
        QCOMPARE(stale.status, 409);
        // Checks the shape of the message, one line with some text, and leaves the wording free.
        QVERIFY2(stale.body.endsWith('\n') && stale.body.count('\n') == 1 && stale.body.size() > 10,
                 stale.body.constData());
        QCOMPARE(first.get(for_level("/get-level", user, QStringLiteral("Shared"))).body,
                 QByteArray("from B"));
        // Replacing after all: the version seen now, and the replaced text is kept.
        QCOMPARE(first.post(save + "&base_version=2", "late from A").body, QByteArray("3\n"));
        QCOMPARE(
            second
                .get(for_level("/get-level-version", user, QStringLiteral("Shared")) + "&version=2")
                .body,
            QByteArray("from B"));
        // Without the parameter a save replaces whatever is there and answers as always.
        const HttpReply plain = second.post(save, "plain");
        QCOMPARE(plain.status, 200);
        QCOMPARE(plain.body, QByteArray());
        QCOMPARE(first.post(save + "&base_version=0", "new?").status, 409);
    }

    void the_new_requests_answer_in_their_formats() {
        TestServer server(_location);
        QVERIFY2(server.started(), qPrintable(server.error()));
        const QString user = server.link();
        const QByteArray u = encode(user);
        const QByteArray save = for_level("/save-level", user, QStringLiteral("pack/L"));
        QCOMPARE(server.post(save, "v1").status, 200);
        server.advance(1000);
        QCOMPARE(server.post(save, "v2").status, 200);
        // The clock stands still from here on, so t0 is the time of the first save, and t1 that of
        // the second save and of the deletion below.
        const QByteArray t0 = QByteArray::number(server.clock()->load() - 1000);
        const QByteArray t1 = QByteArray::number(server.clock()->load());
        struct Step {
            const char *method;
            QByteArray target;
            int status;
            QByteArray body; // empty: only "one line" is checked
        };
        const QByteArray common = "?game=varnisk&user_id=" + u;
        // The order matters, as each step starts from what the last one left. The restore makes
        // version 3, the deletion gets trash id 1, and the save after it takes the name "pack/L"
        // again, so that restoring id 1 gives 409 until another name is sent. Reading version 2 of
        // "Back" then shows that the history came along.
        const Step steps[] = {
            {"GET", "/get-level-versions" + common + "&level_name=L", 200,
             "2\t" + t1 + "\n1\t" + t0 + "\n"},
            {"GET", "/get-level-version" + common + "&level_name=L&version=1", 200, "v1"},
            {"GET", "/get-level-version" + common + "&level_name=L&version=7", 404,
             "No such version\n"},
            {"GET", "/get-level-version" + common + "&level_name=L&version=-1", 400,
             "Bad version\n"},
            {"GET", "/get-level-version" + common + "&level_name=L", 400,
             "Missing parameter: version\n"},
            {"POST", "/restore-level-version" + common + "&level_name=L&version=1", 200, "3\n"},
            {"GET", "/get-level" + common + "&level_name=L", 200, "v1"},
            {"GET", "/get-trash" + common, 200, ""},
            {"GET", "/delete-level" + common + "&level_name=L", 200, ""},
            {"GET", "/get-trash" + common, 200, "1\t" + t1 + "\tpack/L\n"},
            {"POST", save, 200, ""},
            {"POST", "/restore-level" + common + "&trash_id=1", 409, {}},
            {"POST", "/restore-level" + common + "&trash_id=1&level_name=a%0Ab", 400, {}},
            {"POST", "/restore-level" + common + "&trash_id=x", 400, "Bad trash_id\n"},
            {"POST", "/restore-level" + common + "&trash_id=1&level_name=Back", 200, "Back\n"},
            {"GET", "/get-level-list" + common, 200, "Back\npack/L\n"},
            {"GET", "/get-level-version" + common + "&level_name=Back&version=2", 200, "v2"},
            {"GET", "/get-trash?game=varnisk&user_id=" + new_user_id().toLatin1(), 404,
             "Unknown user\n"},
            {"GET", "/restore-level" + common + "&trash_id=1", 405, "Method not allowed\n"},
            {"POST", save + "&base_version=", 400, "Bad base_version\n"},
        };
        for (const Step &step : steps) {
            const HttpReply r = http_fetch(server.port(), step.method, step.target);
            // {} gives a null array and asks for any single line, while "" is empty but not null
            // and demands an empty body. Swapping the two would change what a step checks.
            const bool body_ok = step.body.isNull()
                                     ? r.body.endsWith('\n') && r.body.count('\n') == 1
                                     : r.body == step.body;
            // The steps share one test row, so the message has to name the request that failed.
            // The first failure ends the test, as later steps depend on it.
            QVERIFY2(
                r.status == step.status && body_ok,
                qPrintable(QStringLiteral("%1 %2: %3 %4")
                               .arg(QLatin1String(step.method), QString::fromLatin1(step.target))
                               .arg(r.status)
                               .arg(QString::fromLatin1(r.body))));
        }
    }
};

// Runs without a display. The class is declared in a .cpp file, so its generated moc code has to
// be included after it.
QTEST_GUILESS_MAIN(TestCloudHistory)
#include "test_cloud_history.moc"
