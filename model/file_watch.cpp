#include "model/file_watch.h"

#include "model/safe_file.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace level_files {

namespace {

QByteArray hash_of(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

FileWatch::FileWatch(QObject *parent) : QObject(parent) {
    _settle.setSingleShot(true);
    _settle.setInterval(200);
    connect(&_settle, &QTimer::timeout, this, &FileWatch::_check);
    // Saving by renaming a new file over the old one ends the watch on the old file; the
    // folder's changes show when a file appears at the path again.
    connect(&_watcher, &QFileSystemWatcher::fileChanged, this, [this] { _settle.start(); });
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { _settle.start(); });
}

void FileWatch::watch(const QString &path, const QByteArray &known) {
    _settle.stop();
    const QStringList watched = _watcher.files() + _watcher.directories();
    if (!watched.isEmpty())
        _watcher.removePaths(watched);
    _path = path;
    _known_hash = hash_of(known);
    _gone = false;
    _seen_size = -1;
    _seen_modified = QDateTime();
    if (_path.isEmpty())
        return;
    const QFileInfo info(_path);
    _seen_size = info.size();
    _seen_modified = info.lastModified();
    _keep_watching();
}

void FileWatch::_keep_watching() {
    const QFileInfo info(_path);
    const QString folder = info.absolutePath();
    if (!_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        _watcher.addPath(folder);
    if (!_watcher.files().contains(_path) && info.isFile())
        _watcher.addPath(_path);
}

void FileWatch::_check() {
    if (_path.isEmpty())
        return;
    _keep_watching();
    const QFileInfo info(_path);
    if (!info.isFile()) {
        if (!_gone) {
            _gone = true;
            Q_EMIT removedFromDisk();
        }
        return;
    }
    _gone = false;
    // Changes elsewhere in the folder leave the file's size and time alone.
    if (info.size() == _seen_size && info.lastModified() == _seen_modified)
        return;
    _seen_size = info.size();
    _seen_modified = info.lastModified();
    const std::optional<QByteArray> bytes = safe_file::read_bounded(_path);
    const QByteArray hash = bytes ? hash_of(*bytes) : QByteArray();
    if (hash == _known_hash)
        return;
    _known_hash = hash;
    Q_EMIT changedOnDisk();
}

} // namespace level_files
