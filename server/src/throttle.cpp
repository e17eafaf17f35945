#include "throttle.h"

namespace varnisk_cloud {

qint64 Throttle::blocked_for(const std::string &address, qint64 now_ms) {
    std::lock_guard lock(_mutex);
    const auto it = _entries.find(address);
    if (it == _entries.end() || it->second.blocked_until <= now_ms)
        return 0;
    return it->second.blocked_until - now_ms;
}

void Throttle::record_failure(const std::string &address, qint64 now_ms) {
    std::lock_guard lock(_mutex);
    _forget_old(now_ms);
    Entry &entry = _entries[address];
    entry.failures.push_back(now_ms);
    while (!entry.failures.empty() && entry.failures.front() <= now_ms - _rules.window_ms)
        entry.failures.pop_front();
    if (int(entry.failures.size()) >= _rules.max_failures) {
        entry.blocked_until = now_ms + _rules.block_ms;
        entry.failures.clear();
    }
}

// Drops addresses with nothing left to remember, at most once per window, so that the table
// stays as small as the set of recently failing addresses.
void Throttle::_forget_old(qint64 now_ms) {
    if (now_ms - _last_sweep < _rules.window_ms)
        return;
    _last_sweep = now_ms;
    for (auto it = _entries.begin(); it != _entries.end();) {
        const Entry &e = it->second;
        const bool stale = e.blocked_until <= now_ms &&
                           (e.failures.empty() || e.failures.back() <= now_ms - _rules.window_ms);
        it = stale ? _entries.erase(it) : std::next(it);
    }
}

} // namespace varnisk_cloud
