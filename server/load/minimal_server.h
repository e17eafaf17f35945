// The baselines that the cloud bench measures the service against: a server on the same HTTP
// stack as the service (Boost.Beast, the same number of network threads) that answers every
// request with a constant body, either at once or after one trivial query ("SELECT 1") on a
// database connection of its own pool, the floor that the database itself sets.
#pragma once

#include "db_location.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace varnisk_cloud_bench {

// Worker threads, each with its own database connection, that run "SELECT 1" on request.
class QueryPool {
public:
    QueryPool(const varnisk_cloud::DbLocation &location, int workers);
    ~QueryPool(); // drops what is still queued
    QueryPool(const QueryPool &) = delete;
    QueryPool &operator=(const QueryPool &) = delete;

    // Empty when every worker has its connection, otherwise why one has not.
    QString error() const;
    // Runs the query on some worker, which then calls done(ok).
    void run(std::function<void(bool ok)> done);

private:
    void _work(int index);

    varnisk_cloud::DbLocation _location;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _started;
    std::deque<std::function<void(bool)>> _queue;
    int _opened = 0;
    QString _error;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

// Reads a request as the service does and answers "ok" with the service's headers, honouring
// keep-alive; with a pool, only after that pool's query.
class MinimalServer {
public:
    explicit MinimalServer(int threads, std::unique_ptr<QueryPool> pool = nullptr);
    ~MinimalServer();
    MinimalServer(const MinimalServer &) = delete;
    MinimalServer &operator=(const MinimalServer &) = delete;

    unsigned short port() const;

private:
    void _accept();

    boost::asio::io_context _ioc;
    boost::asio::ip::tcp::acceptor _acceptor;
    std::unique_ptr<QueryPool> _pool;
    std::vector<std::thread> _threads;
};

} // namespace varnisk_cloud_bench
