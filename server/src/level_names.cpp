/*
 * Checks level names against two sets of rules and derives the forms in which they are stored and
 * compared. new_level_name_problem() runs the looser level_name_problem() first and then adds its
 * own tests, so a name with a blank at its end can still be looked up but not newly given. Both
 * return an empty string for acceptance, otherwise the first problem found. The functions share no
 * state.
 */
#include "level_names.h"

#include <QList>

#include <string>

namespace varnisk_cloud {

namespace {

// Characters that show as nothing, or as a blank that is no white space: Unicode's
// default-ignorable code points (fillers, variation selectors, joiners, tags, ...) and the
// blank Braille pattern.
bool shows_as_nothing(char32_t c) {
    static constexpr struct {
        char32_t first, last;
    } RANGES[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160},
        {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F}, {0x202A, 0x202E},
        {0x2060, 0x206F},   {0x2800, 0x2800},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto &range : RANGES)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

bool blank_at_an_end(const QString &text) {
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

} // namespace

QString level_name_problem(const QString &name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("Level name is empty");
    const QList<uint> points = name.toUcs4();
    // Composing can shorten a name: "e" followed by U+0301 counts as one character here, not two.
    if (stored_level_name(name).toUcs4().size() > MAX_LEVEL_NAME_LENGTH)
        return QStringLiteral("Level name is longer than %1 characters").arg(MAX_LEVEL_NAME_LENGTH);
    for (const uint cp : points) {
        const QChar::Category cat = QChar::category(char32_t(cp));
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line ||
            cat == QChar::Separator_Paragraph)
            return QStringLiteral("Level name holds a control character or line break");
        // Invisible characters that reorder or hide text (U+202E, U+200B, U+FEFF ...) would let
        // two names look alike in the editor's list.
        if (cat == QChar::Other_Format)
            return QStringLiteral("Level name holds an invisible formatting character");
    }
    // The test at the top misses this case: "a/ " is not blank as a whole, but its last part is.
    if (level_base_name(name).trimmed().isEmpty())
        return QStringLiteral("Level name ends in '/'");
    return {};
}

QString new_level_name_problem(const QString &name) {
    if (QString problem = level_name_problem(name); !problem.isEmpty())
        return problem;
    // The last part needs its own test: "a/ b" has clean ends, yet its part " b" begins with a
    // blank.
    if (blank_at_an_end(name) || blank_at_an_end(level_base_name(name)))
        return QStringLiteral("Level name begins or ends with white space");
    // The category test above lets these through when they are not Cf: U+3164 is a letter and
    // U+FE0F a mark.
    for (const char32_t c : name.toUcs4())
        if (shows_as_nothing(c))
            return QStringLiteral("Level name holds a character that shows as nothing (a filler "
                                  "or variation selector)");
    return {};
}

QString stored_level_name(const QString &name) {
    return name.normalized(QString::NormalizationForm_C);
}

// The order matters: a U+034F between "e" and U+0301 blocks composition until it is removed, and
// dropping a leading filler can expose a space to trim. A name made only of fillers reads as
// empty.
QString level_name_reading(const QString &name) {
    std::u32string kept;
    for (const char32_t c : name.toUcs4())
        if (!shows_as_nothing(c))
            kept += c;
    return QString::fromUcs4(kept.data(), qsizetype(kept.size()))
        .normalized(QString::NormalizationForm_C)
        .trimmed();
}

QString level_base_name(const QString &name) {
    // Without a "/", lastIndexOf() gives -1, so mid(0) returns the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace varnisk_cloud
