#include "view/opaque_png.h"

#include <QImage>

#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace level_widget {

namespace {

void put_u32(QByteArray &out, uint32_t value) {
    const std::array<char, 4> bytes = {static_cast<char>(value >> 24),
                                       static_cast<char>(value >> 16),
                                       static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes.data(), 4);
}

// The CRC of a chunk's type and data, which stand at `from` in `out`, after them.
void put_crc(QByteArray &out, qsizetype from) {
    put_u32(out, libdeflate_crc32(0, out.constData() + from, size_t(out.size() - from)));
}

struct FreeCompressor {
    void operator()(libdeflate_compressor *compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// Turns the RGB32 pixels into PNG rows in the same memory, from the start: each row its filter
// type 0 (none), then red, green and blue of each pixel. A row of 1 + 3w bytes is shorter than
// its 4w bytes of pixels, so the writing never overtakes the reading (each pixel is read before
// the bytes before it are written). Gives the length of the rows.
size_t make_rows(uchar *bits, int w, int h, qsizetype stride) {
    const size_t row_bytes = 1 + 3 * size_t(w);
    for (int y = 0; y < h; ++y) {
        const uchar *in = bits + stride * y;
        uchar *out = bits + row_bytes * y;
        QRgb next;
        std::memcpy(&next, in, sizeof next);
        *out++ = 0;
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = next;
            if (x + 1 < w)
                std::memcpy(&next, in + 4 * (x + 1), sizeof next);
            out[0] = static_cast<uchar>(qRed(pixel));
            out[1] = static_cast<uchar>(qGreen(pixel));
            out[2] = static_cast<uchar>(qBlue(pixel));
            out += 3;
        }
    }
    return row_bytes * h;
}

} // namespace

QByteArray opaque_png(QImage image) {
    if (image.isNull())
        return QByteArray();
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(1));
    if (!compressor)
        return QByteArray();
    const size_t raw = make_rows(image.bits(), w, h, image.bytesPerLine());
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), raw);
    // One data chunk holds at most 2^31 - 1 bytes.
    if (bound > 0x7fffffff - 64)
        return QByteArray();

    QByteArray png;
    png.reserve(static_cast<qsizetype>(bound) + 64);
    png.append("\x89PNG\r\n\x1a\n", 8);
    put_u32(png, 13);
    qsizetype chunk = png.size();
    png.append("IHDR", 4);
    put_u32(png, uint32_t(w));
    put_u32(png, uint32_t(h));
    // 8 bits a sample, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    png.append("\x08\x02\x00\x00\x00", 5);
    put_crc(png, chunk);

    // The data chunk's length goes before it once the data is compressed, straight into place.
    const qsizetype length_at = png.size();
    put_u32(png, 0);
    chunk = png.size();
    png.append("IDAT", 4);
    const qsizetype data_at = png.size();
    png.resize(data_at + static_cast<qsizetype>(bound));
    const size_t packed = libdeflate_zlib_compress(compressor.get(), image.constBits(), raw,
                                                   png.data() + data_at, bound);
    if (packed == 0)
        return QByteArray();
    png.resize(data_at + static_cast<qsizetype>(packed));
    for (int i = 0; i < 4; ++i)
        png[length_at + i] = static_cast<char>(uint32_t(packed) >> (24 - 8 * i));
    put_crc(png, chunk);

    put_u32(png, 0);
    chunk = png.size();
    png.append("IEND", 4);
    put_crc(png, chunk);
    return png;
}

} // namespace level_widget
