// Where the cloud service is: the built-in address, one kept in the settings for the next
// starts (Options › Cloud Service…), or one given for a single run on the command line
// (--cloud-url URL). The address is fixed for the whole run once the window has it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace prefs {
class Settings;
}

namespace cloud_service {

// The setting that holds the address chosen in Options › Cloud Service….
inline const QString CLOUD_ADDRESS_KEY = QStringLiteral("CloudServiceUrl");
// The command-line option that gives the address for one run.
inline const QString CLOUD_URL_OPTION = QStringLiteral("--cloud-url");

// The address the program was built with.
QString built_in_cloud_address();

// The text, trimmed, as a cloud base address: an http or https URL of a host, with a port or
// not, and nothing after it (a final "/" is dropped); nothing for any other text.
std::optional<QString> cloud_address(const QString &text);

// The address kept in the settings, or the built-in one where none (or no usable one) is kept.
QString stored_cloud_address(const prefs::Settings &settings);
// Keeps the address for the next starts; the built-in address removes the setting.
void store_cloud_address(prefs::Settings &settings, const QString &address);

// The address that the command line gives ("--cloud-url URL" or "--cloud-url=URL", the last
// one counting), or nothing where it gives none. A value that is no usable address sets
// `error` to a message naming it. Arguments after "--" are files.
std::optional<QString> cloud_address_argument(const QStringList &arguments, QString *error);

} // namespace cloud_service
