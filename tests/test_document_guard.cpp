// The document's guard: reloads or asks when another program changes the level's file, makes the
// level unsaved when the file goes, ignores the editor's own saves, keeps recovery copies of
// unsaved changes and offers those left by an editor that did not exit cleanly.
#include "app/document_guard.h"
#include "model/level_document.h"
#include "model/level_size.h"
#include "model/level_text.h"
#include "model/placement.h"
#include "tests/command_test_helpers.h"
#include "tests/test_kit.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using cell_types::CellType;
using command_tests::PromptRecorder;
using editor::DocumentGuard;
namespace lw = level_widget;

namespace {

// The wait used to show that nothing happens: an absence cannot be polled for, so it has to sit
// out a fixed time. 800 ms is sixteen times the 50 ms delays that init() sets.
constexpr int QUIET_MS = 800;

// The grid is initialised first and one item placed on it, so two calls with another item or cell
// give levels whose text differs, which the reload tests rely on.
lw::Level level_with(CellType item, int x, int y) {
    lw::Level level;
    lw::init_grid(level);
    lw::fill_with_item(level, item, x, y);
    return level;
}

QByteArray text_bytes(const lw::Level &level) { return lw::_encode_level(level).toLocal8Bit(); }

// Levels compared by their level text, which shows the first difference.
#define COMPARE_LEVELS(actual, expected)                                                           \
    QCOMPARE(lw::_encode_level(actual), lw::_encode_level(expected))

// Rewrites the file in place, as another program would. Without QIODevice::Text the bytes go out
// unchanged, and the QFile closes on return, so the content is complete by then. A failure ends
// the whole test program, because no later check would mean anything.
void put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TestDocumentGuard : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the guards under test.
    dialogs::Prompts _prompts;
    // Owners are declared in the order init() fills them. Without cleanup(), reverse destruction
    // would still take the document before the parent widget and the folder.
    std::unique_ptr<QTemporaryDir> _tmp;
    std::unique_ptr<QWidget> _parent;
    std::unique_ptr<lw::LevelDocument> _document;
    // Owned by _document, its QObject parent, so it must not be deleted here. It dangles from
    // cleanup() until the next init().
    DocumentGuard *_guard = nullptr;
    std::unique_ptr<QSignalSpy> _notes;
    QString _file;

    // The tests that imitate a crashed editor pass this same folder to a second guard, which is
    // how _guard comes to find what that one left.
    QString _recovery_folder() const { return _tmp->filePath(QStringLiteral("recovery")); }

    // The level read from a file, as Open leaves it.
    void _open_level(const lw::Level &level) {
        // The file must exist before open(). A failed QVERIFY in a helper returns from the helper
        // alone: the test is marked as failed but its remaining lines still run.
        put(_file, text_bytes(level));
        QVERIFY(_document->open(_file));
    }

    // Places a rock at (x, 2). Callers that edit repeatedly pass a new x each time, so that each
    // edit really changes the level.
    void _edit(int x = 2) {
        QVERIFY(_document->edit(QStringLiteral("Paint"), [x](lw::Level &l) {
            lw::fill_with_item(l, CellType::ROCK, x, 2);
        }));
    }

private Q_SLOTS:
    void init() {
        // The folder comes first because the file and recovery paths are built from it; the
        // document and the parent widget must exist before the guard that is given pointers to
        // both.
        _tmp = std::make_unique<QTemporaryDir>();
        _file = _tmp->filePath(QStringLiteral("level.txt"));
        _parent = std::make_unique<QWidget>();
        _document = std::make_unique<lw::LevelDocument>();
        _guard = new DocumentGuard(_document.get(), _prompts, _parent.get(), _recovery_folder());
        // Both delays are cut before a file is opened, so the change checks and the recovery
        // copies of each test already run with the short ones.
        _guard->file_watch().set_settle_delay(50);
        _guard->recovery().set_delay(50);
        _notes = std::make_unique<QSignalSpy>(_guard, &DocumentGuard::note);
    }
    void cleanup() {
        // The spy goes before the guard it listens to. The parent widget outlives the guard that
        // points to it, and the folder goes last, once the guard that works in it is gone.
        _notes.reset();
        _document.reset(); // and its guard
        _parent.reset();
        _tmp.reset();
    }

