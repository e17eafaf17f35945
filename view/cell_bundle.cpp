#include "view/cell_bundle.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace level_widget {

// The file: the magic text, a byte-order mark and the image count as 32-bit numbers of the
// writing machine, then per image the length of its UTF-8 name, the name, zero bytes up to the
// next multiple of four, its width and height, and its rows of premultiplied ARGB32 pixels, one
// 32-bit number each. The pictures are read where the file is mapped, without a copy.
namespace {

constexpr char MAGIC[8] = {'V', 'R', 'N', 'C', 'E', 'L', 'L', '1'};
constexpr quint32 ORDER_MARK = 0x01020304;
// No cell picture comes near it; a larger figure means a damaged file.
constexpr quint32 MAX_EDGE = 4096;

// Zero bytes after a name, so that the pixels that follow start at a multiple of four.
qint64 padding(qint64 offset) { return (4 - offset % 4) % 4; }

void put(QByteArray &out, quint32 value) {
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// Reads the file front to back; every read is checked against what is left.
class Reader {
public:
    Reader(const uchar *data, qint64 size) : _data(data), _left(size) {}
    bool take(void *to, qint64 bytes) {
        if (bytes < 0 || bytes > _left)
            return false;
        if (to)
            std::memcpy(to, _data, size_t(bytes));
        _data += bytes;
        _left -= bytes;
        return true;
    }
    bool number(quint32 *value) { return take(value, sizeof *value); }
    // Steps over `bytes`, giving where they start.
    const uchar *skip(qint64 bytes) {
        const uchar *at = _data;
        return take(nullptr, bytes) ? at : nullptr;
    }
    qint64 left() const { return _left; }

private:
    const uchar *_data;
    qint64 _left;
};

} // namespace

bool write_cell_bundle(const QString &path, const QList<QPair<QString, QImage>> &images) {
    QByteArray out(MAGIC, sizeof MAGIC);
    put(out, ORDER_MARK);
    put(out, quint32(images.size()));
    for (const auto &[name, picture] : images) {
        const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QByteArray utf8 = name.toUtf8();
        put(out, quint32(utf8.size()));
        out += utf8;
        out.append(padding(out.size()), '\0');
        put(out, quint32(image.width()));
        put(out, quint32(image.height()));
        for (int y = 0; y < image.height(); ++y)
            out.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

QHash<QString, QImage> read_cell_bundle(const QString &path) {
    // The mapping lasts as long as the last picture read from it.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file->size();
    uchar *const data = size > 0 ? file->map(0, size) : nullptr;
    if (!data)
        return {};
#ifdef MADV_POPULATE_READ
    // Every picture is drawn at start (the palette shows them all): one call maps all the
    // pages, instead of a page fault for every few of them. Where the system cannot, the
    // faults come as before.
    madvise(data, size_t(size), MADV_POPULATE_READ);
#endif
    Reader in(data, size);
    char magic[sizeof MAGIC];
    quint32 order = 0, count = 0;
    if (!in.take(magic, sizeof magic) || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0 ||
        !in.number(&order) || order != ORDER_MARK || !in.number(&count))
        return {};
    const auto release = [](void *holder) { delete static_cast<std::shared_ptr<QFile> *>(holder); };
    QHash<QString, QImage> images;
    for (quint32 i = 0; i < count; ++i) {
        quint32 name_bytes = 0, width = 0, height = 0;
        if (!in.number(&name_bytes) || name_bytes > quint32(in.left()))
            return {};
        QByteArray name(qsizetype(name_bytes), Qt::Uninitialized);
        if (!in.take(name.data(), name_bytes) || !in.skip(padding(size - in.left())) ||
            !in.number(&width) || !in.number(&height) || width == 0 || height == 0 ||
            width > MAX_EDGE || height > MAX_EDGE)
            return {};
        const uchar *pixels = in.skip(qint64(width) * height * 4);
        if (!pixels)
            return {};
        images.insert(QString::fromUtf8(name),
                      QImage(pixels, int(width), int(height), qsizetype(width) * 4,
                             QImage::Format_ARGB32_Premultiplied, release,
                             new std::shared_ptr<QFile>(file)));
    }
    if (in.left() != 0)
        return {};
    return images;
}

} // namespace level_widget
