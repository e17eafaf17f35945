/*
 * Keeps the user id in the system keychain where the build supports it, else in the settings file.
 * choose_credential_store() decides at run time: it tries the platform's store, moves an id found
 * in the settings file over to it, and falls back to the file if that fails. An empty id means
 * that nothing is stored, while std::nullopt means that the store could not be read; the choice
 * rests on that difference.
 */
#include "cloud/credential_store.h"

#include "prefs/prefs.h"

#include <QFile>

#ifdef VARNISK_KEYCHAIN
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>
#endif

namespace cloud_service {

namespace {

// Makes the settings file readable and writable by its owner only.
bool protect_settings_file(const prefs::Settings &settings) {
    const QString file = settings.file_path();
    return file.isEmpty() || QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

#ifdef VARNISK_KEYCHAIN

// Together these two name the keychain entry; with either changed, ids already stored are no
// longer found.
const QString SERVICE = QStringLiteral("Varnisk Level Editor");
const QString KEY = QStringLiteral("cloud-user-id");

// Runs a QtKeychain job to its end, or until the wait is over; false if it did not finish.
bool finish(QKeychain::Job &job, int wait_ms) {
    // The job lives on the caller's stack, so QtKeychain must not delete it.
    job.setAutoDelete(false);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done] { done = true; });
    timer.start(wait_ms);
    job.start();
    // If the job finishes inside start(), quit() has reached a loop that is not running yet and
    // has no effect; entering the loop would then wait for the timer.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done;
}

class KeychainStore : public CredentialStore {
public:
    explicit KeychainStore(int wait_ms) : _wait_ms(wait_ms) {}

    std::optional<QString> read() override {
        QKeychain::ReadPasswordJob job(SERVICE);
        job.setKey(KEY);
        if (!finish(job, _wait_ms))
            return std::nullopt;
        if (job.error() == QKeychain::EntryNotFound)
            return QString();
        if (job.error() != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    }

    bool write(const QString &user_id) override {
        QKeychain::WritePasswordJob job(SERVICE);
        job.setKey(KEY);
        job.setTextData(user_id);
        return finish(job, _wait_ms) && job.error() == QKeychain::NoError;
    }

    bool remove() override {
        QKeychain::DeletePasswordJob job(SERVICE);
        job.setKey(KEY);
        // An entry that is not there counts as removed.
        return finish(job, _wait_ms) &&
               (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }

private:
    int _wait_ms;
};

#endif

} // namespace

std::unique_ptr<CredentialStore> platform_credential_store(int wait_ms) {
#ifdef VARNISK_KEYCHAIN
    return std::make_unique<KeychainStore>(wait_ms);
#else
    Q_UNUSED(wait_ms);
    // choose_credential_store() treats a null store like one that can't be read and uses the
    // settings file.
    return nullptr;
#endif
}

std::optional<QString> SettingsFileStore::read() { return _settings.get_user_id(); }

bool SettingsFileStore::write(const QString &user_id) {
    _settings.set_user_id(user_id);
    // Written out now, so that the file exists for its permissions and holds the id.
    return _settings.sync() && protect_settings_file(_settings);
}

bool SettingsFileStore::remove() {
    _settings.remove(QStringLiteral("UserId"));
    return _settings.sync();
}

std::unique_ptr<CredentialStore>
choose_credential_store(prefs::Settings &settings, std::unique_ptr<CredentialStore> platform) {
    auto file = std::make_unique<SettingsFileStore>(settings);
    const QString old = file->read().value_or(QString());
    const std::optional<QString> kept = platform ? platform->read() : std::nullopt;
    // The platform's store holds the newer id if it holds one.
    if (!kept || (kept->isEmpty() && !old.isEmpty() && !platform->write(old))) {
        // The id stays in the file, so its permissions are narrowed even though nothing new is
        // written.
        if (!old.isEmpty())
            protect_settings_file(settings);
        return file;
    }
    // By now the platform's store holds its own id or the one just copied, or neither store has
    // any, so the file's copy can go.
    if (!old.isEmpty())
        file->remove();
    return platform;
}

QString short_user_id(const QString &user_id) {
    constexpr int SHOWN = 4;
    // With 12 characters or fewer, the eight shown would be most of the id, so none are. With 13,
    // eight show and five stay hidden.
    if (user_id.size() <= 3 * SHOWN)
        return QStringLiteral("…");
    return user_id.left(SHOWN) + QStringLiteral("…") + user_id.right(SHOWN);
}

} // namespace cloud_service
