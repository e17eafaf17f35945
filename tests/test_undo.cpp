// Undo and redo: every kind of edit is one step, through the Edit menu of the window; a stroke
// of many segments is one step; redo is lost after a new edit; the saved state follows the
// history; opening a level starts a fresh history.
#include "app/main_window.h"
#include "dialogs/edit_limits_dialog.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/spawner_pattern_dialog.h"
#include "dialogs/win_condition_dialog.h"
#include "model/level_document.h"
#include "model/level_file.h"
#include "model/level_state.h"
#include "model/level_text.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using cell_types::CellType;
using command_tests::PromptRecorder;
namespace lw = level_widget;
using T = CellType;

namespace {

// The mouse positions below are right only while the view draws cells of 60 pixels.
constexpr int CS = 60;
// The offsets put the point inside the cell, clear of its borders: cell (4, 3) gives pixel (257,
// 203), and dividing by 60 leads back to 4 and 3.
QPoint pixel_of(int x, int y) { return QPoint(x * CS + 17, y * CS + 23); }

// Clicks the real OK button instead of calling accept(), so the dialog's own handling of its
// fields runs and the result is the one it set. The dialog must have a button box with an OK
// button.
int ok(QDialog &dialog) {
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    return dialog.result();
}

} // namespace

// Edits come in through the mouse, the menus or the document's edit(); the outcome is read from
// the document and from the undo and redo actions, which have to agree.
class TestUndo : public QObject {
    Q_OBJECT

    // The prompts handed to the windows and dialogs under test.

    dialogs::Prompts _prompts;

    // Declared before the window, which is built on these settings: members are destroyed in
    // reverse order, so the window goes first even without cleanup().
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    // Usable only between init() and cleanup(), while there is a window.
    lw::LevelDocument &_doc() { return *_window->document(); }

    void _trigger(const QString &menu, const QString &entry) {
        QAction *action = command_tests::menu_action(*_window, menu, entry);
        // A failed check returns from this helper only. The test is marked as failed, but its
        // remaining lines still run.
        QVERIFY2(action, qPrintable(entry));
        action->trigger();
    }

