// The command line of varnisk-cloud:
//   varnisk-cloud [serve] [--address A] [--port P] [--db PATH|URI] [--threads N] [--workers N]
//                 [--deadline-ms MS] [--max-connections N] [--max-connections-per-client N]
//                 [--keep-versions N] [--keep-versions-days D] [--trash-days D] [--quiet]
//   varnisk-cloud new-code [--db PATH|URI]
// where URI is a postgresql:// connection URI (see db_location.h).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace varnisk_cloud {

struct CommandLine {
    enum class Command { serve, new_code };
    Command command = Command::serve;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 8765;
    QString db_path; // default_db_path() unless given; a file path or a postgresql:// URI
    int threads = 2;
    int workers = 8;
    int deadline_ms = 5000;
    int max_connections = 0;            // 0: from the descriptor limit
    int max_connections_per_client = 0; // 0: a quarter of max_connections
    int keep_versions = 20;             // each level's newest replaced texts kept at least
    int keep_versions_days = 30;        // and every text replaced within so many days
    int trash_days = 30;                // how long a deleted level can be restored
    bool quiet = false;
    bool help = false;
    QString help_text;
};

// $XDG_DATA_HOME/varnisk-cloud/cloud.sqlite (by default ~/.local/share/varnisk-cloud/...).
QString default_db_path();

// Reads the arguments (the first one is the program). Nothing and a reason in *error if they
// make no sense.
std::optional<CommandLine> parse_command_line(const QStringList &arguments, QString *error);

} // namespace varnisk_cloud
