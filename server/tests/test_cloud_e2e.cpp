// The editor's own cloud client against varnisk-cloud over real HTTP: link with a code, save,
// list, fetch and delete, with names that need percent-encoding and the editor's habit of
// fetching "folder/name" by its last part.

#include "cloud/cloud_history.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "prefs/prefs.h"
#include "tests/test_support.h"

#include "credentials.h"
#include "server_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using cloud_service::CloudClient;

// Runs each test slot against its own server process state, so tests cannot see one another's
// accounts or levels. The init slot builds isolated settings, a credential store over them, a
// temporary database and a client pointed at the server; a test then links an account before it
// touches levels. The client's calls return optionals: an empty string from a save or delete means
// success, while nullopt means the call did not succeed. Status, outcome and reason describe the
// latest request, so they are checked before the next call.
class TestCloudEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::IsolatedSettings> _settings;
    // Holds the SQLite files of one test, so it has to outlive the server that uses them.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<cloud_test::TestServer> _server;
    std::unique_ptr<cloud_service::CloudClient> _client;
    // Owns the store that the client reaches through a plain pointer; it writes into _settings.
    std::unique_ptr<cloud_service::SettingsFileStore> _credentials;

    // Links the editor to a fresh account of the service and gives the user id.
    QString _link() {
        // Every call asks the server for a new code, so calling it twice in one test moves the
        // client to a second account. A failed link comes back as an empty string, which callers
        // check first.
        const QString code = varnisk_cloud::format_link_code(_server->new_code());
        const std::optional<QString> user = _client->get_user(code);
        return user.value_or(QString());
    }

