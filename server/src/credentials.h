// User ids and link codes: how they are made, written and checked.
//
// A user id is the only credential a client holds: 128 bits from the system's secure random
// source, written as 32 lower-case hex digits. The store keeps only its SHA-256 (user_key()).
// A link code is short-lived and typed by a person: 16 characters from an alphabet of 31
// without look-alikes (no 0/O, 1/I/L), shown as four groups of four. That is 31^16 = 7.3e23
// codes: at a million guesses a second for a whole day against ten thousand pending codes, a
// guess hits one with a chance of 8.64e10 * 1e4 / 7.3e23 = 1.2e-9, far below one in a million,
// without any service-wide limit that many addresses together could spend for everyone.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace varnisk_cloud {

inline constexpr int LINK_CODE_LENGTH = 16;
inline constexpr int LINK_CODE_GROUP = 4;
inline constexpr char LINK_CODE_ALPHABET[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

QString new_user_id();
bool is_user_id(const QString &text);
QByteArray user_key(const QString &user_id);

// A short prefix of a user id for log lines; never the whole id.
QString user_id_prefix(const QString &user_id);

// A fresh code in its normal form (16 characters, no separator).
QString new_link_code();

// The code as shown to a person: "ABCD-EFGH-JKMN-PQRS".
QString format_link_code(const QString &code);

// The normal form of a typed code: letters upper-cased, spaces and hyphens dropped. Nothing if
// what is left is not 16 characters of the alphabet.
std::optional<QString> normalize_link_code(const QString &typed);

} // namespace varnisk_cloud
