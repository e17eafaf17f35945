// What one account may hold, on both engines: the byte count kept beside the account follows
// every change, a save past the quota is refused without changing anything, and the count caps
// on versions and trash bound what repeated saves and deletes leave behind.

#include "credentials.h"
#include "http_fetch.h"
#include "server_fixture.h"
#include "store.h"
#include "store_fixture.h"
#include "store_schema.h"

#include <QtTest>

using namespace varnisk_cloud;
using namespace cloud_test;
using Result = Store::Result;

namespace {

qint64 bytes_of(Store &store, const QByteArray &key) {
    qint64 bytes = -1;
    return store.byte_count(key, &bytes) == Result::OK ? bytes : -1;
}

} // namespace

class TestCloudQuota : public QObject {
    Q_OBJECT

    Databases _databases;
    QString _location;

    bool _postgresql() const {
        QFETCH_GLOBAL(bool, pg);
        return pg;
    }
    // The key as a literal of the engine, for the recount.
    QString _key_literal(const QByteArray &key) const {
        const QString hex = QString::fromLatin1(key.toHex());
        return _postgresql() ? QStringLiteral("'\\x%1'::bytea").arg(hex)
                             : QStringLiteral("X'%1'").arg(hex);
    }
    qint64 _recount(const QByteArray &key) {
        Raw raw(_location);
        return raw.count(
            QStringLiteral(
                "SELECT COALESCE((SELECT SUM(length(data)) FROM levels WHERE user_key = %1), 0)"
                " + COALESCE((SELECT SUM(length(data)) FROM trash WHERE user_key = %1), 0)"
                " + COALESCE((SELECT SUM(length(data)) FROM level_versions WHERE level_id IN"
                "  (SELECT id FROM levels WHERE user_key = %1"
                "   UNION SELECT level_id FROM trash WHERE user_key = %1)), 0)")
                .arg(_key_literal(key)));
    }

private Q_SLOTS:
    void initTestCase_data() {
        QTest::addColumn<bool>("pg");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgresql") << true;
    }
    void init() {
        _location = _databases.fresh(_postgresql());
        QVERIFY2(!_location.isEmpty(), qPrintable(_databases.error()));
    }