private Q_SLOTS:
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _credentials = std::make_unique<cloud_service::SettingsFileStore>(*_settings);
        _dir = std::make_unique<QTemporaryDir>();
        _server = std::make_unique<cloud_test::TestServer>(
            _dir->filePath(QStringLiteral("cloud.sqlite")));
        // The port is only used once the server is known to be up. If this check fails, Qt Test
        // does not run the test function.
        QVERIFY2(_server->started(), qPrintable(_server->error()));
        _client = std::make_unique<cloud_service::CloudClient>();
        _client->set_credentials(_credentials.get());
        _client->set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(_server->port()));
    }
    // Tears down users before what they use: the client before the server, the server before the
    // directory with its database, and the settings last.
    void cleanup() {
        _client.reset();
        _server.reset();
        _dir.reset();
        _settings.reset();
    }

    void linking_stores_the_user_id() {
        QCOMPARE(_client->user_id(), QString());
        const QString code = varnisk_cloud::format_link_code(_server->new_code());
        // The code is typed in lower case here to show that linking ignores case.
        const std::optional<QString> user = _client->get_user(code.toLower());
        QVERIFY(user.has_value());
        QVERIFY2(varnisk_cloud::is_user_id(*user), qPrintable(*user));
        QCOMPARE(_client->user_id(), *user);
        // The id must also have reached the settings through the credential store, not just the
        // client's memory.
        QCOMPARE(_settings->get_user_id(), *user);
        // The code is used up, and an unknown one links nothing.
        QCOMPARE(_client->get_user(code), std::nullopt);
        QCOMPARE(_client->get_user(QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ")), std::nullopt);
    }

    void save_list_fetch_and_delete() {
        QVERIFY(!_link().isEmpty());
        const QString cave = QStringLiteral("RRRRR\nR.a.R\nRRRRR\narrows=3\nwin=all\n");
        // Mixes CRLF line ends, accented letters and an emoji outside the 16-bit range, so any
        // newline conversion or encoding slip on the way would break the later comparison.
        const QString hohle = QStringLiteral("Höhle – ✓ 🐜\r\nx=1\r\n");
        QCOMPARE(_client->save_level(QStringLiteral("Cave 3/hard"), cave), QString());
        // Unescaped, the # would cut off the rest of a URL and the & would split a query; the +, =
        // and ? in a later name are similar traps.
        QCOMPARE(_client->save_level(QStringLiteral("R&D #1"), QStringLiteral("rd")), QString());
        QCOMPARE(_client->save_level(QStringLiteral("Höhle 2/b"), hohle), QString());
        QCOMPARE(_client->save_level(QStringLiteral("a+b=c?"), QStringLiteral("old")), QString());
        // Saving under an existing name replaces the level: five saves leave four names in the
        // list, and fetching this one gives "new".
        QCOMPARE(_client->save_level(QStringLiteral("a+b=c?"), QStringLiteral("new")), QString());

        QCOMPARE(_client->get_level_list(),
                 (QStringList{"Cave 3/hard", "R&D #1", "Höhle 2/b", "a+b=c?"}));
        // The level browser fetches and deletes by the part after the last '/'.
        QCOMPARE(_client->get_level(QStringLiteral("hard")), cave);
        QCOMPARE(_client->get_level(QStringLiteral("b")), hohle);
        QCOMPARE(_client->get_level(QStringLiteral("R&D #1")), QStringLiteral("rd"));
        QCOMPARE(_client->get_level(QStringLiteral("a+b=c?")), QStringLiteral("new"));
        // The folder part alone does not find a level.
        QCOMPARE(_client->get_level(QStringLiteral("Cave 3")), std::nullopt);

        QCOMPARE(_client->delete_level(QStringLiteral("hard")), QString());
        QCOMPARE(_client->delete_level(QStringLiteral("R&D #1")), QString());
        QCOMPARE(_client->get_level_list(), (QStringList{"Höhle 2/b", "a+b=c?"}));
        QCOMPARE(_client->get_level(QStringLiteral("hard")), std::nullopt);
        // Deleting a level that is already gone gives nullopt, not the empty string of a
        // successful delete.
        QCOMPARE(_client->delete_level(QStringLiteral("hard")), std::nullopt);
    }

    // Versions, the trash and the stale-save check through the editor's own requests.
    void versions_trash_and_stale_saves() {
        namespace cs = cloud_service;
        QVERIFY(!_link().isEmpty());
        CloudClient &client = *_client;
        // The last argument is the version the editor believes is current. With 0 the level must
        // not exist yet, so the first save yields version 1, a second save with 0 is refused as
        // stale, and one with 1 yields version 2. The double space in the name must survive the
        // trip as well.
        QCOMPARE(
            cs::save_level_at(client, QStringLiteral("pack/Big  Cave"), QStringLiteral("one"), 0),
            std::optional<qint64>(1));
        QCOMPARE(
            cs::save_level_at(client, QStringLiteral("pack/Big  Cave"), QStringLiteral("x"), 0),
            std::nullopt);
        QCOMPARE(client.status(), 409);
        QCOMPARE(client.outcome(), CloudClient::Outcome::REFUSED);
        QVERIFY(!client.error_reason().isEmpty());
        QCOMPARE(
            cs::save_level_at(client, QStringLiteral("pack/Big  Cave"), QStringLiteral("two"), 1),
            std::optional<qint64>(2));
        const auto versions = cs::get_level_versions(client, QStringLiteral("Big  Cave"));
        QVERIFY(versions);
        QCOMPARE(versions->size(), 2);
        // Versions are listed newest first.
        QCOMPARE((*versions)[0].version, qint64(2));
        QCOMPARE((*versions)[1].version, qint64(1));
        QVERIFY((*versions)[0].saved_at.isValid());
        QCOMPARE(cs::get_level_version(client, QStringLiteral("Big  Cave"), 1),
                 QStringLiteral("one"));
        // Restoring does not rewind the history: the text of version 1 is stored again as version
        // 3.
        QCOMPARE(cs::restore_level_version(client, QStringLiteral("Big  Cave"), 1),
                 std::optional<qint64>(3));
        QCOMPARE(client.get_level(QStringLiteral("Big  Cave")), QStringLiteral("one"));

        QCOMPARE(client.delete_level(QStringLiteral("Big  Cave")), QString());
        const auto trash = cs::get_trash(client);
        QVERIFY(trash);
        QCOMPARE(trash->size(), 1);
        // The trash keeps the full name with its folder, although the delete named only the last
        // part.
        QCOMPARE((*trash)[0].name, QStringLiteral("pack/Big  Cave"));
        QCOMPARE(client.save_level(QStringLiteral("Big  Cave"), QStringLiteral("new")), QString());
        // The names "pack/Big  Cave" and "Big  Cave" differ only by folder, yet they clash because
        // levels are found by their last part. The refused restore leaves the entry in the trash,
        // so the same id works again under a new name.
        QCOMPARE(cs::restore_level(client, (*trash)[0].id), std::nullopt);
        QCOMPARE(client.status(), 409);
        QCOMPARE(cs::restore_level(client, (*trash)[0].id, QStringLiteral("Old  Cave")),
                 QStringLiteral("Old  Cave"));
        // The restored level is listed first even though it came back after the other was saved,
        // so restoring does not append to the end.
        QCOMPARE(client.get_level_list(), (QStringList{"Old  Cave", "Big  Cave"}));
        const auto emptied = cs::get_trash(client);
        QVERIFY(emptied);
        QVERIFY(emptied->isEmpty());
    }

    void accounts_are_kept_apart() {
        const QString first = _link();
        QVERIFY(!first.isEmpty());
        QCOMPARE(_client->save_level(QStringLiteral("Mine"), QStringLiteral("first's")), QString());
        // Linking again switches the same client to the new account, whose list must start empty.
        const QString second = _link();
        QVERIFY(!second.isEmpty() && second != first);
        QCOMPARE(_client->get_level_list(), QStringList());
        QCOMPARE(_client->get_level(QStringLiteral("Mine")), std::nullopt);
    }

    // A save past the account's quota is refused, and the editor has the service's reason to
    // show with its own message.
    void a_save_past_the_quota_shows_the_reason() {
        varnisk_cloud::ServiceOptions options;
        options.keep.quota_bytes = 1024;
        // The new server is built before the old one is destroyed, so it gets a database file of
        // its own. The client then needs the new port and a fresh link, since its earlier address
        // belongs to the old server.
        _server = std::make_unique<cloud_test::TestServer>(
            _dir->filePath(QStringLiteral("quota.sqlite")), options);
        QVERIFY2(_server->started(), qPrintable(_server->error()));
        _client->set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(_server->port()));
        QVERIFY(!_link().isEmpty());
        // One text of 600 bytes fits in the quota of 1024, but two would need 1200.
        const QString text(600, QLatin1Char('R'));
        QCOMPARE(_client->save_level(QStringLiteral("One"), text), QString());
        QCOMPARE(_client->save_level(QStringLiteral("Two"), text), std::nullopt);
        QCOMPARE(_client->status(), 403);
        QCOMPARE(_client->outcome(), CloudClient::Outcome::REFUSED);
        // The editor's message comes first, then the service's reason on a new line. Only the
        // beginning is compared, leaving the rest of the reason free to change.
        QVERIFY2(_client->with_reason(QStringLiteral("Could not save."))
                     .startsWith(QStringLiteral("Could not save.\nNot saved: the account's cloud "
                                                "storage is full")),
                 qPrintable(_client->with_reason(QStringLiteral("Could not save."))));
        QCOMPARE(_client->get_level_list(), QStringList{"One"});
    }

    void an_overlong_level_is_refused() {
        QVERIFY(!_link().isEmpty());
        // This is 71680 characters of one byte each. The empty list afterwards shows that the text
        // was not cut short and stored.
        const QString huge(70 * 1024, QLatin1Char('R'));
        QCOMPARE(_client->save_level(QStringLiteral("Huge"), huge), std::nullopt);
        QCOMPARE(_client->get_level_list(), QStringList());
    }
};

// Supplies main() and runs the slots. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(TestCloudEndToEnd)
#include "test_cloud_e2e.moc"
