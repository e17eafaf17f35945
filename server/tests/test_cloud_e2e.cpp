// The editor's own cloud client against varnisk-cloud over real HTTP: link with a code, save,
// list, fetch and delete, with names that need percent-encoding and the editor's habit of
// fetching "folder/name" by its last part.

#include "cloud/cloud_service.h"
#include "prefs/prefs.h"
#include "tests/test_support.h"

#include "credentials.h"
#include "server_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestCloudEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<cloud_test::TestServer> _server;

    // Links the editor to a fresh account of the service and gives the user id.
    QString link() {
        const QString code = varnisk_cloud::format_link_code(_server->new_code());
        const std::optional<QString> user = cloud_service::get_user(code);
        return user.value_or(QString());
    }

private Q_SLOTS:
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _dir = std::make_unique<QTemporaryDir>();
        _server = std::make_unique<cloud_test::TestServer>(
            _dir->filePath(QStringLiteral("cloud.sqlite")));
        QVERIFY2(_server->started(), qPrintable(_server->error()));
        cloud_service::init();
        cloud_service::set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(_server->port()));
    }
    void cleanup() {
        _server.reset();
        _dir.reset();
        _settings.reset();
    }

    void linking_stores_the_user_id() {
        QCOMPARE(cloud_service::user_id(), QString());
        const QString code = varnisk_cloud::format_link_code(_server->new_code());
        const std::optional<QString> user = cloud_service::get_user(code.toLower());
        QVERIFY(user.has_value());
        QVERIFY2(varnisk_cloud::is_user_id(*user), qPrintable(*user));
        QCOMPARE(cloud_service::user_id(), *user);
        QCOMPARE(prefs::get_user_id(), *user);
        // The code is used up, and an unknown one links nothing.
        QCOMPARE(cloud_service::get_user(code), std::nullopt);
        QCOMPARE(cloud_service::get_user(QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ")), std::nullopt);
    }

    void save_list_fetch_and_delete() {
        QVERIFY(!link().isEmpty());
        const QString cave = QStringLiteral("RRRRR\nR.a.R\nRRRRR\narrows=3\nwin=all\n");
        const QString hohle = QStringLiteral("Höhle – ✓ 🐜\r\nx=1\r\n");
        QCOMPARE(cloud_service::save_level(QStringLiteral("Cave 3/hard"), cave), QString());
        QCOMPARE(cloud_service::save_level(QStringLiteral("R&D #1"), QStringLiteral("rd")),
                 QString());
        QCOMPARE(cloud_service::save_level(QStringLiteral("Höhle 2/b"), hohle), QString());
        QCOMPARE(cloud_service::save_level(QStringLiteral("a+b=c?"), QStringLiteral("old")),
                 QString());
        QCOMPARE(cloud_service::save_level(QStringLiteral("a+b=c?"), QStringLiteral("new")),
                 QString());

        QCOMPARE(cloud_service::get_level_list(),
                 (QStringList{"Cave 3/hard", "R&D #1", "Höhle 2/b", "a+b=c?"}));
        // The level browser fetches and deletes by the part after the last '/'.
        QCOMPARE(cloud_service::get_level(QStringLiteral("hard")), cave);
        QCOMPARE(cloud_service::get_level(QStringLiteral("b")), hohle);
        QCOMPARE(cloud_service::get_level(QStringLiteral("R&D #1")), QStringLiteral("rd"));
        QCOMPARE(cloud_service::get_level(QStringLiteral("a+b=c?")), QStringLiteral("new"));
        QCOMPARE(cloud_service::get_level(QStringLiteral("Cave 3")), std::nullopt);

        QCOMPARE(cloud_service::delete_level(QStringLiteral("hard")), QString());
        QCOMPARE(cloud_service::delete_level(QStringLiteral("R&D #1")), QString());
        QCOMPARE(cloud_service::get_level_list(), (QStringList{"Höhle 2/b", "a+b=c?"}));
        QCOMPARE(cloud_service::get_level(QStringLiteral("hard")), std::nullopt);
        QCOMPARE(cloud_service::delete_level(QStringLiteral("hard")), std::nullopt);
    }

    void accounts_are_kept_apart() {
        const QString first = link();
        QVERIFY(!first.isEmpty());
        QCOMPARE(cloud_service::save_level(QStringLiteral("Mine"), QStringLiteral("first's")),
                 QString());
        const QString second = link();
        QVERIFY(!second.isEmpty() && second != first);
        QCOMPARE(cloud_service::get_level_list(), QStringList());
        QCOMPARE(cloud_service::get_level(QStringLiteral("Mine")), std::nullopt);
    }

    void an_overlong_level_is_refused() {
        QVERIFY(!link().isEmpty());
        const QString huge(70 * 1024, QLatin1Char('R'));
        QCOMPARE(cloud_service::save_level(QStringLiteral("Huge"), huge), std::nullopt);
        QCOMPARE(cloud_service::get_level_list(), QStringList());
    }
};

QTEST_MAIN(TestCloudEndToEnd)
#include "test_cloud_e2e.moc"