    void a_saved_level_reloads_its_changed_file() {
        PromptRecorder prompts(_prompts);
        _open_level(level_with(CellType::EXIT, 1, 1));
        const lw::Level changed = level_with(CellType::WATER, 4, 3);
        put(_file, text_bytes(changed));
        // Polls while running the event loop, for up to five seconds by default. The guard needs
        // that loop to notice the file, so a plain comparison here would fail.
        QTRY_COMPARE(_notes->count(), 1);
        COMPARE_LEVELS(_document->level(), changed);
        QVERIFY(_document->is_saved());
        QCOMPARE(_document->file_path(), _file);
        QCOMPARE(_notes->at(0).at(0).toString(),
                 QStringLiteral("level.txt was changed by another program and has been reloaded."));
        QVERIFY(prompts.messages.isEmpty());
    }

    void an_unsaved_level_asks_before_reloading_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("keep editing") << QMessageBox::No;
        QTest::newRow("reload") << QMessageBox::Yes;
    }
    void an_unsaved_level_asks_before_reloading() {
        QFETCH(QMessageBox::StandardButton, answer);
        PromptRecorder prompts(_prompts);
        // The answer is queued before the file changes, because the question is asked from inside
        // the event loop that QTRY_COMPARE runs below.
        prompts.answers.push_back(answer);
        _open_level(level_with(CellType::EXIT, 1, 1));
        _edit();
        // A copy, not a reference: a reference would follow the document through a reload and the
        // later comparison would prove nothing.
        const lw::Level edited = _document->level();
        const lw::Level changed = level_with(CellType::WATER, 4, 3);
        put(_file, text_bytes(changed));
        QTRY_COMPARE(prompts.messages.size(), 1);
        const command_tests::MessageCall &question = prompts.messages[0];
        QCOMPARE(question.parent, _parent.get());
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.title, QStringLiteral("File Changed"));
        QVERIFY2(question.text.startsWith(QDir::toNativeSeparators(_file) +
                                          QStringLiteral(" was changed by another program.")),
                 qPrintable(question.text));
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            COMPARE_LEVELS(_document->level(), changed);
            QVERIFY(_document->is_saved());
        } else {
            // Refusing compares the whole level with ==, stricter than the level text used for the
            // reloaded one, since keeping the edits must leave the level untouched.
            QVERIFY(_document->level() == edited);
            QVERIFY(!_document->is_saved());
        }
        // The same content again asks nothing more.
        put(_file, text_bytes(changed));
        QTest::qWait(QUIET_MS);
        QCOMPARE(prompts.messages.size(), 1);
    }

    void own_saves_are_no_change() {
        PromptRecorder prompts(_prompts);
        _open_level(level_with(CellType::EXIT, 1, 1));
        // Each round saves and then edits again, so the document is unsaved when the watch gets to
        // see the write. A save mistaken for a foreign change would therefore raise a question,
        // which the recorder would catch.
        for (int i = 0; i < 3; ++i) {
            _edit(i);
            QVERIFY(_document->save(_file));
            QVERIFY(_document->edit(QStringLiteral("Limits"),
                                    [i](lw::Level &l) { l.max_arrows = 30 + i; }));
        }
        QTest::qWait(QUIET_MS);
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(_notes->count(), 0);
        // The last round saves with max_arrows at 31, from the round before, and then sets 30 + 2
        // = 32. A wrong reload of the saved file would bring back 31.
        QCOMPARE(_document->level().max_arrows, 32);
    }

    void a_file_that_goes_leaves_the_level_unsaved() {
        PromptRecorder prompts(_prompts);
        _open_level(level_with(CellType::EXIT, 1, 1));
        const lw::Level before = _document->level();
        QVERIFY(QFile::rename(_file, _tmp->filePath(QStringLiteral("renamed.txt"))));
        QTRY_COMPARE(_notes->count(), 1);
        QVERIFY(!_document->is_saved());
        QVERIFY(_document->level() == before);
        QCOMPARE(_document->file_path(), _file);
        QVERIFY(prompts.messages.isEmpty());
    }

    // Unsaved changes get a copy; a save removes it; a stroke being drawn gets none until it
    // ends.
    void recovery_copies_follow_the_saved_state() {
        // Connected before the edit, so the signal cannot slip by between the edit and the wait.
        QSignalSpy written(&_guard->recovery(), &recovery::RecoveryStore::copyWritten);
        const QString copy = _guard->recovery().copy_path(_guard->recovery().id());
        _open_level(level_with(CellType::EXIT, 1, 1));
        _edit();
        QVERIFY(written.wait(5000));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        QVERIFY(bytes.contains(_file.toUtf8()));

        // Marks the document saved without writing the file: the change of state alone must remove
        // the copy. wait_for_writes() then lets pending work finish before the folder is looked
        // at.
        _document->mark_saved(_file);
        _guard->recovery().wait_for_writes();
        QVERIFY(!QFile::exists(copy));

        test_kit::paint_stroke(*_document, CellType::ROCK, {{5, 5}, {9, 5}}, true);
        // 300 ms is six times the recovery delay, so a copy wrongly due for the open stroke would
        // have been started; waiting for the writes then makes its absence certain.
        QTest::qWait(300);
        _guard->recovery().wait_for_writes();
        QVERIFY(!QFile::exists(copy));
        _document->commit_step();
        QVERIFY(written.wait(5000));
        QVERIFY(QFile::exists(copy));
    }

    // A copy left by an editor that did not exit cleanly (its lock is gone) is offered; each
    // answer does what it says.
    void left_copies_are_offered_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("restore") << QMessageBox::Yes;
        QTest::newRow("delete") << QMessageBox::No;
        QTest::newRow("later") << QMessageBox::Cancel;
    }
    void left_copies_are_offered() {
        QFETCH(QMessageBox::StandardButton, answer);
        const lw::Level lost = level_with(CellType::SPAWNER_UP, 3, 2);
        QString left_copy;
        {
            // The document is declared before its guard on purpose. The guard is destroyed first
            // and leaves its parent's list of children; in the other order the document would
            // delete an object living on the stack.
            lw::LevelDocument other;
            DocumentGuard crashed(&other, _prompts, nullptr, _recovery_folder());
            QSignalSpy written(&crashed.recovery(), &recovery::RecoveryStore::copyWritten);
            other.replace(lost, _file, false);
            // Skips the delay, but the write still completes later, so the test waits for
            // copyWritten before copying the file.
            crashed.recovery().write_now();
            QVERIFY(written.wait(5000));
            // Duplicated under a name that belongs to no running guard, so it has no lock and
            // stays behind when this scope ends.
            left_copy = _recovery_folder() + QStringLiteral("/left.recovery");
            QVERIFY(QFile::copy(crashed.recovery().copy_path(crashed.recovery().id()), left_copy));
        }
        PromptRecorder prompts(_prompts);
        prompts.answers.push_back(answer);
        const lw::Level before = _document->level();
        QCOMPARE(_guard->offer_recovery(), answer == QMessageBox::Yes);
        QCOMPARE(prompts.messages.size(), 1);
        const command_tests::MessageCall &question = prompts.messages[0];
        QCOMPARE(question.title, QStringLiteral("Recover Level"));
        QVERIFY2(question.text.contains(QDir::toNativeSeparators(_file)),
                 qPrintable(question.text));
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            COMPARE_LEVELS(_document->level(), lost);
            QVERIFY(!_document->is_saved());
            QCOMPARE(_document->file_path(), _file);
            // The restored level is unsaved and already has a copy under this guard's own id when
            // offer_recovery() returns, so another crash right now would not lose it.
            QVERIFY(QFile::exists(_guard->recovery().copy_path(_guard->recovery().id())));
        } else {
            QVERIFY(_document->level() == before);
            QVERIFY(_document->is_saved());
        }
        // Restoring and deleting both remove the left copy; Cancel alone keeps it. That is why the
        // second offer below asks again after Cancel, making two messages, and stays silent
        // otherwise.
        QCOMPARE(QFile::exists(left_copy), answer == QMessageBox::Cancel);
        // Only a copy kept for later is offered again.
        QVERIFY(!_guard->offer_recovery());
        QCOMPARE(prompts.messages.size(), answer == QMessageBox::Cancel ? 2 : 1);
    }

    // Copies that cannot be offered back (too large to read, no copy at all, or a level over the
    // size bound) are set aside under another name, kept byte for byte, and named with the
    // reason in one warning before the questions; a good copy beside them is still offered, and
    // the set-aside ones are not named again.
    void unusable_copies_are_named_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // One byte over the limit is the smallest size that must be refused.
        QTest::newRow("too large") << QByteArray(recovery::RecoveryStore::MAX_COPY_SIZE + 1, ' ')
                                   << QStringLiteral("The file is larger than a level can be");
        QTest::newRow("not a copy") << QByteArray("{\"file\": \"\", \"text\": ")
                                    << QStringLiteral("It is not a recovery copy of a level.");
        lw::Level big;
        lw::init_grid(big);
        // The pattern alone uses up the whole size bound, so the rest of the level text takes it
        // over.
        big.spawn_pattern[0] = QString(lw::MAX_LEVEL_BYTES, QLatin1Char('p'));
        lw::update_grid_spawn_patterns(big);
        QJsonObject copy;
        // The JSON is well formed and has its fields, so reading the copy succeeds and the refusal
        // comes from the level's size.
        copy.insert(QStringLiteral("file"), QString());
        copy.insert(QStringLiteral("written"), QStringLiteral("2026-12-31T10:00:00.000Z"));
        copy.insert(QStringLiteral("text"), lw::_encode_level(big));
        QTest::newRow("level over the bound")
            << QJsonDocument(copy).toJson(QJsonDocument::Compact)
            << QStringLiteral("The level would be larger than 1.00 MiB when saved.");
    }
    void unusable_copies_are_named() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString good_copy;
        {
            lw::LevelDocument other;
            DocumentGuard crashed(&other, _prompts, nullptr, _recovery_folder());
            QSignalSpy written(&crashed.recovery(), &recovery::RecoveryStore::copyWritten);
            other.replace(level_with(CellType::SPAWNER_UP, 3, 2), _file, false);
            crashed.recovery().write_now();
            QVERIFY(written.wait(5000));
            good_copy = _recovery_folder() + QStringLiteral("/good.recovery");
            QVERIFY(QFile::copy(crashed.recovery().copy_path(crashed.recovery().id()), good_copy));
        }
        const QString bad_copy = _recovery_folder() + QStringLiteral("/bad.recovery");
        const QString set_aside = _recovery_folder() + QStringLiteral("/bad.skipped");
        put(bad_copy, bytes);
        PromptRecorder prompts(_prompts);
        // Answers are used in order: Ok for the warning, then Cancel for the question about the
        // good copy. Cancel restores nothing, hence the false result, and keeps that copy for the
        // second offer.
        prompts.answers = {QMessageBox::Ok, QMessageBox::Cancel};
        QVERIFY(!_guard->offer_recovery());
        QCOMPARE(prompts.messages.size(), 2);
        const command_tests::MessageCall &warning = prompts.messages[0];
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.parent, _parent.get());
        // The new path stands on one line and its reason on the next. The failure message is cut
        // to 2000 characters to keep the log readable.
        QVERIFY2(
            warning.text.contains(QDir::toNativeSeparators(set_aside) + QLatin1Char('\n') + reason),
            qPrintable(warning.text.left(2000)));
        QCOMPARE(prompts.messages[1].icon, QMessageBox::Question);
        QVERIFY(!QFile::exists(bad_copy));
        QCOMPARE(command_tests::file_bytes(set_aside), bytes);
        QVERIFY(QFile::exists(good_copy));

        // The bad copy now has another suffix and is passed over, so the second offer adds just
        // the question: 2 + 1 = 3 messages.
        prompts.answers = {QMessageBox::Cancel};
        QVERIFY(!_guard->offer_recovery());
        QCOMPARE(prompts.messages.size(), 3);
        QCOMPARE(prompts.messages[2].icon, QMessageBox::Question);
    }
};

// Makes a QApplication, which the QWidget parent needs. The .moc include has to follow, because a
// Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestDocumentGuard)
#include "test_document_guard.moc"
