// Recovery copies of an unsaved level: while the level has unsaved changes, a copy of its text
// is written to the user's data folder a few seconds after the last change, on a thread of its
// own. A clean exit, a save or a discard removes it. Each running editor holds a lock of its own
// in that folder, so a copy whose lock nobody holds any more was left by an editor that did not
// exit cleanly, and another editor that is still running never takes it.
#pragma once

#include "model/safe_file.h"

#include <QDateTime>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace recovery {

struct RecoveryCopy {
    QString id;        // the editor run that wrote it
    QString file;      // the level's file, empty for a level without one
    QDateTime written; // when the copy was written, in UTC
    QString text;      // the level text
};

// A copy left by an editor that is no longer running which cannot be offered back: too large,
// unreadable, or no recovery copy at all. It is set aside under another name in the folder, so
// that it is reported once and not offered again, but kept for the user to rescue by hand.
struct SkippedCopy {
    QString path;   // where it is now: set aside, or where it lay when that failed
    QString reason; // why it was skipped, for the user
};

class RecoveryStore : public QObject {
    Q_OBJECT

public:
    // Milliseconds from the last change to the copy, unless set otherwise.
    static constexpr int DEFAULT_DELAY_MS = 3000;

    // The recovery folder in the user's data folder.
    static QString default_folder();

    // Keeps copies in `folder` (made when missing). This run's lock there is taken when first
    // needed: at the first unsaved change, the first look for orphans or the first active(). It
    // is taken on the writing thread, as taking it writes and flushes a small file; so a start
    // with nothing to recover neither starts that thread nor touches the disk. Without a usable
    // folder the store does nothing at all.
    explicit RecoveryStore(const QString &folder, QObject *parent = nullptr);
    // Waits for the copy being written, then removes this run's copy and lock: a clean exit.
    ~RecoveryStore() override;

    // Whether this run holds its lock (taking it if it has not been asked for yet, and waiting
    // until that is done).
    bool active();
    // Switched off, no copies are written and this run's copy goes (on unless switched off).
    void set_enabled(bool enabled);
    bool enabled() const { return _enabled; }
    QString folder() const { return _folder; }
    QString id() const { return _id; }

    // What a copy holds when one falls due: the level's file and text, or nothing when the
    // level has no unsaved changes.
    using Source = std::function<std::optional<RecoveryCopy>()>;
    void set_source(Source source) { _source = std::move(source); }
    // Milliseconds between the last change and the copy (3 s unless changed).
    void set_delay(int ms) { _delay_ms = ms; }
    int delay() const { return _delay_ms; }
    // Whether the user is in the middle of an edit (a stroke being drawn); a copy that falls
    // due then waits, looking again a little later, until the edit is over.
    void set_busy_check(std::function<bool()> busy) { _busy = std::move(busy); }

    // The level changed: with unsaved changes a copy falls due after the delay (counted again
    // from each change); without, this run's copy goes at once.
    void level_changed(bool unsaved);
    // Writes a copy now, without waiting for the delay.
    void write_now();
    // Removes this run's copy (after a save, or when the level is discarded).
    void discard();
    // Blocks until every copy and removal handed to the writing thread is done.
    void wait_for_writes();

    // A copy's file is read up to this size: the JSON of a level of the size bound, whose
    // characters it may write escaped, six bytes for one, and its file's path.
    static constexpr qint64 MAX_COPY_SIZE = 6 * safe_file::MAX_FILE_SIZE + 64 * 1024;

    // The copies in the folder left by editors that are no longer running, newest first. Each
    // one is locked for this run until it is dropped, let go or set aside. Those that cannot be
    // read as copies are set aside at once and go to *skipped.
    QList<RecoveryCopy> take_orphans(QList<SkippedCopy> *skipped = nullptr);
    // Sets a taken copy aside (see SkippedCopy) and lets it go; gives where it is now.
    QString set_aside_orphan(const QString &id);
    // Removes a taken copy and its lock (restored or discarded).
    void drop_orphan(const QString &id);
    // Lets a taken copy go, to be found again at the next start.
    void release_orphan(const QString &id);

    // The path of a run's copy.
    QString copy_path(const QString &id) const;

Q_SIGNALS:
    // A copy of this run is on the disk (sent on this object's thread).
    void copyWritten();

private:
    // Starts taking this run's lock on the writing thread, once.
    void _take_lock();
    void _write_due();

    QString _folder;
    QString _id;
    std::shared_future<bool> _active; // not valid until the lock is asked for
    bool _copy_written = false;       // since the last discard
    bool _enabled = true;
    int _delay_ms = DEFAULT_DELAY_MS;
    std::function<bool()> _busy;
    Source _source;
    QTimer _timer;
    std::unique_ptr<QLockFile> _lock;
    QHash<QString, std::shared_ptr<QLockFile>> _taken;
    QThreadPool _writer;
};

} // namespace recovery