    // Saves, restores, deletes and the trash's expiry and cap each keep the account's byte
    // count equal to what its rows hold.
    void the_byte_count_follows_every_change() {
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        KeepRules keep;
        keep.versions = 1;
        keep.versions_ms = DAY;
        keep.max_versions = 3;
        keep.max_trash = 2;
        keep.trash_ms = 10 * DAY;
        qint64 version = 0;
        QList<TrashedLevel> trash;
        QString restored;
        const auto save = [&](const char *name, qint64 size, qint64 at) {
            return store.save_level(key, QString::fromLatin1(name), QByteArray(size, 'x'), 10, at,
                                    keep, std::nullopt, &version);
        };
        const auto check = [&](const char *step) {
            const qint64 kept = bytes_of(store, key);
            const qint64 counted = _recount(key);
            if (kept != counted || counted <= 0)
                qWarning("%s: kept %lld, counted %lld", step, kept, counted);
            return kept == counted && counted > 0;
        };
        QCOMPARE(save("A", 100, T0), Result::OK);
        QVERIFY(check("new level"));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(save("A", 10 + i, T0 + i * MINUTE), Result::OK);
        QVERIFY(check("replaced within the age limit, past the cap"));
        QCOMPARE(save("A", 7, T0 + 3 * DAY), Result::OK);
        QVERIFY(check("replaced after the age limit"));
        QCOMPARE(save("A", 0, T0 + 3 * DAY), Result::OK);
        QVERIFY(check("an empty text"));
        QCOMPARE(store.restore_version(key, QStringLiteral("A"), version - 1, T0 + 3 * DAY, keep,
                                       &version),
                 Result::OK);
        QVERIFY(check("a version restored"));
        QCOMPARE(store.delete_level(key, QStringLiteral("A"), T0 + 4 * DAY, keep), Result::OK);
        QVERIFY(check("deleted with its versions"));
        QCOMPARE(store.list_trash(key, T0 + 4 * DAY, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 1);
        QCOMPARE(
            store.restore_trashed(key, trash[0].id, QString(), 10, T0 + 4 * DAY, keep, &restored),
            Result::OK);
        QVERIFY(check("restored from the trash"));
        for (const char *name : {"B", "C", "D"}) {
            QCOMPARE(save(name, 50, T0 + 4 * DAY), Result::OK);
            QCOMPARE(save(name, 60, T0 + 4 * DAY), Result::OK);
            QCOMPARE(store.delete_level(key, QString::fromLatin1(name), T0 + 5 * DAY, keep),
                     Result::OK);
        }
        QVERIFY(check("the trash past its cap"));
        QCOMPARE(store.list_trash(key, T0 + 5 * DAY, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 2);
        QCOMPARE(trash[0].name, QStringLiteral("D"));
        QCOMPARE(trash[1].name, QStringLiteral("C"));
        QCOMPARE(store.delete_level(key, QStringLiteral("A"), T0 + 20 * DAY, keep), Result::OK);
        QVERIFY(check("the trash expired"));
        QCOMPARE(store.list_trash(key, T0 + 20 * DAY, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 1);
    }

    // A save or restore that would take the account past its quota is refused, and the level,
    // its versions and the count are as before; one that the pruning makes room for goes in.
    void a_save_past_the_quota_changes_nothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<Result>("result");
        // The account holds 600 bytes of 1000: "A" (100) with versions 100 and 100 (the cap of
        // two lets them both go on its next save, since it lets go eight at a time but never of
        // the newest), and "B" (300).
        QTest::newRow("a new level that fits") << "C" << 400 << Result::OK;
        QTest::newRow("a new level past it") << "C" << 401 << Result::OVER_QUOTA;
        QTest::newRow("replacing, room from the cap") << "A" << 600 << Result::OK;
        QTest::newRow("replacing past it") << "A" << 601 << Result::OVER_QUOTA;
        QTest::newRow("replacing without a cap to prune") << "B" << 401 << Result::OVER_QUOTA;
        QTest::newRow("replacing, within it") << "B" << 10 << Result::OK;
    }
    void a_save_past_the_quota_changes_nothing() {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(Result, result);
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        KeepRules keep;
        keep.versions = 0;
        keep.max_versions = 2;
        keep.quota_bytes = 1000;
        qint64 version = 0;
        for (const char *text : {"1", "2", "3"})
            QCOMPARE(store.save_level(key, QStringLiteral("A"), QByteArray(100, text[0]), 10, T0,
                                      keep, std::nullopt, &version),
                     Result::OK);
        QCOMPARE(store.save_level(key, QStringLiteral("B"), QByteArray(300, 'b'), 10, T0, keep,
                                  std::nullopt, &version),
                 Result::OK);
        QCOMPARE(bytes_of(store, key), qint64(600));
        QStringList names_before;
        QCOMPARE(store.list_levels(key, &names_before), Result::OK);
        QByteArray text_before;
        const Result had = store.get_level(key, name, &text_before);
        const QList<qint64> versions_before = version_numbers(store, key, name);

        QCOMPARE(store.save_level(key, name, QByteArray(size, 'n'), 10, T0 + MINUTE, keep,
                                  std::nullopt, &version),
                 result);
        QCOMPARE(bytes_of(store, key), _recount(key));
        QVERIFY(bytes_of(store, key) <= keep.quota_bytes);
        if (result == Result::OK) {
            QVERIFY(bytes_of(store, key) != 600);
            return;
        }
        QCOMPARE(bytes_of(store, key), qint64(600));
        QStringList names_after;
        QCOMPARE(store.list_levels(key, &names_after), Result::OK);
        QCOMPARE(names_after, names_before);
        QByteArray text_after;
        QCOMPARE(store.get_level(key, name, &text_after), had);
        QCOMPARE(text_after, text_before);
        QCOMPARE(version_numbers(store, key, name), versions_before);
    }

    // Restoring a version keeps the replaced text, so it is held to the quota as a save is.
    void restoring_a_version_is_held_to_the_quota() {
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        KeepRules keep;
        keep.quota_bytes = 1000;
        qint64 version = 0;
        for (const char *text : {"1", "2", "3"})
            QCOMPARE(store.save_level(key, QStringLiteral("A"), QByteArray(100, text[0]), 10, T0,
                                      keep, std::nullopt, &version),
                     Result::OK);
        QCOMPARE(store.save_level(key, QStringLiteral("B"), QByteArray(700, 'b'), 10, T0, keep,
                                  std::nullopt, &version),
                 Result::OK);
        QCOMPARE(bytes_of(store, key), qint64(1000));
        QCOMPARE(store.restore_version(key, QStringLiteral("A"), 1, T0, keep, &version),
                 Result::OVER_QUOTA);
        QCOMPARE(bytes_of(store, key), qint64(1000));
        QCOMPARE(version_numbers(store, key, QStringLiteral("A")), (QList<qint64>{3, 2, 1}));
        QByteArray text;
        QCOMPARE(store.get_level(key, QStringLiteral("A"), &text), Result::OK);
        QCOMPARE(text, QByteArray(100, '3'));
        QCOMPARE(store.delete_level(key, QStringLiteral("B"), T0, keep), Result::OK);
        QCOMPARE(bytes_of(store, key), qint64(1000)); // the trash holds it
        keep.quota_bytes = 1100;
        QCOMPARE(store.restore_version(key, QStringLiteral("A"), 1, T0, keep, &version),
                 Result::OK);
        QCOMPARE(bytes_of(store, key), qint64(1100));
        QCOMPARE(bytes_of(store, key), _recount(key));
    }

    // Thousands of saves to one name, and saves and deletes of one name in turn, leave at most
    // the cap's versions and trash, whatever their age, and never more than the quota.
    void repeated_saves_and_deletes_stay_bounded() {
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        QByteArray key;
        QVERIFY(!link_account(store, &key).isEmpty());
        KeepRules keep; // everything is young: only the caps and the quota let go
        keep.max_versions = 30;
        keep.max_trash = 5;
        keep.quota_bytes = 40 * 1024;
        const QByteArray text(1024, 'x');
        qint64 version = 0;
        int refused = 0;
        for (int i = 0; i < 1000; ++i) {
            const Result r = store.save_level(key, QStringLiteral("pack/Same"), text, 10, T0 + i,
                                              keep, std::nullopt, &version);
            QVERIFY2(r == Result::OK, qPrintable(QStringLiteral("save %1: %2").arg(i).arg(int(r))));
        }
        // The current text and the cap's 23 to 30 versions (they go eight at a time).
        const qint64 texts = version_numbers(store, key, QStringLiteral("Same")).size();
        QVERIFY2(texts >= 1 + 23 && texts <= 1 + 30, qPrintable(QString::number(texts)));
        QCOMPARE(bytes_of(store, key), texts * 1024);
        for (int i = 0; i < 200; ++i) {
            const Result saved = store.save_level(key, QStringLiteral("Cycle"), text, 10,
                                                  T0 + 1000 + i, keep, std::nullopt, &version);
            QVERIFY(saved == Result::OK || saved == Result::OVER_QUOTA);
            refused += saved == Result::OVER_QUOTA;
            if (saved == Result::OK)
                QCOMPARE(store.delete_level(key, QStringLiteral("Cycle"), T0 + 1000 + i, keep),
                         Result::OK);
            QVERIFY(bytes_of(store, key) <= keep.quota_bytes);
        }
        QList<TrashedLevel> trash;
        QCOMPARE(store.list_trash(key, T0 + 2000, keep, &trash), Result::OK);
        QCOMPARE(trash.size(), 5);
        QCOMPARE(refused, 0); // the trash's cap makes room before the quota is reached
        QCOMPARE(bytes_of(store, key), (texts + 5) * 1024);
        QCOMPARE(bytes_of(store, key), _recount(key));
    }

    // An account's bytes are counted when its database is upgraded; on PostgreSQL an instance
    // of the earlier version still saving through the earlier form of the save function keeps
    // the count up to date.
    void the_byte_count_is_made_on_upgrade() {
        const QByteArray key = user_key(new_user_id());
        {
            Raw old(_location);
            // The last version without byte counts.
            constexpr int BEFORE_BYTE_COUNTS = 5;
            QCOMPARE(create_old_database(old, BEFORE_BYTE_COUNTS, _postgresql(), key), QString());
            // "one" at version 2, with version 1 kept.
            QCOMPARE(old.exec(QStringLiteral("UPDATE levels SET version = 2 WHERE name = 'one'")),
                     QString());
            QCOMPARE(old.exec(QStringLiteral("INSERT INTO level_versions (level_id, version,"
                                             " data, saved_at, replaced_at) SELECT id, 1, ?, 1, 2"
                                             " FROM levels WHERE name = 'one'"),
                              {QByteArray(40, 'v')}),
                     QString());
            QCOMPARE(old.exec(QStringLiteral("INSERT INTO trash (user_key, level_id, name, data,"
                                             " version, updated_at, deleted_at)"
                                             " VALUES (?, 77, 'gone', ?, 1, 1, 2)"),
                              {key, QByteArray(500, 't')}),
                     QString());
            QCOMPARE(
                old.exec(QStringLiteral("INSERT INTO level_versions (level_id, version,"
                                        " data, saved_at, replaced_at) VALUES (77, 1, ?, 1, 2)"),
                         {QByteArray(3000, 'w')}),
                QString());
        }
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        // "one" and "pack/two" (3 and 8 bytes), a version of "one", the trashed level and its
        // version.
        QCOMPARE(bytes_of(store, key), qint64(3 + 8 + 40 + 500 + 3000));
        if (!_postgresql())
            return;
        Raw earlier(_location);
        QCOMPARE(earlier.exec(QStringLiteral("SELECT * FROM varnisk_save_level(?, 'one', 'one', ?,"
                                             " 10, 10, NULL, 20, 1000)"),
                              {key, QByteArray(200, 'o')}),
                 QString());
        QCOMPARE(bytes_of(store, key), qint64(3 + 8 + 40 + 500 + 3000 + 200));
        QCOMPARE(bytes_of(store, key), _recount(key));
    }

    // Over HTTP, a save past the quota is refused with 403 and a reason; the game's plain save
    // and the versioned save alike, and the level stays as it was.
    void the_service_refuses_a_save_past_the_quota() {
        ServiceOptions options;
        options.keep.quota_bytes = 2 * 1024 * 1024;
        TestServer server(_location, options);
        QVERIFY2(server.started(), qPrintable(server.error()));
        const QString user = server.link();
        QVERIFY(!user.isEmpty());
        const QByteArray text(64 * 1024, 'R');
        const QByteArray save =
            "/save-level?game=varnisk&user_id=" + encode(user) + "&level_name=Big";
        int saved = 0;
        HttpReply refused;
        for (int i = 0; i < 100 && refused.status == 0; ++i) {
            const HttpReply r = server.post(save + QByteArray::number(i), text);
            if (r.status == 200)
                ++saved;
            else
                refused = r;
        }
        QCOMPARE(saved, 32);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.body, QByteArray("Not saved: the account's cloud storage is full (at most "
                                          "2 MiB for its levels, their earlier versions and the "
                                          "trash)\n"));
        const HttpReply versioned = server.post(save + "0&base_version=1", "x");
        QCOMPARE(versioned.status, 403);
        QCOMPARE(versioned.body, refused.body);
        QCOMPARE(
            server.get("/get-level?game=varnisk&user_id=" + encode(user) + "&level_name=Big0").body,
            text);
    }
};

QTEST_GUILESS_MAIN(TestCloudQuota)
#include "test_cloud_quota.moc"
