// The one size bound of a level (model/level_size.h): a paste, an edit, a stroke and the text
// dialogs never make the level's saved text larger than the largest file the editor reads, and
// a clipboard of any size is refused before it is split into lines.
#include "app/board_tool.h"
#include "app/main_window.h"
#include "app/select_tool.h"
#include "dialogs/spawner_pattern_dialog.h"
#include "dialogs/win_condition_dialog.h"
#include "model/level_document.h"
#include "model/level_file.h"
#include "model/level_size.h"
#include "model/level_text.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using cell_types::CellType;
using command_tests::LevelSnapshot;
using command_tests::PromptRecorder;
namespace lw = level_widget;

namespace {

constexpr int CS = 60;
constexpr QPoint DEFAULT_SPAWNER(14, 10);
constexpr qint64 MAX = lw::MAX_LEVEL_BYTES;

QPoint pixel_of(QPoint cell) { return QPoint(cell.x() * CS + 17, cell.y() * CS + 23); }

// The file size of the level once its first spawner has the pattern `length` letters long.
qint64 size_with_pattern(lw::Level level, qint64 length) {
    level.spawn_pattern[0] = QString(length, QLatin1Char('r'));
    lw::update_grid_spawn_patterns(level);
    return lw::level_file_size(level);
}

// The pattern length that makes the level's file exactly `bytes` long.
qint64 pattern_for_size(const lw::Level &level, qint64 bytes) {
    return bytes - size_with_pattern(level, 0);
}

int press_ok(QDialog &dialog) {
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    return dialog.result();
}

} // namespace

class TestSizeBound : public QObject {
    Q_OBJECT

    // The prompts handed to the windows and dialogs under test.

    dialogs::Prompts _prompts;

    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    lw::LevelDocument &_doc() { return *_window->document(); }
    QWidget *_view() { return test_kit::view_of(*_window); }
    editor::BoardTool &_tools() { return *test_kit::tools_of(*_window); }
    QString _note() const { return _window->statusBar()->currentMessage(); }

    void _paste() {
        auto *action = _window->findChild<QAction *>(QStringLiteral("paste"));
        QVERIFY(action);
        action->trigger();
    }
    // The floating block follows the pointer to the cell and is put down there.
    void _put_down(QPoint cell) {
        QTest::mouseMove(_view(), pixel_of(cell - QPoint(1, 1)));
        QTest::mouseMove(_view(), pixel_of(cell));
        QCOMPARE(_tools().select_tool().block_at(), cell);
        QTest::mousePress(_view(), Qt::LeftButton, Qt::NoModifier, pixel_of(cell));
        QTest::mouseRelease(_view(), Qt::LeftButton, Qt::NoModifier, pixel_of(cell));
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        QGuiApplication::clipboard()->clear();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        _view()->setFocus();
    }

    void cleanup() {
        QGuiApplication::clipboard()->clear();
        _window.reset();
        _settings.reset();
    }

