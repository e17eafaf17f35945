#include "model/level_size.h"

#include "model/level_file.h"
#include "model/level_text.h"

namespace level_widget {

namespace {

// No encoding takes more than four bytes for a UTF-16 unit, a line end included ("\r\n").
constexpr qint64 MAX_BYTES_PER_UNIT = 4;

qint64 file_size_of(const QString &text) {
    if (const std::optional<QByteArray> bytes = level_file_bytes(QString(), text))
        return bytes->size();
    return text.toUtf8().size();
}

} // namespace

qint64 level_file_size(const Level &level) { return file_size_of(_encode_level(level)); }

bool level_fits(const Level &level) {
    const QString text = _encode_level(level);
    if (text.size() * MAX_BYTES_PER_UNIT <= MAX_LEVEL_BYTES)
        return true;
    // Every unit takes a byte at least.
    if (text.size() > MAX_LEVEL_BYTES)
        return false;
    return file_size_of(text) <= MAX_LEVEL_BYTES;
}

} // namespace level_widget
