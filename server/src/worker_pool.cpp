#include "worker_pool.h"

#include "log.h"
#include "store.h"

namespace varnisk_cloud {

WorkerPool::WorkerPool(int workers, std::size_t queue_limit, StoreFactory factory)
    : _workers(std::max(1, workers)), _queue_limit(std::max<std::size_t>(1, queue_limit)),
      _factory(std::move(factory)) {}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::start() {
    std::unique_lock lock(_mutex);
    if (!_threads.empty())
        return;
    for (int i = 0; i < _workers; ++i)
        _threads.emplace_back([this] { _run(); });
    _ready.wait(lock, [this] { return _opened == _workers; });
}

bool WorkerPool::submit(Clock::time_point deadline, Job job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping || _threads.empty() || _queue.size() >= _queue_limit)
            return false;
        _queue.push_back({deadline, std::move(job)});
    }
    _wake.notify_one();
    return true;
}

std::size_t WorkerPool::queued() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread &t : _threads)
        t.join();
}

void WorkerPool::_run() {
    // A connection that failed to open stays: a client-server database may come back, and the
    // store reconnects on its next call; until then its calls fail with a reason.
    std::unique_ptr<Store> store = _factory();
    if (store && !store->is_open())
        log_line(QStringLiteral("worker cannot open the database: %1").arg(store->error()));
    {
        std::lock_guard lock(_mutex);
        ++_opened;
    }
    _ready.notify_all();
    for (;;) {
        Entry entry;
        bool stopping = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                break; // stopping and nothing left
            entry = std::move(_queue.front());
            _queue.pop_front();
            stopping = _stopping;
        }
        Store *use = store.get();
        if (stopping || Clock::now() >= entry.deadline)
            use = nullptr;
        if (use)
            use->set_deadline(entry.deadline);
        entry.job(use);
    }
}

} // namespace varnisk_cloud
