/*
 * Wraps each history, trash and checked-save operation in one client request and turns the reply
 * into numbers, dates and names. Lists arrive as one record a line with tab-separated fields,
 * taken apart first by split_records() and then field by field by the _parse functions. Parsing is
 * all or nothing: one malformed record discards the whole reply, so callers get no partial list. A
 * failed request skips the parsing and passes its std::nullopt on.
 */
#include "cloud/cloud_history.h"

namespace cloud_service {

namespace {

QDateTime from_ms(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// The reply's lines split at tabs, each into exactly `fields` parts; nothing if one is not.
std::optional<QList<QStringList>> split_records(const QString &reply, int fields) {
    QList<QStringList> records;
    // Blank lines are already gone here, so an empty reply gives an empty list, not a failure.
    for (const QString &line : _split_lines(reply)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        // An extra tab makes a record malformed too: a trash line whose name holds a tab has four
        // parts, not three.
        if (parts.size() != fields)
            return std::nullopt;
        records.append(parts);
    }
    return records;
}

} // namespace

std::optional<qint64> _parse_number(const QString &reply) {
    const QString text = reply.trimmed();
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion
    // below can't overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    // Only ASCII digits pass: "-5", "+5" and "1 000" are refused, so a parsed number is not
    // negative.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toLongLong();
}

std::optional<QList<LevelVersion>> _parse_versions(const QString &reply) {
    const std::optional<QList<QStringList>> records = split_records(reply, 2);
    if (!records)
        return std::nullopt;
    QList<LevelVersion> versions;
    for (const QStringList &r : *records) {
        const std::optional<qint64> version = _parse_number(r[0]);
        const std::optional<qint64> at = _parse_number(r[1]);
        if (!version || !at)
            return std::nullopt;
        versions.append({*version, from_ms(*at)});
    }
    return versions;
}

std::optional<QList<TrashedLevel>> _parse_trash(const QString &reply) {
    const std::optional<QList<QStringList>> records = split_records(reply, 3);
    if (!records)
        return std::nullopt;
    QList<TrashedLevel> levels;
    for (const QStringList &r : *records) {
        const std::optional<qint64> id = _parse_number(r[0]);
        const std::optional<qint64> at = _parse_number(r[1]);
        // The trimmed copy serves the blank check only; the name itself is kept with its outer
        // spaces.
        if (!id || !at || r[2].trimmed().isEmpty())
            return std::nullopt;
        levels.append({*id, from_ms(*at), r[2]});
    }
    return levels;
}

std::optional<qint64> save_level_at(CloudClient &client, const QString &level_name,
                                    const QString &level_data, qint64 base_version) {
    const std::optional<QString> reply =
        client.post(client.url("/save-level", {{"level_name", level_name},
                                               {"base_version", QString::number(base_version)}}),
                    level_data.toUtf8());
    return reply ? _parse_number(*reply) : std::nullopt;
}

std::optional<QList<LevelVersion>> get_level_versions(CloudClient &client,
                                                      const QString &level_name) {
    const std::optional<QString> reply =
        client.get(client.url("/get-level-versions", {{"level_name", level_name}}));
    return reply ? _parse_versions(*reply) : std::nullopt;
}

std::optional<QString> get_level_version(CloudClient &client, const QString &level_name,
                                         qint64 version) {
    return client.get(client.url(
        "/get-level-version", {{"level_name", level_name}, {"version", QString::number(version)}}));
}

std::optional<qint64> restore_level_version(CloudClient &client, const QString &level_name,
                                            qint64 version) {
    // All the data travels in the URL; the empty body still goes through post().
    const std::optional<QString> reply =
        client.post(client.url("/restore-level-version",
                               {{"level_name", level_name}, {"version", QString::number(version)}}),
                    QByteArray());
    return reply ? _parse_number(*reply) : std::nullopt;
}

std::optional<QList<TrashedLevel>> get_trash(CloudClient &client) {
    const std::optional<QString> reply = client.get(client.url("/get-trash", {}));
    return reply ? _parse_trash(*reply) : std::nullopt;
}

std::optional<QString> restore_level(CloudClient &client, qint64 trash_id,
                                     const QString &new_name) {
    // For an empty name the parameter is left out altogether, so the service is not asked to
    // restore the level under an empty name.
    const QByteArray url =
        new_name.isEmpty() ? client.url("/restore-level", {{"trash_id", QString::number(trash_id)}})
                           : client.url("/restore-level", {{"trash_id", QString::number(trash_id)},
                                                           {"level_name", new_name}});
    std::optional<QString> reply = client.post(url, QByteArray());
    // The name as it is, without the line feed that ends the reply.
    if (reply && reply->endsWith(QLatin1Char('\n')))
        reply->chop(1);
    // A blank name counts as a failure, but spaces around a real one are returned with it.
    if (!reply || reply->trimmed().isEmpty())
        return std::nullopt;
    return reply;
}

} // namespace cloud_service
