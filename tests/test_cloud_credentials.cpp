// Where the cloud user id is kept: the platform's credential store when one answers (here a
// stand-in that the test controls), else the settings file with owner-only permissions; an id
// that an older editor left in the settings file moves over; only a short form is ever shown.
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "prefs/prefs.h"
#include "tests/fake_http_server.h"
#include "tests/test_support.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

using cloud_service::CredentialStore;

namespace {

const QString OLD_ID = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString NEW_ID = QStringLiteral("fedcba9876543210fedcba9876543210");

// A credential store in memory that can be made unavailable or refuse writes.
class MemoryStore : public CredentialStore {
public:
    std::optional<QString> read() override {
        if (!available)
            return std::nullopt;
        return value;
    }
    bool write(const QString &user_id) override {
        if (!available || !writable)
            return false;
        value = user_id;
        return true;
    }
    bool remove() override {
        value.clear();
        return available;
    }

    bool available = true;
    bool writable = true;
    QString value;
};

bool settings_hold_an_id(const prefs::Settings &settings) {
    return settings.get_keys().contains(QStringLiteral("UserId"));
}

QFile::Permissions settings_permissions(const prefs::Settings &settings) {
    return QFile::permissions(settings.file_path()) &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
            QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
            QFile::ExeOther);
}

const QFile::Permissions OWNER_ONLY = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

class TestCloudCredentials : public QObject {
    Q_OBJECT

    std::optional<test_support::IsolatedSettings> _settings;

    // The settings file as an older editor left it: the id in it, readable by everyone.
    void _store_old_id() {
        _settings->set_user_id(OLD_ID);
        QVERIFY(_settings->sync());
        QVERIFY(QFile::setPermissions(_settings->file_path(),
                                      OWNER_ONLY | QFile::ReadGroup | QFile::ReadOther));
    }

private Q_SLOTS:
    void init() { _settings.emplace(); }
    void cleanup() { _settings.reset(); }

    void an_old_id_moves_into_the_platform_store() {
        _store_old_id();
        auto platform = std::make_unique<MemoryStore>();
        MemoryStore *seen = platform.get();
        std::unique_ptr<CredentialStore> chosen =
            cloud_service::choose_credential_store(*_settings, std::move(platform));
        QCOMPARE(chosen.get(), seen);
        QCOMPARE(seen->value, OLD_ID);
        QVERIFY(!settings_hold_an_id(*_settings));
        QFile file(_settings->file_path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(OLD_ID.toLatin1()));

        // The client takes the id from there, and a new link goes there too.
        test_support::FakeHttpServer server;
        server.answer(200, NEW_ID.toLatin1() + "\n");
        cloud_service::CloudClient client;
        client.set_credentials(chosen.get());
        QCOMPARE(client.user_id(), OLD_ID);
        client.set_base_url(server.base_url());
        QCOMPARE(client.get_user(QStringLiteral("CODE")), NEW_ID);
        QCOMPARE(seen->value, NEW_ID);
        QVERIFY(!settings_hold_an_id(*_settings));
    }

    // The platform store's own id is the newer one; the file's copy just goes.
    void the_platform_stores_id_wins() {
        _store_old_id();
        auto platform = std::make_unique<MemoryStore>();
        platform->value = NEW_ID;
        std::unique_ptr<CredentialStore> chosen =
            cloud_service::choose_credential_store(*_settings, std::move(platform));
        QCOMPARE(chosen->read(), NEW_ID);
        QVERIFY(!settings_hold_an_id(*_settings));
    }

    void without_a_platform_store_the_settings_file_keeps_it_data() {
        QTest::addColumn<bool>("exists");  // false: a build without a platform store
        QTest::addColumn<bool>("answers"); // the platform store answers but refuses the write
        QTest::newRow("platform store unavailable") << true << false;
        QTest::newRow("platform store refuses") << true << true;
        QTest::newRow("built without one") << false << false;
    }

    // The settings file keeps the id, and is made readable by its owner only.
    void without_a_platform_store_the_settings_file_keeps_it() {
        QFETCH(bool, exists);
        QFETCH(bool, answers);
        _store_old_id();
        std::unique_ptr<MemoryStore> platform;
        if (exists) {
            platform = std::make_unique<MemoryStore>();
            platform->available = answers;
            platform->writable = false;
        }
        std::unique_ptr<CredentialStore> chosen =
            cloud_service::choose_credential_store(*_settings, std::move(platform));
        QVERIFY(dynamic_cast<cloud_service::SettingsFileStore *>(chosen.get()));
        QCOMPARE(chosen->read(), OLD_ID);
        QCOMPARE(settings_permissions(*_settings), OWNER_ONLY);
        QVERIFY(QFile::setPermissions(_settings->file_path(), OWNER_ONLY | QFile::ReadOther));
        QVERIFY(chosen->write(NEW_ID));
        QCOMPARE(_settings->get_user_id(), NEW_ID);
        QCOMPARE(settings_permissions(*_settings), OWNER_ONLY);
    }

    void short_user_id_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service id") << OLD_ID << QStringLiteral("0123\u2026cdef");
        QTest::newRow("13 characters")
            << QStringLiteral("abcdefghijklm") << QStringLiteral("abcd\u2026jklm");
        QTest::newRow("12 characters")
            << QStringLiteral("abcdefghijkl") << QStringLiteral("\u2026");
        QTest::newRow("empty") << QString() << QStringLiteral("\u2026");
    }
    // Never more than eight characters of the id, and never the whole of a short one.
    void short_user_id() {
        QFETCH(QString, id);
        QFETCH(QString, shown);
        QCOMPARE(cloud_service::short_user_id(id), shown);
    }
};

QTEST_MAIN(TestCloudCredentials)
#include "test_cloud_credentials.moc"
