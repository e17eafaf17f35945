/*
 * Creates user ids and link codes from the system's random source, and checks or reshapes those
 * that come back. Codes typed by a person go through normalize_link_code() to regain the form that
 * new_link_code() produces.
 */
#include "credentials.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <cstring>

namespace varnisk_cloud {

namespace {
constexpr int USER_ID_BYTES = 16;
// Leaves out the terminating zero: 32 bytes hold 31 characters.
constexpr int ALPHABET_SIZE = int(sizeof(LINK_CODE_ALPHABET)) - 1;
} // namespace

QString new_user_id() {
    quint32 words[USER_ID_BYTES / 4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char *>(words), USER_ID_BYTES);
    return QString::fromLatin1(bytes.toHex());
}

bool is_user_id(const QString &text) {
    if (text.size() != USER_ID_BYTES * 2)
        return false;
    for (const QChar c : text) {
        // Upper-case digits are refused because user_key() hashes the text as written, so another
        // case would give another key.
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        if (!hex)
            return false;
    }
    return true;
}

QByteArray user_key(const QString &user_id) {
    return QCryptographicHash::hash(user_id.toUtf8(), QCryptographicHash::Sha256);
}

QString user_id_prefix(const QString &user_id) { return user_id.left(6) + QChar(0x2026); }

QString new_link_code() {
    QString code;
    for (int i = 0; i < LINK_CODE_LENGTH; ++i)
        code += QLatin1Char(LINK_CODE_ALPHABET[QRandomGenerator::system()->bounded(ALPHABET_SIZE)]);
    return code;
}

QString format_link_code(const QString &code) {
    QStringList groups;
    for (qsizetype at = 0; at < code.size(); at += LINK_CODE_GROUP)
        groups << code.mid(at, LINK_CODE_GROUP);
    return groups.join(QLatin1Char('-'));
}

std::optional<QString> normalize_link_code(const QString &typed) {
    QString code;
    for (const QChar c : typed) {
        if (c == u' ' || c == u'-')
            continue;
        // Both tests must precede strchr(), which finds the terminator when given zero; and
        // narrowing to char would turn U+0141 into 0x41, an 'A'.
        if (c.unicode() == 0 || c.unicode() > 0x7F)
            return std::nullopt;
        const char16_t u = c.toUpper().unicode();
        if (std::strchr(LINK_CODE_ALPHABET, char(u)) == nullptr)
            return std::nullopt;
        code += QChar(u);
    }
    if (code.size() != LINK_CODE_LENGTH)
        return std::nullopt;
    return code;
}

} // namespace varnisk_cloud
