#include "http_fetch.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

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
    if (method == "POST" || !body.isEmpty())
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    return http_raw(port, request, timeout);
}

HttpReply http_raw(unsigned short port, const QByteArray &request,
                   std::chrono::milliseconds timeout) {
    HttpReply reply;
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    beast::error_code read_error;

    stream.expires_after(timeout);
    stream.async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
            if (ec) {
                read_error = ec;
                return;
            }
            // Read while writing: a server may answer (and stop reading) before the body is sent.
            net::async_write(stream, net::buffer(request.constData(), std::size_t(request.size())),
                             [](beast::error_code, std::size_t) {});
            http::async_read(stream, buffer, parser,
                             [&](beast::error_code ec, std::size_t) { read_error = ec; });
        });
    ioc.run();
    if (read_error) {
        reply.error = QString::fromStdString(read_error.message());
        return reply;
    }
    const auto &res = parser.get();
    reply.status = int(res.result_int());
    reply.body = QByteArray::fromStdString(res.body());
    reply.retry_after = std::string(res[http::field::retry_after]);
    return reply;
}

} // namespace cloud_test
