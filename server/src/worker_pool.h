// A fixed set of threads that do the service's database work, each with its own Store, fed from
// one bounded queue. Every job carries a deadline that covers both its wait in the queue and the
// time the database keeps it waiting: a job still queued at its deadline is not run against the
// database, and a running job's Store gives up (busy) once the deadline passes. A watchdog
// cancels the statement of a job still running at its deadline, for a database that keeps a
// statement past the time limits it was given; the worker runs its next job only once that
// cancel is through, so that a cancel the server takes late never ends a later statement.
#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace varnisk_cloud {

class Store;

class WorkerPool {
public:
    using Clock = std::chrono::steady_clock;
    // Opens one database connection; called on the worker thread that will use it.
    using StoreFactory = std::function<std::unique_ptr<Store>()>;
    // Runs on a worker. `store` is null when the job cannot use the database: its deadline
    // passed in the queue, the factory gave no connection, or the pool is stopping.
    using Job = std::function<void(Store *store)>;

    WorkerPool(int workers, std::size_t queue_limit, StoreFactory factory);
    ~WorkerPool(); // stop()
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Starts the workers and waits until each has tried to open its connection.
    void start();

    // Queues the job; false (and the job dropped) when the queue is full or the pool stopped.
    bool submit(Clock::time_point deadline, Job job);

    // Jobs waiting in the queue now.
    std::size_t queued() const;

    // Finishes the running jobs, hands every queued one a null store and joins the workers.
    void stop();

private:
    struct Entry {
        Clock::time_point deadline;
        Job job;
    };
    // A cancel on its way to the server; shared with the thread that sends it, which may
    // outlive the pool.
    struct Cancelling {
        std::mutex mutex;
        std::condition_variable done;
        bool sending = false;
    };
    // What the watchdog knows of one worker; guarded by _mutex.
    struct Slot {
        std::function<void()> cancel; // the worker's Store::canceller(), if any
        bool running = false;
        Clock::time_point deadline;
        bool cancel_sent = false;
        std::shared_ptr<Cancelling> cancelling = std::make_shared<Cancelling>();
    };
    void _run(std::size_t index);
    static bool _cancel_through(Cancelling &cancelling, Clock::time_point deadline);
    void _watch();

    const int _workers;
    const std::size_t _queue_limit;
    StoreFactory _factory;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _ready;
    std::deque<Entry> _queue;
    std::vector<Slot> _slots;
    std::condition_variable _watch_wake;
    std::thread _watchdog;
    int _opened = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace varnisk_cloud
