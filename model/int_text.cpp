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
    // Accumulate towards the negative side so that the most negative int still fits.
    long long value = 0;
    bool last_was_digit = false;
    for (; i < end; ++i) {
        const QChar c = text[i];
        if (c == u'_') {
            if (!last_was_digit || i + 1 >= end || !text[i + 1].isDigit())
                return std::nullopt;
            last_was_digit = false;
            continue;
        }
        if (!c.isDigit())
            return std::nullopt;
        value = value * 10 + c.digitValue();
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
        last_was_digit = true;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace cell_types
