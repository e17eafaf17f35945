// The recent-file list in the settings store: numbering of additions, path normalisation,
// listing, missing entries, and the two Recent menu commands.
#include "app/main_window.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "tests/command_test_helpers.h"
#include "tests/test_kit.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using command_tests::PromptRecorder;

namespace {

// Every recent key of the store with its value.
QMap<QString, QString> recent_entries() {
    // Keeps keys without a number and entries with an empty value too, which get_recent_files()
    // leaves out, so a test can compare everything stored under the prefix. The map sorts by key,
    // so these comparisons do not depend on the order the store gives.
    QMap<QString, QString> entries;
    for (const QString &key : prefs::get_keys())
        if (key.startsWith(QStringLiteral("RecentFile2")))
            entries.insert(key, prefs::get_string(key));
    return entries;
}

// The 2 belongs to the prefix and is not part of the number: key(1) is "RecentFile21" and key(10)
// is "RecentFile210".
QString key(int n) { return QStringLiteral("RecentFile2%1").arg(n); }

} // namespace

// QTest calls init() and cleanup() around each test function and each data row, so every case
// starts with an empty list, numbering from 1 and an empty temporary folder. The tests fill the
// store through prefs::set_string() or add_to_recent() and then check both the raw keys and the
// lists derived from them.
class TestRecentFiles : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _tmp;
    // Working folder before the test, put back by cleanup() because one test moves into the
    // temporary folder.
    QString _saved_cwd;

    // An existing file in the temporary folder, by absolute path.
    QString _make_file(const QString &name) {
        // A name may hold subfolders, as in "real/level.txt", so the parent folders are made
        // first. A failure ends the whole run through qFatal, since QVERIFY returns without a
        // value and cannot be used in a function that returns a string.
        const QString path = _tmp->filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
        file.write("level\n");
        return path;
    }

private Q_SLOTS:
    void init() {
        // The list's operations on the module's default store, kept in the isolated file.
        _settings.emplace();
        // The fixture lets go of its settings before the module opens the same file. cleanup()
        // goes the opposite way, closing the module before the fixture is destroyed.
        _settings->close();
        prefs::init(_settings->settings_file());
        _tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(_tmp->isValid());
        _saved_cwd = QDir::currentPath();
    }

    void cleanup() {
        // Leave the temporary folder before it is deleted: some systems refuse to remove the
        // current folder, and elsewhere the process would be left in a folder that no longer
        // exists.
        QDir::setCurrent(_saved_cwd);
        _tmp.reset();
        prefs::close();
        _settings.reset();
    }

    void worked_example() {
        const QString a = _make_file(QStringLiteral("a.txt"));
        const QString b = _make_file(QStringLiteral("b.txt"));
        const QString c = _make_file(QStringLiteral("c.txt"));
        // An unrelated setting, there to show further down that clearing the list leaves other
        // keys alone.
        prefs::set_string(QStringLiteral("ChooserDir"), _tmp->path());
        prefs::set_string(key(1), a);
        prefs::set_string(key(2), b);
        prefs::set_string(key(3), c);

        // The old entry 1 of the same path goes, and the new one gets the highest number plus one:
        // 3 + 1 = 4. The other entries keep their numbers, so gaps are normal.
        prefs::add_to_recent(a);
        QMap<QString, QString> expected{{key(2), b}, {key(3), c}, {key(4), a}};
        QCOMPARE(recent_entries(), expected);
        QCOMPARE(prefs::get_recent_files(), (QStringList{a, c, b}));

        prefs::add_to_recent(c);
        expected = {{key(2), b}, {key(4), a}, {key(5), c}};
        QCOMPARE(recent_entries(), expected);

        // Adding the newest entry again still moves it on, from 5 to 6. The next number is thus
        // worked out while the old entry still counts; removing it first would leave 4 as the
        // highest and give 5 again.
        prefs::add_to_recent(c);
        expected = {{key(2), b}, {key(4), a}, {key(6), c}};
        QCOMPARE(recent_entries(), expected);
        QCOMPARE(prefs::get_recent_files(), (QStringList{c, a, b}));
        QCOMPARE(prefs::get_non_empty_recent_files(), prefs::get_recent_files());

        prefs::clear_recent();
        QVERIFY(recent_entries().isEmpty());
        QCOMPARE(prefs::get_string(QStringLiteral("ChooserDir")), _tmp->path());
        // With no entries left, the numbering starts again at 1.
        prefs::add_to_recent(b);
        expected = {{key(1), b}};
        QCOMPARE(recent_entries(), expected);
    }

    void empty_store_lists_nothing() {
        QVERIFY(prefs::get_recent_files().isEmpty());
        QVERIFY(prefs::get_missing_recent_keys().isEmpty());
    }

    // None of these files is created. add_to_recent() stores a path whether or not it exists, so
    // the test looks at the raw entries and not at get_recent_files(), which would leave them out.
    void relative_paths_are_made_absolute_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("relative_result"); // to the working folder
        QTest::newRow("double dot") << "levels/../a.txt"
                                    << "a.txt";
        QTest::newRow("single dot and doubled separator") << "./x//y.txt"
                                                          << "x/y.txt";
        QTest::newRow("trailing separator") << "sub/./deep/"
                                            << "sub/deep";
        QTest::newRow("plain name") << "level one.txt"
                                    << "level one.txt";
        QTest::newRow("case kept") << "Levels/MiXeD.TXT"
                                   << "Levels/MiXeD.TXT";
    }

    void relative_paths_are_made_absolute() {
        QFETCH(QString, given);
        QFETCH(QString, relative_result);
        QVERIFY(QDir::setCurrent(_tmp->path()));
        // Read back instead of using _tmp->path(): if the temporary folder is reached through a
        // link, the system may report the working folder by its real path, and the stored entry is
        // expected to start with that.
        const QString cwd = QDir::currentPath();
        prefs::add_to_recent(given);
        const QMap<QString, QString> expected{
            {key(1), QDir::toNativeSeparators(cwd + QLatin1Char('/') + relative_result)}};
        QCOMPARE(recent_entries(), expected);
    }

    void absolute_path_is_normalised_without_resolving_links() {
        const QString target = _make_file(QStringLiteral("real/level.txt"));
        const QString link = _tmp->filePath(QStringLiteral("link"));
        if (!QFile::link(_tmp->filePath(QStringLiteral("real")), link))
            QSKIP("symbolic links cannot be made here");
        // The folder "other" does not exist, so the ".." has to be worked out on the text alone.
        // The result must still go through "link"; resolving links would store the path below
        // "real" instead.
        prefs::add_to_recent(_tmp->path() + QStringLiteral("/other/../link//./level.txt"));
        const QString stored = QDir::toNativeSeparators(link + QStringLiteral("/level.txt"));
        QCOMPARE(recent_entries(), (QMap<QString, QString>{{key(1), stored}}));
        // The entry names an existing file through the link, so it is listed as it was stored.
        QCOMPARE(prefs::get_recent_files(), QStringList{stored});
        QVERIFY(QFileInfo::exists(target));
    }

