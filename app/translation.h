// The editor's texts in the user's language: its own translations (built into the program) and
// Qt's for the standard buttons, the file chooser and the key names. English, the language of
// the source texts, needs none.
#pragma once

#include <QLocale>
#include <QString>

namespace editor {

// Where the compiled translations of the editor live (a Qt resource folder).
inline const QString TRANSLATIONS_FOLDER = QStringLiteral(":/i18n");

// Installs the translations for the first of the locale's user-interface languages that is
// English or has a translation of the editor; gives that language ("de"), or an empty text when
// the English texts stay. Earlier installed translations of this function are removed first.
// Where the system's locale is of another language than the texts, the texts' locale becomes
// the default for dates and numbers; otherwise the system's stays.
QString install_translations(const QLocale &locale);

} // namespace editor
