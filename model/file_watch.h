// Notices when another program changes or removes the level's file. What the editor itself read
// or wrote is known by its content, so the editor's own saves never count as a change.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace level_files {

class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);

    // Watches the file at `path`, whose content the editor knows to be `known` (what it has
    // just read or written). An empty path stops watching.
    void watch(const QString &path, const QByteArray &known);
    QString path() const { return _path; }
    // Milliseconds to let another program finish writing before the file is looked at.
    void set_settle_delay(int ms) { _settle.setInterval(ms); }

Q_SIGNALS:
    // The file now holds something else than the editor knows (sent once per new content).
    void changedOnDisk();
    // No regular file is at the path any more: deleted, renamed or replaced by something else.
    void removedFromDisk();

private:
    void _check();
    void _keep_watching();

    QFileSystemWatcher _watcher;
    QTimer _settle;
    QString _path;
    QByteArray _known_hash;
    bool _gone = false;
    qint64 _seen_size = -1;
    QDateTime _seen_modified;
};

} // namespace level_files
