#include "model/int_text.h"

#include <limits>

namespace cell_types {

std::optional<int> parse_int(QStringView text) {
    qsizetype i = 0, end = text.size();
    while (i < end && text[i].isSpace())
        ++i;
    while (end > i && text[end - 1].isSpace())
        --end;
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == end)
        return std::nullopt;
    // Digits are read by code point, so that digits outside the Basic Multilingual Plane count.
    // The magnitude may reach one past the largest int, so that the most negative int still fits.
    long long value = 0;
    bool last_was_digit = false, underscore_pending = false;
    while (i < end) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        i += width;
        if (c == U'_') {
            if (!last_was_digit)
                return std::nullopt;
            last_was_digit = false;
            underscore_pending = true;
            continue;
        }
        if (!QChar::isDigit(c))
            return std::nullopt;
        value = value * 10 + QChar::digitValue(c);
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
        last_was_digit = true;
        underscore_pending = false;
    }
    if (underscore_pending)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace cell_types
