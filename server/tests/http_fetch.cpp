/*
 * Writes HTTP requests out by hand and lets Boost.Beast parse the replies. http_fetch() assembles
 * the bytes and passes them to http_raw(); the two raw senders each run a private io_context on
 * the calling thread until their handlers are through, and turn the outcome into an HttpReply with
 * read_reply(). for_user() and for_level() build targets with encode(), while connect_loopback()
 * bypasses Beast for callers who want a bare socket.
 */
#include "http_fetch.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cloud_test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

QByteArray encode(const QString &text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' || c == '~' ||
                          c == '/';
        // Works on bytes, not characters: "é" is C3 A9 in UTF-8 and becomes "%C3%A9". The uchar
        // cast keeps bytes above 7F from turning negative where char is signed, and the padding
        // makes a newline "%0A" instead of "%A".
        if (keep)
            out.append(c);
        else
            out.append('%').append(
                QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper());
    }
    return out;
}

HttpReply http_fetch(unsigned short port, const std::string &method, const QByteArray &target,
                     const QByteArray &body, std::chrono::milliseconds timeout) {
    QByteArray request = QByteArray::fromStdString(method) + ' ' + target +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\n";
    // A POST without a body still announces "Content-Length: 0"; other methods leave the header
    // out when the body is empty.
    if (method == "POST" || !body.isEmpty())
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    return http_raw(port, request, timeout);
}

namespace {

// On an error the parser is not touched and status stays 0, with the reason in the reply's error.
// A reply without a Retry-After header gives an empty retry_after.
HttpReply read_reply(beast::error_code error, http::response_parser<http::string_body> &parser) {
    HttpReply reply;
    if (error) {
        reply.error = QString::fromStdString(error.message());
        return reply;
    }
    const auto &res = parser.get();
    reply.status = int(res.result_int());
    reply.body = QByteArray::fromStdString(res.body());
    reply.retry_after = std::string(res[http::field::retry_after]);
    return reply;
}

} // namespace

HttpReply http_raw(unsigned short port, const QByteArray &request,
                   std::chrono::milliseconds timeout, const std::string &source) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises Beast's default limit for response bodies, 8 MiB, to 16 MiB; a larger body ends the
    // read with an error.
    parser.body_limit(16 * 1024 * 1024);
    // Holds until a handler stores a result, so a run that never gets as far as reading cannot
    // pass for a success.
    beast::error_code read_error = net::error::not_connected;

    if (!source.empty()) {
        beast::error_code ec;
        stream.socket().open(tcp::v4(), ec);
        // Port 0 leaves the local port to the system; only the address is fixed.
        stream.socket().bind(tcp::endpoint(net::ip::make_address(source), 0), ec);
        if (ec)
            return read_reply(ec, parser);
    }
    // Set once and not renewed, so a single time limit covers connecting, writing and reading
    // together.
    stream.expires_after(timeout);
    stream.async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
            if (ec) {
                read_error = ec;
                return;
            }
            // Read while writing: a server may answer (and stop reading)
            // before the whole body is sent.
            net::async_write(stream, net::buffer(request.constData(), std::size_t(request.size())),
                             [](beast::error_code, std::size_t) {});
            // Only the read decides the outcome. The write's error is dropped, because a reply may
            // still be readable after the server stopped taking the body.
            http::async_read(stream, buffer, parser,
                             [&](beast::error_code ec, std::size_t) { read_error = ec; });
        });
    // Returns when no handler is left, so the locals and the request that the handlers use by
    // reference outlive them.
    ioc.run();
    return read_reply(read_error, parser);
}

HttpReply http_raw_in_two_parts(unsigned short port, const QByteArray &first,
                                const std::function<void()> &between, const QByteArray &second,
                                std::chrono::milliseconds timeout) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    beast::error_code read_error = net::error::not_connected;

    stream.expires_after(timeout);
    stream.async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
            if (ec) {
                read_error = ec;
                return;
            }
            net::async_write(
                stream, net::buffer(first.constData(), std::size_t(first.size())),
                [&](beast::error_code ec, std::size_t) {
                    if (ec) {
                        read_error = ec;
                        return;
                    }
                    // Runs inside the handler on the calling thread, after the first part was
                    // written and before any reading starts. The time it takes counts against the
                    // timeout.
                    between();
                    net::async_write(stream,
                                     net::buffer(second.constData(), std::size_t(second.size())),
                                     [](beast::error_code, std::size_t) {});
                    http::async_read(stream, buffer, parser,
                                     [&](beast::error_code ec, std::size_t) { read_error = ec; });
                });
        });
    ioc.run();
    return read_reply(read_error, parser);
}

// The path must not carry a query of its own, since "?" is appended here. The user "a&b" becomes
// "a%26b" and so cannot start another parameter.
QByteArray for_user(const char *path, const QString &user) {
    return QByteArray(path) + "?game=varnisk&user_id=" + encode(user);
}

QByteArray for_level(const char *path, const QString &user, const QString &name) {
    return for_user(path, user) + "&level_name=" + encode(name);
}

int connect_loopback(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket() skips the connect, and a failed connect closes the descriptor below, so -1
    // never leaves one open.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace cloud_test
