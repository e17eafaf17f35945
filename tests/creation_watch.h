// Watches a folder the way another local user would to catch a private file: every file made in
// it is looked at (its permissions and size) the moment the system reports its creation and
// each change, from a thread of its own. Linux only (inotify).
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace creation_watch {

// One thing the watcher learnt, in the order it learnt it: an event the system reported, or
// what a look at the file right after that event showed.
struct Record {
    enum Kind { CREATED, WRITTEN, PERMISSIONS_CHANGED, SEEN } kind;
    QString name;
    mode_t mode = 0; // SEEN only: the permission bits
    qint64 size = 0; // SEEN only
};

class Watcher {
public:
    explicit Watcher(const QString &folder) {
        _inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        _folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        _stop = ::eventfd(0, EFD_CLOEXEC);
        _ok = _inotify >= 0 && _folder >= 0 && _stop >= 0 &&
              ::inotify_add_watch(_inotify, QFile::encodeName(folder).constData(),
                                  IN_CREATE | IN_MODIFY | IN_ATTRIB) >= 0;
        if (_ok)
            _thread = std::thread([this] { _run(); });
    }
    ~Watcher() {
        stop();
        for (int fd : {_inotify, _folder, _stop})
            if (fd >= 0)
                ::close(fd);
    }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool ok() const { return _ok; }

    // Handles what the system has reported so far, then stops watching.
    void stop() {
        if (!_thread.joinable())
            return;
        const uint64_t one = 1;
        if (::write(_stop, &one, sizeof one) != sizeof one)
            return;
        _thread.join();
    }

    QList<Record> records() const {
        std::lock_guard<std::mutex> hold(_mutex);
        return _records;
    }

private:
    void _run() {
        pollfd waits[2] = {{_inotify, POLLIN, 0}, {_stop, POLLIN, 0}};
        for (;;) {
            if (::poll(waits, 2, -1) < 0)
                continue;
            const bool stopping = waits[1].revents != 0;
            _handle_events();
            if (stopping)
                return;
        }
    }

    void _handle_events() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(_inotify, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0)
                    continue;
                const QString name = QFile::decodeName(event->name);
                const Record::Kind kind = (event->mask & IN_CREATE)   ? Record::CREATED
                                          : (event->mask & IN_MODIFY) ? Record::WRITTEN
                                                                      : Record::PERMISSIONS_CHANGED;
                struct stat st;
                const bool seen = ::fstatat(_folder, event->name, &st, AT_SYMLINK_NOFOLLOW) == 0;
                std::lock_guard<std::mutex> hold(_mutex);
                _records.append({kind, name});
                if (seen)
                    _records.append({Record::SEEN, name, st.st_mode & 07777, qint64(st.st_size)});
            }
        }
    }

    int _inotify = -1;
    int _folder = -1;
    int _stop = -1;
    bool _ok = false;
    std::thread _thread;
    mutable std::mutex _mutex;
    QList<Record> _records;
};

// The names of the files created in the folder whose names start with `prefix`.
inline QStringList created(const QList<Record> &records, const QString &prefix) {
    QStringList names;
    for (const Record &r : records)
        if (r.kind == Record::CREATED && r.name.startsWith(prefix))
            names.append(r.name);
    return names;
}

// Whether the file `name` was open to nobody but its owner until it held all its `size` bytes:
// its permissions changed only after its last write, and whenever it was seen open to others it
// was complete and had had its permissions changed (so it was made private, not open). Gives
// the reason otherwise; *looks counts the times it was seen.
inline QString private_until_complete(const QList<Record> &records, const QString &name,
                                      qint64 size, int *looks) {
    int last_write = -1, first_change = -1;
    for (int i = 0; i < records.size(); ++i) {
        const Record &r = records[i];
        if (r.name != name)
            continue;
        if (r.kind == Record::WRITTEN)
            last_write = i;
        if (r.kind == Record::PERMISSIONS_CHANGED && first_change < 0)
            first_change = i;
    }
    if (first_change >= 0 && first_change < last_write)
        return QStringLiteral("%1: permissions changed before the content was written").arg(name);
    for (const Record &r : records) {
        if (r.name != name)
            continue;
        if (r.kind != Record::SEEN)
            continue;
        ++*looks;
        if ((r.mode & 077) == 0)
            continue;
        if (r.size != size)
            return QStringLiteral("%1: seen with mode %2 holding %3 of %4 bytes")
                .arg(name)
                .arg(r.mode, 4, 8, QLatin1Char('0'))
                .arg(r.size)
                .arg(size);
        if (first_change < 0)
            return QStringLiteral("%1: made with mode %2")
                .arg(name)
                .arg(r.mode, 4, 8, QLatin1Char('0'));
    }
    return QString();
}

} // namespace creation_watch
