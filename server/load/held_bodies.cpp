// Memory of a varnisk-cloud process under many connections that each hold a partial request
// body, and after they have gone. Starts the program as a child on a free port and a temporary
// database, reads its resident memory (VmRSS, and the peak VmHWM) from /proc/<pid>/status
// before, while the connections are held and after they are closed, and prints the figures.
// Built, never run by CTest.
//
//   varnisk-cloud-held-bodies --program build/varnisk-cloud [--connections 16000]
//                             [--sent 61440] [--settle-ms 3000] [-- extra serve options]

#include "http_fetch.h"
#include "serve_process.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace cloud_test;

// Drives one service process through a fixed order of steps on a single thread. The descriptor
// limit is raised first, then the child starts, and a loop opens connections whose request bodies
// stop short of their Content-Length. The open sockets in fds are what keeps that memory in use,
// so the held figures are read before any is closed. Each later reading follows a settling wait,
// because the service works through its connections asynchronously.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Memory of varnisk-cloud under held bodies."));
    parser.addHelpOption();
    const QCommandLineOption program(QStringLiteral("program"), QStringLiteral("varnisk-cloud"),
                                     QStringLiteral("path"));
    const QCommandLineOption connections(QStringLiteral("connections"),
                                         QStringLiteral("Connections (default 16000)."),
                                         QStringLiteral("n"), QStringLiteral("16000"));
    const QCommandLineOption sent(QStringLiteral("sent"),
                                  QStringLiteral("Body bytes each sends of 65536 (default 61440)."),
                                  QStringLiteral("bytes"), QStringLiteral("61440"));
    const QCommandLineOption settle(QStringLiteral("settle-ms"),
                                    QStringLiteral("Wait before each reading (default 3000)."),
                                    QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOptions({program, connections, sent, settle});
    parser.addPositionalArgument(QStringLiteral("options"), QStringLiteral("more serve options"));
    parser.process(app);
    QTextStream out(stdout);
    const int count = parser.value(connections).toInt();
    // Clamped to the announced length: 70000 becomes 65536, and text that is no number becomes 0,
    // which sends the header alone. At 65536 the body is complete, so the service has a whole
    // request to answer and not one to hold.
    const int body_sent = qBound(0, parser.value(sent).toInt(), 65536);
    const auto settle_time = std::chrono::milliseconds(parser.value(settle).toInt());

    // Every connection costs a descriptor here and another in the child. A child process inherits
    // this limit, and the service derives its connection cap from its own, so this comes before
    // the start.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);

    // Declared before the child so that it is destroyed after it; the database folder outlasts the
    // process using it.
    QTemporaryDir dir;
    ServeSetup setup;
    setup.arguments = QStringList{QStringLiteral("--quiet"), QStringLiteral("--db"),
                                  dir.filePath(QStringLiteral("cloud.sqlite"))} +
                      parser.positionalArguments();
    ServeProcess child(parser.value(program), setup);
    if (child.port == 0) {
        out << "the service did not start: " << child.log() << '\n';
        return 1;
    }
    const unsigned short port = child.port;
    const qint64 start_kb = child.status_kb("VmRSS");
    const qint64 start_anon_kb = child.status_kb("RssAnon");

    const QByteArray head = "POST /save-level?game=varnisk&user_id=0&level_name=x HTTP/1.1\r\n"
                            "Host: x\r\nContent-Length: 65536\r\n\r\n";
    // By default 4096 bytes stay missing. The service charges the full Content-Length to its body
    // budget: 16000 connections ask for 1,048,576,000 bytes while 983,040,000 are sent.
    const QByteArray request = head + QByteArray(body_sent, 'R');
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = connect_loopback(port);
        // A failed connect ends the loop early, so the report prints fds.size() and not the number
        // asked for.
        if (fd < 0)
            break;
        fds.push_back(fd);
        // Bounds a send the service does not read to one second; MSG_NOSIGNAL keeps a connection
        // already closed from killing this program with SIGPIPE.
        const timeval wait{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        ::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL);
    }
    std::this_thread::sleep_for(settle_time);
    int answered = 0; // refused, or closed for another reason
    for (const int fd : fds) {
        char byte;
        // Gives 1 if a reply is waiting, 0 after an orderly close, and -1 when a held connection
        // has nothing to say.
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        answered += n >= 0 ? 1 : 0;
    }
    const qint64 held_kb = child.status_kb("VmRSS");
    const qint64 held_anon_kb = child.status_kb("RssAnon");
    for (const int fd : fds)
        ::close(fd);
    // Also leaves time for the service's once-a-second memory check, which may hand freed memory
    // back to the system.
    std::this_thread::sleep_for(settle_time);
    const qint64 after_kb = child.status_kb("VmRSS");
    const qint64 after_anon_kb = child.status_kb("RssAnon");
    const qint64 peak_kb = child.status_kb("VmHWM");
    out << "connections " << fds.size() << ", answered or closed by the service " << answered
        << "\nVmRSS at start " << start_kb << " KiB, held " << held_kb << " KiB, after closing "
        << after_kb << " KiB; peak " << peak_kb << " KiB\nRssAnon at start " << start_anon_kb
        << " KiB, held " << held_anon_kb << " KiB, after closing " << after_anon_kb << " KiB\n";
    child.stop(SIGTERM);

    return 0;
}
