// The editor in the user's language: the German translation reaches the menus when the system
// asks for German (also through LANGUAGE in a fresh process), every other language keeps the
// exact English texts, and the German file covers every text of the sources with finished
// translations that keep their placeholders.
#include "app/action_table.h"
#include "app/main_window.h"
#include "app/translation.h"
#include "dialogs/prompts.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString GERMAN_TS = QStringLiteral(VARNISK_SOURCE_DIR "/translations/varnisk_de.ts");
// The one argument with which this test program starts itself again, to print the File menu
// instead of running the tests.
const char PRINT_FILE_MENU[] = "--print-file-menu";

// One message element of a .ts file. finished starts as false, so a message without a translation
// element counts as unfinished.
struct TsMessage {
    QString context, source, translation;
    bool finished = false;
};

// Flattens the file into one list, giving each message the context name read last before it. A
// file that cannot be opened gives an empty list, so callers have to check that they got
// something.
std::vector<TsMessage> read_ts(const QString &path) {
    std::vector<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    // readNextStartElement() also returns false at a closing tag, so the second condition carries
    // the loop on past the end of each context. At the end of the document or after a parse error
    // atEnd() is true and the loop stops.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            TsMessage m;
            m.context = context;
            // Reads the children of this message only: the loop ends at the message's own closing
            // tag. Each branch must consume its child whole, or that child's closing tag would end
            // the loop early.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    m.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    // The attributes have to be read first, since readElementText() moves the
                    // reader on to the closing tag.
                    const QStringView type = xml.attributes().value(QLatin1String("type"));
                    m.translation = xml.readElementText();
                    // A type attribute of whatever value, such as "unfinished" or "vanished",
                    // means the text is not in force; so does an empty translation.
                    m.finished = type.isEmpty() && !m.translation.isEmpty();
                } else {
                    xml.skipCurrentElement();
                }
            }
            messages.push_back(m);
        }
    }
    return messages;
}

// The German text of each English one of the main window.
std::map<QString, QString> german_of_main_window() {
    // Keyed by the source text alone, which is enough within one context; if a source occurs
    // twice, the later translation wins.
    std::map<QString, QString> german;
    for (const TsMessage &m : read_ts(GERMAN_TS))
        if (m.context == QLatin1String("editor::MainWindow"))
            german[m.source] = m.translation;
    return german;
}

// The File menu's title followed by its entries.
QStringList file_menu_texts(prefs::Settings &settings) {
    const dialogs::Prompts prompts;
    // A new window is built on each call, so the texts are those of the language installed at that
    // moment. Callers install the translation first.
    editor::MainWindow window(settings, prompts);
    // value(0) gives null for an empty menu bar, and the result is then an empty list.
    const QAction *file = window.menuBar()->actions().value(0);
    if (!file || !file->menu())
        return {};
    // Texts are compared without their mnemonics. The stripped English text is also the key that
    // _german_menu() looks up among the sources of the .ts file.
    QStringList texts{editor::without_mnemonic(file->text())};
    for (const QAction *a : file->menu()->actions())
        if (!a->isSeparator())
            texts.append(editor::without_mnemonic(a->text()));
    return texts;
}

// What the editor does at start, in a process of its own: the child prints the File menu.
int print_file_menu(int argc, char **argv) {
    QApplication app(argc, argv);
    test_support::IsolatedSettings settings;
    // A default QLocale in a fresh process follows the environment the parent set. This has to
    // come before file_menu_texts(), which builds the window.
    editor::install_translations(QLocale());
    // One text per line in UTF-8, the form in which environment_chooses_language() splits and
    // decodes the output.
    for (const QString &text : file_menu_texts(settings))
        std::printf("%s\n", text.toUtf8().constData());
    return 0;
}

const QRegularExpression PLACEHOLDER(QStringLiteral("%\\d+"));
const QRegularExpression QUOTED(QStringLiteral("'[^']+'"));
const QRegularExpression KEY_PREFIX(QStringLiteral("^[A-Z] - "));

// Sorted, so that a translation may change the order of the matches but not their number: "%1 of
// %2" and "%2 von %1" both give %1, %2, while "%1" against "%1 %1" differs.
QStringList matches(const QRegularExpression &re, const QString &text) {
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    return found;
}

} // namespace

// Compares menus built under different languages with two references that initTestCase() fills
// once: the English File menu and the German texts read straight from the .ts file. The installed
// language is state of the whole process, so each test installs the one it needs and cleanup()
// goes back to English.
class TestTranslation : public QObject {
    Q_OBJECT

private:
    test_support::IsolatedSettings _settings;
    QStringList _english; // the File menu with no translation installed
    std::map<QString, QString> _german;

