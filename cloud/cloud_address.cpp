/*
 * Turns text into the base address that cloud requests start with, and takes that address from the
 * settings, the command line or the build. Stored text and a command-line value go through the
 * same check, while the built-in address is used as it stands. Storing checks nothing; the check
 * comes when the setting is read.
 */
#include "cloud/cloud_address.h"

#include "prefs/prefs.h"

#include <QCoreApplication>
#include <QUrl>

namespace cloud_service {

QString built_in_cloud_address() { return QStringLiteral(VARNISK_BASE_URL); }

std::optional<QString> cloud_address(const QString &text) {
    QString trimmed = text.trimmed();
    // One slash is dropped, not all: text ending in "//" keeps a path of "/" and is refused below.
    if (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    // Requests append their own path and query to this text, so it must end at the host or port.
    if (!url.path().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return std::nullopt;
    // The form that every request URL starts with: lower-case scheme and host, the port as
    // given.
    return url.toString(QUrl::FullyEncoded);
}

QString stored_cloud_address(const prefs::Settings &settings) {
    return cloud_address(settings.get_string(CLOUD_ADDRESS_KEY)).value_or(built_in_cloud_address());
}

void store_cloud_address(prefs::Settings &settings, const QString &address) {
    if (address == built_in_cloud_address())
        settings.remove(CLOUD_ADDRESS_KEY);
    else
        settings.set_string(CLOUD_ADDRESS_KEY, address);
}

std::optional<QString> cloud_address_argument(const QStringList &arguments, QString *error) {
    std::optional<QString> given;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        // The next argument is the value whatever it looks like, even "--". With none left, an
        // empty text still counts as given and ends in the error message.
        if (argument == CLOUD_URL_OPTION)
            given = i + 1 < arguments.size() ? arguments[++i] : QString();
        else if (argument.startsWith(CLOUD_URL_OPTION + QLatin1Char('=')))
            given = argument.mid(CLOUD_URL_OPTION.size() + 1);
    }
    // `error` stays untouched here, which tells "not given" from "given but unusable".
    if (!given)
        return std::nullopt;
    const std::optional<QString> address = cloud_address(*given);
    if (!address && error)
        *error = QCoreApplication::translate(
                     "cloud_service::CloudAddress",
                     "%1 needs an http or https address of the cloud service, such as "
                     "http://localhost:8080, not “%2”.")
                     .arg(CLOUD_URL_OPTION, *given);
    return address;
}

} // namespace cloud_service
