#include "model/recovery_store.h"

#include "model/safe_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace recovery {

namespace {

const QString COPY_SUFFIX = QStringLiteral(".recovery");
const QString LOCK_SUFFIX = QStringLiteral(".lock");
const QString SET_ASIDE_SUFFIX = QStringLiteral(".skipped");
constexpr int BUSY_RETRY_MS = 250;

QByteArray to_bytes(const RecoveryCopy &copy) {
    QJsonObject object;
    object.insert(QStringLiteral("file"), copy.file);
    object.insert(QStringLiteral("written"), copy.written.toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("text"), copy.text);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RecoveryCopy> from_bytes(const QString &id, const QByteArray &bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    RecoveryCopy copy;
    copy.id = id;
    copy.file = object.value(QStringLiteral("file")).toString();
    copy.written = QDateTime::fromString(object.value(QStringLiteral("written")).toString(),
                                         Qt::ISODateWithMs);
    copy.text = object.value(QStringLiteral("text")).toString();
    if (!object.value(QStringLiteral("text")).isString() || !copy.written.isValid())
        return std::nullopt;
    return copy;
}

} // namespace

QString RecoveryStore::default_folder() {
    // The data folder of the editor whatever the running program is called, so that every
    // build of it (and its test drivers) looks in one place.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Brackwater/VarniskEditor/recovery"));
}

RecoveryStore::RecoveryStore(const QString &folder, QObject *parent)
    : QObject(parent), _folder(folder), _id(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &RecoveryStore::_write_due);
    _writer.setMaxThreadCount(1); // copies and removals stay in the order they were asked for
}

RecoveryStore::~RecoveryStore() {
    _timer.stop();
    _writer.waitForDone();
    if (_active.valid() && _active.get())
        QFile::remove(copy_path(_id));
    for (const std::shared_ptr<QLockFile> &lock : std::as_const(_taken))
        lock->unlock();
    if (_lock)
        _lock->unlock();
}

void RecoveryStore::_take_lock() {
    if (_active.valid())
        return;
    auto locked = std::make_shared<std::promise<bool>>();
    _active = locked->get_future().share();
    _writer.start([this, locked] {
        // Copies hold unsaved levels and their paths: the folder and every copy in it are the
        // user's alone from the moment they exist.
        if (!safe_file::make_private_folder(_folder))
            return locked->set_value(false);
        _lock = std::make_unique<QLockFile>(QDir(_folder).filePath(_id + LOCK_SUFFIX));
        _lock->setStaleLockTime(0);
        locked->set_value(_lock->tryLock(0));
    });
}

bool RecoveryStore::active() {
    _take_lock();
    return _active.get();
}

QString RecoveryStore::copy_path(const QString &id) const {
    return QDir(_folder).filePath(id + COPY_SUFFIX);
}

void RecoveryStore::set_enabled(bool enabled) {
    _enabled = enabled;
    if (!_enabled)
        discard();
}

void RecoveryStore::level_changed(bool unsaved) {
    if (!_enabled)
        return;
    if (unsaved) {
        // The lock is taken meanwhile, so that the copy need not wait for it.
        _take_lock();
        _timer.start(_delay_ms);
    } else {
        discard();
    }
}

void RecoveryStore::_write_due() {
    if (!_enabled || !active())
        return;
    if (_busy && _busy()) {
        _timer.start(qMin(_delay_ms, BUSY_RETRY_MS));
        return;
    }
    std::optional<RecoveryCopy> copy = _source ? _source() : std::nullopt;
    if (!copy) {
        discard();
        return;
    }
    copy->id = _id;
    copy->written = QDateTime::currentDateTimeUtc();
    const QString path = copy_path(_id);
    _copy_written = true;
    _writer.start([this, path, copy = std::move(*copy)] {
        // A copy that cannot be written is tried again after the next change.
        if (safe_file::write_replacing(path, to_bytes(copy), nullptr, safe_file::Access::PRIVATE))
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT copyWritten(); }, Qt::QueuedConnection);
    });
}

void RecoveryStore::write_now() {
    _timer.stop();
    _write_due();
}

void RecoveryStore::discard() {
    _timer.stop();
    // Nothing to remove before a copy was asked for.
    if (!_copy_written || !active())
        return;
    _copy_written = false;
    const QString path = copy_path(_id);
    _writer.start([path] { QFile::remove(path); });
}

void RecoveryStore::wait_for_writes() { _writer.waitForDone(); }

QList<RecoveryCopy> RecoveryStore::take_orphans(QList<SkippedCopy> *skipped) {
    QList<RecoveryCopy> found;
    if (!active())
        return found;
    const QStringList names =
        QDir(_folder).entryList({QLatin1Char('*') + COPY_SUFFIX}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString id = name.chopped(COPY_SUFFIX.size());
        if (id == _id || _taken.contains(id))
            continue;
        // A lock that its owner still holds belongs to a running editor; the lock of one that
        // was killed names a process that is gone, and is taken over.
        auto lock = std::make_shared<QLockFile>(QDir(_folder).filePath(id + LOCK_SUFFIX));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        QString error;
        const std::optional<QByteArray> bytes =
            safe_file::read_bounded(copy_path(id), &error, MAX_COPY_SIZE);
        const std::optional<RecoveryCopy> copy =
            bytes ? from_bytes(id, *bytes) : std::optional<RecoveryCopy>();
        _taken.insert(id, lock);
        if (!copy) {
            // The reason without the path in front, which changes when the copy is set aside.
            const QString prefix = QDir::toNativeSeparators(copy_path(id)) + QLatin1Char('\n');
            if (bytes)
                error = tr("It is not a recovery copy of a level.");
            else if (error.startsWith(prefix))
                error.remove(0, prefix.size());
            const QString path = set_aside_orphan(id);
            if (skipped)
                skipped->append({path, error});
            continue;
        }
        found.append(*copy);
    }
    std::stable_sort(found.begin(), found.end(), [](const RecoveryCopy &a, const RecoveryCopy &b) {
        return a.written > b.written;
    });
    return found;
}

void RecoveryStore::drop_orphan(const QString &id) {
    const std::shared_ptr<QLockFile> lock = _taken.take(id);
    if (!lock)
        return;
    QFile::remove(copy_path(id));
    lock->unlock();
}

QString RecoveryStore::set_aside_orphan(const QString &id) {
    const std::shared_ptr<QLockFile> lock = _taken.take(id);
    QString path = copy_path(id);
    if (!lock)
        return path;
    const QString aside = QDir(_folder).filePath(id + SET_ASIDE_SUFFIX);
    QFile::remove(aside);
    if (QFile::rename(path, aside))
        path = aside;
    lock->unlock();
    return path;
}

void RecoveryStore::release_orphan(const QString &id) {
    const std::shared_ptr<QLockFile> lock = _taken.take(id);
    if (lock)
        lock->unlock();
}

} // namespace recovery
