// The HTTP side of the service, on Boost.Beast: accepts connections on a few network threads,
// reads each request (at most MAX_BODY_BYTES of body) and hands everything that needs the
// database to a pool of workers (see worker_pool.h), so that a slow database never holds up
// reading, writing or /health. Keep-alive is supported; every read and write has a time limit.
//
// Connections are capped overall (from the descriptor limit) and per client; when a cap is
// reached the connection that has waited longest for its next request, or for the end of its
// header, makes room, and if none is waiting the new one is refused. Refusals are logged, at
// most once a second.
//
// Requests that only read go to workers of their own, so that writes waiting for a lock never
// hold them up. A request whose worker has not answered by the deadline (a database that
// stopped answering) gets 503 from the network side; the worker's late answer is dropped.
//
// What one connection can hold: a read buffer of at most 20 KiB (the request line and header
// at most 16 KiB of it; a chunk-size line with its extensions, or a trailer, must end within
// it), the parsed header, a body of at most 64 KiB and one reply. The bodies of all connections
// together stay within a budget (ServerOptions::body_budget). Once the memory held for
// connections and bodies has fallen well below its peak, the allocator is asked to give the
// freed memory back to the system (glibc keeps it otherwise).
// stop() finishes the requests in flight and closes idle connections.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace varnisk_cloud {

class Service;
class Store;

struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8765; // 0 picks a free port; see HttpServer::port()
    int threads = 2;            // network threads
    int workers = 8;       // database connections for writing requests, one thread each (SQLite: 1)
    int read_workers = 4;  // the same for requests that only read
    int queue_limit = 512; // requests waiting for a worker, per kind; beyond it, 503 at once
    QString db_path;
    // Opens one database connection for a worker; empty for SQLite at db_path.
    std::function<std::unique_ptr<Store>()> open_store;
    // One request's wait for a worker plus its time in the database; past it, 503.
    std::chrono::milliseconds deadline{5'000};
    std::chrono::milliseconds header_timeout{
        10'000}; // from a request's first byte to its header's end
    std::chrono::milliseconds body_timeout{15'000};  // reading the body
    std::chrono::milliseconds write_timeout{15'000}; // writing one reply
    std::chrono::milliseconds idle_timeout{30'000};  // waiting for the next request
    std::chrono::milliseconds stop_grace{10'000};    // longest wait for requests in flight
    int max_connections = 0;                         // 0: derived from the descriptor limit
    int max_connections_per_client = 0;              // 0: a quarter of max_connections
    // Bytes of request bodies held at once by all connections together (a body counts with its
    // Content-Length, a chunked one with the most a body may have, from the end of its header
    // until its request is answered); a request whose body would pass it gets 503 and its
    // connection is closed.
    std::int64_t body_budget = 64LL * 1024 * 1024;
    bool log_requests = true; // 5xx answers and refusals are logged regardless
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

    // The connection caps in force after start().
    int max_connections() const;
    int max_connections_per_client() const;

    // Connections held now (those being closed to make room not counted).
    int connections() const;

    // Stops accepting, lets the requests in flight finish (at most stop_grace), closes the
    // rest and joins the threads. Safe from any thread but the server's own; idempotent.
    void stop();

    struct Impl; // the Beast side, kept out of this header

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace varnisk_cloud
