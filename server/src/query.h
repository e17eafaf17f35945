// Strict decoding of request targets: the path, and the query parameters percent-decoded as
// UTF-8. Anything malformed is refused rather than guessed at.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace varnisk_cloud {

// A request target split at the first "?": the raw path and the decoded parameters in the order
// they were sent (names may repeat here; take_params() refuses that).
struct Target {
    QByteArray path;
    std::vector<std::pair<QString, QString>> params;
};

// True if the bytes are well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// UTF-16 surrogates, nothing past U+10FFFF.
bool is_valid_utf8(const QByteArray &bytes);

// Decodes one query component: "%" must be followed by two hex digits, "+" stays a plus sign,
// and the decoded bytes must be UTF-8. Nothing on any fault.
std::optional<QString> percent_decode(const QByteArray &component);

// Splits a target into path and parameters. The query must be "name=value" pairs joined by "&",
// each written only with characters a URL query may hold. On a fault, returns nothing and puts a
// short reason in *error.
std::optional<Target> parse_target(const QByteArray &target, QString *error);

// Picks exactly the named parameters: each must appear once, and no other name may appear. On a
// fault, returns nothing and puts a short reason in *error.
std::optional<std::map<QString, QString>>
take_params(const Target &target, const std::vector<const char *> &names, QString *error);
// As above, and besides them each of the `optional` names at most once.
std::optional<std::map<QString, QString>> take_params(const Target &target,
                                                      const std::vector<const char *> &names,
                                                      const std::vector<const char *> &optional,
                                                      QString *error);

} // namespace varnisk_cloud
