/*
 * Copies a name one code point at a time, writing code points from five Unicode categories as
 * visible escapes and passing the rest through.
 */
#include "model/shown_name.h"

namespace level_widget {

namespace {

bool hidden(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

} // namespace

QString shown_name(const QString &name) {
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // A surrogate without its partner stays a single unit, whose category is Other_Surrogate,
        // so it is escaped.
        const bool pair =
            name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
        if (hidden(c))
            shown += QStringLiteral("\\u{%1}").arg(
                QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            shown += pair ? name.mid(i, 2) : QString(name[i]);
        if (pair)
            ++i;
    }
    return shown;
}

} // namespace level_widget
