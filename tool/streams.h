// The standard streams of varnisk-level: written through descriptors whose every failure is kept,
// so that output lost to a full disk or a closed stream never passes for success; and what is
// known of the file or terminal behind them.
#pragma once

#include <QIODevice>
#include <QString>

#include <optional>

namespace level_tool {

// A file as the system tells it apart from every other, whatever path names it.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &other) const {
        return device == other.device && inode == other.inode;
    }
};

// The file at `path` (links followed), or nothing when it cannot be looked at.
std::optional<FileIdentity> file_identity(const QString &path);
// The file open on the descriptor, or nothing when it cannot be looked at.
std::optional<FileIdentity> descriptor_identity(int fd);
// Whether the two paths name one file, also through links, other spellings or hard links. False
// when either cannot be looked at.
bool same_file(const QString &a, const QString &b);
// A text that two paths share exactly when same_file holds for them, to look files up by; empty
// when the file cannot be looked at.
QString same_file_key(const QString &path);
bool is_terminal(int fd);

// Puts the null device on each of the standard descriptors 0 to 2 that is closed, so that no
// file the program opens later takes its place and gets what was meant for the stream. True
// when the standard output was closed. Called first thing.
bool fill_closed_standard_descriptors();

// Writes to a descriptor through a buffer. The first failure of any write is kept; later writes
// are dropped. A stream that was closed when the program started is given as `closed`: every
// write to it fails.
class DescriptorOutput : public QIODevice {
public:
    DescriptorOutput(int fd, bool closed = false);
    ~DescriptorOutput() override;

    // Writes what is buffered; false once any write has failed.
    bool flush_now();
    // Flushes, and closes a copy of the descriptor to see the file's last failures; false when that
    // or any write before failed.
    bool finish();
    // Why a write failed, or an empty text.
    QString failure() const { return _failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void _fail(int code);

    int _fd;
    bool _finished = false;
    QByteArray _buffer;
    QString _failure;
};

} // namespace level_tool
