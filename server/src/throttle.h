// Slows down guessing of link codes: after too many wrong codes from one client address within
// a window, that address is refused for a while. Kept in memory; safe to call from any thread.
#pragma once

#include <QtGlobal>

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace varnisk_cloud {

struct ThrottleRules {
    int max_failures = 5;      // this many failures ...
    qint64 window_ms = 60'000; // ... within this window ...
    qint64 block_ms = 60'000;  // ... refuse the address for this long
};

class Throttle {
public:
    explicit Throttle(ThrottleRules rules = {}) : _rules(rules) {}

    // Milliseconds the address is still refused for at `now_ms`, or 0 if it may try.
    qint64 blocked_for(const std::string &address, qint64 now_ms);

    // Counts one wrong code from the address at `now_ms`.
    void record_failure(const std::string &address, qint64 now_ms);

private:
    struct Entry {
        std::deque<qint64> failures; // times within the window, oldest first
        qint64 blocked_until = 0;
    };
    void _forget_old(qint64 now_ms);

    ThrottleRules _rules;
    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    qint64 _last_sweep = 0;
};

} // namespace varnisk_cloud
