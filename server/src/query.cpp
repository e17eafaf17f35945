#include "query.h"

#include <QList>
#include <QStringDecoder>

#include <cstring>

namespace varnisk_cloud {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters that may stand unencoded in a query (RFC 3986), "&" and "=" excepted: those
// delimit the pairs and are handled by the caller.
bool is_query_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && std::strchr("-._~!$'()*+,;:@/?%", c) != nullptr;
}

} // namespace

bool is_valid_utf8(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            return false; // continuation byte, C0/C1 overlong lead, or past F4
        }
        if (n - i <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::optional<QString> percent_decode(const QByteArray &component) {
    QByteArray out;
    out.reserve(component.size());
    for (qsizetype i = 0; i < component.size(); ++i) {
        const char c = component[i];
        if (c != '%') {
            out.append(c);
            continue;
        }
        if (i + 2 >= component.size())
            return std::nullopt;
        const int hi = hex_value(component[i + 1]);
        const int lo = hex_value(component[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.append(char(hi * 16 + lo));
        i += 2;
    }
    if (!is_valid_utf8(out))
        return std::nullopt;
    // QString::fromUtf8() would drop a leading byte order mark; a name keeps every character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder(out));
}

std::optional<Target> parse_target(const QByteArray &target, QString *error) {
    Target result;
    const qsizetype mark = target.indexOf('?');
    result.path = mark < 0 ? target : target.left(mark);
    if (mark < 0)
        return result;
    const QByteArray query = target.mid(mark + 1);
    if (query.isEmpty())
        return result;
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (pair.isEmpty() || eq <= 0) {
            *error = QStringLiteral("Malformed query");
            return std::nullopt;
        }
        const QByteArray raw_name = pair.left(eq);
        const QByteArray raw_value = pair.mid(eq + 1);
        for (const char c : raw_name + raw_value) {
            if (!is_query_char(c)) {
                *error = QStringLiteral("Malformed query");
                return std::nullopt;
            }
        }
        const std::optional<QString> name = percent_decode(raw_name);
        const std::optional<QString> value = percent_decode(raw_value);
        if (!name || !value) {
            *error = QStringLiteral("Malformed percent-encoding or invalid UTF-8 in query");
            return std::nullopt;
        }
        result.params.emplace_back(*name, *value);
    }
    return result;
}

std::optional<std::map<QString, QString>>
take_params(const Target &target, const std::vector<const char *> &names, QString *error) {
    return take_params(target, names, {}, error);
}

std::optional<std::map<QString, QString>> take_params(const Target &target,
                                                      const std::vector<const char *> &names,
                                                      const std::vector<const char *> &optional,
                                                      QString *error) {
    std::map<QString, QString> found;
    for (const auto &[name, value] : target.params) {
        bool known = false;
        for (const char *wanted : names)
            known = known || name == QLatin1String(wanted);
        for (const char *allowed : optional)
            known = known || name == QLatin1String(allowed);
        if (!known) {
            *error = QStringLiteral("Unknown parameter: %1").arg(name);
            return std::nullopt;
        }
        if (!found.emplace(name, value).second) {
            *error = QStringLiteral("Repeated parameter: %1").arg(name);
            return std::nullopt;
        }
    }
    for (const char *wanted : names) {
        if (found.count(QLatin1String(wanted)) == 0) {
            *error = QStringLiteral("Missing parameter: %1").arg(QLatin1String(wanted));
            return std::nullopt;
        }
    }
    return found;
}

} // namespace varnisk_cloud
