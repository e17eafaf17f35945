// The command line of varnisk-cloud:
//   varnisk-cloud [serve] [--address A] [--port P] [--db PATH|URI | --db-file FILE]
//                 [--threads N] [--workers N] [--read-workers N] [--deadline-ms MS]
//                 [--max-connections N] [--max-connections-per-client N] [--body-budget-mib N]
//                 [--keep-versions N] [--keep-versions-days D] [--trash-days D]
//                 [--quota-mib N] [--quiet]
//                 [--log-file FILE] [--log-max-kib N]
//   varnisk-cloud new-code [--db PATH|URI | --db-file FILE]
// where URI is a postgresql:// connection URI (see db_location.h). Without --db and --db-file
// the location comes from $VARNISK_CLOUD_DB, else the default path.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace varnisk_cloud {

struct CommandLine {
    enum class Command { SERVE, NEW_CODE };
    Command command = Command::SERVE;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 8765;
    QString db_path; // default_db_path() unless given; a file path or a postgresql:// URI
    bool db_password_in_arguments = false; // --db gave a URI with a password, which ps shows
    int threads = 2;
    int workers = 8;
    int read_workers = 4;
    int deadline_ms = 5000;
    int max_connections = 0;            // 0: from the descriptor limit
    int max_connections_per_client = 0; // 0: a quarter of max_connections
    int body_budget_mib = 64;           // request bodies held at once, all connections together
    int keep_versions = 20;             // each level's newest replaced texts kept at least
    int keep_versions_days = 30;        // and every text replaced within so many days
    int trash_days = 30;                // how long a deleted level can be restored
    int quota_mib = 50;                 // what one account may hold, versions and trash included
    bool quiet = false;
    QString log_file; // empty: standard error
    int log_max_kib = 10 * 1024;
    bool help = false;
    QString help_text;
};

inline constexpr char DB_ENVIRONMENT_VARIABLE[] = "VARNISK_CLOUD_DB";

// The database location in the first line of the file; nothing and a reason in *error if the
// file cannot be read or holds none.
std::optional<QString> read_db_file(const QString &path, QString *error);

// The warning for a database password given with --db, which every local user can read in the
// process list.
QString db_password_warning();

// $XDG_DATA_HOME/varnisk-cloud/cloud.sqlite (by default ~/.local/share/varnisk-cloud/...).
QString default_db_path();

// Reads the arguments (the first one is the program). Nothing and a reason in *error if they
// make no sense.
std::optional<CommandLine> parse_command_line(const QStringList &arguments, QString *error);

} // namespace varnisk_cloud
