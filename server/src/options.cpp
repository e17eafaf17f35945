#include "options.h"

#include "db_location.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace varnisk_cloud {

QString default_db_path() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("varnisk-cloud/cloud.sqlite"));
}

QString db_password_warning() {
    return QStringLiteral("warning: the database password on the command line (--db) can be read "
                          "by every local user in the process list; give the URI with --db-file "
                          "FILE (a file only the service can read) or in $%1 instead")
        .arg(QLatin1String(DB_ENVIRONMENT_VARIABLE));
}

std::optional<QString> read_db_file(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray first = file.read(64 * 1024).split('\n').value(0).trimmed();
    if (first.isEmpty()) {
        *error = QStringLiteral("%1 holds no database location").arg(path);
        return std::nullopt;
    }
    return QString::fromUtf8(first);
}

std::optional<CommandLine> parse_command_line(const QStringList &arguments, QString *error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cloud service for the Varnisk level editor.\n\n"
                       "Commands:\n"
                       "  serve     answer the editor's requests (the default)\n"
                       "  new-code  create an account and print its one-time link code"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (default 8765; 0 picks one)."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("SQLite database file (default %1), or a PostgreSQL database as "
                       "postgresql://user:password@host:port/dbname?sslmode=require")
            .arg(default_db_path()),
        QStringLiteral("path|uri"));
    const QCommandLineOption db_file(
        QStringLiteral("db-file"),
        QStringLiteral("Read the database (a path or a postgresql:// URI) from the first line of "
                       "this file, such as a systemd credential; keeps a password out of the "
                       "process list. Without --db and --db-file, $%1 is used if set.")
            .arg(QLatin1String(DB_ENVIRONMENT_VARIABLE)),
        QStringLiteral("file"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Number of network threads (default 2)."),
                                     QStringLiteral("count"), QStringLiteral("2"));
    const QCommandLineOption workers(
        QStringLiteral("workers"),
        QStringLiteral("Number of database connections for writing requests, one thread each "
                       "(default 8; SQLite, which takes one write at a time, uses one)."),
        QStringLiteral("count"), QStringLiteral("8"));
    const QCommandLineOption read_workers(
        QStringLiteral("read-workers"),
        QStringLiteral("Number of further database connections that only serve reads, so that "
                       "reads never wait behind writes (default 4)."),
        QStringLiteral("count"), QStringLiteral("4"));
    const QCommandLineOption deadline(
        QStringLiteral("deadline-ms"),
        QStringLiteral("Longest time a request may wait for the database, in milliseconds "
                       "(default 5000); past it the answer is 503."),
        QStringLiteral("ms"), QStringLiteral("5000"));
    const QCommandLineOption max_connections(
        QStringLiteral("max-connections"),
        QStringLiteral("Most connections held at once (default: from the descriptor limit)."),
        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption max_per_client(
        QStringLiteral("max-connections-per-client"),
        QStringLiteral("Most connections held for one client network, an IPv4 /24 or an IPv6 /64 "
                       "(default: a quarter of --max-connections; behind a load balancer, set "
                       "it to --max-connections)."),
        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption body_budget(
        QStringLiteral("body-budget-mib"),
        QStringLiteral("Most MiB of request bodies held at once by all connections together "
                       "(default 64); a request whose body would pass it gets 503."),
        QStringLiteral("mib"), QStringLiteral("64"));
    const QCommandLineOption keep_versions(
        QStringLiteral("keep-versions"),
        QStringLiteral("Replaced texts kept of each level at least (default 20)."),
        QStringLiteral("count"), QStringLiteral("20"));
    const QCommandLineOption keep_versions_days(
        QStringLiteral("keep-versions-days"),
        QStringLiteral("Besides those, every text replaced within so many days is kept "
                       "(default 30)."),
        QStringLiteral("days"), QStringLiteral("30"));
    const QCommandLineOption trash_days(
        QStringLiteral("trash-days"),
        QStringLiteral("Days a deleted level stays in the trash and can be restored "
                       "(default 30)."),
        QStringLiteral("days"), QStringLiteral("30"));
    const QCommandLineOption quota(
        QStringLiteral("quota-mib"),
        QStringLiteral("MiB that one account may hold: its levels, their kept versions and its "
                       "trash (default 50). A save past it is refused (403); at most 100 "
                       "versions per level and 1000 deleted levels per account are kept."),
        QStringLiteral("mib"), QStringLiteral("50"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Do not log each request."));
    const QCommandLineOption log_file(
        QStringLiteral("log-file"),
        QStringLiteral("Write the log to this file (created owner-only) instead of standard "
                       "error; when it reaches --log-max-kib it is renamed to FILE.1, replacing "
                       "the one before."),
        QStringLiteral("file"));
    const QCommandLineOption log_max(
        QStringLiteral("log-max-kib"),
        QStringLiteral("Size of --log-file at which it is rotated, in KiB (default 10240)."),
        QStringLiteral("kib"), QStringLiteral("10240"));
    parser.addOptions({help, address, port, db, db_file, threads, workers, read_workers, deadline,
                       max_connections, max_per_client, body_budget, keep_versions,
                       keep_versions_days, trash_days, quota, quiet, log_file, log_max});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("serve or new-code"),
                                 QStringLiteral("[command]"));

    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    CommandLine line;
    line.help = parser.isSet(help);
    line.help_text = parser.helpText();
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        *error = QStringLiteral("too many arguments");
        return std::nullopt;
    }
    const QString command = positional.value(0, QStringLiteral("serve"));
    if (command == QLatin1String("new-code")) {
        line.command = CommandLine::Command::NEW_CODE;
    } else if (command != QLatin1String("serve")) {
        *error = QStringLiteral("unknown command: %1").arg(command);
        return std::nullopt;
    }
    if (line.command == CommandLine::Command::NEW_CODE) {
        for (const QCommandLineOption *o :
             {&address, &port, &threads, &workers, &read_workers, &deadline, &max_connections,
              &max_per_client, &body_budget, &keep_versions, &keep_versions_days, &trash_days,
              &quota, &quiet, &log_file, &log_max}) {
            if (parser.isSet(*o)) {
                *error = QStringLiteral("new-code takes only --db or --db-file");
                return std::nullopt;
            }
        }
    }

    bool ok = false;
    line.address = parser.value(address);
    const uint port_value = parser.value(port).toUInt(&ok);
    if (!ok || port_value > 65535) {
        *error = QStringLiteral("bad port: %1").arg(parser.value(port));
        return std::nullopt;
    }
    line.port = quint16(port_value);
    line.threads = parser.value(threads).toInt(&ok);
    if (!ok || line.threads < 1 || line.threads > 256) {
        *error = QStringLiteral("bad thread count: %1").arg(parser.value(threads));
        return std::nullopt;
    }
    const auto count = [&](const QCommandLineOption &option, int low, int high, int *out) {
        bool good = false;
        *out = parser.value(option).toInt(&good);
        if (good && *out >= low && *out <= high)
            return true;
        *error = QStringLiteral("bad value for --%1: %2")
                     .arg(option.names().constFirst(), parser.value(option));
        return false;
    };
    if (!count(workers, 1, 256, &line.workers) ||
        !count(read_workers, 1, 256, &line.read_workers) ||
        !count(deadline, 1, 600'000, &line.deadline_ms) ||
        !count(log_max, 1, 16 * 1024 * 1024, &line.log_max_kib) ||
        !count(max_connections, 0, 10'000'000, &line.max_connections) ||
        !count(max_per_client, 0, 10'000'000, &line.max_connections_per_client) ||
        !count(body_budget, 1, 1024 * 1024, &line.body_budget_mib) ||
        !count(keep_versions, 0, 1'000'000, &line.keep_versions) ||
        !count(keep_versions_days, 0, 100'000, &line.keep_versions_days) ||
        !count(trash_days, 0, 100'000, &line.trash_days) ||
        !count(quota, 1, 1024 * 1024, &line.quota_mib))
        return std::nullopt;
    if (parser.isSet(db) && parser.isSet(db_file)) {
        *error = QStringLiteral("give --db or --db-file, not both");
        return std::nullopt;
    }
    if (parser.isSet(db)) {
        line.db_path = parser.value(db);
    } else if (parser.isSet(db_file)) {
        const std::optional<QString> read = read_db_file(parser.value(db_file), error);
        if (!read)
            return std::nullopt;
        line.db_path = *read;
    } else if (qEnvironmentVariableIsSet(DB_ENVIRONMENT_VARIABLE)) {
        line.db_path = qEnvironmentVariable(DB_ENVIRONMENT_VARIABLE);
    } else {
        line.db_path = default_db_path();
    }
    if (line.db_path.isEmpty()) {
        *error = QStringLiteral("empty database path");
        return std::nullopt;
    }
    const std::optional<DbLocation> location = parse_db_location(line.db_path, error);
    if (!location)
        return std::nullopt;
    line.db_password_in_arguments = parser.isSet(db) && !location->password.isEmpty();
    line.quiet = parser.isSet(quiet);
    line.log_file = parser.value(log_file);
    return line;
}

} // namespace varnisk_cloud
