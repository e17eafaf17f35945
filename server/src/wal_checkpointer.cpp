/*
 * One background thread opens its own Store, polls it for commits every PERIOD and copies the log
 * back. start() waits on _wake until _run() has set _opened or _error. stop() ends the loop
 * through _stopping and joins the thread; _mutex guards all three fields.
 */
#include "wal_checkpointer.h"

#include "store.h"

#include <chrono>

namespace varnisk_cloud {

namespace {

// How often the thread looks for new commits.
constexpr auto PERIOD = std::chrono::milliseconds(5);

} // namespace

WalCheckpointer::WalCheckpointer(const QString &location, int busy_timeout_ms)
    : _location(location), _busy_timeout_ms(busy_timeout_ms) {}

WalCheckpointer::~WalCheckpointer() { stop(); }

bool WalCheckpointer::start(QString *error) {
    _thread = std::thread([this] { _run(); });
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return _opened || !_error.isEmpty(); });
    if (_opened)
        return true;
    *error = _error;
    // stop() takes _mutex itself and joins the thread, so the lock must be released first or this
    // would deadlock.
    lock.unlock();
    stop();
    return false;
}

void WalCheckpointer::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

void WalCheckpointer::_run() {
    Store store(_location, _busy_timeout_ms, Store::Checkpoints::ELSEWHERE);
    {
        std::lock_guard lock(_mutex);
        if (store.is_open())
            _opened = true;
        else
            _error = store.error().isEmpty() ? QStringLiteral("cannot open the database")
                                             : store.error();
    }
    _wake.notify_all();
    if (!store.is_open())
        return;
    bool stopping = false;
    while (!stopping) {
        {
            std::unique_lock lock(_mutex);
            // False after a full PERIOD, true as soon as stop() has set the flag.
            stopping = _wake.wait_for(lock, PERIOD, [this] { return _stopping; });
        }
        // When stopping, the look is skipped, so one last checkpoint runs even if nothing changed.
        if (!stopping && !store.changed_since_last_look())
            continue;
        int log_frames = 0;
        int copied = 0;
        // A failure (a lock held by another process, say) is tried again at the next look.
        store.checkpoint(false, &log_frames, &copied);
        if (log_frames > RESTART_FRAMES)
            store.checkpoint(true, &log_frames, &copied);
    }
}

} // namespace varnisk_cloud