    // A spawner with a long pattern pasted onto the default spawner: the level's file may grow
    // to the bound and no further; a clipboard above the bound is refused at once, one at the
    // bound floats and is refused when put down if the level would pass the bound.
    void paste_stays_within_the_bound_data() {
        QTest::addColumn<qint64>("level_bytes");     // the level's file after the paste, or 0
        QTest::addColumn<qint64>("clipboard_units"); // the clipboard text's length, or 0
        QTest::addColumn<bool>("floats");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("level at the bound") << MAX << qint64(0) << true << true;
        QTest::newRow("level one byte over") << MAX + 1 << qint64(0) << true << false;
        QTest::newRow("clipboard at the bound") << qint64(0) << MAX << true << false;
        QTest::newRow("clipboard one unit over") << qint64(0) << MAX + 1 << false << false;
    }
    void paste_stays_within_the_bound() {
        QFETCH(qint64, level_bytes);
        QFETCH(qint64, clipboard_units);
        QFETCH(bool, floats);
        QFETCH(bool, pasted);
        const QString head = QStringLiteral("S\nsP1=");
        const qint64 length = level_bytes ? pattern_for_size(_doc().level(), level_bytes)
                                          : clipboard_units - head.size();
        QGuiApplication::clipboard()->setText(head + QString(length, QLatin1Char('r')));
        const LevelSnapshot before = LevelSnapshot::take(_doc().level());

        _paste();
        QCOMPARE(_tools().select_tool().floating(), floats);
        if (!floats)
            QVERIFY2(_note().startsWith(QStringLiteral("The clipboard holds more than 1.00 MiB")),
                     qPrintable(_note()));
        else
            _put_down(DEFAULT_SPAWNER);

        QVERIFY2(_doc().can_undo() == pasted, qPrintable(_note()));
        if (!pasted) {
            QCOMPARE(LevelSnapshot::take(_doc().level()), before);
            if (floats)
                QCOMPARE(_note(), QStringLiteral("Paste was not done: the level would be larger "
                                                 "than 1.00 MiB when saved."));
            return;
        }
        QCOMPARE(_doc().undo_text(), QStringLiteral("Paste"));
        QCOMPARE(_doc().level().spawn_pattern[0].size(), length);
        // Saved, the level is a file that the editor reads back whole.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        {
            command_tests::PromptRecorder prompts(_prompts);
            prompts.save_paths = {path};
            command_tests::trigger(*_window, QStringLiteral("save_as"));
            QVERIFY(prompts.messages.isEmpty());
        }
        QCOMPARE(_doc().file_path(), path);
        QVERIFY(_doc().is_saved());
        QCOMPARE(QFileInfo(path).size(), MAX);
        const std::optional<QString> read = lw::read_level_file(path);
        QVERIFY(read);
        lw::Level again;
        lw::_decode_level(again, *read);
        QCOMPARE(again.spawn_pattern[0].size(), length);
    }

    // Fifty million line ends: refused before they are split, the level as it was and nothing
    // floating or in the history.
    void a_huge_clipboard_is_refused() {
        QGuiApplication::clipboard()->setText(QString(50'000'000, QLatin1Char('\n')));
        const LevelSnapshot before = LevelSnapshot::take(_doc().level());
        _paste();
        QVERIFY(!_tools().select_tool().floating());
        QVERIFY(!_doc().can_undo());
        QCOMPARE(LevelSnapshot::take(_doc().level()), before);
        QCOMPARE(_note(), QStringLiteral("The clipboard holds more than 1.00 MiB, more than a "
                                         "level can hold; nothing was pasted."));
    }

    // Edits and strokes of the document itself: one that would pass the bound leaves the level
    // and its history as they were and says so; an open stroke is taken back whole.
    void the_document_refuses_a_level_over_the_bound_data() {
        QTest::addColumn<bool>("stroke");
        QTest::newRow("edit") << false;
        QTest::newRow("stroke") << true;
    }
    void the_document_refuses_a_level_over_the_bound() {
        QFETCH(bool, stroke);
        lw::LevelDocument &document = _doc();
        QSignalSpy refused(&document, &lw::LevelDocument::tooLarge);
        const qint64 over = pattern_for_size(document.level(), MAX + 1);
        const auto grow = [over](lw::Level &level) {
            level.spawn_pattern[0] = QString(over, QLatin1Char('g'));
            lw::update_grid_spawn_patterns(level);
        };
        const LevelSnapshot before = LevelSnapshot::take(document.level());
        if (stroke) {
            document.begin_step(QStringLiteral("Paint"));
            document.apply([](lw::Level &level) { level.grid[1][1] = CellType::ROCK; });
            document.apply(grow);
            QVERIFY(!document.step_open());
            document.commit_step();
        } else {
            QVERIFY(!document.edit(QStringLiteral("Patterns"), grow));
        }
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(),
                 stroke ? QStringLiteral("Paint") : QStringLiteral("Patterns"));
        QCOMPARE(LevelSnapshot::take(document.level()), before);
        QVERIFY(!document.can_undo());
        QVERIFY(document.is_saved());
        QVERIFY(_note().contains(QStringLiteral("would be larger than 1.00 MiB")));
        // One unit shorter, the same edit is done.
        QVERIFY(document.edit(QStringLiteral("Patterns"), [over](lw::Level &level) {
            level.spawn_pattern[0] = QString(over - 1, QLatin1Char('g'));
            lw::update_grid_spawn_patterns(level);
        }));
        QCOMPARE(lw::level_file_size(document.level()), MAX);
    }

    // The dialogs of free text refuse text that would pass the bound with a warning and stay
    // open, the level as it was; text within it is stored.
    void text_dialogs_hold_the_bound_data() {
        QTest::addColumn<bool>("win_condition");
        QTest::addColumn<qint64>("extra"); // units beyond the largest text that fits
        QTest::newRow("pattern, at the bound") << false << qint64(0);
        QTest::newRow("pattern, one over") << false << qint64(1);
        QTest::newRow("win condition, at the bound") << true << qint64(0);
        QTest::newRow("win condition, one over") << true << qint64(1);
    }
    void text_dialogs_hold_the_bound() {
        QFETCH(bool, win_condition);
        QFETCH(qint64, extra);
        PromptRecorder prompts(_prompts);
        // A win condition field takes at most 32767 characters: the patterns fill the rest.
        const qint64 win_length = win_condition ? 30000 : 3;
        const qint64 length = pattern_for_size(_doc().level(), MAX) - (win_length - 3);
        test_kit::set_up_level(_doc(), [&](lw::Level &level) {
            level.spawn_pattern[0] = QString(win_condition ? length : 0, QLatin1Char('b'));
            lw::update_grid_spawn_patterns(level);
        });
        const LevelSnapshot before = LevelSnapshot::take(_doc().level());
        bool still_open = false;
        prompts.answer_dialog = [&](QDialog &dialog) {
            QLineEdit *field =
                win_condition
                    ? command_tests::only<QLineEdit>(dialog)
                    : command_tests::named<QLineEdit>(dialog, QStringLiteral("pattern_0"));
            field->setMaxLength(int(MAX) + 1);
            field->setText(win_condition ? QString(win_length + extra, QLatin1Char('9'))
                                         : QString(length + extra, QLatin1Char('y')));
            const int result = press_ok(dialog);
            still_open = result != QDialog::Accepted;
            return result;
        };
        command_tests::menu_action(*_window, "Options",
                                   win_condition ? "Win Condition…" : "Spawner Pattern…")
            ->trigger();
        QCOMPARE(prompts.dialogs_run.size(), 1);
        QCOMPARE(still_open, extra > 0);
        if (extra > 0) {
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].title, QStringLiteral("Too Much Text"));
            QCOMPARE(LevelSnapshot::take(_doc().level()), before);
            QVERIFY(!_doc().can_undo());
        } else {
            QVERIFY(prompts.messages.isEmpty());
            QCOMPARE(lw::level_file_size(_doc().level()), MAX);
        }
    }
};

QTEST_MAIN(TestSizeBound)
#include "test_size_bound.moc"
