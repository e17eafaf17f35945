// varnisk-cloud: the cloud service of the Varnisk level editor. See options.h for the command
// line and service.h for the requests it answers.

#include "connection_limits.h"
#include "credentials.h"
#include "db_location.h"
#include "http_server.h"
#include "log.h"
#include "options.h"
#include "service.h"
#include "store.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

#include <sys/stat.h>

using namespace varnisk_cloud;

namespace {

int print_error(const QString &message) {
    QTextStream(stderr) << "varnisk-cloud: " << message << '\n';
    return 1;
}

int new_code(const CommandLine &line) {
    if (line.db_password_in_arguments)
        QTextStream(stderr) << "varnisk-cloud: " << db_password_warning() << '\n';
    Store store(line.db_path);
    if (!store.is_open())
        return print_error(QStringLiteral("cannot open the database %1: %2")
                               .arg(db_location_for_log(line.db_path), store.error()));
    const Service service;
    QString error;
    const std::optional<QString> code =
        issue_link_code(store, service.now_ms(), service.options().code_ttl_ms, &error);
    if (!code)
        return print_error(QStringLiteral("cannot create an account: %1").arg(error));
    QTextStream(stdout) << format_link_code(*code) << '\n';
    QTextStream(stderr) << "Link code for a new account, valid once for "
                        << service.options().code_ttl_ms / 60000
                        << " minutes: enter it in the editor under Cloud > Link to Cloud.\n";
    return 0;
}

int serve(const CommandLine &line) {
    constexpr qint64 DAY_MS = 24LL * 60 * 60 * 1000;
    ServiceOptions service_options;
    service_options.keep.versions = line.keep_versions;
    service_options.keep.versions_ms = line.keep_versions_days * DAY_MS;
    service_options.keep.trash_ms = line.trash_days * DAY_MS;
    service_options.keep.quota_bytes = qint64(line.quota_mib) * 1024 * 1024;
    Service service(service_options);
    ServerOptions options;
    options.address = line.address.toStdString();
    options.port = line.port;
    options.threads = line.threads;
    options.workers = line.workers;
    options.read_workers = line.read_workers;
    options.deadline = std::chrono::milliseconds(line.deadline_ms);
    options.max_connections = line.max_connections;
    options.max_connections_per_client = line.max_connections_per_client;
    options.body_budget = qint64(line.body_budget_mib) * 1024 * 1024;
    options.db_path = line.db_path;
    options.log_requests = !line.quiet;
    if (!line.log_file.isEmpty()) {
        QString error;
        if (!set_log_file(line.log_file, qint64(line.log_max_kib) * 1024, &error))
            return print_error(error);
    }
    if (line.db_password_in_arguments)
        log_line(db_password_warning());
    HttpServer server(options, service);

    // Catch the stop signals before the server threads exist, so that they land here.
    boost::asio::io_context signals_context;
    boost::asio::signal_set stop_signals(signals_context, SIGINT, SIGTERM);
    const long descriptors = raise_descriptor_limit();
    QString error;
    if (!server.start(&error))
        return print_error(error);
    log_line(
        QStringLiteral("listening on http://%1:%2 (database %3)")
            .arg(line.address, QString::number(server.port()), db_location_for_log(line.db_path)));
    log_line(QStringLiteral("descriptor limit %1: at most %2 connections, %3 per client; "
                            "%4 database workers and %5 for reads, deadline %6 ms")
                 .arg(descriptors)
                 .arg(server.max_connections())
                 .arg(server.max_connections_per_client())
                 .arg(options.workers)
                 .arg(options.read_workers)
                 .arg(line.deadline_ms));
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(options.address, ec);
    if (!ec && !address.is_loopback())
        log_line(QStringLiteral("warning: reachable from other machines over plain HTTP; user ids "
                                "travel unencrypted unless a TLS proxy sits in front"));
    stop_signals.async_wait([](const boost::system::error_code &, int signal) {
        log_line(QStringLiteral("signal %1: finishing requests in flight").arg(signal));
    });
    signals_context.run();
    server.stop();
    log_line(QStringLiteral("stopped"));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // A write past the file-size limit fails with EFBIG and the request with it; the default
    // action of SIGXFSZ would kill the whole service instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Everything the service creates (database, its journal files, logs) is the owner's alone
    // from the moment it exists.
    ::umask(0077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnisk-cloud"));
    QString error;
    const std::optional<CommandLine> line =
        parse_command_line(QCoreApplication::arguments(), &error);
    if (!line) {
        print_error(error);
        QTextStream(stderr) << "Try 'varnisk-cloud --help'.\n";
        return 2;
    }
    if (line->help) {
        QTextStream(stdout) << line->help_text;
        return 0;
    }
    // The files are looked at before anything is made in their folder, and again once they
    // exist.
    const bool sqlite = !is_postgresql_uri(line->db_path);
    if (sqlite && !(error = sqlite_location_problem(line->db_path)).isEmpty())
        return print_error(error);
    if (!Store::prepare_path(line->db_path, &error))
        return print_error(error);
    if (sqlite && !(error = sqlite_location_problem(line->db_path)).isEmpty())
        return print_error(error);
    return line->command == CommandLine::Command::NEW_CODE ? new_code(*line) : serve(*line);
}
