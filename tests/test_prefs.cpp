// The settings store: typed getters over the real store (a private INI file), the one integer
// rule as the store applies it, the named keys with their defaults, and the store before init.
#include "prefs/prefs.h"
#include "tests/test_support.h"

#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

Q_DECLARE_METATYPE(std::optional<int>)

namespace {

const QString SIZE_KEY = QStringLiteral("editor-size");

// The lines of the INI file as Qt wrote it to disk.
QStringList ini_lines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestPrefs : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test_support::IsolatedSettings> _settings;

private Q_SLOTS:
    // The module's operations on its default store, kept in the isolated file.
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _settings->close();
        prefs::init(_settings->settings_file());
    }
    void cleanup() {
        prefs::close();
        _settings.reset();
    }

    // One table for the integer rule: the raw text stored under a key, and what get_int and
    // get_cell_size make of it (nothing: the caller's default).
    void integer_rule_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<std::optional<int>>("expected");
        const std::optional<int> fails;
        QTest::newRow("plain") << "60" << std::optional<int>(60);
        QTest::newRow("spaces around") << " 40 " << std::optional<int>(40);
        QTest::newRow("tab and newline around") << "\t40\n" << std::optional<int>(40);
        QTest::newRow("plus sign") << "+60" << std::optional<int>(60);
        QTest::newRow("minus sign") << "-5" << std::optional<int>(-5);
        QTest::newRow("minus zero") << "-0" << std::optional<int>(0);
        QTest::newRow("letters") << "abc" << fails;
        QTest::newRow("single underscore") << "4_0" << std::optional<int>(40);
        QTest::newRow("underscores in groups") << "1_000_000" << std::optional<int>(1000000);
        QTest::newRow("double underscore") << "4__0" << fails;
        QTest::newRow("leading underscore") << "_40" << fails;
        QTest::newRow("trailing underscore") << "40_" << fails;
        QTest::newRow("underscore after sign") << "-_40" << fails;
        QTest::newRow("underscore alone") << "_" << fails;
        QTest::newRow("arabic-indic digits")
            << QStringLiteral("\u0664\u0660") << std::optional<int>(40);
        QTest::newRow("fullwidth digits")
            << QStringLiteral("\uFF14\uFF10") << std::optional<int>(40);
        QTest::newRow("devanagari with underscore")
            << QStringLiteral("\u0967_\u0968") << std::optional<int>(12);
        // Decimal digits outside the Basic Multilingual Plane (mathematical bold 4 and 0).
        QTest::newRow("mathematical bold digits")
            << QString::fromUcs4(U"\U0001D7D2\U0001D7CE") << std::optional<int>(40);
        QTest::newRow("superscript is no decimal digit") << QStringLiteral("4\u00B2") << fails;
        QTest::newRow("decimal point") << "3.5" << fails;
        QTest::newRow("trailing unit") << "40px" << fails;
        QTest::newRow("hexadecimal") << "0x10" << fails;
        QTest::newRow("inner space") << "4 0" << fails;
        QTest::newRow("space after sign") << "+ 4" << fails;
        QTest::newRow("two signs") << "+-4" << fails;
        QTest::newRow("sign alone") << "-" << fails;
        QTest::newRow("empty") << "" << fails;
        QTest::newRow("only spaces") << "   " << fails;
        QTest::newRow("largest int") << "2147483647" << std::optional<int>(INT_MAX);
        QTest::newRow("one past largest int") << "2147483648" << fails;
        QTest::newRow("smallest int") << "-2147483648" << std::optional<int>(INT_MIN);
        QTest::newRow("one below smallest int") << "-2147483649" << fails;
        QTest::newRow("far out of range") << "99999999999999999999999" << fails;
    }

    void integer_rule() {
        QFETCH(QString, raw);
        QFETCH(std::optional<int>, expected);
        prefs::set_string(SIZE_KEY, raw);
        QCOMPARE(prefs::get_string(SIZE_KEY), raw);
        QCOMPARE(prefs::get_int(SIZE_KEY, -7), expected.value_or(-7));
        QCOMPARE(prefs::get_int(SIZE_KEY), expected.value_or(0));
        QCOMPARE(prefs::get_cell_size(), expected.value_or(60));
    }

    // Values written to disk by someone else (a hand-edited file) go through the same rule.
    void integer_rule_from_file_on_disk() {
        const QString path = _settings->settings_file();
        prefs::close();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
            file.write("[General]\neditor-size=4_0\nother=40px\nthird=\" -12 \"\n");
        }
        prefs::init(path);
        QCOMPARE(prefs::get_cell_size(), 40);
        QCOMPARE(prefs::get_int(QStringLiteral("other"), 3), 3);
        QCOMPARE(prefs::get_int(QStringLiteral("third"), 3), -12);
    }

    void defaults_when_keys_absent() {
        QVERIFY(prefs::get_keys().isEmpty());
        QCOMPARE(prefs::get_user_id(), QString());
        QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("./"));
        QCOMPARE(prefs::get_cell_size(), 60);
        QCOMPARE(prefs::get_int(QStringLiteral("missing")), 0);
        QCOMPARE(prefs::get_int(QStringLiteral("missing"), 17), 17);
        QCOMPARE(prefs::get_string(QStringLiteral("missing"), QStringLiteral("x")),
                 QStringLiteral("x"));
        // Reading a default stores nothing.
        QVERIFY(prefs::get_keys().isEmpty());
    }

    // A key that is present gives its stored value, even an empty one.
    void stored_values_win_over_defaults() {
        prefs::set_chooser_dir(QString());
        QCOMPARE(prefs::get_chooser_dir(), QString());
        prefs::set_chooser_dir(QStringLiteral("/levels/mine"));
        QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("/levels/mine"));
        prefs::set_user_id(QStringLiteral("u-123"));
        QCOMPARE(prefs::get_user_id(), QStringLiteral("u-123"));
        QCOMPARE(prefs::get_string(QStringLiteral("UserId")), QStringLiteral("u-123"));
        QCOMPARE(prefs::get_string(QStringLiteral("ChooserDir")), QStringLiteral("/levels/mine"));
    }

    // Integers are stored as their decimal text, under the exact key names.
    void set_cell_size_stores_decimal_text() {
        prefs::set_cell_size(40);
        QCOMPARE(prefs::get_string(SIZE_KEY), QStringLiteral("40"));
        QCOMPARE(prefs::get_cell_size(), 40);
        prefs::set_int(QStringLiteral("n"), -5);
        QCOMPARE(prefs::get_string(QStringLiteral("n")), QStringLiteral("-5"));

        // After closing, the file holds the text and a new store reads it back.
        prefs::close();
        const QStringList lines = ini_lines(_settings->settings_file());
        QVERIFY2(lines.contains(QStringLiteral("editor-size=40")), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains(QStringLiteral("n=-5")), qPrintable(lines.join('|')));
        QSettings raw(_settings->settings_file(), QSettings::IniFormat);
        QCOMPARE(raw.value(SIZE_KEY).typeId(), QMetaType::QString);
        prefs::init(_settings->settings_file());
        QCOMPARE(prefs::get_cell_size(), 40);
    }

    void named_keys_on_disk() {
        prefs::set_user_id(QStringLiteral("abc"));
        prefs::set_chooser_dir(QStringLiteral("/tmp/x"));
        prefs::set_cell_size(60);
        QStringList keys = prefs::get_keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{QStringLiteral("ChooserDir"), QStringLiteral("UserId"),
                                    QStringLiteral("editor-size")}));
        prefs::close();
        const QStringList lines = ini_lines(_settings->settings_file());
        QVERIFY(lines.contains(QStringLiteral("UserId=abc")));
        QVERIFY(lines.contains(QStringLiteral("ChooserDir=/tmp/x")));
        QVERIFY(lines.contains(QStringLiteral("editor-size=60")));
    }

    // The store holds the account's only credential: a new settings file is the user's alone
    // from its start, and stays so whenever the store rewrites it.
    void the_settings_file_is_the_users_alone() {
#ifndef Q_OS_UNIX
        QSKIP("permissions the POSIX way");
#else
        _settings.reset();
        // With no file-creation mask, a file made with default permissions is open to all.
        const mode_t mask = ::umask(0);
        const auto restore_mask = qScopeGuard([mask] { ::umask(mask); });
        const QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("config/settings.ini"));
        auto mode = [&file] {
            struct stat st;
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777
                                                                         : mode_t(07777);
        };
        for (const QString &id : {QStringLiteral("first-id"), QStringLiteral("second-id")}) {
            prefs::init(file);
            QCOMPARE(mode(), mode_t(0600));
            prefs::set_user_id(id);
            prefs::close();
            QCOMPARE(mode(), mode_t(0600));
            QVERIFY(ini_lines(file).contains(QStringLiteral("UserId=") + id));
        }
