// The store's tables, written once for both engines and applied as numbered migrations: a
// database of version n is brought to SCHEMA_VERSION by the migrations n+1, n+2, ... in one
// transaction. The version lives in SQLite's `PRAGMA user_version` and in PostgreSQL's
// `schema_version` table.
#pragma once

#include "db_location.h"

#include <QStringList>

namespace varnisk_cloud {

inline constexpr int SCHEMA_VERSION = 7;

// The statements of migration `version` (1 ... SCHEMA_VERSION) in the engine's spelling, not
// counting the update of the version number.
QStringList migration(int version, DbLocation::Engine engine);

} // namespace varnisk_cloud
