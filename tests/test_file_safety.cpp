// Open…, the recent browser's preview and Copy Recent to Cloud… with paths that are no level
// file (pipes, sockets, endless devices, folders, files far too large, and links to each), and
// saves that fail in every real way. Nothing blocks, every refusal says why, no level is lost.
#include "app/document_guard.h"
#include "app/document_set.h"
#include "app/main_window.h"
#include "cloud/cloud_service.h"
#include "dialogs/browse_dialog.h"
#include "model/level_document.h"
#include "model/level_text.h"
#include "model/safe_file.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "tests/fake_http_server.h"
#include "tests/file_failures.h"
#include "tests/test_kit.h"
#include "tests/test_support.h"
#include "view/level_view.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using command_tests::PromptRecorder;

namespace {

// Everything of the window that a refused file must leave as it was.
struct WindowState {
    // The level is compared as its encoded text, so a change to anything the encoder writes shows
    // up without this struct having to list the level's fields.
    QString level_text;
    QString file;
    bool saved;

    // Takes copies, so the snapshot stays as it was while the window goes on changing. It reads
    // whichever document is current at the time of the call, so a refused file that took over the
    // tab would show as a different path or text.
    static WindowState of(editor::MainWindow &window) {
        const level_widget::LevelDocument &document = *window.document();
        return {level_widget::_encode_level(document.level()), document.file_path(),
                document.is_saved()};
    }
    bool operator==(const WindowState &o) const {
        return level_text == o.level_text && file == o.file && saved == o.saved;
    }
};

// Well under a second: nothing blocks and nothing large is read.
constexpr qint64 AT_ONCE_MS = 1000;

// Its limit of 7 differs from the 3 that init() gives the window's level, so loading this file by
// mistake would change WindowState. Its first cell is not empty, which the preview test relies on.
const QByteArray GOOD_LEVEL = "*E S\nmaxArrows=7\n";

// Returns a copy, because the widget's grid may change with the next selection and the caller
// compares the earlier one with it. No grid at all comes back as an empty grid.
level_widget::Grid preview_grid(dialogs::BrowseDialog &browser) {
    const level_widget::Grid *grid =
        command_tests::only<level_widget::LevelWidget>(browser)->_get_grid();
    return grid ? *grid : level_widget::Grid();
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for data-driven ones
// around each row, so every row starts with its own settings, folder and window.
class TestFileSafety : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    // The window is built on a reference to these settings, so they must outlive it; cleanup()
    // keeps to that order.
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _tmp;
    std::unique_ptr<editor::MainWindow> _window;
    // The descriptor of the bound socket, or -1 when there is none. It is a member so that
    // cleanup() can close it even when a check ends the test early.
    int _socket = -1;

    QString _path(const QString &name) const { return _tmp->filePath(name); }

    // Makes the hostile thing of this kind; gives its path (through a link when asked).
    QString _make(const QString &kind, bool through_link) {
        // An empty result means that making the thing failed; the caller checks for it before
        // going on.
        QString target = _path(QStringLiteral("hostile"));
#ifdef Q_OS_UNIX
        // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
        // does here, so code that simply opens the path would hang.
        if (kind == QLatin1String("pipe")) {
            if (::mkfifo(QFile::encodeName(target).constData(), 0600) != 0)
                return QString();
        } else if (kind == QLatin1String("socket")) {
            // The file of a Unix socket comes into being at bind(), so no listen() is needed. The
            // descriptor goes straight into the member, so it is closed in cleanup() even if
            // bind() fails.
            _socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(target).constData(),
                     sizeof(address.sun_path));
            if (::bind(_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
                return QString();
        } else if (kind.startsWith(QLatin1String("/dev/"))) {
            // Devices exist already, so nothing is made and only the path changes. The else that
            // follows ties the folder test to this chain; without Q_OS_UNIX that test begins the
            // chain instead.
            target = kind;
        } else
#endif
            if (kind == QLatin1String("folder")) {
            QDir().mkdir(target);
        } else if (kind == QLatin1String("too large")) {
            // resize() sets the length to 200,000,000 bytes without this code writing any data, so
            // the row costs little to prepare. The file closes when it goes out of scope.
            QFile big(target);
            if (!big.open(QIODevice::WriteOnly) || !big.resize(200 * 1000 * 1000))
                return QString();
        }
        if (!through_link)
            return target;
        // The link always lies in the temporary folder, even when its target is a device
        // elsewhere.
        const QString link = _path(QStringLiteral("link to hostile"));
        return QFile::link(target, link) ? link : QString();
    }

    QString _good_file() {
        const QString file = _path(QStringLiteral("good.txt"));
        return command_tests::write_bytes(file, GOOD_LEVEL) ? file : QString();
    }

private Q_SLOTS:
    // Runs once, before every test. On Unix, a write beyond the process's file-size limit raises a
    // signal that ends the process by default; only when it is ignored does the write return an
    // error that a save can report.
    void initTestCase() {
        // As the editor does at start-up.
        safe_file::ignore_file_size_signal();
    }

    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _tmp = std::make_unique<QTemporaryDir>();
        // Linked, so that the Cloud menu offers its commands.
        _settings->set_user_id(QStringLiteral("someone"));
        // The tests fill _prompts after this point, through a PromptRecorder or by setting
        // run_dialog, and expect the window to use what they put there. The window must therefore
        // see this very object and not an earlier copy.
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        // An edited level with a file, unsaved: the work that must not be lost.
        test_kit::set_up_level(
            *_window->document(), [](level_widget::Level &level) { level.max_arrows = 3; },
            _path(QStringLiteral("work.txt")), false);
    }
    // Runs after failed and skipped rows too. The prompts are cleared first because run_dialog may
    // hold references to locals of a test function that has returned; the window goes next, before
    // the folder and the settings it works with.
    void cleanup() {
        _prompts = dialogs::Prompts();
        _window.reset();
        if (_socket >= 0)
            ::close(_socket);
        // Back to -1, so that a later cleanup() does not close a number the system has since given
        // to something else.
        _socket = -1;
        _tmp.reset();
        _settings.reset();
    }

    // On Unix this gives 3 commands x 6 kinds x 2 = 36 rows, elsewhere 3 x 2 x 2 = 12. A row's
    // name reads, for example, "open: pipe, through a link". Only the "open" rows check the
    // reason, as the other two commands are not expected to show it.
    void hostile_paths_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("through_link");
        QTest::addColumn<QString>("reason");
        const QString not_regular = QStringLiteral("not a regular file");
        const QList<std::pair<QString, QString>> kinds = {
#ifdef Q_OS_UNIX
            {QStringLiteral("pipe"), not_regular},
            {QStringLiteral("socket"), not_regular},
            {QStringLiteral("/dev/zero"), not_regular},
            {QStringLiteral("/dev/urandom"), not_regular},
#endif
            {QStringLiteral("folder"), QStringLiteral("This is a folder, not a level file.")},
            {QStringLiteral("too large"), QStringLiteral("larger than a level can be")},
        };
        for (const QString command : {"open", "preview", "copy"})
            for (const auto &[kind, reason] : kinds)
                for (const bool link : {false, true})
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1: %2%3")
                                       .arg(command, kind,
                                            link ? QStringLiteral(", through a link") : QString())))
                        << command << kind << link << reason;
    }
    void hostile_paths() {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(bool, through_link);
        QFETCH(QString, reason);
        // The hostile and the good file are both made before the clock starts, so the time limit
        // covers the command and not the preparation.
        const QString hostile = _make(kind, through_link);
        QVERIFY(!hostile.isEmpty());
        const QString good = _good_file();
        QVERIFY(!good.isEmpty());
        const WindowState before = WindowState::of(*_window);
        PromptRecorder prompts(_prompts);
        test_support::FakeHttpServer server;
        // Set up for all three commands, though only "copy" checks the requests. The window's
        // cloud service then talks to this local server in every row.
        server.answer(200, "");
        _window->cloud().set_base_url(server.base_url());

        QElapsedTimer clock;
        clock.start();
        if (command == QLatin1String("open")) {
            // A refused file keeps the level, and leaves no tab for itself.
            prompts.open_paths.push_back(hostile);
            // Takes the path queued above as the user's choice in the file dialog.
            command_tests::trigger(*_window, QStringLiteral("open"));
            // Read before the checks, so that their own time does not count.
            const qint64 ms = clock.elapsed();
            QVERIFY2(ms < AT_ONCE_MS, qPrintable(QStringLiteral("%1 ms").arg(ms)));
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(_window->documents()->count(), 1);
            const command_tests::MessageCall &box = prompts.messages[0];
            QCOMPARE(box.title, QStringLiteral("Error"));
            // The path expected is the one that was chosen: for a link, the link itself and not
            // its target.
            QVERIFY2(box.text.startsWith(QStringLiteral("Could not open file:\n") +
                                         QDir::toNativeSeparators(hostile) + QLatin1Char('\n')),
                     qPrintable(box.text));
            QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        } else if (command == QLatin1String("preview")) {
            // The last file added comes first in the list, so the good one is row 0 and the
            // hostile one row 1.
            prefs::add_to_recent(*_settings, hostile);
            prefs::add_to_recent(*_settings, good);
            // The hostile path must really be in the list, or the browser would have nothing to
            // refuse.
            QCOMPARE(prefs::get_recent_files(*_settings).size(), 2);
            bool previewed_good = false, kept_preview = false;
            // The lambda stands in for the user while the dialog is up. It only notes results in
            // locals, which are checked after the command has returned.
            _prompts.run_dialog = [&](QDialog &dialog) {
                auto &browser = dynamic_cast<dialogs::BrowseDialog &>(dialog);
                command_tests::only<QListWidget>(browser)->setCurrentRow(
                    0); // the good level, newest
                // A copy of the good level's preview, to compare once the hostile row is selected.
                const level_widget::Grid shown = preview_grid(browser);
                previewed_good = command_tests::only<QListWidget>(browser)->item(0)->text() ==
                                     QStringLiteral("good.txt") &&
                                 shown.size() > 0 && shown[0][0] != cell_types::CellType::EMPTY;
                command_tests::only<QListWidget>(browser)->setCurrentRow(1); // the hostile one
                kept_preview = preview_grid(browser) == shown;
                // Pressed while the hostile row is still the current one. The checks below expect
                // no message box and an unchanged level.
                command_tests::press(browser, QStringLiteral("open"));
                return browser.result();
            };
            command_tests::trigger(*_window, QStringLiteral("browse_recent"));
            const qint64 ms = clock.elapsed();
            QVERIFY2(ms < AT_ONCE_MS, qPrintable(QStringLiteral("%1 ms").arg(ms)));
            QVERIFY(previewed_good);
            QVERIFY(kept_preview);
            QVERIFY(prompts.messages.isEmpty());
        } else {
            // The reverse order of the preview branch: the hostile file is now the newest entry,
            // and the good one must still be copied.
            prefs::add_to_recent(*_settings, good);
            prefs::add_to_recent(*_settings, hostile);
            command_tests::trigger(*_window, QStringLiteral("copy_to_cloud"));
            const qint64 ms = clock.elapsed();
            QVERIFY2(ms < AT_ONCE_MS, qPrintable(QStringLiteral("%1 ms").arg(ms)));
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text, QStringLiteral("Copied 1 file(s) to cloud."));
            // The list, to see what would be replaced, then the one good file.
            QCOMPARE(server.requests().size(), 2);
            QVERIFY(server.requests()[0].target.startsWith("/get-level-list?"));
            QVERIFY(server.requests()[1].target.contains("level_name=good.txt"));
        }
        // Reached by all three branches: whatever the command, the edited level, its path and its
        // unsaved state are as before.
        QVERIFY(WindowState::of(*_window) == before);
    }

    // Every way a save can fail reports it, keeps the old file and leaves the level unsaved.
    void failed_saves_keep_the_level_unsaved_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The rows come from the shared table of failures, so a kind added there is tested here as
        // well.
        for (const file_failures::Kind &k : file_failures::KINDS)
            QTest::newRow(k.row) << QString::fromLatin1(k.kind) << QString::fromUtf8(k.reason);
    }
    void failed_saves_keep_the_level_unsaved() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QByteArray old_bytes = "old level\n";
        // Prepares a folder with an old file holding old_bytes, and the path to save to. The
        // object must live to the end of the test, which uses its paths throughout.
        const std::unique_ptr<file_failures::Failure> failure =
            file_failures::prepare(kind, _tmp->path(), old_bytes);
        if (!failure->skip.isEmpty())
            QSKIP(qPrintable(failure->skip));
        // More than the 4 KiB that the file-size limit lets through.
        test_kit::set_up_level(
            *_window->document(),
            [](level_widget::Level &level) {
                // This one text of 5000 characters is already longer than 4096 bytes, whatever
                // else the level encodes to.
                level.win_condition = QString(5000, QLatin1Char('g'));
            },
            failure->save_to);
        const WindowState before = WindowState::of(*_window);
        // The folder's contents before the save; a temporary file left behind by the failed save
        // would show up as an extra entry.
        const QStringList entries = file_failures::entries(failure->folder);
        PromptRecorder prompts(_prompts);

        // Armed only now, so that the failure cannot hit the preparation above.
        failure->arm(kind);
        command_tests::trigger(*_window, QStringLiteral("save"));
        // Disarmed before the first check, because a failing QCOMPARE returns at once and would
        // leave the failure in force for later tests.
        failure->disarm();

        QCOMPARE(prompts.messages.size(), 1);
        const command_tests::MessageCall &box = prompts.messages[0];
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY2(box.text.startsWith(QStringLiteral("Could not save file:\n") +
                                     QDir::toNativeSeparators(failure->save_to)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        QVERIFY(WindowState::of(*_window) == before);
        QCOMPARE(file_failures::bytes_of(failure->old_file), old_bytes);
        QCOMPARE(file_failures::entries(failure->folder), entries);

        // Saved As another file elsewhere, the level is safe after all.
        const QString elsewhere = _path(QStringLiteral("elsewhere.txt"));
        prompts.save_paths.push_back(elsewhere);
        command_tests::trigger(*_window, QStringLiteral("save_as"));
        // Still the one message from the failed save, so Save As succeeded without a complaint.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(_window->document()->is_saved());
        QCOMPARE(_window->document()->file_path(), elsewhere);
        QCOMPARE(file_failures::bytes_of(elsewhere),
                 level_widget::_encode_level(_window->document()->level()).toLocal8Bit());
        QCOMPARE(file_failures::bytes_of(failure->old_file), old_bytes);
    }

    // The window's own saves are no change; another program's change reloads a saved level
    // with a note, asks for an unsaved one; a file that goes leaves the level unsaved, so that
    // closing the window asks.
    void changes_on_disk() {
        const QString file = _path(QStringLiteral("level.txt"));
        QVERIFY(command_tests::write_bytes(file, GOOD_LEVEL));
        // A new untouched level, whose tab the file takes.
        test_kit::set_up_file(*_window->document(), QString(), true);
        PromptRecorder prompts(_prompts);
        // Used up in this order: No to reloading over the unsaved edit, then Cancel when closing
        // the window asks about discarding.
        prompts.answers = {QMessageBox::No, QMessageBox::Cancel};
        prompts.open_paths.push_back(file);
        command_tests::trigger(*_window, QStringLiteral("open"));
        QCOMPARE(_window->documents()->count(), 1);
        QCOMPARE(_window->document()->file_path(), file);
        // The guard is looked up after opening, so it belongs to the document that now holds the
        // file. The short delay keeps the waits below short.
        _window->document()->findChild<editor::DocumentGuard *>()->file_watch().set_settle_delay(
            50);
        // Used to the end of the test, so a reload has to change this document in place and not
        // put another in the tab.
        level_widget::LevelDocument &document = *_window->document();
        auto status = [this] {
            const QStatusBar *bar = _window->findChild<QStatusBar *>();
            return bar ? bar->currentMessage() : QString();
        };

        // Two saves in a row, so that the second may come while the first is still being noticed
        // by the watch.
        for (int arrows : {11, 12}) {
            QVERIFY(document.edit(QStringLiteral("Limits"),
                                  [arrows](level_widget::Level &l) { l.max_arrows = arrows; }));
            command_tests::trigger(*_window, QStringLiteral("save"));
        }
        // That nothing happens cannot be waited for as a condition, so this waits a fixed time,
        // far longer than the delay of 50 set above.
        QTest::qWait(800);
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(status(), QString());
        QVERIFY(document.is_saved());

        // The limit of 9 differs from the 12 just saved, so the check below can tell a reload from
        // the level in memory.
        const QByteArray other = "E  S\nmaxArrows=9\n";
        QVERIFY(command_tests::write_bytes(file, other));
        QTRY_COMPARE(status(), QStringLiteral("level.txt was changed by another program and has "
                                              "been reloaded."));
        QCOMPARE(document.level().max_arrows, 9);
        QVERIFY(document.is_saved());
        QVERIFY(prompts.messages.isEmpty());

        // An edit makes the level unsaved, so the next change on disk must ask. With 9 loaded, 4
        // edited and 8 on disk, the value found afterwards shows which version won.
        QVERIFY(document.edit(QStringLiteral("Limits"),
                              [](level_widget::Level &l) { l.max_arrows = 4; }));
        QVERIFY(command_tests::write_bytes(file, "E  S\nmaxArrows=8\n"));
        QTRY_COMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].title, QStringLiteral("File Changed"));
        QCOMPARE(document.level().max_arrows, 4); // kept editing

        QVERIFY(QFile::remove(file));
        // The notice comes through the event loop some time after the removal, so it is polled for
        // and not checked at once.
        QTRY_VERIFY(status().contains(QStringLiteral("was deleted or renamed")));
        QVERIFY(!document.is_saved());
        // Undoing the edit cannot make the level saved again: no file holds it.
        document.undo();
        QVERIFY(!document.is_saved());
        // close() returns false because the answer is Cancel, so the window stays. cleanup() later
        // destroys it directly, without closing it and asking again.
        QVERIFY(!_window->close());
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages[1].text,
                 QStringLiteral("You have unsaved changes. Discard them?"));
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFileSafety)
#include "test_file_safety.moc"