#endif
    }

    void remove_and_keys() {
        prefs::set_string(QStringLiteral("RecentFile21"), QStringLiteral("/a"));
        prefs::set_string(QStringLiteral("RecentFile22"), QStringLiteral("/b"));
        QCOMPARE(prefs::get_keys().size(), 2);
        prefs::remove(QStringLiteral("RecentFile21"));
        QCOMPARE(prefs::get_keys(), QStringList{QStringLiteral("RecentFile22")});
        QCOMPARE(prefs::get_string(QStringLiteral("RecentFile21"), QStringLiteral("gone")),
                 QStringLiteral("gone"));
        prefs::set_cell_size(40);
        prefs::remove(SIZE_KEY);
        QCOMPARE(prefs::get_cell_size(), 60);
    }

    // Changed keys live in a group of their own, survive a new store on the same file with
    // the characters that INI files treat specially, and an empty text (no keys) stays apart
    // from a removed entry (the command's own keys).
    void shortcuts_round_trip() {
        prefs::Settings &store = prefs::default_store();
        store.set_shortcut(QStringLiteral("zoom_in"), QStringLiteral("Ctrl+,; Ctrl+Shift+;"));
        store.set_shortcut(QStringLiteral("copy"), QString());
        store.set_shortcut(QStringLiteral("cut"), QStringLiteral("F2"));
        store.set_string(QStringLiteral("UserId"), QStringLiteral("u"));
        store.remove_shortcut(QStringLiteral("cut"));
        prefs::close();
        prefs::init(_settings->settings_file());
        const std::map<QString, QString> expected{
            {QStringLiteral("copy"), QString()},
            {QStringLiteral("zoom_in"), QStringLiteral("Ctrl+,; Ctrl+Shift+;")}};
        QCOMPARE(prefs::default_store().get_shortcuts(), expected);
        QCOMPARE(prefs::get_user_id(), QStringLiteral("u"));
        prefs::close();
        QVERIFY(prefs::default_store().get_shortcuts().empty());
    }

    // Before init every operation answers with the default and writes nothing.
    void before_init_nothing_is_stored() {
        prefs::set_string(QStringLiteral("kept"), QStringLiteral("yes"));
        prefs::close();

        QVERIFY(prefs::get_keys().isEmpty());
        QCOMPARE(prefs::get_string(QStringLiteral("kept"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(prefs::get_int(QStringLiteral("kept"), 9), 9);
        QCOMPARE(prefs::get_cell_size(), 60);
        QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("./"));
        QCOMPARE(prefs::get_user_id(), QString());

        prefs::set_string(QStringLiteral("lost"), QStringLiteral("x"));
        prefs::set_int(QStringLiteral("lost2"), 4);
        prefs::set_cell_size(40);
        prefs::set_user_id(QStringLiteral("u"));
        prefs::set_chooser_dir(QStringLiteral("/d"));
        prefs::remove(QStringLiteral("kept"));
        QVERIFY(prefs::get_keys().isEmpty());
        QCOMPARE(prefs::get_string(QStringLiteral("lost"), QStringLiteral("d")),
                 QStringLiteral("d"));

        // Opening the store again shows the writes before init never happened.
        prefs::init(_settings->settings_file());
        QCOMPARE(prefs::get_keys(), QStringList{QStringLiteral("kept")});
        QCOMPARE(prefs::get_cell_size(), 60);
        QCOMPARE(prefs::get_user_id(), QString());
        QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("./"));
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "test_prefs.moc"
