#include "options.h"

#include "db_location.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

namespace varnisk_cloud {

QString default_db_path() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("varnisk-cloud/cloud.sqlite"));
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
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Number of server threads (default 4)."),
                                     QStringLiteral("count"), QStringLiteral("4"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Do not log each request."));
    parser.addOptions({help, address, port, db, threads, quiet});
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
        line.command = CommandLine::Command::new_code;
    } else if (command != QLatin1String("serve")) {
        *error = QStringLiteral("unknown command: %1").arg(command);
        return std::nullopt;
    }
    if (line.command == CommandLine::Command::new_code) {
        for (const QCommandLineOption *o : {&address, &port, &threads, &quiet}) {
            if (parser.isSet(*o)) {
                *error = QStringLiteral("new-code takes only --db");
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
    line.db_path = parser.isSet(db) ? parser.value(db) : default_db_path();
    if (line.db_path.isEmpty()) {
        *error = QStringLiteral("empty database path");
        return std::nullopt;
    }
    if (!parse_db_location(line.db_path, error))
        return std::nullopt;
    line.quiet = parser.isSet(quiet);
    return line;
}

} // namespace varnisk_cloud
