// The checkpoints of a SQLite database on a thread and connection of their own. A commit that
// finds SQLite's write-ahead log grown past its threshold otherwise copies the log back into the
// database file and syncs it itself, holding the write lock while every other writer waits; the
// service's connections leave that to this thread instead (Store::Checkpoints::ELSEWHERE).
//
// It looks every few milliseconds whether anyone has committed and then copies back what it can
// without waiting for anyone. Readers that keep using the log can keep it from starting over
// while saves go on; once it has grown past a bound, a checkpoint that waits for them briefly
// makes it start over, and the next write cuts the file back.
#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace varnisk_cloud {

class WalCheckpointer {
public:
    // The log frames (pages) past which the log is made to start over.
    static constexpr int RESTART_FRAMES = 4096;

    // For the SQLite database at `location`.
    WalCheckpointer(const QString &location, int busy_timeout_ms);
    ~WalCheckpointer(); // stop()
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Starts the thread and waits until it has opened its connection; false and the reason if
    // that failed.
    bool start(QString *error);
    // Ends the thread after one last checkpoint.
    void stop();

private:
    void _run();

    const QString _location;
    const int _busy_timeout_ms;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _opened = false;
    bool _stopping = false;
    QString _error;
    std::thread _thread;
};

} // namespace varnisk_cloud
