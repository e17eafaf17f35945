// The File menu's Open…, Save and Save As… commands and the level file layer beneath them:
// document state, chooser folder, recent-file list, window size, line ends and failures.
#include "app/document_set.h"
#include "app/main_window.h"
#include "model/level_file.h"
#include "model/level_state.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "tests/test_kit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using cell_types::CellType;
using command_tests::LevelSnapshot;
using command_tests::PromptRecorder;
namespace lw = level_widget;

// Runs the File commands on a real main window whose file choosers and message boxes are mostly
// answered in advance, then checks the document, the settings and the bytes on disk. A typical
// test prepares a level with a file and a recent list, records the state, queues the chooser paths
// or answers, triggers the command and compares. What must stay unchanged is compared as one state
// record, and what must change is compared value by value. Queued paths and answers have to be in
// place before the trigger, since the command asks for them while it runs. The last test calls the
// reader and writer directly, without a command.
Q_DECLARE_METATYPE(level_widget::GridSize)

namespace {

const QString ALL_FILES = QStringLiteral("All Files (*)");

// A 17 × 9 level: a rock, two exits (one on sand), a spawner, water, a sand patch, key lines.
QString small_level_text() {
    // The position tests in open_small_level() repeat these coordinates, so a cell moved here has
    // to be moved there too. The rows are joined without a final line end, which is why the key
    // lines begin with one.
    QStringList rows;
    for (int y = 0; y < 9; ++y) {
        QString row;
        for (int x = 0; x < 17; ++x) {
            QString cell = QStringLiteral(" ");
            if (x == 0 && y == 0)
                cell = QStringLiteral("*");
            else if (x == 3 && y == 1)
                cell = QStringLiteral("E");
            else if (x == 5 && y == 2)
                cell = QStringLiteral("S");
            else if (x == 2 && y == 3)
                cell = QStringLiteral("$S");
            else if (x == 6 && y == 5)
                cell = QStringLiteral("@R");
            else if (x == 16 && y == 8)
                cell = QStringLiteral("w");
            // A cell may add two characters: "$S" and "@R" put a ground code before the content,
            // so rows 3 and 5 are 18 characters long and still 17 cells wide.
            row += cell;
        }
        rows << row;
    }
    // The two limits belong to the two exits: eL1=4 is read back at (3, 1) and eL2=9 at (6, 5).
    // sP1 is the pattern of the one spawner at (5, 2).
    return rows.join(QLatin1Char('\n')) +
           QStringLiteral("\nmaxArrows=7\nmaxTunnels=3\nsP1=rgb\neL1=4\neL2=9\n"
                          "winCondition=gems 3\n");
}

// Every recent key of the store with its value.
QMap<QString, QString> recent_entries(const prefs::Settings &settings) {
    QMap<QString, QString> entries;
    // Takes the raw keys instead of the ordered list, so a test also sees under which number an
    // entry was stored. With two files recorded, the next one is expected under RecentFile23.
    for (const QString &key : settings.get_keys())
        if (key.startsWith(QStringLiteral("RecentFile2")))
            entries.insert(key, settings.get_string(key));
    return entries;
}

// The bytes a level text is stored as on this platform.
QByteArray stored_bytes(QString text) {
#ifdef Q_OS_WIN
    // Has to come before the conversion to bytes. The text must hold plain LF line ends, as a CRLF
    // already in it would become CR CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    // The local 8-bit encoding is the one expected on disk, so a character it cannot hold makes
    // the expected bytes differ from the text.
    return text.toLocal8Bit();
}

// Root passes permission checks that stop other users, so the tests that take permissions away ask
// this first and skip themselves.
bool running_as_root() {
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

#ifdef Q_OS_UNIX
// Lowers the largest file size this process may write, for its lifetime; writes beyond it fail
// (for root as well) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard one keeps its value from _old. That lets the
    // destructor raise the soft limit again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        // Ignoring the signal comes before lowering the limit. With the default handler, a write
        // past the limit would end the test process; ignored, the write returns an error that the
        // save code can report.
        _old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = _old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undone in reverse: the limit goes up while the signal is still ignored, so at no moment is
    // the low limit in force with the old handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _old_handler);
    }
    // A copy would restore the limit and the handler a second time when it is destroyed, perhaps
    // while another object still relies on the lowered limit.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit _old{};
    void (*_old_handler)(int) = SIG_DFL;
};
#endif

// What a command must leave alone when it changes nothing.
struct DocumentState {
    // Holds copies, not references into the document, so a record taken before a command keeps its
    // values while the command changes the level.
    LevelSnapshot level;
    QString current_file;
    bool saved;
    QString chooser_dir;
    QMap<QString, QString> recent;
    // Size of the central widget, not of the window. It grows by the height of the tab bar once a
    // second level is open, so records taken with one and with two tabs differ here.
    QSize view_size;

    // Reads the window's current document. After a command that opens a tab, the test has to
    // switch back to the earlier tab before it compares the earlier level. The values are listed
    // in the order of the fields, which the aggregate initialisation depends on.
    static DocumentState of(const editor::MainWindow &window, const prefs::Settings &settings) {
        const lw::LevelDocument &doc = *window.document();
        return {LevelSnapshot::take(doc.level()),
                doc.file_path(),
                doc.is_saved(),
                settings.get_chooser_dir(),
                recent_entries(settings),
                window.centralWidget()->size()};
    }
};

