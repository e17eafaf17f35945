/*
 * Tells whether paths or descriptors lead to the same file, and writes to a raw descriptor through
 * a buffer that remembers its first failure. On Unix a file is known by its device and inode
 * numbers; elsewhere paths are compared in canonical form. DescriptorOutput collects data in
 * _buffer, flush_now() passes it to write_all(), and finish() has to come last, as writes after it
 * fail.
 */
#include "tool/streams.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <io.h>
#endif

namespace level_tool {

namespace {

// Past this much the buffer is written out.
constexpr qsizetype BUFFER_SIZE = 16 * 1024;

#ifdef Q_OS_UNIX

std::optional<FileIdentity> identity(const struct stat &st) {
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

#endif

// Writes all of it; false with errno set when a write fails.
bool write_all(int fd, const char *data, qsizetype size) {
    // One call may write only a part: if 16384 of 20000 bytes go out, the next round starts behind
    // them with 3616 left.
    while (size > 0) {
#ifdef Q_OS_UNIX
        const ssize_t put = ::write(fd, data, size_t(size));
#else
        const int put = ::_write(fd, data, unsigned(qMin<qsizetype>(size, 1 << 30)));
#endif
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        // A write that takes nothing would otherwise repeat for ever. errno is set because
        // flush_now() reads it for the reason.
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

} // namespace

std::optional<FileIdentity> file_identity(const QString &path) {
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return identity(st);
#else
    Q_UNUSED(path);
#endif
    return std::nullopt;
}

std::optional<FileIdentity> descriptor_identity(int fd) {
#ifdef Q_OS_UNIX
    struct stat st;
    if (::fstat(fd, &st) == 0)
        return identity(st);
#else
    Q_UNUSED(fd);
#endif
    return std::nullopt;
}

bool same_file(const QString &a, const QString &b) {
#ifdef Q_OS_UNIX
    const std::optional<FileIdentity> first = file_identity(a), second = file_identity(b);
    // A path that cannot be looked up is the same file as nothing, not even itself.
    return first && second && *first == *second;
#else
    // Without inode numbers, the paths with every link followed.
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() &&
           first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

QString same_file_key(const QString &path) {
#ifdef Q_OS_UNIX
    const std::optional<FileIdentity> id = file_identity(path);
    return id ? QStringLiteral("%1:%2").arg(id->device).arg(id->inode) : QString();
#else
    return QFileInfo(path).canonicalFilePath().toCaseFolded();
#endif
}

bool is_terminal(int fd) {
#ifdef Q_OS_UNIX
    return ::isatty(fd) == 1;
#else
    return ::_isatty(fd) != 0;
#endif
}

bool fill_closed_standard_descriptors() {
    bool output_closed = false;
#ifdef Q_OS_UNIX
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        output_closed = output_closed || fd == 1;
        // The lowest free descriptor is this one, since those below it are open.
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
#endif
    return output_closed;
}

DescriptorOutput::DescriptorOutput(int fd, bool closed) : _fd(fd) {
    // Qt's own buffer is turned off, so _buffer is the only one and write failures come to light
    // in flush_now().
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (closed)
        _fail(EBADF);
}

DescriptorOutput::~DescriptorOutput() { flush_now(); }

// Keeps the first reason and drops the buffer, so that later failures do not hide it and no data
// is tried again.
void DescriptorOutput::_fail(int code) {
    if (_failure.isEmpty())
        _failure = qt_error_string(code);
    _buffer.clear();
}

qint64 DescriptorOutput::writeData(const char *data, qint64 size) {
    if (!_failure.isEmpty() || _finished) {
        if (_finished)
            _fail(EBADF);
        return -1;
    }
    // Success here may mean only that the data is held; its failure can show at a later write or
    // in finish().
    _buffer.append(data, qsizetype(size));
    if (_buffer.size() >= BUFFER_SIZE && !flush_now())
        return -1;
    return size;
}

bool DescriptorOutput::flush_now() {
    if (!_failure.isEmpty())
        return false;
    if (_buffer.isEmpty())
        return true;
    if (!write_all(_fd, _buffer.constData(), _buffer.size())) {
        _fail(errno);
        return false;
    }
    _buffer.clear();
    return true;
}

bool DescriptorOutput::finish() {
    if (_finished)
        return _failure.isEmpty();
    const bool flushed = flush_now();
    _finished = true;
    // Some file systems report a failed write only when a descriptor of the file is closed. A
    // copy is closed, so that the stream itself stays open and no file opened later takes its
    // number.
#ifdef Q_OS_UNIX
    const int copy = ::dup(_fd);
    const int closed = copy < 0 ? 0 : ::close(copy);
#else
    const int copy = ::_dup(_fd);
    const int closed = copy < 0 ? 0 : ::_close(copy);
#endif
    // If no copy could be made, closed is 0 and the flush alone decides. A failed flush has
    // already stored its own reason.
    if (closed != 0 && errno != EINTR && flushed)
        _fail(errno);
    return _failure.isEmpty();
}

} // namespace level_tool
