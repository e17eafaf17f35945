// Real ways for a save to fail, for the tests of the file layer and of the window: a file-size
// limit, a full disk, a folder that takes no new files, a file replaced by a folder, a folder
// that vanished and a path through a regular file. Tests run as root in CI, so permissions are
// no way to make a folder unwritable; a read-only mount is.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace file_failures {

#ifdef Q_OS_LINUX
// The user and group of the system's "nobody": another user, for what root makes in tests.
constexpr uid_t NOBODY = 65534;
#endif

inline bool put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray bytes_of(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

#ifdef Q_OS_UNIX
// Lowers the largest file size this process may write, for its lifetime. Without SIGXFSZ
// ignored, a write beyond it kills the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit lowered = _old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit _old{};
};
#endif

#ifdef Q_OS_LINUX
// Mounts made for one test and detached again at its end. Needs the right to mount, which root
// has on most machines and in most containers.
class Mounts {
public:
    Mounts() = default;
    ~Mounts() {
        for (auto it = _points.rbegin(); it != _points.rend(); ++it)
            ::umount2(it->constData(), MNT_DETACH);
    }
    Mounts(const Mounts &) = delete;
    Mounts &operator=(const Mounts &) = delete;

    bool tmpfs(const QString &at, const char *options) {
        return _add(at, ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options));
    }
    bool bind(const QString &from, const QString &at) {
        return _add(at, ::mount(QFile::encodeName(from).constData(),
                                QFile::encodeName(at).constData(), nullptr, MS_BIND, nullptr));
    }
    bool make_read_only(const QString &at) {
        return ::mount(nullptr, QFile::encodeName(at).constData(), nullptr,
                       MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

private:
    bool _add(const QString &at, int result) {
        if (result != 0)
            return false;
        _points.push_back(QFile::encodeName(at));
        return true;
    }
    std::vector<QByteArray> _points;
};
#endif

// The failures, as the rows of a data table: name, kind, and a piece of the expected reason.
struct Kind {
    const char *row;
    const char *kind;
    const char *reason;
};
inline const Kind KINDS[] = {
    {"file-size limit", "size", "File too large"},
    {"full disk", "full", "No space left on device"},
    {"folder takes no new files", "read-only", "does not allow new files"},
    {"file replaced by a folder", "folder", "This is a folder, not a level file."},
    {"vanished folder", "vanished", "does not exist"},
    {"path through a file", "through", "is not a folder"},
    {"file made read-only", "read-only file", "The file is read-only"},
    {"link planted in a shared folder", "planted link", "another user made in the shared folder"},
    {"folder link planted in a shared folder", "planted folder link",
     "another user made in the shared folder"},
};

// One failure made ready in `root` with `old_bytes` as the level file's content.
struct Failure {
    QString save_to;  // the path to save to
    QString old_file; // where the old bytes must still be afterwards
    QString folder;   // the folder that must hold nothing new afterwards
    QString named;    // a folder the message must name, if any
    QString skip;     // why this failure cannot be made here, if it cannot
#ifdef Q_OS_UNIX
    std::unique_ptr<FileSizeLimit> limit; // in force until reset, from just before the save
#endif
#ifdef Q_OS_LINUX
    std::unique_ptr<Mounts> mounts = std::make_unique<Mounts>();
#endif

    // Call right before the save: the size limit would stop the set-up's own writes.
    void arm(const QString &kind) {
#ifdef Q_OS_UNIX
        if (kind == QLatin1String("size"))
            limit = std::make_unique<FileSizeLimit>(4096);
#else
        Q_UNUSED(kind);
#endif
    }
    void disarm() {
#ifdef Q_OS_UNIX
        limit.reset();
#endif
    }
};

// Sets the failure up; a save of more than 4 KiB to `save_to` then fails.
inline std::unique_ptr<Failure> prepare(const QString &kind, const QString &root,
                                        const QByteArray &old_bytes) {
    auto f = std::make_unique<Failure>();
    f->folder = QDir(root).filePath(QStringLiteral("levels"));
    QDir().mkpath(f->folder);
    f->save_to = QDir(f->folder).filePath(QStringLiteral("level.txt"));
    f->old_file = f->save_to;
#ifndef Q_OS_LINUX
    if (kind != QLatin1String("folder") && kind != QLatin1String("vanished") &&
        kind != QLatin1String("through") && kind != QLatin1String("read-only file")) {
        f->skip = QStringLiteral("made here the Linux way");
        return f;
    }
#endif
    if (kind == QLatin1String("size")) {
        put(f->save_to, old_bytes);
#ifdef Q_OS_LINUX
    } else if (kind == QLatin1String("full")) {
        if (!f->mounts->tmpfs(f->folder, "size=64k")) {
            f->skip = QStringLiteral("no right to mount a small file system here");
            return f;
        }
        put(f->save_to, old_bytes);
        QFile filler(QDir(f->folder).filePath(QStringLiteral("filler")));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    } else if (kind == QLatin1String("read-only")) {
        // A writable file in a folder that takes no new files, even for root: the folder is
        // mounted read-only and a writable file is mounted over the level file in it.
        put(f->save_to, old_bytes);
        const QString writable = QDir(root).filePath(QStringLiteral("writable.txt"));
        put(writable, old_bytes);
        if (!f->mounts->bind(f->folder, f->folder) || !f->mounts->make_read_only(f->folder) ||
            !f->mounts->bind(writable, f->save_to)) {
            f->skip = QStringLiteral("no right to mount here");
            return f;
        }
        if (QFile(QDir(f->folder).filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly) ||
            !QFile(f->save_to).open(QIODevice::ReadWrite))
            f->skip = QStringLiteral("the read-only mount did not take");
        f->named = f->folder;
    } else if (kind == QLatin1String("planted link") ||
               kind == QLatin1String("planted folder link")) {
        // The user's private level, and a link to it or to its folder that another user made
        // in a sticky folder that everyone may write to, as the system's temporary folder is.
        put(f->save_to, old_bytes);
        QFile::setPermissions(f->save_to, QFile::ReadOwner | QFile::WriteOwner);
        f->old_file = f->save_to;
        f->named = QDir(root).filePath(QStringLiteral("shared"));
        const bool to_folder = kind == QLatin1String("planted folder link");
        const QString link = QDir(f->named).filePath(to_folder ? QStringLiteral("levels")
                                                               : QStringLiteral("level.txt"));
        f->save_to = to_folder ? QDir(link).filePath(QStringLiteral("level.txt")) : link;
        if (::getuid() != 0) {
            f->skip = QStringLiteral("only root can make a link that belongs to another user");
            return f;
        }
        if (!QDir().mkdir(f->named) || ::chmod(QFile::encodeName(f->named).constData(), 01777) ||
            !QFile::link(to_folder ? f->folder : f->old_file, link) ||
            ::lchown(QFile::encodeName(link).constData(), NOBODY, NOBODY) != 0)
            f->skip = QStringLiteral("the shared folder and its link could not be made");
#endif
    } else if (kind == QLatin1String("read-only file")) {
        put(f->save_to, old_bytes);
        // Read-only for root too: nobody may write it.
        QFile::setPermissions(f->save_to, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (kind == QLatin1String("folder")) {
        QDir().mkdir(f->save_to);
        f->old_file = QDir(f->save_to).filePath(QStringLiteral("inside"));
        put(f->old_file, old_bytes);
    } else if (kind == QLatin1String("vanished")) {
        f->old_file = QDir(root).filePath(QStringLiteral("level.txt"));
        put(f->old_file, old_bytes);
        f->named = QDir(f->folder).filePath(QStringLiteral("gone"));
        f->save_to = QDir(f->named).filePath(QStringLiteral("level.txt"));
    } else if (kind == QLatin1String("through")) {
        f->old_file = QDir(root).filePath(QStringLiteral("level.txt"));
        put(f->old_file, old_bytes);
        f->save_to = QDir(f->old_file).filePath(QStringLiteral("inner.txt"));
        f->named = f->old_file;
    }
    return f;
}

// Entries of a folder, hidden ones too.
inline QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace file_failures