// A macro instead of a function, so that a failing check returns from the test itself and is
// reported at the line that used it. Each argument is evaluated once and bound to a reference,
// which keeps a temporary record alive for all the checks. The level comes first with its own
// difference text, as a plain comparison could not say which cell differs.
#define COMPARE_DOCUMENT_STATE(actual, expected)                                                   \
    do {                                                                                           \
        const DocumentState &a_ = (actual);                                                        \
        const DocumentState &e_ = (expected);                                                      \
        QVERIFY2(a_.level == e_.level, qPrintable(a_.level.difference(e_.level)));                 \
        QCOMPARE(a_.current_file, e_.current_file);                                                \
        QCOMPARE(a_.saved, e_.saved);                                                              \
        QCOMPARE(a_.chooser_dir, e_.chooser_dir);                                                  \
        QCOMPARE(a_.recent, e_.recent);                                                            \
        QCOMPARE(a_.view_size, e_.view_size);                                                      \
    } while (false)

} // namespace

// Each test gets fresh settings, a fresh temporary folder and a fresh window from init(), so no
// recent file, chooser folder or tab carries over to the next data row. Functions ending in _data
// supply the rows for the test of the same name.
class TestFileCommands : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    // Optional so that init() can build a new store for each test and cleanup() can end it at a
    // chosen moment, after the window.
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _tmp;
    // Declared after the prompts, the settings and the folder, so if it still exists when the
    // object is destroyed, it goes before them.
    std::unique_ptr<editor::MainWindow> _window;

    QString _path(const QString &name) const { return _tmp->filePath(name); }
    // Looks the document up on each call, because New, Open and a tab switch change which one is
    // current. A reference kept across such a command would still mean the earlier document.
    lw::LevelDocument &_doc() { return *_window->document(); }
    const lw::Level &_level() { return _doc().level(); }

    // Writes the bytes as given, with no line end or encoding conversion, and creates the parent
    // folders first. A name such as "levels/small" thus works in an empty folder. Failure ends the
    // whole run, since the tests would otherwise check against a file that is not there.
    QString _make_file(const QString &name, const QByteArray &bytes) {
        const QString file = _path(name);
        QDir().mkpath(QFileInfo(file).path());
        if (!command_tests::write_bytes(file, bytes))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // Finds the entry by the text shown in the menu, so "Open…" needs the single ellipsis
    // character and not three dots. Tests check the result for null before they use its shortcut.
    QAction *_file_action(const QString &entry) {
        return command_tests::menu_action(*_window, QStringLiteral("File"), entry);
    }

    // An edited level with a file, a chooser folder and a recent list, as after some work.
    void _set_up_edited_level(bool saved) {
        // The contents are not level text and do not match the level set up below, so a save that
        // reached the file, or one that wrongly touched it, shows in its bytes.
        const QString old = _make_file(QStringLiteral("old.txt"), "old level\n");
        const QString other = _make_file(QStringLiteral("other.txt"), "other level\n");
        QDir().mkpath(_path(QStringLiteral("choose")));
        _settings->set_chooser_dir(_path(QStringLiteral("choose")));
        // The order matters: old.txt gets the first recent entry and other.txt the second and
        // newest. Tests that record one more file count on this and expect it as the third.
        prefs::add_to_recent(*_settings, old);
        prefs::add_to_recent(*_settings, other);
        test_kit::set_up_level(
            _doc(),
            [](lw::Level &level) {
                // The rock at (1, 1), the mud at (2, 1) and the limit of 3 all differ from
                // small_level_text(), which has both cells empty and maxArrows=7. Anything left
                // over from this level after an open is therefore noticed.
                level.grid[1][1] = CellType::ROCK;
                level.overlay_grid[2][1] = CellType::MUD;
                level.max_arrows = 3;
            },
            old, saved);
    }

    void _check_chooser(const command_tests::ChooserCall &call, const QString &title,
                        const QString &dir) {
        // A failed check returns from this helper only. The calling test is marked as failed but
        // runs on, so it should not rely on these values having matched.
        QCOMPARE(call.parent, _window.get());
        QCOMPARE(call.title, title);
        QCOMPARE(call.dir, dir);
        QCOMPARE(call.filter, ALL_FILES);
    }

    void _check_error(const command_tests::MessageCall &box, const QString &start,
                      const QString &file) {
        QCOMPARE(box.parent, _window.get());
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY2(box.text.startsWith(start), qPrintable(box.text));
        // The path is compared with the platform's own separators, as the message shows it to the
        // user. Comparing the Qt form with forward slashes would fail on Windows.
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(file)), qPrintable(box.text));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(_tmp->isValid());
        // Comes last, as the window is handed the settings and the prompts. A test that changes
        // _settings afterwards still reaches the window, because both work on the same store.
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
    }

    void cleanup() {
        // The window goes first, while the settings it was given and the folder with its files
        // still exist.
        _window.reset();
        _tmp.reset();
        _settings.reset();
    }

    // ---- The unsaved-changes question ----

    void question_save_answer_data() {
        QTest::addColumn<QString>("command"); // what asked: quit or close (the tab)
        QTest::addColumn<QString>("file");    // the level's file: "" for none
        QTest::addColumn<QString>("chosen");  // what the save chooser gives: "" for cancel
        QTest::addColumn<bool>("goes_on");
        // Both commands must treat the answer alike, so each gets the same four cases, eight rows
        // in all. The failing case names a file in a folder that is not created, which makes the
        // save fail without any change of permissions.
        for (const char *command : {"quit", "close"}) {
            QTest::addRow("%s, with a file", command) << command << "level.txt"
                                                      << "" << true;
            QTest::addRow("%s, no file, path chosen", command) << command << ""
                                                               << "chosen.txt" << true;
            QTest::addRow("%s, no file, chooser cancelled", command) << command << ""
                                                                     << "" << false;
            QTest::addRow("%s, save fails", command) << command << "missing/level.txt"
                                                     << "" << false;
        }
    }

    // Save, the question's default, saves (asking for a path when the level has none) and goes
    // on only when the save succeeded; a failed or cancelled save keeps everything.
    void question_save_answer() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, chosen);
        QFETCH(bool, goes_on);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        // Stays a null string for the rows without a file. The level then counts as having no
        // path, which is what makes Save ask for one.
        const QString own = file.isEmpty() ? QString() : _path(file);
        if (file == QLatin1String("level.txt"))
            _make_file(file, "old\n");
        test_kit::set_up_file(_doc(), own, true);
        // The document was just marked as saved, so this edit is what makes it unsaved and brings
        // up the question. The value 42 is searched for later, both in the written file and in the
        // level.
        QVERIFY(_doc().edit(QStringLiteral("Limits"), [](lw::Level &l) { l.max_red = 42; }));
        const QString other = _make_file(QStringLiteral("other.txt"), small_level_text().toUtf8());
        PromptRecorder prompts(_prompts);
        prompts.answers.push_back(QMessageBox::Save);
        // Nothing is queued for an empty path, and the recorder then answers the save chooser as
        // cancelled.
        if (!chosen.isEmpty())
            prompts.save_paths.push_back(_path(chosen));
        prompts.open_paths.push_back(other);

        if (command == QLatin1String("quit"))
            _file_action(QStringLiteral("Quit"))->trigger();
        else
            QTest::keyClick(_window.get(), Qt::Key_W, Qt::ControlModifier);

        QCOMPARE(prompts.messages.first().title, QStringLiteral("Unsaved Changes"));
        QCOMPARE(prompts.save_calls.size(), own.isEmpty() ? 1 : 0);
        // The file the save was aimed at: the level's own, else the chosen one, else none. For "no
        // file, path chosen" that is chosen.txt; for "chooser cancelled" it is empty, and neither
        // branch below looks for a file.
        const QString written =
            own.isEmpty() ? (chosen.isEmpty() ? QString() : _path(chosen)) : own;
        const bool saved_ok = goes_on;
        if (saved_ok) {
            const std::optional<QString> text = lw::read_level_file(written);
            QVERIFY(text);
            QVERIFY2(text->contains(QStringLiteral("maxRed=42")), qPrintable(*text));
        } else if (!written.isEmpty()) {
            // The failed save must not have created the missing folder's file, not even an empty
            // or partial one.
            QVERIFY(!QFileInfo::exists(written));
        }
        // A failed save reported its error and went no further.
        if (file.startsWith(QLatin1String("missing")))
            QCOMPARE(prompts.messages.last().title, QStringLiteral("Error"));
        if (command == QLatin1String("quit")) {
            QCOMPARE(_window->isVisible(), !goes_on);
        } else {
            // The last tab closed gives way to a new level.
            QCOMPARE(_window->documents()->count(), 1);
            // The count of 1 holds in both outcomes, so the path tells them apart: empty for the
            // new level after a close, the level's own path when the close was given up. For the
            // rows without a file both are empty, and max_red decides.
            QCOMPARE(_doc().file_path(), goes_on ? QString() : own);
            QCOMPARE(_doc().level().max_red == 42, !goes_on);
        }
        if (!goes_on) {
            QVERIFY(!_doc().is_saved());
            QCOMPARE(_doc().level().max_red, 42);
        }
    }

    // The real question box: Save is its default button, so Enter saves; Escape cancels.
    void question_box_enter_saves_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void question_box_enter_saves() {
        QFETCH(int, key);
        QFETCH(bool, closes);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        const QString file = _make_file(QStringLiteral("level.txt"), "old\n");
        test_kit::set_up_file(_doc(), file, true);
        QVERIFY(_doc().edit(QStringLiteral("Limits"), [](lw::Level &l) { l.max_red = 42; }));
        QMessageBox::StandardButtons buttons;
        bool save_is_default = false;
        // Queued before close(), because close() does not return until the box is answered. The
        // box runs an event loop of its own, and the timer fires inside it, when the box is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            buttons = box->standardButtons();
            // The first half guards against a box with neither a default button nor a Save button,
            // where two null pointers would compare equal.
            save_is_default =
                box->defaultButton() && box->defaultButton() == box->button(QMessageBox::Save);
            QTest::keyClick(box, Qt::Key(key));
        });
        _window->close();
        // Also proves that the box appeared: the set stays empty if the timer function found no
        // message box.
        QCOMPARE(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(save_is_default);
        QCOMPARE(_window->isVisible(), !closes);
        QCOMPARE(_doc().is_saved(), closes);
        // With Enter the file holds the edited limit, and with Escape it still holds "old", so the
        // key alone decides whether anything was written.
        QCOMPARE(command_tests::file_bytes(file).contains("maxRed=42"), closes);
    }

    // File → New (Ctrl+N): the default level on the present board size, without a file, saved,
    // with a fresh history, in a tab of its own; the level before keeps its tab and its changes,
    // and nothing is asked.
    void new_level() {
        QAction *new_action = _file_action(QStringLiteral("New"));
        QVERIFY(new_action);
        QCOMPARE(new_action->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        _set_up_edited_level(true);
        // Shrinks the board to the smallest size, so that the comparison with new_level(MIN)
        // further down can tell a new level on the present size from one on some other size.
        test_kit::set_up_level(_doc(), [](lw::Level &l) { lw::resize_grid(l, lw::GridSize::MIN); });
        QVERIFY(_doc().edit(QStringLiteral("Limits"), [](lw::Level &l) { l.max_red = 42; }));
        const DocumentState before = DocumentState::of(*_window, *_settings);
        // Kept to check identity: New must leave this very document in the first tab, not a copy
        // of it with the same cells.
        lw::LevelDocument *edited = _window->document();
        PromptRecorder prompts(_prompts);
        new_action->trigger();
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(_window->documents()->count(), 2);
        QCOMPARE(_window->documents()->current_index(), 1);
        QVERIFY(_window->document() != edited);
        QVERIFY(LevelSnapshot::take(_level()) ==
                LevelSnapshot::take(test_kit::new_level(lw::GridSize::MIN)));
        QCOMPARE(_doc().file_path(), QString());
        QVERIFY(_doc().is_saved());
        QVERIFY(!_doc().can_undo() && !_doc().can_redo());
        // The edited level is as it was, in the first tab.
        _window->documents()->set_current(0);
        QCOMPARE(_window->document(), edited);
        // Compares the level alone and not the full record, since the central widget's size may
        // differ now that a second tab is there.
        QVERIFY(DocumentState::of(*_window, *_settings).level == before.level);
        QCOMPARE(_doc().file_path(), before.current_file);
        QVERIFY(!_doc().is_saved());
        QCOMPARE(_level().max_red, 42);
    }

    // ---- Open ----

    void open_that_stops_changes_nothing_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("unsaved changes") << false;
        QTest::newRow("nothing unsaved") << true;
    }

    // Open asks nothing before its chooser, whatever is unsaved (the level opens in a tab of
    // its own); a cancelled chooser changes nothing.
    void open_that_stops_changes_nothing() {
        QFETCH(bool, saved);
        _set_up_edited_level(saved);
        const DocumentState before = DocumentState::of(*_window, *_settings);
        PromptRecorder prompts(_prompts);
        // A readable level lies in the folder where the chooser starts. No open path is queued, so
        // the chooser counts as cancelled and this level must not be loaded.
        _make_file(QStringLiteral("choose/never.txt"), small_level_text().toUtf8());

        QAction *open = _file_action(QStringLiteral("Open…"));
        QVERIFY(open);
        QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        open->trigger();

        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(prompts.open_calls.size(), 1);
        _check_chooser(prompts.open_calls.first(), QStringLiteral("Open Level"),
                       _path(QStringLiteral("choose")));
        QCOMPARE(_window->documents()->count(), 1);
        COMPARE_DOCUMENT_STATE(DocumentState::of(*_window, *_settings), before);
    }

    void open_small_level_data() {
        QTest::addColumn<bool>("untouched");
        QTest::addColumn<bool>("saved");
        QTest::newRow("untouched Untitled level") << true << true;
        QTest::newRow("level with a file") << false << true;
        QTest::newRow("unsaved changes") << false << false;
    }

    // An untouched Untitled level gives its tab to the file; any other level keeps its own and
    // the file opens in a new one.
    void open_small_level() {
        QFETCH(bool, untouched);
        QFETCH(bool, saved);
        if (!untouched)
            _set_up_edited_level(saved);
        // Taken before the open and before the small file is made. In the untouched case it is not
        // used again, because the tab it describes is given to the file.
        const DocumentState before = DocumentState::of(*_window, *_settings);
        const QString text = small_level_text();
        // Placed in a folder of its own, so that the chooser folder moving from "choose" to
        // "levels" can be seen. The bytes are in the platform's stored form, while the text kept
        // for the comparison has plain line ends.
        const QString file = _make_file(QStringLiteral("levels/small"), stored_bytes(text));
        const QMap<QString, QString> recent_before = recent_entries(*_settings);
        const int window_height_before = _window->height();
        PromptRecorder prompts(_prompts);
        prompts.open_paths.push_back(file);

        _file_action(QStringLiteral("Open…"))->trigger();

        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(prompts.open_calls.size(), 1);
        QCOMPARE(_window->documents()->count(), untouched ? 1 : 2);
        QCOMPARE(_window->documents()->current_index(), untouched ? 0 : 1);
        QCOMPARE(_doc().file_path(), file);
        QCOMPARE(_doc().is_saved(), true);
        QCOMPARE(_settings->get_chooser_dir(), _path(QStringLiteral("levels")));
        // The list gives the newest file first, although its key carries the highest number.
        QCOMPARE(prefs::get_recent_files(*_settings).value(0), file);
        QMap<QString, QString> recent_expected = recent_before;
        // The newest entry after the two recent files the edited level set up, or the first.
        recent_expected.insert(
            untouched ? QStringLiteral("RecentFile21") : QStringLiteral("RecentFile23"), file);
        QCOMPARE(recent_entries(*_settings), recent_expected);

        // The window fits the 17 × 9 board at cell size 60, with the tabs above it when there
        // are two.
        QCOMPARE(_level()._grid_size, lw::GridSize::MIN);
        const auto *tabs = _window->findChild<QTabBar *>(QStringLiteral("level_tabs"));
        QCOMPARE(tabs != nullptr && tabs->isVisibleTo(_window.get()), !untouched);
        const int tabs_height = untouched ? 0 : tabs->sizeHint().height();
        // The width is 17 columns of 60 pixels, 1020. The tab bar's height is added for two levels
        // only; the check before this has already made sure that the bar exists in that case.
        QCOMPARE(_window->centralWidget()->size(), QSize(1020, 968 + tabs_height));
        QCOMPARE(_window->width(), 1020);
        QVERIFY(_window->height() < window_height_before);

        // The level of the file.
        QCOMPARE(_level().grid[0][0], CellType::ROCK);
        QCOMPARE(_level().grid[3][1], CellType::EXIT);
        QCOMPARE(_level().grid[5][2], CellType::SPAWNER_RIGHT);
        // The "$S" cell: after the ground code the S means sand, and the content is empty. The
        // plain S at (5, 2) is the spawner, so the same letter is read in two ways.
        QCOMPARE(_level().overlay_grid[2][3], CellType::SAND);
        QCOMPARE(_level().grid[2][3], CellType::EMPTY);
        QCOMPARE(_level().grid[6][5], CellType::RED_EXIT);
        QCOMPARE(_level().overlay_grid[6][5], CellType::SAND);
        QCOMPARE(_level().grid[16][8], CellType::WATER);
        // These two cells held the rock and the mud of the edited level, so they show that nothing
        // of it remains in the opened one.
        QCOMPARE(_level().grid[1][1], CellType::EMPTY);
        QCOMPARE(_level().overlay_grid[2][1], CellType::EMPTY);
        QCOMPARE(_level().max_arrows, 7);
        QCOMPARE(_level().max_tunnels, 3);
        QCOMPARE(_level().spawn_pattern[0], QStringLiteral("rgb"));
        QCOMPARE(lw::get_grid_exit_limit(_level(), 3, 1), 4);
        QCOMPARE(lw::get_grid_exit_limit(_level(), 6, 5), 9);
        QCOMPARE(_level().win_condition, QStringLiteral("gems 3"));

        // The command hands the reader the file's text unchanged.
        const LevelSnapshot opened = LevelSnapshot::take(_level());
        // Decodes the original string without going through a file. An equal result means that
        // storing, reading and line end conversion lost nothing, including parts of the level not
        // checked one by one above.
        lw::Level read = test_kit::new_level();
        lw::_decode_level(read, text);
        const LevelSnapshot decoded = LevelSnapshot::take(read);
        QVERIFY2(opened == decoded, qPrintable(opened.difference(decoded)));

        // The level before is in its tab as it was.
        if (!untouched) {
            _window->documents()->set_current(0);
            // The recent list, the chooser folder and the view size are taken as they are now,
            // because opening the other file changes them by design. The cells, the path and the
            // saved flag must match the earlier record. A comma outside parentheses in this
            // function body would split the macro's argument.
            COMPARE_DOCUMENT_STATE(DocumentState::of(*_window, *_settings), [&] {
                DocumentState expected = before;
                expected.recent = recent_entries(*_settings);
                expected.chooser_dir = _settings->get_chooser_dir();
                expected.view_size = _window->centralWidget()->size();
                return expected;
            }());
        }
        // Closing asks only about the level that was left unsaved.
        prompts.answers.push_back(QMessageBox::Discard);
        QVERIFY(_window->close());
        // For the unsaved row the one message is the question about the first tab, answered with
        // Discard. In the other rows that answer stays unused.
        QCOMPARE(prompts.messages.size(), saved ? 0 : 1);
    }

    void open_any_text_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<lw::GridSize>("size");
        QTest::addColumn<QSize>("view");
        // The view widths are whole columns of 60 pixels: 1680 is 28 columns and 1500 is 25. An
        // empty file gives the largest board. The plain words are 23 characters, too many for the
        // 17 columns of MIN, so they land on MID.
        QTest::newRow("empty file") << QByteArray() << lw::GridSize::MAX << QSize(1680, 1266);
        QTest::newRow("plain words")
            << QByteArray("not a level, just words\n") << lw::GridSize::MID << QSize(1500, 1200);
        QTest::newRow("28 wide") << QByteArray(28, ' ') + "\n"
                                 << lw::GridSize::MAX << QSize(1680, 1266);
    }

    // Every readable text opens and is recorded like a level.
    void open_any_text() {
        QFETCH(QByteArray, bytes);
        QFETCH(lw::GridSize, size);
        QFETCH(QSize, view);
        // Starts from the smallest board, which none of the rows expects, so the size checked
        // later must come from the opened file.
        test_kit::set_up_level(_doc(), [](lw::Level &l) { lw::resize_grid(l, lw::GridSize::MIN); });
        const QString file = _make_file(QStringLiteral("any"), bytes);
        PromptRecorder prompts(_prompts);
        prompts.open_paths.push_back(file);
        _file_action(QStringLiteral("Open…"))->trigger();
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(_level()._grid_size, size);
        QCOMPARE(_window->centralWidget()->size(), view);
        QCOMPARE(_window->width(), view.width());
        QCOMPARE(_doc().file_path(), file);
        QCOMPARE(_doc().is_saved(), true);
        QCOMPARE(prefs::get_recent_files(*_settings), QStringList{file});
        QCOMPARE(_settings->get_chooser_dir(), _tmp->path());
    }

    void open_reads_every_line_end_alike_data() {
        QTest::addColumn<QString>("line_end");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CRLF") << "\r\n";
        QTest::newRow("CR") << "\r";
        QTest::newRow("mixed") << "mixed";
    }

    void open_reads_every_line_end_alike() {
        QFETCH(QString, line_end);
        const QString text = small_level_text();
        QString variant = text;
        if (line_end == QLatin1String("mixed")) {
            const QStringList lines = text.split(QLatin1Char('\n'));
            variant.clear();
            for (int i = 0; i < lines.size(); ++i) {
                variant += lines[i];
                // The text ends with a line end, so the last piece of the split is empty. Adding
                // nothing after it keeps the number of lines the same.
                if (i + 1 < lines.size())
                    variant += i % 3 == 0   ? QStringLiteral("\r\n")
                               : i % 3 == 1 ? QStringLiteral("\r")
                                            : QStringLiteral("\n");
            }
        } else {
            variant.replace(QLatin1Char('\n'), line_end);
        }
        const QString reference = _make_file(QStringLiteral("lf.txt"), text.toUtf8());
        const QString file = _make_file(QStringLiteral("variant.txt"), variant.toUtf8());

        QString error;
        // The reader itself turns each form into plain LF, so the decoder above it has no need to
        // know about line ends.
        QCOMPARE(lw::read_level_file(file, &error), std::optional<QString>(text));

        PromptRecorder prompts(_prompts);
        // Handed out in this order: the first Open gets the plain LF file, the second the variant.
        prompts.open_paths = {reference, file};
        _file_action(QStringLiteral("Open…"))->trigger();
        // Has to be taken before the second Open, since _level() then refers to the newly opened
        // document.
        const LevelSnapshot from_reference = LevelSnapshot::take(_level());
        command_tests::trigger(*_window, QStringLiteral("clear"));
        test_kit::set_up_file(_doc(), _doc().file_path(), true);
        _file_action(QStringLiteral("Open…"))->trigger();
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(_doc().file_path(), file);
        const LevelSnapshot from_variant = LevelSnapshot::take(_level());
        QVERIFY2(from_variant == from_reference,
                 qPrintable(from_variant.difference(from_reference)));
    }

    void open_failure_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        // The two rows under files rely on _set_up_edited_level(): other.txt is a regular file
        // there, so a path below it cannot exist. An empty kind means that nothing more is
        // prepared.
        QTest::newRow("missing file") << "missing.txt"
                                      << "";
        QTest::newRow("folder") << "a folder"
                                << "folder";
        QTest::newRow("under a regular file") << "other.txt/level.txt"
                                              << "";
        QTest::newRow("no read permission") << "secret.txt"
                                            << "unreadable";
        // Read whole, the text turns out not to be text half way through.
        QTest::newRow("not text half way") << "broken.txt"
                                           << "not text";
    }

    void open_failure() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        _set_up_edited_level(true);
        const QString file = _path(name);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file));
        if (kind == QLatin1String("unreadable")) {
            if (running_as_root())
                QSKIP("file permissions do not stop root");
            _make_file(name, small_level_text().toUtf8());
            // The file is written first and then loses its read permission; in the other order
            // there would be nothing to change. It still exists, so this case differs from the
            // missing file.
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
        }
        if (kind == QLatin1String("not text"))
            _make_file(name,
                       small_level_text().toUtf8() + "\xff\xfe\n" + small_level_text().toUtf8());
        // An edit after the last save: the level is unsaved and has a history.
        QVERIFY(_doc().edit(QStringLiteral("Limits"), [](lw::Level &l) { l.max_red = 1; }));
        const DocumentState before = DocumentState::of(*_window, *_settings);
        PromptRecorder prompts(_prompts);
        prompts.open_paths.push_back(file);

        _file_action(QStringLiteral("Open…"))->trigger();

        QCOMPARE(prompts.messages.size(), 1);
        _check_error(prompts.messages.last(), QStringLiteral("Could not open file:\n"), file);
        // No tab is left for the file that did not open.
        QCOMPARE(_window->documents()->count(), 1);
        // Includes the recent list and the chooser folder, so a file that did not open must not be
        // recorded as if it had.
        COMPARE_DOCUMENT_STATE(DocumentState::of(*_window, *_settings), before);
        // The history is kept too: the edit can still be undone, back to the saved level.
        QCOMPARE(_doc().undo_text(), QStringLiteral("Limits"));
        // Undoing the single edit returns to the state that was marked as saved, and the document
        // must recognise it as such again.
        _doc().undo();
        QVERIFY(_doc().is_saved());
    }

    // ---- Save and Save As ----

    void save_naming_a_file_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("had_file");
        QTest::addColumn<bool>("target_exists");
        QTest::newRow("Save without a file") << "Save" << false << false;
        QTest::newRow("Save As without a file") << "Save As…" << false << false;
        QTest::newRow("Save As with a file") << "Save As…" << true << false;
        QTest::newRow("Save As over a longer file") << "Save As…" << true << true;
    }

    void save_naming_a_file() {
        QFETCH(QString, entry);
        QFETCH(bool, had_file);
        QFETCH(bool, target_exists);
        _set_up_edited_level(false);
        const QString old_file = _doc().file_path();
        const QByteArray old_bytes = command_tests::file_bytes(old_file);
        if (!had_file)
            test_kit::set_up_file(_doc(), QString(), _doc().is_saved());
        const QString target = _path(QStringLiteral("out/new level"));
        // The folder is created in advance because a save does not create missing ones;
        // save_as_to_unwritable_path() counts on that as a failure.
        QVERIFY(QDir().mkpath(_path(QStringLiteral("out"))));
        if (target_exists)
            _make_file(QStringLiteral("out/new level"), QByteArray(5000, 'x'));
        // Read after the setup, so it holds old.txt and other.txt as entries one and two, also in
        // the rows where the level then loses its path.
        const QMap<QString, QString> recent_before = recent_entries(*_settings);
        const LevelSnapshot level_before = LevelSnapshot::take(_level());
        PromptRecorder prompts(_prompts);
        prompts.save_paths.push_back(target);

        QAction *action = _file_action(entry);
        QVERIFY(action);
        action->trigger();

        QCOMPARE(prompts.save_calls.size(), 1);
        _check_chooser(prompts.save_calls.first(), QStringLiteral("Save Level"),
                       _path(QStringLiteral("choose")));
        QVERIFY(prompts.messages.isEmpty());
        const QByteArray written = command_tests::file_bytes(target);
        // An exact comparison of all the bytes. In the row with an existing target, any of its
        // 5000 old characters left behind the new text would make it fail.
        QCOMPARE(written, stored_bytes(lw::_encode_level(_level())));
#ifndef Q_OS_WIN
        QVERIFY(!written.contains('\r'));
#endif
        // Save As moves the level to the new file and must leave the one it came from as it was.
        QCOMPARE(command_tests::file_bytes(old_file), old_bytes);
        QCOMPARE(_doc().file_path(), target);
        QCOMPARE(_doc().is_saved(), true);
        QCOMPARE(_settings->get_chooser_dir(), _path(QStringLiteral("out")));
        QMap<QString, QString> recent_expected = recent_before;
        recent_expected.insert(QStringLiteral("RecentFile23"), target);
        QCOMPARE(recent_entries(*_settings), recent_expected);
        const LevelSnapshot level_after = LevelSnapshot::take(_level());
        QVERIFY2(level_after == level_before, qPrintable(level_after.difference(level_before)));

        // The level counted as unsaved before, so closing without a question confirms that the
        // save settled it.
        QVERIFY(_window->close());
        QVERIFY(prompts.messages.isEmpty());
    }

    void save_with_a_file_writes_again_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("file still there") << false;
        QTest::newRow("file deleted meanwhile") << true;
    }

    void save_with_a_file_writes_again() {
        QFETCH(bool, deleted);
        _set_up_edited_level(false);
        const QString file = _doc().file_path();
        // Save must create the file again from its remembered path, with no chooser and no error.
        if (deleted)
            QVERIFY(QFile::remove(file));
        const QMap<QString, QString> recent_before = recent_entries(*_settings);
        PromptRecorder prompts(_prompts);

        QAction *save = _file_action(QStringLiteral("Save"));
        QVERIFY(save);
        QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        save->trigger();

        QVERIFY(prompts.save_calls.isEmpty());
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(command_tests::file_bytes(file), stored_bytes(lw::_encode_level(_level())));
        QCOMPARE(_doc().file_path(), file);
        QCOMPARE(_doc().is_saved(), true);
        QCOMPARE(_settings->get_chooser_dir(), _path(QStringLiteral("choose")));
        // Writing to the level's own file does not record it again: old.txt keeps its place behind
        // the newer other.txt.
        QCOMPARE(recent_entries(*_settings), recent_before);
    }

    void save_as_to_unwritable_path_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("make_folder");
        // Three ways for a path to be unusable: its parent is a regular file, its parent is
        // missing, or the path itself is a folder.
        QTest::newRow("under a regular file") << "other.txt/x" << false;
        QTest::newRow("in a missing folder") << "no such folder/x" << false;
        QTest::newRow("an existing folder") << "a folder" << true;
    }

    void save_as_to_unwritable_path() {
        QFETCH(QString, name);
        QFETCH(bool, make_folder);
        _set_up_edited_level(false);
        const QString target = _path(name);
        if (make_folder)
            QVERIFY(QDir().mkpath(target));
        const DocumentState before = DocumentState::of(*_window, *_settings);
        PromptRecorder prompts(_prompts);
        prompts.save_paths.push_back(target);

        QAction *save_as = _file_action(QStringLiteral("Save As…"));
        QVERIFY(save_as);
        QCOMPARE(save_as->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        save_as->trigger();

        QCOMPARE(prompts.messages.size(), 1);
        _check_error(prompts.messages.first(), QStringLiteral("Could not save file:\n"), target);
        // The document must keep its old path and stay unsaved; taking over the target before the
        // write succeeded would show here.
        COMPARE_DOCUMENT_STATE(DocumentState::of(*_window, *_settings), before);
        QCOMPARE(QFileInfo(target).isDir(), make_folder);
        QVERIFY(make_folder || !QFileInfo::exists(target));

        // The level keeps its old file: Save writes there without asking.
        _file_action(QStringLiteral("Save"))->trigger();
        // Still one call and one message, both from the failed Save As, so the Save that followed
        // neither asked nor complained.
        QCOMPARE(prompts.save_calls.size(), 1);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(command_tests::file_bytes(before.current_file),
                 stored_bytes(lw::_encode_level(_level())));
        QCOMPARE(_doc().is_saved(), true);
    }

    void failed_save_keeps_existing_file_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("file size limit") << "size";
        QTest::newRow("text the encoding cannot store") << "encoding";
    }

    void failed_save_keeps_existing_file() {
        QFETCH(QString, cause);
        _set_up_edited_level(false);
        // A folder holding nothing but the level, so that its listing at the end reveals a
        // temporary file the failed save left behind.
        QVERIFY(QDir().mkpath(_path(QStringLiteral("only"))));
        QByteArray original;
        for (int i = 0; i < 200; ++i)
            original += "original line " + QByteArray::number(i) + '\n';
        const QString file = _make_file(QStringLiteral("only/level.txt"), original);
        test_kit::set_up_file(_doc(), file, _doc().is_saved());
        const DocumentState before = DocumentState::of(*_window, *_settings);
        PromptRecorder prompts(_prompts);

        if (cause == QLatin1String("size")) {
#ifdef Q_OS_UNIX
            // Far less than the level needs, so the write breaks off part way. The limit ends with
            // this block, before the checks below, and so covers nothing but the save.
            FileSizeLimit limit(16);
            command_tests::trigger(*_window, QStringLiteral("save"));
#else
            QSKIP("file size limits need a Unix system");
#endif
        } else {
            test_kit::set_up_level(_doc(), [](lw::Level &l) {
                // Half of a surrogate pair is no character and has no encoded form, so the failure
                // comes from the text and not from the disk.
                l.win_condition = QString(QChar(0xD800)); // a lone surrogate
            });
            command_tests::trigger(*_window, QStringLiteral("save"));
            // Puts the earlier win condition back, since the comparison with the state before
            // would otherwise report the test's own change.
            test_kit::set_up_level(
                _doc(), [&before](lw::Level &l) { l.win_condition = before.level.win_condition; });
        }

        QCOMPARE(prompts.messages.size(), 1);
        _check_error(prompts.messages.first(), QStringLiteral("Could not save file:\n"), file);
        COMPARE_DOCUMENT_STATE(DocumentState::of(*_window, *_settings), before);
        QCOMPARE(command_tests::file_bytes(file), original);
        // Hidden entries are listed as well, as temporary files often have names that start with a
        // dot.
        QCOMPARE(QDir(_path(QStringLiteral("only")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("level.txt")});
    }

    // Replacing the file needs a new file beside it; the old one is never overwritten in place,
    // where a failure half way would lose it.
    void save_existing_file_in_read_only_folder_is_refused() {
        if (running_as_root())
            QSKIP("folder permissions do not stop root (test_safe_file covers this with a mount)");
#ifdef Q_OS_UNIX
        _set_up_edited_level(false);
        const QString folder = _path(QStringLiteral("locked"));
        const QString file = _make_file(QStringLiteral("locked/level.txt"), "old\n");
        // Without write permission the folder takes no new entries, but the file inside keeps its
        // own permissions. Writing over it directly could still succeed, so the refusal shows that
        // the save does not fall back to that.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        test_kit::set_up_file(_doc(), file, _doc().is_saved());
        PromptRecorder prompts(_prompts);
        command_tests::trigger(*_window, QStringLiteral("save"));
        // Given back before the checks, because a failing check leaves the test at once and the
        // temporary folder could then not be removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(prompts.messages.size(), 1);
        _check_error(prompts.messages.first(), QStringLiteral("Could not save file:\n"), file);
        QVERIFY2(prompts.messages.first().text.contains(QDir::toNativeSeparators(folder)),
                 qPrintable(prompts.messages.first().text));
        QCOMPARE(command_tests::file_bytes(file), QByteArray("old\n"));
        QCOMPARE(_doc().is_saved(), false);
#endif
    }

    // ---- The file layer ----

    void written_text_reads_back() {
        // Covers what a careless reader or writer might lose: an empty line, a second equals sign
        // within a value, ground codes, and a letter outside ASCII. That letter must exist in the
        // local encoding for the text to come back equal.
        const QString text = QStringLiteral("a b\n$S@E\n\nkey=value with = and ñ\n");
        const QString file = _path(QStringLiteral("round trip"));
        QString error;
        QVERIFY(lw::write_level_file(file, text, &error));
        // Checks the stored form apart from the reading, as a writer and a reader with the same
        // mistake would still agree with each other.
        QCOMPARE(command_tests::file_bytes(file), stored_bytes(text));
        QCOMPARE(lw::read_level_file(file, &error), std::optional<QString>(text));
    }
};

// Supplies main() with the application object that the widgets need. The moc file included after
// it holds the meta-object code of the class declared in this source file, through which the
// private slots are found and run.
QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