    // A press-drag-release with the current item through the window's view.
    void _stroke(const QList<QPoint> &cells) {
        // The list must not be empty. With one cell the press and the release fall on the same
        // pixel, which makes a plain click.
        QWidget *view = test_kit::view_of(*_window);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier,
                          pixel_of(cells[0].x(), cells[0].y()));
        // Only the listed points are sent, so the view has to fill in the cells between them: {0,
        // 0} to {3, 0} is a single move, yet four cells are expected to be painted.
        for (qsizetype i = 1; i < cells.size(); ++i)
            QTest::mouseMove(view, pixel_of(cells[i].x(), cells[i].y()));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier,
                            pixel_of(cells.back().x(), cells.back().y()));
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and again for every data row, so no history
    // carries over from one row to the next.
    void init() {
        _settings.emplace();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        // A known item to start from: strokes paint rock, and the key tests can tell whether a key
        // changed the choice.
        test_kit::brush_of(*_window)->set_item(T::ROCK);
    }

    void cleanup() {
        // The window was given a reference to the settings, so it has to go before them.
        _window.reset();
        _settings.reset();
    }

    // Nothing to undo or redo: both entries disabled, without a step name.
    void entries_at_start() {
        QVERIFY(!command_tests::action(*_window, QStringLiteral("undo"))->isEnabled());
        QVERIFY(!command_tests::action(*_window, QStringLiteral("redo"))->isEnabled());
        QCOMPARE(command_tests::shown(command_tests::action(*_window, QStringLiteral("undo"))),
                 QStringLiteral("Undo"));
        QCOMPARE(command_tests::shown(command_tests::action(*_window, QStringLiteral("redo"))),
                 QStringLiteral("Redo"));
    }

    void each_kind_of_step_data() {
        // The text serves twice: it is the name expected after "Undo " and "Redo ", and for the
        // three clear rows it is also the Edit menu entry to trigger.
        QTest::addColumn<QString>("step");
        // True where the edit also takes the file path away from the document; undo then has to
        // bring the path back along with the level.
        QTest::addColumn<bool>("clears_file");
        QTest::newRow("stroke") << "Paint" << false;
        QTest::newRow("limits") << "Limits" << false;
        QTest::newRow("spawner patterns") << "Spawner Patterns" << false;
        QTest::newRow("win condition") << "Win Condition" << false;
        QTest::newRow("exit limit") << "Exit Limit" << false;
        QTest::newRow("board size") << "Board Size" << false;
        QTest::newRow("clear all") << "Clear All" << true;
        QTest::newRow("clear with rocks") << "Clear with rocks" << true;
        QTest::newRow("clear with mud") << "Clear with mud" << true;
    }

    // Each kind of edit is one step named in the entries; undo brings back the level, its file
    // and its saved state; redo brings back the edit.
    void each_kind_of_step() {
        QFETCH(QString, step);
        QFETCH(bool, clears_file);
        const QString file = QStringLiteral("/levels/one.txt");
        // Something of its own on the board, so that even a clear changes the level.
        test_kit::set_up_level(
            _doc(), [](lw::Level &l) { l.grid[0][5] = T::GEM; }, file, true);
        // Kept as a separate value, because the document's own level changes with the edit below.
        const lw::Level before = _doc().level();
        // A change of board size may resize the view as well, so undo is also checked against this
        // size.
        const QSize view_before = _window->centralWidget()->size();

        PromptRecorder prompts(_prompts);
        // One answer serves all rows: the cast finds which dialog was opened, and one field gets a
        // new value. The value must differ from the level's present one, or the edit would make no
        // step.
        prompts.answer_dialog = [](QDialog &dialog) {
            if (auto *limits = qobject_cast<dialogs::EditLimitsDialog *>(&dialog))
                command_tests::named<QLineEdit>(*limits, QStringLiteral("maxRed"))
                    ->setText(QStringLiteral("9"));
            else if (auto *patterns = qobject_cast<dialogs::SpawnerPatternDialog *>(&dialog))
                command_tests::named<QLineEdit>(*patterns, QStringLiteral("pattern_0"))
                    ->setText(QStringLiteral("rr"));
            else if (auto *win = qobject_cast<dialogs::WinConditionDialog *>(&dialog))
                command_tests::only<QLineEdit>(*win)->setText(QStringLiteral("5"));
            else if (auto *exit = qobject_cast<dialogs::ExitCountDialog *>(&dialog))
                command_tests::only<QLineEdit>(*exit)->setText(QStringLiteral("3"));
            // The code that opened the dialog gets the result of the OK click, as if the user had
            // pressed it.
            return ok(dialog);
        };
        // The menu entries for the dialogs and the board size are worded differently from their
        // step names, so they are spelled out. The exit limit is reached by a right click on the
        // board, and the clear rows fall through to the last branch.
        if (step == QLatin1String("Paint"))
            _stroke({{0, 0}, {4, 0}, {4, 3}});
        else if (step == QLatin1String("Limits"))
            _trigger(QStringLiteral("Options"), QStringLiteral("Edit Limits…"));
        else if (step == QLatin1String("Spawner Patterns"))
            _trigger(QStringLiteral("Options"), QStringLiteral("Spawner Pattern…"));
        else if (step == QLatin1String("Win Condition"))
            _trigger(QStringLiteral("Options"), QStringLiteral("Win Condition…"));
        else if (step == QLatin1String("Exit Limit"))
            QTest::mouseClick(test_kit::view_of(*_window), Qt::RightButton, Qt::NoModifier,
                              pixel_of(10, 10));
        else if (step == QLatin1String("Board Size"))
            _trigger(QStringLiteral("Options"), QStringLiteral("17×9 Grid"));
        else
            _trigger(QStringLiteral("Edit"), step);

        const lw::Level after = _doc().level();
        // Without this, the comparison after undo would also pass for an edit that did nothing.
        QVERIFY(after != before);
        QVERIFY(!_doc().is_saved());
        QCOMPARE(_doc().file_path(), clears_file ? QString() : file);
        QCOMPARE(command_tests::shown(command_tests::action(*_window, QStringLiteral("undo"))),
                 QStringLiteral("Undo ") + step);
        QVERIFY(command_tests::action(*_window, QStringLiteral("undo"))->isEnabled());
        QVERIFY(!command_tests::action(*_window, QStringLiteral("redo"))->isEnabled());

        // Triggered once only: the level must be back at its start and the undo entry disabled,
        // which shows that the edit was exactly one step.
        command_tests::action(*_window, QStringLiteral("undo"))->trigger();
        QVERIFY(_doc().level() == before);
        QVERIFY(_doc().is_saved());
        QCOMPARE(_doc().file_path(), file);
        // The level alone is not enough; the window has to follow it back to the former board
        // size.
        QCOMPARE(_window->centralWidget()->size(), view_before);
        QVERIFY(!command_tests::action(*_window, QStringLiteral("undo"))->isEnabled());
        QCOMPARE(command_tests::shown(command_tests::action(*_window, QStringLiteral("undo"))),
                 QStringLiteral("Undo"));
        QCOMPARE(command_tests::shown(command_tests::action(*_window, QStringLiteral("redo"))),
                 QStringLiteral("Redo ") + step);
        QVERIFY(command_tests::action(*_window, QStringLiteral("redo"))->isEnabled());

        command_tests::action(*_window, QStringLiteral("redo"))->trigger();
        // Redo has to give the same level as the edit did, and the document counts as unsaved
        // again.
        QVERIFY(_doc().level() == after);
        QVERIFY(!_doc().is_saved());
        QCOMPARE(_doc().file_path(), clears_file ? QString() : file);
        QVERIFY(!command_tests::action(*_window, QStringLiteral("redo"))->isEnabled());
    }

    // A stroke of many segments is one step; the palette choice is no part of it.
    void stroke_of_many_segments_is_one_step() {
        const lw::Level before = _doc().level();
        // Five points, four segments, twelve cells: the path goes round a 4 × 4 square and stops
        // at (0, 1), one cell short of its start.
        _stroke({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 1}});
        // Changed between the two strokes: if the choice were a step of its own, the first undo
        // below would take back the choice and leave the water on the board.
        test_kit::brush_of(*_window)->set_item(T::WATER);
        _stroke({{6, 6}, {8, 6}});
        // Built from the starting level and a written list of cells, not read from the document,
        // so it also checks that the segments were filled in without gaps.
        const lw::Level after_rocks_only = [&] {
            lw::Level level = before;
            for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(3, 0),
                                   QPoint(3, 1), QPoint(3, 2), QPoint(3, 3), QPoint(2, 3),
                                   QPoint(1, 3), QPoint(0, 3), QPoint(0, 2), QPoint(0, 1)})
                level.grid[p.x()][p.y()] = T::ROCK;
            return level;
        }();
        _doc().undo();
        QVERIFY(_doc().level() == after_rocks_only);
        // Undo restores the level but leaves the brush at the item chosen last.
        QCOMPARE(test_kit::brush_of(*_window)->item(), T::WATER);
        _doc().undo();
        QVERIFY(_doc().level() == before);
        QVERIFY(!_doc().can_undo());
    }

    // A stroke that changes nothing, and an edit that changes nothing, make no step.
    void no_change_no_step() {
        // This stroke does make a step; the next one paints rock over the same rock and must not.
        _stroke({{2, 2}});
        QCOMPARE(_doc().undo_text(), QStringLiteral("Paint"));
        _stroke({{2, 2}});
        // edit() returns false when the function leaves the level as it was.
        QVERIFY(!_doc().edit(QStringLiteral("Limits"), [](lw::Level &) {}));
        // A single undo empties the history, so neither the repeated stroke nor the empty edit was
        // recorded.
        _doc().undo();
        QVERIFY(!_doc().can_undo());
        QVERIFY(_doc().is_saved());
    }

    void redo_is_lost_after_a_new_edit() {
        _stroke({{1, 1}});
        _stroke({{2, 2}});
        // Leaves one step on either side: the first stroke to undo and the second to redo.
        _doc().undo();
        QVERIFY(_doc().can_redo());
        // The new edit is of another kind than the undone one, so redo is dropped whatever the
        // edit is.
        _trigger(QStringLiteral("Options"), QStringLiteral("28×16 Grid"));
        QVERIFY(!_doc().can_redo());
        QVERIFY(!command_tests::action(*_window, QStringLiteral("redo"))->isEnabled());
        // The history is now the first stroke followed by the board size; two undos empty it, and
        // the second stroke is gone for good.
        QCOMPARE(_doc().undo_text(), QStringLiteral("Board Size"));
        _doc().undo();
        QCOMPARE(_doc().undo_text(), QStringLiteral("Paint"));
        _doc().undo();
        QVERIFY(!_doc().can_undo());
    }

    // Save, edit, undo: saved again and quitting asks nothing; redo: unsaved and quitting asks.
    void saved_state_follows_the_history() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("level.txt"));
        // A step before the save, so that there is an older state to go back to at the end.
        _stroke({{1, 1}});
        PromptRecorder prompts(_prompts);
        // Queued as the answer to the file prompt that Save As opens.
        prompts.save_paths.push_back(file);
        _trigger(QStringLiteral("File"), QStringLiteral("Save As…"));
        QVERIFY(_doc().is_saved());
        QCOMPARE(_doc().file_path(), file);

        _stroke({{2, 2}, {5, 2}});
        QVERIFY(!_doc().is_saved());
        command_tests::action(*_window, QStringLiteral("undo"))->trigger();
        QVERIFY(_doc().is_saved());
        // Closing a saved document succeeds without a message. The window object is still owned by
        // the test, so its actions can be used afterwards.
        QVERIFY(_window->close());
        QVERIFY(prompts.messages.isEmpty());

        command_tests::action(*_window, QStringLiteral("redo"))->trigger();
        QVERIFY(!_doc().is_saved());
        // Cancel has to stop the closing, so close() returns false. The one message counted below
        // belongs to this attempt, as the earlier one asked nothing.
        prompts.answers.push_back(QMessageBox::Cancel);
        QVERIFY(!_window->close());
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].title, QStringLiteral("Unsaved Changes"));

        // Undoing past the saved state is unsaved too.
        command_tests::action(*_window, QStringLiteral("undo"))->trigger();
        // The history is first stroke, save, second stroke: the first undo reaches the saved state
        // and this one goes before it. One redo then leads back to the saved state.
        command_tests::action(*_window, QStringLiteral("undo"))->trigger();
        QVERIFY(!_doc().is_saved());
        command_tests::action(*_window, QStringLiteral("redo"))->trigger();
        QVERIFY(_doc().is_saved());
    }

    // Opening a level replaces the whole level and starts a fresh history.
    void open_clears_the_history() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("level.txt"));
        // The smallest board is 17 cells wide, unlike the one a new window starts with, so the
        // width at the end shows that the level came from the file.
        lw::Level level = test_kit::new_level(lw::GridSize::MIN);
        QVERIFY(lw::write_level_file(file, lw::_encode_level(level)));
        _stroke({{1, 1}});
        _stroke({{2, 2}});
        // Leaves both a step to undo and a step to redo, so that opening has something to clear on
        // each side.
        _doc().undo();
        PromptRecorder prompts(_prompts);
        // The remaining stroke is unsaved, so opening asks first; Discard lets it go on to the
        // file prompt.
        prompts.answers.push_back(QMessageBox::Discard);
        prompts.open_paths.push_back(file);
        _trigger(QStringLiteral("File"), QStringLiteral("Open…"));
        QCOMPARE(_doc().file_path(), file);
        QVERIFY(!_doc().can_undo() && !_doc().can_redo());
        QVERIFY(!command_tests::action(*_window, QStringLiteral("undo"))->isEnabled() &&
                !command_tests::action(*_window, QStringLiteral("redo"))->isEnabled());
        QCOMPARE(command_tests::shown(command_tests::action(*_window, QStringLiteral("undo"))),
                 QStringLiteral("Undo"));
        QVERIFY(_doc().is_saved());
        QCOMPARE(_doc().width(), 17);
    }

    // The standard keys reach the entries, also with the board focused; without anything to
    // undo they choose no palette item.
    void keys_undo_and_redo() {
        _window->show();
        // Key shortcuts reach a window's actions only while it is active, so the keys have to wait
        // for that.
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        test_kit::view_of(*_window)->setFocus();
        // The undo entry is disabled here, so the key press could fall through to the view; it
        // must not be taken there for the plain letter Z.
        QTest::keyClick(test_kit::view_of(*_window), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(test_kit::brush_of(*_window)->item(), T::ROCK);
        _stroke({{1, 1}});
        const lw::Level after = _doc().level();
        // Sends the platform's own undo keys, whichever they are, and the same goes for redo
        // below.
        QTest::keySequence(test_kit::view_of(*_window), QKeySequence(QKeySequence::Undo));
        QVERIFY(_doc().level() != after);
        QVERIFY(_doc().is_saved());
        QTest::keySequence(test_kit::view_of(*_window), QKeySequence(QKeySequence::Redo));
        QVERIFY(_doc().level() == after);
        QCOMPARE(test_kit::brush_of(*_window)->item(), T::ROCK);
    }

    // Ctrl+Y redoes on every platform, besides the platform's own keys; with nothing to redo it
    // chooses no palette item (the Y key alone chooses the white arrow right).
    void ctrl_y_redoes() {
        _window->show();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        test_kit::view_of(*_window)->setFocus();
        // Asked of the action itself, because the standard redo keys differ between platforms and
        // need not include this one.
        QVERIFY(command_tests::action(*_window, QStringLiteral("redo"))
                    ->shortcuts()
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        QTest::keyClick(test_kit::view_of(*_window), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(test_kit::brush_of(*_window)->item(), T::ROCK);
        _stroke({{1, 1}});
        const lw::Level after = _doc().level();
        _doc().undo();
        QVERIFY(_doc().level() != after);
        QTest::keyClick(test_kit::view_of(*_window), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(_doc().level() == after);
        QCOMPARE(test_kit::brush_of(*_window)->item(), T::ROCK);
        // Comes last because it changes the item. It also shows that the key does choose something
        // without Ctrl, so the two checks for rock above mean something.
        QTest::keyClick(test_kit::view_of(*_window), Qt::Key_Y);
        QCOMPARE(test_kit::brush_of(*_window)->item(), T::WHITE_ARROW_RIGHT);
    }

    // Old steps are dropped past the limit; undoing all that is kept stops there.
    void undo_limit() {
        lw::LevelDocument &d = _doc();
        // Each edit sets a different value, so each one is a step. They share one name, and the
        // count below shows that steps of the same name are not merged.
        for (int i = 0; i < lw::LevelDocument::UNDO_LIMIT + 5; ++i)
            QVERIFY(d.edit(QStringLiteral("Limits"), [i](lw::Level &l) { l.max_red = 1000 + i; }));
        int undone = 0;
        while (d.can_undo()) {
            d.undo();
            ++undone;
        }
        QCOMPARE(undone, lw::LevelDocument::UNDO_LIMIT);
        // Five edits too many were made, so those with i from 0 to 4 can no longer be undone.
        // Undoing the one with i = 5 leads back to the value set by i = 4, which is 1004.
        QCOMPARE(d.level().max_red, 1004);
        QVERIFY(!d.is_saved()); // the saved state was dropped with the oldest steps
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUndo)
#include "test_undo.moc"
