// Where the editor keeps the cloud user id between runs. The id is the account's only
// credential, so it goes into the platform's credential store (through QtKeychain) wherever one
// answers, and otherwise (also in a build without QtKeychain) into the settings file, which is
// then readable by its owner only.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace prefs {
class Settings;
}

namespace cloud_service {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The stored id, empty if there is none; nothing if the store cannot be used.
    virtual std::optional<QString> read() = 0;
    // Keeps the id; false if it could not be kept.
    virtual bool write(const QString &user_id) = 0;
    // Forgets the id; false if the store could not be used.
    virtual bool remove() = 0;
};

// The platform's credential store, as QtKeychain reaches it (the Secret Service or KWallet on
// Linux, the Keychain on macOS, the Credential Manager on Windows); each call waits for the
// store, at most `wait_ms`. Nothing in a build without QtKeychain.
std::unique_ptr<CredentialStore> platform_credential_store(int wait_ms = 30000);

// The `UserId` key of the settings file (see prefs.h), whose file is made readable and writable
// by its owner only whenever an id is written.
class SettingsFileStore : public CredentialStore {
public:
    explicit SettingsFileStore(prefs::Settings &settings) : _settings(settings) {}
    std::optional<QString> read() override;
    bool write(const QString &user_id) override;
    bool remove() override;

private:
    prefs::Settings &_settings;
};

// The store to use: `platform` if there is one and it answers, after moving an id that an older
// editor kept in the settings file into it; otherwise the settings file. Called once at start,
// after the settings store is opened.
std::unique_ptr<CredentialStore> choose_credential_store(prefs::Settings &settings,
                                                         std::unique_ptr<CredentialStore> platform);

// A short form of a user id that is safe to show: its first and last four characters around an
// ellipsis (a short id is shown as dots alone).
QString short_user_id(const QString &user_id);

} // namespace cloud_service
