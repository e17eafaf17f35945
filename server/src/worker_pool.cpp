#include "worker_pool.h"

#include "log.h"
#include "store.h"

#include <utility>

namespace varnisk_cloud {

WorkerPool::WorkerPool(int workers, std::size_t queue_limit, StoreFactory factory)
    : _workers(std::max(1, workers)), _queue_limit(std::max<std::size_t>(1, queue_limit)),
      _factory(std::move(factory)) {}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::start() {
    std::unique_lock lock(_mutex);
    if (!_threads.empty())
        return;
    _slots.resize(std::size_t(_workers));
    for (int i = 0; i < _workers; ++i)
        _threads.emplace_back([this, i] { _run(std::size_t(i)); });
    _ready.wait(lock, [this] { return _opened == _workers; });
    _watchdog = std::thread([this] { _watch(); });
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
    _watch_wake.notify_all();
    for (std::thread &t : _threads)
        t.join();
    if (_watchdog.joinable())
        _watchdog.join();
}

void WorkerPool::_run(std::size_t index) {
    // A connection that failed to open stays: a client-server database may come back, and the
    // store reconnects on its next call; until then its calls fail with a reason.
    std::unique_ptr<Store> store = _factory();
    if (store && !store->is_open())
        log_line(QStringLiteral("worker cannot open the database: %1").arg(store->error()));
    std::shared_ptr<Cancelling> cancelling; // this worker's, shared with the watchdog
    {
        std::lock_guard lock(_mutex);
        if (store)
            _slots[index].cancel = store->canceller();
        cancelling = _slots[index].cancelling;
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
        if (stopping || Clock::now() >= entry.deadline ||
            !_cancel_through(*cancelling, entry.deadline))
            use = nullptr;
        if (use) {
            use->set_deadline(entry.deadline);
            std::lock_guard lock(_mutex);
            _slots[index].running = true;
            _slots[index].deadline = entry.deadline;
            _slots[index].cancel_sent = false;
        }
        _watch_wake.notify_all();
        entry.job(use);
        std::lock_guard lock(_mutex);
        _slots[index].running = false;
    }
}

// The server ends whatever statement is running when a cancel reaches it, which for a cancel
// that was held up (a server that stopped answering for a while) may be the next job's: wait
// until it is through. False if it is not by the deadline.
bool WorkerPool::_cancel_through(Cancelling &cancelling, Clock::time_point deadline) {
    std::unique_lock lock(cancelling.mutex);
    return cancelling.done.wait_until(lock, deadline, [&] { return !cancelling.sending; });
}

void WorkerPool::_watch() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        bool any_running = false;
        const Clock::time_point now = Clock::now();
        for (Slot &slot : _slots) {
            if (!slot.running || !slot.cancel)
                continue;
            any_running = true;
            if (slot.cancel_sent || now < slot.deadline)
                continue;
            slot.cancel_sent = true;
            // A cancel waits for the server's reply, which a server that stopped answering
            // never sends: it gets a thread of its own, at most one per worker at a time.
            std::lock_guard sending_lock(slot.cancelling->mutex);
            if (!std::exchange(slot.cancelling->sending, true)) {
                std::thread([cancel = slot.cancel, cancelling = slot.cancelling] {
                    cancel();
                    {
                        std::lock_guard lock(cancelling->mutex);
                        cancelling->sending = false;
                    }
                    cancelling->done.notify_all();
                }).detach();
            }
        }
        if (any_running)
            _watch_wake.wait_for(lock, std::chrono::milliseconds(20));
        else
            _watch_wake.wait(lock);
    }
}

} // namespace varnisk_cloud
