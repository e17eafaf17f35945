#include "level_names.h"

#include <QCoreApplication>

namespace varnisk_cloud {

QString level_name_problem(const QString &name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("Level name is empty");
    const QList<uint> points = name.toUcs4();
    if (points.size() > MAX_LEVEL_NAME_LENGTH)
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
    if (level_base_name(name).trimmed().isEmpty())
        return QStringLiteral("Level name ends in '/'");
    return {};
}

QString level_base_name(const QString &name) {
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace varnisk_cloud
