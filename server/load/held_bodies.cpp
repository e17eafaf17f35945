// Memory of a varnisk-cloud process under many connections that each hold a partial request
// body, and after they have gone. Starts the program as a child on a free port and a temporary
// database, reads its resident memory (VmRSS, and the peak VmHWM) from /proc/<pid>/status
// before, while the connections are held and after they are closed, and prints the figures.
// Built, never run by CTest.
//
//   varnisk-cloud-held-bodies --program build/varnisk-cloud [--connections 16000]
//                             [--sent 61440] [--settle-ms 3000] [-- extra serve options]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

qint64 status_kb(qint64 pid, const char *field) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qsizetype(qstrlen(field)) + 1)
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    return -1;
}

int connect_to(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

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
    const int body_sent = qBound(0, parser.value(sent).toInt(), 65536);
    const auto settle_time = std::chrono::milliseconds(parser.value(settle).toInt());

    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);

    QTemporaryDir dir;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(parser.value(program),
                QStringList{QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--quiet"), QStringLiteral("--db"),
                            dir.filePath(QStringLiteral("cloud.sqlite"))} +
                    parser.positionalArguments());
    QByteArray log;
    unsigned short port = 0;
    const QRegularExpression listening(
        QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    for (int i = 0; i < 100 && port == 0 && child.state() != QProcess::NotRunning; ++i) {
        child.waitForReadyRead(100);
        log += child.readAllStandardError();
        if (const auto m = listening.match(QString::fromUtf8(log)); m.hasMatch())
            port = m.captured(1).toUShort();
    }
    if (port == 0) {
        out << "the service did not start: " << log << '\n';
        return 1;
    }
    const qint64 pid = child.processId();
    const qint64 start_kb = status_kb(pid, "VmRSS");
    const qint64 start_anon_kb = status_kb(pid, "RssAnon");

    const QByteArray head = "POST /save-level?game=varnisk&user_id=0&level_name=x HTTP/1.1\r\n"
                            "Host: x\r\nContent-Length: 65536\r\n\r\n";
    const QByteArray request = head + QByteArray(body_sent, 'R');
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = connect_to(port);
        if (fd < 0)
            break;
        fds.push_back(fd);
        const timeval wait{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        ::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL);
    }
    std::this_thread::sleep_for(settle_time);
    int answered = 0; // refused, or closed for another reason
    for (const int fd : fds) {
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        answered += n >= 0 ? 1 : 0;
    }
    const qint64 held_kb = status_kb(pid, "VmRSS");
    const qint64 held_anon_kb = status_kb(pid, "RssAnon");
    for (const int fd : fds)
        ::close(fd);
    std::this_thread::sleep_for(settle_time);
    const qint64 after_kb = status_kb(pid, "VmRSS");
    const qint64 after_anon_kb = status_kb(pid, "RssAnon");
    const qint64 peak_kb = status_kb(pid, "VmHWM");
    out << "connections " << fds.size() << ", answered or closed by the service " << answered
        << "\nVmRSS at start " << start_kb << " KiB, held " << held_kb << " KiB, after closing "
        << after_kb << " KiB; peak " << peak_kb << " KiB\nRssAnon at start " << start_anon_kb
        << " KiB, held " << held_anon_kb << " KiB, after closing " << after_anon_kb << " KiB\n";
    child.terminate();
    child.waitForFinished(15'000);

    return 0;
}