    // The expected German menu, made from _english and the .ts file without regard to the language
    // installed now. An entry without a German text becomes a marker naming it, so the failed
    // comparison shows which one is absent.
    QStringList _german_menu() const {
        QStringList texts;
        for (const QString &english : _english) {
            const auto it = _german.find(english);
            texts.append(it == _german.end() ? QStringLiteral("(no German for %1)").arg(english)
                                             : it->second);
        }
        return texts;
    }

private Q_SLOTS:
    // Runs before the tests, while no translation has been installed yet, so _english holds the
    // texts of the sources. The checks for emptiness keep later comparisons from passing on two
    // empty lists.
    void initTestCase() {
        _english = file_menu_texts(_settings);
        _german = german_of_main_window();
        QVERIFY(!_english.isEmpty());
        QVERIFY(!_german.empty());
    }

    // Runs after each test function and each data row, also when one has failed, so that German
    // does not reach the next.
    void cleanup() { editor::install_translations(QLocale(QLocale::English)); }

    // The known German words, so that a translation filed under the wrong context or a menu
    // built before the translation is installed cannot pass.
    void german_file_menu_reads_german() {
        QCOMPARE(editor::install_translations(QLocale(QStringLiteral("de_DE"))),
                 QStringLiteral("de"));
        const QStringList menu = file_menu_texts(_settings);
        for (const char *word : {"Datei", "Öffnen…", "Speichern", "Speichern unter…", "Beenden"})
            QVERIFY2(menu.contains(QString::fromUtf8(word)), word);
        QCOMPARE(menu, _german_menu());
        // The help texts use the same translation.
        QCOMPARE(QCoreApplication::translate("level_widget::LetterKeys", "Spawner"),
                 QStringLiteral("Erzeuger"));
    }

    // Qt's own texts come in German too (standard buttons, key names), and dates follow the
    // language of the texts; English brings all of it back.
    void german_qt_texts_and_dates() {
        QCOMPARE(editor::install_translations(QLocale(QStringLiteral("de_DE"))),
                 QStringLiteral("de"));
        // Builds a new box on each call, so that its buttons take their texts from the translation
        // installed at that time.
        const auto button_texts = [] {
            QMessageBox box(QMessageBox::Question, QString(), QString(),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel |
                                QMessageBox::Yes | QMessageBox::No);
            QStringList texts;
            for (QMessageBox::StandardButton b :
                 {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel, QMessageBox::Yes,
                  QMessageBox::No})
                texts << box.button(b)->text().remove(QLatin1Char('&'));
            return texts;
        };
        QCOMPARE(button_texts(),
                 (QStringList{QStringLiteral("Speichern"), QStringLiteral("Verwerfen"),
                              QStringLiteral("Abbrechen"), QStringLiteral("Ja"),
                              QStringLiteral("Nein")}));
        // NativeText is the form with translated key names; the portable form would read Ctrl in
        // each language.
        QCOMPARE(QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText),
                 QStringLiteral("Strg+N"));
        const QDateTime when(QDate(2026, 3, 5), QTime(14, 30));
        // QLocale() is the default locale, so this shows that installing a translation changes the
        // default too, not only the texts.
        const QString date = QLocale().toString(when, QLocale::LongFormat);
        QVERIFY2(date.contains(QStringLiteral("März")), qPrintable(date));

