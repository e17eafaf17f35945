// Load check of varnisk-cloud over loopback HTTP, bounded in size and time.
//
// Starts the service in this process on a free port and a temporary database (or, with --port
// and --db, targets a service already running on 127.0.0.1 with that database), links one
// account per client, then runs the clients at once: each saves its own levels one by one and
// lists them after every save. Afterwards every saved level is read back and compared byte for
// byte. Prints the request rate and the number of lost writes, which must be 0.
//
//   varnisk-cloud-load [--clients 50] [--levels 20] [--time-limit 120] [--port P --db PATH]

#include "credentials.h"
#include "http_fetch.h"
#include "http_server.h"
#include "service.h"
#include "store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace varnisk_cloud;
using cloud_test::encode;
using cloud_test::http_fetch;
using cloud_test::HttpReply;

namespace {

// Shared by the client threads, which update it through send() without a lock, hence the atomics.
// The request count is set back to zero before each phase so that a rate covers that phase alone,
// while failures and the time flag carry over to the final verdict.
struct Totals {
    std::atomic<long> requests{0};
    std::atomic<long> failures{0};
    std::atomic<bool> out_of_time{false};
};

// The space, '&', '#' and 'ö' reach the service intact only if the name is percent-encoded: a bare
// '&' would end the query parameter early. Client 3, level 7 gives "client 3/Höhle & Co #7".
QString level_name(int client, int level) {
    return QStringLiteral("client %1/Höhle & Co #%2").arg(client).arg(level);
}

// Distinct text per level: rows of cells, some non-ASCII, a different length each time.
QByteArray level_text(int client, int level) {
    QByteArray text;
    // Gives 9 to 16 rows: client 2, level 3 has (14 + 3) % 8 = 1, so 10 rows. The number that ends
    // each row keeps texts apart: with at most 1000 levels, client * 1000 + level never repeats.
    const int rows = 9 + (client * 7 + level) % 8;
    for (int r = 0; r < rows; ++r)
        text += QByteArray("R..ö.R").repeated(4 + (level + r) % 5) +
                QByteArray::number(client * 1000 + level) + "\r\n";
    return text + "arrows=" + QByteArray::number(level) + "\n";
}

// The name is a pointer so that a list request can leave the parameter out.
QByteArray target(const char *path, const QString &user, const QString *name = nullptr) {
    QByteArray t = QByteArray(path) + "?game=varnisk&user_id=" + encode(user);
    if (name)
        t += "&level_name=" + encode(*name);
    return t;
}

// The target must already be encoded. A status other than 200 is counted here, and the reply still
// goes back, so a caller can add its own verdict: a failed read-back raises both the failures and
// the lost writes.
HttpReply send(Totals &totals, unsigned short port, const char *method, const QByteArray &t,
               const QByteArray &body = {}) {
    HttpReply r = http_fetch(port, method, t, body, std::chrono::seconds(10));
    ++totals.requests;
    if (r.status != 200)
        ++totals.failures;
    return r;
}

// Runs body(c) on one thread per client and waits for all.
template <typename Body> void on_threads(int clients, Body body) {
    std::vector<std::thread> threads;
    // The client number is captured by value because the loop changes it while threads start. The
    // body can be captured by reference because the joins below keep this call from returning
    // before the threads end.
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([c, &body] { body(c); });
    for (std::thread &t : threads)
        t.join();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption clients_opt(QStringLiteral("clients"),
                                         QStringLiteral("Concurrent clients."), QStringLiteral("n"),
                                         QStringLiteral("50"));
    const QCommandLineOption levels_opt(QStringLiteral("levels"),
                                        QStringLiteral("Levels each client saves."),
                                        QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption limit_opt(QStringLiteral("time-limit"),
                                       QStringLiteral("Seconds before the clients give up."),
                                       QStringLiteral("s"), QStringLiteral("120"));
    const QCommandLineOption port_opt(
        QStringLiteral("port"), QStringLiteral("Port of a service already running on 127.0.0.1."),
        QStringLiteral("port"));
    const QCommandLineOption db_opt(
        QStringLiteral("db"), QStringLiteral("Database of that service (to issue link codes)."),
        QStringLiteral("path"));
    parser.addOptions({clients_opt, levels_opt, limit_opt, port_opt, db_opt});
    parser.process(app);
    // Text that is not a number becomes 0 and is clamped to 1, so "--clients abc" runs a single
    // client.
    const int clients = std::clamp(parser.value(clients_opt).toInt(), 1, 500);
    const int levels = std::clamp(parser.value(levels_opt).toInt(), 1, 1000);
    const qint64 limit_ms =
        std::clamp(parser.value(limit_opt).toLongLong(), qint64(1), qint64(600)) * 1000;
    // Linking needs both: codes are issued straight into the database and then redeemed over the
    // port.
    if (parser.isSet(port_opt) != parser.isSet(db_opt)) {
        out << "--port and --db go together\n";
        return 2;
    }

    // Locals are destroyed in reverse order: the server goes before the service it was given, and
    // the directory with the database file goes last.
    QTemporaryDir dir;
    QString db = parser.value(db_opt);
    std::unique_ptr<Service> service;
    std::unique_ptr<HttpServer> server;
    unsigned short port = parser.value(port_opt).toUShort();
    if (!parser.isSet(port_opt)) {
        db = dir.filePath(QStringLiteral("cloud.sqlite"));
        QString error;
        service = std::make_unique<Service>();
        ServerOptions options;
        // Port 0 lets the system pick a free port, so the real number can be read only after
        // start().
        options.port = 0;
        options.db_path = db;
        options.log_requests = false;
        server = std::make_unique<HttpServer>(options, *service);
        if (!Store::prepare_path(db, &error) || !server->start(&error)) {
            out << "cannot start the service: " << error << '\n';
            return 1;
        }
        port = server->port();
        out << "service started in this process on 127.0.0.1:" << port << " (" << options.threads
            << " threads)\n";
    }

    Totals totals;
    QStringList users;
    {
        // This store issues codes in the same database that the service uses. The scope closes it
        // before the timed phases begin.
        Store store(db);
        for (int c = 0; c < clients; ++c) {
            QString error;
            const std::optional<QString> code =
                issue_link_code(store, QDateTime::currentMSecsSinceEpoch(), 15 * 60 * 1000, &error);
            const HttpReply r =
                code ? send(totals, port, "GET", "/get-user?game=varnisk&code=" + encode(*code))
                     : HttpReply{};
            // One failure ends the run, because the phases look up users by client number and need
            // an entry for each.
            if (r.status != 200) {
                out << "cannot link client " << c << ": " << (code ? r.error : error) << '\n';
                return 1;
            }
            users << QString::fromUtf8(r.body);
        }
    }

    QElapsedTimer clock;
    clock.start();
    // Asked between levels, so a request under way is not cut short. The clock restarts before the
    // read-back, which gives each phase the full limit; once set, the flag stays set and the run
    // exits with 1.
    const auto in_time = [&] {
        if (clock.elapsed() < limit_ms)
            return true;
        totals.out_of_time = true;
        return false;
    };

    // Phase 1: every client saves its levels, listing after each save.
    totals.requests = 0;
    std::atomic<long> short_lists{0};
    // Each thread writes only its own element, so plain ints are enough, and the join makes the
    // values visible to the main thread.
    std::vector<int> saved(std::size_t(clients), 0);
    on_threads(clients, [&](int c) {
        for (int l = 0; l < levels && in_time(); ++l) {
            const QString name = level_name(c, l);
            if (send(totals, port, "POST", target("/save-level", users[c], &name), level_text(c, l))
                    .status != 200)
                continue;
            // One past the last level whose save was answered with 200; the read-back asks for the
            // levels from 0 up to this.
            saved[std::size_t(c)] = l + 1;
            const HttpReply list = send(totals, port, "GET", target("/get-level-list", users[c]));
            // The list has one line per level, so after level 4 is saved it must hold five
            // newlines.
            if (list.body.count('\n') != l + 1)
                ++short_lists;
        }
    });
    const double write_s = double(clock.elapsed()) / 1000.0;
    const long write_requests = totals.requests;

    // Phase 2: read everything back and compare.
    clock.restart();
    totals.requests = 0;
    std::atomic<long> lost{0};
    on_threads(clients, [&](int c) {
        const HttpReply list = send(totals, port, "GET", target("/get-level-list", users[c]));
        QStringList expected_names;
        for (int l = 0; l < saved[std::size_t(c)]; ++l)
            expected_names << level_name(c, l) + QLatin1Char('\n');
        // Comparing the joined text checks the order as well as the names: levels must come back
        // as they were saved, with "#2" before "#10", which plain sorting by text would swap.
        if (QString::fromUtf8(list.body) != expected_names.join(QString()))
            ++short_lists;
        for (int l = 0; l < saved[std::size_t(c)] && in_time(); ++l) {
            // Keeps what follows the last slash: "client 3/Höhle & Co #7" becomes "Höhle & Co #7".
            // Clients ask for the same short names, so a level served from another user's account
            // shows up as a different text.
            const QString name =
                level_name(c, l).section(QLatin1Char('/'), -1); // as the editor asks
            const HttpReply r = send(totals, port, "GET", target("/get-level", users[c], &name));
            // An error and a changed byte count alike. Levels skipped at the time limit are not
            // counted as lost, but the flag still fails the run.
            if (r.status != 200 || r.body != level_text(c, l))
                ++lost;
        }
    });
    const double read_s = double(clock.elapsed()) / 1000.0;
    const long read_requests = totals.requests;

    long acknowledged = 0;
    for (int n : saved)
        acknowledged += n;
    out << "clients: " << clients << ", levels per client: " << levels << '\n';
    out << "save+list phase: " << write_requests << " requests in "
        << QString::number(write_s, 'f', 2)
        << " s = " << QString::number(double(write_requests) / write_s, 'f', 0) << " requests/s\n";
    out << "read-back phase: " << read_requests << " requests in "
        << QString::number(read_s, 'f', 2)
        << " s = " << QString::number(double(read_requests) / read_s, 'f', 0) << " requests/s\n";
    out << "saves acknowledged: " << acknowledged << " of " << clients * levels << '\n';
    out << "failed requests: " << totals.failures << ", lists out of step: " << short_lists << '\n';
    out << "lost writes: " << lost << '\n';
    if (totals.out_of_time)
        out << "stopped at the time limit\n";
    // Null when the run targets a service that was already running, which is left alone.
    if (server)
        server->stop();
    return lost == 0 && totals.failures == 0 && short_lists == 0 && !totals.out_of_time ? 0 : 1;
}
