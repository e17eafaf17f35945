#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace editor {

namespace {

std::vector<QPointer<QTranslator>> &installed() {
    static std::vector<QPointer<QTranslator>> translators;
    return translators;
}

void remove_installed() {
    for (const QPointer<QTranslator> &translator : installed()) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installed().clear();
}

// Loads base_<name>.qm from the folder, falling back from "de_AT" to "de"; a translator that
// found nothing is deleted.
QTranslator *load(const QString &base, const QString &name, const QString &folder) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(base + QLatin1Char('_') + name, folder))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

// The locale of the system, as it was before the texts' language set another one.
const QLocale &system_locale() {
    static const QLocale locale;
    return locale;
}

QString install_translations(const QLocale &locale) {
    remove_installed();
    QLocale::setDefault(system_locale());
    for (QString name : locale.uiLanguages()) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::English)
            return QString();
        if (language == QLocale::C || language == QLocale::AnyLanguage)
            continue;
        QTranslator *own = load(QStringLiteral("varnisk"), name, TRANSLATIONS_FOLDER);
        if (!own)
            continue;
        // Qt's own texts (the standard OK, Cancel, Yes buttons) come from Qt's translations,
        // when they are installed; without them those buttons stay English.
        QTranslator *qt = load(QStringLiteral("qtbase"), name,
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        for (QTranslator *translator : {qt, own}) {
            if (translator) {
                QCoreApplication::installTranslator(translator);
                installed().emplace_back(translator);
            }
        }
        // Dates and numbers in the texts' language where the system's locale speaks another
        // one (LANGUAGE=de with an English or C locale), so that a sentence does not mix two.
        if (system_locale().language() != language)
            QLocale::setDefault(QLocale(name));
        return QLocale(name).name().section(QLatin1Char('_'), 0, 0);
    }
    return QString();
}

} // namespace editor