        editor::install_translations(QLocale(QLocale::English));
        QCOMPARE(button_texts(), (QStringList{QStringLiteral("Save"), QStringLiteral("Discard"),
                                              QStringLiteral("Cancel"), QStringLiteral("Yes"),
                                              QStringLiteral("No")}));
        QCOMPARE(QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText),
                 QStringLiteral("Ctrl+N"));
    }

    void locale_chooses_translation_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language"); // empty: the English texts
        QTest::newRow("German") << "de_DE"
                                << "de";
        QTest::newRow("Austrian German") << "de_AT"
                                         << "de";
        QTest::newRow("Swiss German") << "de_CH"
                                      << "de";
        QTest::newRow("English") << "en_US"
                                 << "";
        QTest::newRow("French, not translated") << "fr_FR"
                                                << "";
        QTest::newRow("C") << "C"
                           << "";
    }

    void locale_chooses_translation() {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // The return value is the language installed, "de" for de_AT as well, and empty when the
        // English texts stay.
        QCOMPARE(editor::install_translations(QLocale(locale)), language);
        QCOMPARE(file_menu_texts(_settings), language.isEmpty() ? _english : _german_menu());
    }

    // Switching back to English removes the German translation again.
    void english_after_german() {
        editor::install_translations(QLocale(QStringLiteral("de_DE")));
        editor::install_translations(QLocale(QStringLiteral("en_GB")));
        QCOMPARE(file_menu_texts(_settings), _english);
    }

    void environment_chooses_language_data() {
        QTest::addColumn<QString>("language_variable"); // LANGUAGE; empty: unset
        QTest::addColumn<QString>("lang");              // LANG
        QTest::addColumn<bool>("german");
        QTest::newRow("LANGUAGE=de") << "de"
                                     << "C.UTF-8" << true;
        QTest::newRow("LANG=de_DE") << ""
                                    << "de_DE.UTF-8" << true;
        QTest::newRow("unknown language") << "xx"
                                          << "C.UTF-8" << false;
        QTest::newRow("untranslated language") << "fr"
                                               << "fr_FR.UTF-8" << false;
        // LANGUAGE is a list separated by colons, in order of preference: here English comes first
        // and wins although German follows and LANG is German. In "xx:de" below, the unknown entry
        // is passed over.
        QTest::newRow("English preferred over German") << "en:de"
                                                       << "de_DE.UTF-8" << false;
        QTest::newRow("unknown, then German") << "xx:de"
                                              << "C.UTF-8" << true;
    }

    void environment_chooses_language() {
        QFETCH(QString, language_variable);
        QFETCH(QString, lang);
        QFETCH(bool, german);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Clears the language variables of the machine running the tests, which could otherwise
        // override the values of the row.
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        if (!language_variable.isEmpty())
            env.insert(QStringLiteral("LANGUAGE"), language_variable);
        env.insert(QStringLiteral("LANG"), lang);
        // The child builds a real window; the offscreen platform lets it do so without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        // Starts this same program; main() sees the argument and prints the menu instead of
        // testing.
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(PRINT_FILE_MENU)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The output ends with a line break, which would leave an empty last piece without
        // SkipEmptyParts.
        const QStringList printed = QString::fromUtf8(child.readAllStandardOutput())
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(printed, german ? _german_menu() : _english);
    }

    // lupdate run on the sources into a copy of the German file must find nothing new or
    // unfinished; each translation keeps the placeholders, quoted words, line breaks and key
    // letters of its source.
    void every_source_text_has_a_finished_german_text() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The script is given a copy, so that the test leaves the file in the source tree
        // unchanged.
        const QString copy = dir.filePath(QStringLiteral("varnisk_de.ts"));
        QVERIFY(QFile::copy(GERMAN_TS, copy));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUPDATE"), QStringLiteral(VARNISK_LUPDATE));
        QProcess update;
        update.setProcessEnvironment(env);
        update.start(QStringLiteral(VARNISK_SOURCE_DIR "/scripts/update-translations"), {copy});
        QVERIFY(update.waitForFinished(120000));
        QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
                 update.readAllStandardError().constData());

        const std::vector<TsMessage> messages = read_ts(copy);
        // Guards against a file that was not read or broke off early: with few or no messages the
        // loop below would find no faults and the test would pass.
        QVERIFY(messages.size() > 100);
        // Faults are collected rather than checked one by one, so that a single run names them
        // all.
        QStringList faults;
        for (const TsMessage &m : messages) {
            const QString where = m.context + QStringLiteral(": ") + m.source;
            if (!m.finished) {
                faults.append(QStringLiteral("unfinished: ") + where);
                // Without a finished translation the comparisons below would only add further
                // faults for the same message.
                continue;
            }
            if (matches(PLACEHOLDER, m.source) != matches(PLACEHOLDER, m.translation))
                faults.append(QStringLiteral("placeholders differ: ") + where);
            if (matches(QUOTED, m.source) != matches(QUOTED, m.translation))
                faults.append(QStringLiteral("quoted words differ: ") + where);
            // Compares the number of line breaks, not where they stand.
            if (m.source.count(QLatin1Char('\n')) != m.translation.count(QLatin1Char('\n')))
                faults.append(QStringLiteral("line breaks differ: ") + where);
            // The whole prefix must come back unchanged: a source starting with "S - " needs a
            // translation starting with "S - ". Sources without such a prefix are not checked.
            const QRegularExpressionMatch key = KEY_PREFIX.match(m.source);
            if (key.hasMatch() && !m.translation.startsWith(key.captured()))
                faults.append(QStringLiteral("key letter differs: ") + where);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// Replaces QTEST_MAIN because the child mode has to be recognised before a QApplication exists:
// print_file_menu() creates its own, and a process may hold only one at a time. With other
// arguments the tests run and QTest reads them as usual.
int main(int argc, char **argv) {
    if (argc == 2 && qstrcmp(argv[1], PRINT_FILE_MENU) == 0)
        return print_file_menu(argc, argv);
    QApplication app(argc, argv);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_translation.moc"
