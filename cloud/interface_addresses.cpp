#include "cloud/interface_addresses.h"

#include <QVector>

namespace cloud_service {

namespace {

// The four numbers of a dotted IPv4 address, or nothing for any other text.
bool parse_ipv4(const QString &text, QVector<int> *parts) {
    const QStringList fields = text.split(QLatin1Char('.'));
    if (fields.size() != 4)
        return false;
    for (const QString &field : fields) {
        if (field.isEmpty() || field.size() > 3)
            return false;
        for (const QChar c : field)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const int value = field.toInt();
        if (value > 255)
            return false;
        parts->append(value);
    }
    return true;
}

} // namespace

QStringList reachable_ipv4_addresses(const std::vector<InterfaceEntry> &interfaces) {
    QStringList found;
    for (const InterfaceEntry &entry : interfaces) {
        if (!entry.up || entry.loopback)
            continue;
        for (const QString &address : entry.addresses) {
            QVector<int> parts;
            if (!parse_ipv4(address, &parts))
                continue;
            // 127.0.0.0/8 is this machine alone; 0.0.0.0 is no address at all.
            if (parts[0] == 127 || parts == QVector<int>{0, 0, 0, 0})
                continue;
            if (!found.contains(address))
                found << address;
        }
    }
    return found;
}

} // namespace cloud_service