#ifdef Q_OS_UNIX
    // Climbing above the root stays at the root, so one file is never stored under two names.
    void double_dots_above_the_root_stop_at_the_root() {
        // An absolute path has one slash per level, so depth steps reach the root and two more try
        // to pass it. For "/tmp/abc" depth is 2 and four "/.." are added, which must still come
        // out as "/tmp/a.txt".
        const int depth = _tmp->path().count(QLatin1Char('/'));
        QString climb = _tmp->path();
        for (int i = 0; i < depth + 2; ++i)
            climb += QStringLiteral("/..");
        prefs::add_to_recent(climb + QStringLiteral("/tmp/a.txt"));
        QCOMPARE(recent_entries(),
                 (QMap<QString, QString>{{key(1), QStringLiteral("/tmp/a.txt")}}));
    }
#endif

    // Paths are compared as exact text, even where the file system would treat both spellings as
    // one file. Only the lower-case file is made, which is enough because the raw entries are
    // compared.
    void paths_differing_in_case_are_two_entries() {
        const QString lower = _tmp->filePath(QStringLiteral("level.txt"));
        const QString upper = _tmp->filePath(QStringLiteral("LEVEL.txt"));
        _make_file(QStringLiteral("level.txt"));
        prefs::add_to_recent(lower);
        prefs::add_to_recent(upper);
        const QMap<QString, QString> expected{{key(1), lower}, {key(2), upper}};
        QCOMPARE(recent_entries(), expected);
    }

    void unusual_characters_round_trip() {
        // Quotes, separators, comment signs and letters outside ASCII could be damaged by a
        // settings format that does not escape them. A changed value would also keep the later
        // addition from finding the old entry, leaving the path listed twice.
        const QString path = _make_file(QStringLiteral("a, b; c=d #e @f \"g\" ñ€.txt"));
        const QString other = _make_file(QStringLiteral("other"));
        prefs::add_to_recent(path);
        prefs::add_to_recent(other);
        QCOMPARE(prefs::get_recent_files(), (QStringList{other, path}));
        prefs::add_to_recent(path); // found again by its exact value
        QCOMPARE(recent_entries(), (QMap<QString, QString>{{key(2), other}, {key(3), path}}));
    }

    void newest_first_by_number_not_by_key_text() {
        const QString p2 = _make_file(QStringLiteral("two"));
        const QString p9 = _make_file(QStringLiteral("nine"));
        const QString p10 = _make_file(QStringLiteral("ten"));
        const QString p100 = _make_file(QStringLiteral("hundred"));
        // Written out of order on purpose. Sorted as text the numbers would run 10, 100, 2, 9; the
        // list must go by value, giving 100, 10, 9, 2.
        prefs::set_string(key(9), p9);
        prefs::set_string(key(100), p100);
        prefs::set_string(key(2), p2);
        prefs::set_string(key(10), p10);
        QCOMPARE(prefs::get_recent_files(), (QStringList{p100, p10, p9, p2}));
        // The next number follows from the highest one, 100 + 1, and not from the count of
        // entries, which is four.
        prefs::add_to_recent(p2);
        QCOMPARE(prefs::get_string(key(101)), p2);
    }

    void equal_numbers_keep_store_order() {
        // Leading zeros give many keys the same entry number 1 or 2.
        QMap<QString, QString> written;
        // Twenty runs of zeros times two numbers make 40 entries. A short list could pass even
        // with an unstable sort, as library sorts often handle few elements by insertion, which
        // keeps equal ones in order.
        for (int zeros = 0; zeros < 20; ++zeros)
            for (int n = 1; n <= 2; ++n) {
                const QString k = QStringLiteral("RecentFile2") + QString(zeros, QLatin1Char('0')) +
                                  QString::number(n);
                written.insert(k, _make_file(QStringLiteral("file %1 %2").arg(n).arg(zeros)));
                prefs::set_string(k, written.value(k));
            }
        QStringList expected;
        // Number 2 comes before number 1, but within one number the keys follow prefs::get_keys()
        // forwards. Sorting upwards and reversing the result would turn each group round and fail
        // here.
        for (int n = 2; n >= 1; --n)
            for (const QString &k : prefs::get_keys())
                if (written.contains(k) && k.endsWith(QString::number(n)))
                    expected << written.value(k);
        QCOMPARE(expected.size(), 40);
        QCOMPARE(prefs::get_recent_files(), expected);
    }

    void entry_numbers_of_odd_keys_data() {
        QTest::addColumn<QString>("rest"); // of the existing key after the prefix
        QTest::addColumn<int>("next");     // entry number of the next addition
        QTest::addColumn<bool>("listed");  // the existing entry is listed
        // A key without a number is neither listed nor counted, so the next addition gets 1.
        QTest::newRow("not a number") << "x" << 1 << false;
        QTest::newRow("leading zeros") << "007" << 8 << true;
        QTest::newRow("plus sign") << "+5" << 6 << true;
        // A negative number is valid for listing, but the next number does not drop below 1: the
        // highest is taken as at least 0, where -3 + 1 would give -2.
        QTest::newRow("negative") << "-3" << 1 << true;
        // The underscore is skipped, so "1_0" reads as 10 and the next entry is 11.
        QTest::newRow("underscore between digits") << "1_0" << 11 << true;
        QTest::newRow("empty rest") << "" << 1 << false;
    }

    void entry_numbers_of_odd_keys() {
        QFETCH(QString, rest);
        QFETCH(int, next);
        QFETCH(bool, listed);
        const QString existing = _make_file(QStringLiteral("existing"));
        const QString odd_key = QStringLiteral("RecentFile2") + rest;
        prefs::set_string(odd_key, existing);
        QCOMPARE(prefs::get_recent_files(), listed ? QStringList{existing} : QStringList());
        // Being unlisted is not the same as being missing: the entry's file exists, so even a key
        // without a number is not reported.
        QVERIFY(prefs::get_missing_recent_keys().isEmpty());

        // A different path from the existing one, since adding the same path would remove the odd
        // key instead of leaving it alone.
        const QString added = _make_file(QStringLiteral("added"));
        prefs::add_to_recent(added);
        QCOMPARE(prefs::get_string(key(next)), added);
        QCOMPARE(prefs::get_string(odd_key), existing); // left alone
    }

    void key_without_number_is_removed_by_its_path_or_clear_all() {
        const QString existing = _make_file(QStringLiteral("existing"));
        prefs::set_string(QStringLiteral("RecentFile2x"), existing);
        // The old key is found by its value, so it goes although it has no number and was not
        // listed.
        prefs::add_to_recent(existing);
        QCOMPARE(recent_entries(), (QMap<QString, QString>{{key(1), existing}}));

        prefs::set_string(QStringLiteral("RecentFile2x"), existing);
        prefs::clear_recent();
        QVERIFY(recent_entries().isEmpty());
    }

    void prefix_is_case_sensitive() {
        const QString existing = _make_file(QStringLiteral("existing"));
        prefs::set_string(QStringLiteral("recentFile21"), existing);
        // Differs from the prefix in its last character. If it were taken for a recent entry, its
        // empty value would make it show up as missing.
        prefs::set_string(QStringLiteral("RecentFile3"), QString());
        QVERIFY(prefs::get_recent_files().isEmpty());
        QVERIFY(prefs::get_missing_recent_keys().isEmpty());
        prefs::clear_recent();
        QCOMPARE(prefs::get_string(QStringLiteral("recentFile21")), existing);
        QVERIFY(prefs::get_keys().contains(QStringLiteral("RecentFile3")));
        // The same path is already stored under the lower-case key. That key must neither be
        // removed as a duplicate nor count towards the number, so the new entry is 1.
        prefs::add_to_recent(existing);
        QVERIFY(prefs::get_keys().contains(QStringLiteral("recentFile21")));
        QCOMPARE(prefs::get_string(key(1)), existing);
    }

    void missing_entries() {
        const QString kept = _make_file(QStringLiteral("kept.txt"));
        const QString gone = _make_file(QStringLiteral("gone.txt"));
        const QString folder = _tmp->filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        prefs::add_to_recent(kept);   // 1
        prefs::add_to_recent(gone);   // 2
        prefs::add_to_recent(folder); // 3
        // An empty value names no file and counts as missing. The next line adds a missing entry
        // without a number, which is reported as well.
        prefs::set_string(key(4), QString());
        prefs::set_string(QStringLiteral("RecentFile2y"), _tmp->filePath(QStringLiteral("no")));
        QVERIFY(QFile::remove(gone));

        // A folder that exists counts as present, so it is listed like a file.
        QCOMPARE(prefs::get_recent_files(), (QStringList{folder, kept}));
        const QStringList missing = prefs::get_missing_recent_keys();
        QStringList expected;
        for (const QString &k : prefs::get_keys())
            if (k == key(2) || k == key(4) || k == QLatin1String("RecentFile2y"))
                expected << k;
        QCOMPARE(missing, expected);

        // A missing entry's number still counts while its key exists.
        const QString extra = _make_file(QStringLiteral("extra.txt"));
        // Key 4 is missing but still in the store, so the new entry gets 5 and not 4.
        prefs::add_to_recent(extra);
        QCOMPARE(prefs::get_string(key(5)), extra);

        // The list was taken before the last addition. Just the keys in it are removed, and the
        // remaining entries keep their numbers 1, 3 and 5.
        prefs::clear_missing_recent(missing);
        QCOMPARE(recent_entries(),
                 (QMap<QString, QString>{{key(1), kept}, {key(3), folder}, {key(5), extra}}));
        QVERIFY(prefs::get_missing_recent_keys().isEmpty());
    }

    void number_of_removed_highest_entry_is_used_again() {
        const QString one = _make_file(QStringLiteral("one"));
        const QString two = _make_file(QStringLiteral("two"));
        const QString three = _make_file(QStringLiteral("three"));
        prefs::add_to_recent(one);
        prefs::add_to_recent(two);
        prefs::add_to_recent(three);
        QVERIFY(QFile::remove(three));
        // Once key 3 is gone the highest number is 2, so the next addition gets 3 again. A number
        // therefore does not identify one file for good.
        prefs::clear_missing_recent(prefs::get_missing_recent_keys());
        const QString four = _make_file(QStringLiteral("four"));
        prefs::add_to_recent(four);
        QCOMPARE(recent_entries(),
                 (QMap<QString, QString>{{key(1), one}, {key(2), two}, {key(3), four}}));
    }

    void clear_missing_recent_removes_only_given_keys() {
        prefs::set_string(key(1), QString());
        prefs::set_string(key(2), QString());
        // Key 1 is just as missing but was not asked for, so it stays: the function goes by the
        // keys given and does not search by itself. The second key is not in the store and is
        // passed over.
        prefs::clear_missing_recent({key(2), QStringLiteral("RecentFile29")});
        QCOMPARE(recent_entries(), (QMap<QString, QString>{{key(1), QString()}}));
    }

    // ---- Recent menu commands ----

    void clear_missing_recent_command_data() {
        QTest::addColumn<int>("missing_count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "No missing entries.";
        QTest::newRow("one") << 1 << "Removed 1 missing entries.";
        QTest::newRow("two") << 2 << "Removed 2 missing entries.";
        QTest::newRow("three") << 3 << "Removed 3 missing entries.";
    }

    void clear_missing_recent_command() {
        QFETCH(int, missing_count);
        QFETCH(QString, text);
        const QString kept = _make_file(QStringLiteral("kept.txt"));
        prefs::add_to_recent(kept);
        // Numbers from 10 up keep clear of entry 1, which holds the existing file. The "gone"
        // files are never created, so exactly missing_count entries are missing.
        for (int i = 0; i < missing_count; ++i)
            prefs::set_string(key(10 + i), _tmp->filePath(QStringLiteral("gone%1").arg(i)));

        editor::MainWindow window(prefs::default_store(), _prompts);
        // The document gets a path and an unsaved state so that the checks at the end can show
        // that the command touches neither these nor the level.
        test_kit::set_up_file(*window.document(), QStringLiteral("/somewhere/level.txt"), false);
        const command_tests::LevelSnapshot before =
            command_tests::LevelSnapshot::take(window.document()->level());
        PromptRecorder prompts(_prompts);
        QAction *action = command_tests::menu_action(window, QStringLiteral("Recent"),
                                                     QStringLiteral("Clear Missing Recent…"));
        QVERIFY(action);
        action->trigger();

        QCOMPARE(prompts.messages.size(), 1);
        const command_tests::MessageCall &box = prompts.messages.first();
        QCOMPARE(box.parent, &window);
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.title, QStringLiteral("Done"));
        QCOMPARE(box.text, text);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(recent_entries(), (QMap<QString, QString>{{key(1), kept}}));
        QCOMPARE(window.document()->file_path(), QStringLiteral("/somewhere/level.txt"));
        QCOMPARE(window.document()->is_saved(), false);
        QVERIFY(command_tests::LevelSnapshot::take(window.document()->level()) == before);
    }

    void clear_all_recent_command_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("yes") << QMessageBox::Yes << true;
        QTest::newRow("cancel") << QMessageBox::Cancel << false;
        // NoButton stands for a box closed without an answer, which must leave the list as it was,
        // just like Cancel.
        QTest::newRow("box closed") << QMessageBox::NoButton << false;
    }

    void clear_all_recent_command() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, cleared);
        const QString a = _make_file(QStringLiteral("a"));
        prefs::add_to_recent(a);
        // Along with the ordinary entry, an empty one and one without a number must go too, since
        // clearing works by prefix and not by what is listed.
        prefs::set_string(key(7), QString());
        prefs::set_string(QStringLiteral("RecentFile2x"), a);
        prefs::set_string(QStringLiteral("ChooserDir"), _tmp->path());
        const QMap<QString, QString> before = recent_entries();

        editor::MainWindow window(prefs::default_store(), _prompts);
        test_kit::set_up_file(*window.document(), QStringLiteral("/somewhere/level.txt"), true);
        PromptRecorder prompts(_prompts);
        // The answer has to be queued before the action is triggered, because the command asks its
        // question while trigger() is still running.
        prompts.answers.push_back(answer);
        QAction *action = command_tests::menu_action(window, QStringLiteral("Recent"),
                                                     QStringLiteral("Clear All Recent…"));
        QVERIFY(action);
        action->trigger();

        QCOMPARE(prompts.messages.size(), 1); // no message after the question
        const command_tests::MessageCall &box = prompts.messages.first();
        QCOMPARE(box.parent, &window);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.title, QStringLiteral("Clear Recent"));
        QCOMPARE(box.text, QStringLiteral("Clear all recent files?"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(recent_entries(), (cleared ? QMap<QString, QString>() : before));
        // recent_entries() does not cover this key, so it is checked separately, for both
        // outcomes.
        QCOMPARE(prefs::get_string(QStringLiteral("ChooserDir")), _tmp->path());
        QCOMPARE(window.document()->file_path(), QStringLiteral("/somewhere/level.txt"));
        QCOMPARE(window.document()->is_saved(), true);
    }
};

// The tests build real main windows, so they need the application object that this macro creates
// before running them. The moc file is included below because a Q_OBJECT class defined in a source
// file needs its generated code in the same unit.
QTEST_MAIN(TestRecentFiles)
#include "test_recent_files.moc"
