// The cloud client's requests for versions, the trash and saves that check what they replace.
// They go through the client's one request path (see cloud_service.h) and answer as its other
// requests do: std::nullopt on any failure, with the client's outcome() and error_reason()
// telling more. A reply that does not have the expected form also counts as a failure.
#pragma once

#include "cloud/cloud_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace cloud_service {

// The status of a save over a changed level, or of a restore under a name in use.
inline constexpr int HTTP_CONFLICT = 409;

// One version of a cloud level: its number and when its text was saved.
struct LevelVersion {
    qint64 version = 0;
    QDateTime saved_at;
};

// A deleted level in the account's trash.
struct TrashedLevel {
    qint64 id = 0;
    QDateTime deleted_at;
    QString name;
};

// How long the service keeps a deleted level, as the editor tells the user.
constexpr int TRASH_DAYS = 30;

// Saves only if the level's current version in the cloud is `base_version` (0: only if no level
// has the name); gives the level's new version. The service refuses a stale save with 409
// (outcome() refused, status() 409) and a one-line reason.
std::optional<qint64> save_level_at(CloudClient &client, const QString &level_name,
                                    const QString &level_data, qint64 base_version);
// The level's versions, the current one first, then the kept ones, newest first.
std::optional<QList<LevelVersion>> get_level_versions(CloudClient &client,
                                                      const QString &level_name);
// The text of one version.
std::optional<QString> get_level_version(CloudClient &client, const QString &level_name,
                                         qint64 version);
// Makes the version the current text (the replaced one is kept); gives the new version.
std::optional<qint64> restore_level_version(CloudClient &client, const QString &level_name,
                                            qint64 version);
// The account's trash, most recently deleted first.
std::optional<QList<TrashedLevel>> get_trash(CloudClient &client);
// Puts a deleted level back under its own name, or under `new_name` if that is not empty;
// gives the name it has now. A name in use is refused with 409.
std::optional<QString> restore_level(CloudClient &client, qint64 trash_id,
                                     const QString &new_name = QString());

// Building blocks, open to the tests: the replies taken apart.
std::optional<qint64> _parse_number(const QString &reply);
std::optional<QList<LevelVersion>> _parse_versions(const QString &reply);
std::optional<QList<TrashedLevel>> _parse_trash(const QString &reply);

} // namespace cloud_service
