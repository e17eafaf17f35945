// The HTTP side of the service, on Boost.Beast: accepts connections on a pool of threads, reads
// each request (at most MAX_BODY_BYTES of body), hands it to the Service with the thread's own
// database connection and writes the reply. Keep-alive is supported; every read and write has a
// time limit. stop() finishes the requests in flight and closes idle connections.
#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <string>

namespace varnisk_cloud {

class Service;

struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8765; // 0 picks a free port; see HttpServer::port()
    int threads = 4;
    QString db_path;
    std::chrono::milliseconds request_timeout{15'000}; // reading one request, writing one reply
    std::chrono::milliseconds idle_timeout{30'000};    // waiting for the next request
    std::chrono::milliseconds stop_grace{10'000};      // longest wait for requests in flight
    int max_connections = 1000;
    bool log_requests = true;
};

class HttpServer {
public:
    HttpServer(ServerOptions options, Service &service);
    ~HttpServer(); // stops and waits if still running
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Opens the database, binds and starts serving. False and a reason in *error on failure.
    bool start(QString *error);

    // The port bound by start().
    unsigned short port() const;

    // Stops accepting, lets the requests in flight finish (at most stop_grace), closes the
    // rest and joins the threads. Safe from any thread but the server's own; idempotent.
    void stop();

    struct Impl; // the Beast side, kept out of this header

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace varnisk_cloud
