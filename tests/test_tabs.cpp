// Several levels in one window: files opened in tabs, the keys that switch them, each tab's own
// history and saved state, closing a tab and quitting with unsaved levels, copying between tabs
// and files dropped on the window.
#include "app/document_guard.h"
#include "app/document_set.h"
#include "app/editor.h"
#include "app/main_window.h"
#include "model/level_document.h"
#include "model/level_file.h"
#include "model/level_state.h"
#include "tests/test_kit.h"
#include "view/brush.h"
#include "view/level_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

using cell_types::CellType;
using command_tests::PromptRecorder;
namespace lw = level_widget;

namespace {

constexpr int CS = 60;
QPoint pixel_of(int x, int y) { return QPoint(x * CS + 17, y * CS + 23); }

// A 17 × 9 level whose arrow limit tells it apart, with an exit of limit 4 at (3, 1) and a
// spawner of pattern "rgb" at (5, 2).
QByteArray level_bytes(int arrows) {
    QByteArray text;
    for (int y = 0; y < 9; ++y) {
        QByteArray row(17, ' ');
        if (y == 1)
            row[3] = 'E';
        if (y == 2)
            row[5] = 'S';
        text += row + '\n';
    }
    return text + "maxArrows=" + QByteArray::number(arrows) + "\nsP1=rgb\neL1=4\n";
}

} // namespace

class TestTabs : public QObject {
    Q_OBJECT

    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _tmp;
    std::unique_ptr<editor::MainWindow> _window;

    editor::DocumentSet &_set() { return *_window->documents(); }
    lw::LevelDocument &_doc() { return *_window->document(); }
    QTabBar *_tabs() { return _window->findChild<QTabBar *>(QStringLiteral("level_tabs")); }
    bool _tabs_shown() { return _tabs() && _tabs()->isVisibleTo(_window.get()); }

    QString _file(const QString &name, int arrows) {
        const QString path = _tmp->filePath(name);
        return command_tests::write_bytes(path, level_bytes(arrows)) ? path : QString();
    }

    // The file shown in the status line.
    QString _status_file() {
        for (const QLabel *label : _window->statusBar()->findChildren<QLabel *>())
            if (label->text().endsWith(QLatin1String(".txt")) ||
                label->text().contains(QLatin1String("unsaved")))
                return label->text();
        return QString();
    }

    void _show() {
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        test_kit::view_of(*_window)->setFocus();
    }

    void _key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(_tmp->isValid());
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
    }

    void cleanup() {
        _window.reset();
        _tmp.reset();
        _settings.reset();
    }

    // Three files each open in a tab, named after its file; the keys switch round the tabs and
    // the board, the status line and the tab bar follow; Tab and Space still choose palette
    // items on the board.
    void files_open_in_tabs_and_keys_switch() {
        const QStringList files = {_file(QStringLiteral("a.txt"), 1),
                                   _file(QStringLiteral("b.txt"), 2),
                                   _file(QStringLiteral("c.txt"), 3)};
        _show();
        QVERIFY(!_tabs_shown());
        _window->open_files(files);
        QCOMPARE(_set().count(), 3);
        QCOMPARE(_set().current_index(), 2);
        QVERIFY(_tabs_shown());
        QCOMPARE(_tabs()->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(_tabs()->tabText(i), QFileInfo(files[i]).fileName());
            QCOMPARE(_set().at(i).document->file_path(), files[i]);
            QCOMPARE(_set().at(i).document->level().max_arrows, i + 1);
        }

        struct Step {
            int key;
            Qt::KeyboardModifiers modifiers;
            int tab;
        };
        const Step steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 0},
                              {Qt::Key_PageDown, Qt::ControlModifier, 1},
                              {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                              {Qt::Key_PageUp, Qt::ControlModifier, 2},
                              {Qt::Key_Tab, Qt::ControlModifier, 0}};
        lw::Brush *brush = test_kit::brush_of(*_window);
        const CellType item = brush->item();
        for (const Step &step : steps) {
            _key(step.key, step.modifiers);
            QCOMPARE(_set().current_index(), step.tab);
            QCOMPARE(_tabs()->currentIndex(), step.tab);
            QCOMPARE(test_kit::view_of(*_window)->document(), _set().at(step.tab).document);
            QCOMPARE(_status_file(), QFileInfo(files[step.tab]).fileName());
        }
        // The switching keys chose no item; Tab and Space on the board still step through the
        // palette.
        QCOMPARE(brush->item(), item);
        _key(Qt::Key_Tab);
        const CellType next = brush->item();
        QVERIFY(next != item);
        _key(Qt::Key_Space);
        QCOMPARE(brush->item(), item);
        QCOMPARE(_set().current_index(), 0);
    }

    // Each tab has its own history: Edit › Undo names and undoes the current tab's step only,
    // and the unsaved mark is each tab's own.
    void undo_follows_the_current_tab() {
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        _show();
        _window->open_files({a, b});
        lw::LevelDocument *first = _set().at(0).document;
        lw::LevelDocument *second = _set().at(1).document;
        QAction *undo = command_tests::action(*_window, QStringLiteral("undo"));
        QVERIFY(!undo->isEnabled());
        // A stroke on the board of the second level.
        test_kit::brush_of(*_window)->set_item(CellType::ROCK);
        QWidget *view = test_kit::view_of(*_window);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pixel_of(8, 4));
        QCOMPARE(second->level().grid[8][4], CellType::ROCK);
        QVERIFY(undo->isEnabled());
        QCOMPARE(_tabs()->tabText(1), QStringLiteral("b.txt ●"));
        QCOMPARE(_tabs()->tabText(0), QStringLiteral("a.txt"));

        _set().set_current(0);
        QVERIFY(!undo->isEnabled());
        QCOMPARE(command_tests::shown(undo), QStringLiteral("Undo"));
        QVERIFY(first->edit(QStringLiteral("Limits"), [](lw::Level &l) { l.max_arrows = 9; }));
        QCOMPARE(command_tests::shown(undo), QStringLiteral("Undo Limits"));
        _set().set_current(1);
        QCOMPARE(command_tests::shown(undo), QStringLiteral("Undo Paint"));
        undo->trigger();
        QCOMPARE(second->level().grid[8][4], CellType::EMPTY);
        QVERIFY(second->is_saved());
        QCOMPARE(first->level().max_arrows, 9);
        QVERIFY(!first->is_saved());
        QCOMPARE(_tabs()->tabText(1), QStringLiteral("b.txt"));
        QCOMPARE(_tabs()->tabText(0), QStringLiteral("a.txt ●"));
    }

    // A file that cannot be opened gets the usual message and no tab; the others open. A file
    // that is open already is switched to, not opened twice. An untouched Untitled level gives
    // its tab to the first file.
    void a_file_that_cannot_be_opened_leaves_the_others() {
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        const QString missing = _tmp->filePath(QStringLiteral("missing.txt"));
        lw::LevelDocument *untitled = _window->document();
        PromptRecorder prompts(_prompts);
        _window->open_files({a, missing, b});
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].title, QStringLiteral("Error"));
        QVERIFY2(prompts.messages[0].text.startsWith(QStringLiteral("Could not open file:\n") +
                                                     QDir::toNativeSeparators(missing)),
                 qPrintable(prompts.messages[0].text));
        QCOMPARE(_set().count(), 2);
        QCOMPARE(_set().at(0).document, untitled);
        QCOMPARE(untitled->file_path(), a);
        QCOMPARE(_doc().file_path(), b);

        _window->open_files({QDir(_tmp->path()).filePath(QStringLiteral("./a.txt"))});
        QCOMPARE(_set().count(), 2);
        QCOMPARE(_set().current_index(), 0);
        QCOMPARE(prompts.messages.size(), 1);
    }

    void closing_a_tab_asks_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("Cancel") << QMessageBox::Cancel << false << false;
        QTest::newRow("Discard") << QMessageBox::Discard << true << false;
        QTest::newRow("Save") << QMessageBox::Save << true << true;
    }

    // Ctrl+W closes the current tab, asking the unsaved-changes question for its level alone;
    // with one level left the tab bar goes and the window is as it was with one level.
    void closing_a_tab_asks() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        _show();
        _window->open_files({a});
        const QSize one_level = _window->centralWidget()->size();
        _window->open_files({b});
        QVERIFY(_doc().edit(QStringLiteral("Limits"), [](lw::Level &l) { l.max_arrows = 8; }));
        PromptRecorder prompts(_prompts);
        prompts.answers.push_back(answer);
        _key(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].title, QStringLiteral("Unsaved Changes"));
        QCOMPARE(_set().count(), closes ? 1 : 2);
        QCOMPARE(_doc().file_path(), closes ? a : b);
        QCOMPARE(_tabs_shown(), !closes);
        if (closes)
            QCOMPARE(_window->centralWidget()->size(), one_level);
        QCOMPARE(command_tests::file_bytes(b).contains("maxArrows=8"), written);
        // A saved level closes without a question.
        _key(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(prompts.messages.size(), closes ? 1 : 2);
    }

    void quitting_lists_unsaved_levels_data() {
        QTest::addColumn<int>("answer"); // Save All, Discard All, Cancel
        QTest::addColumn<bool>("closes");
        QTest::newRow("Save All") << 0 << true;
        QTest::newRow("Discard All") << 1 << true;
        QTest::newRow("Cancel") << 2 << false;
    }

    // Quitting with several unsaved levels asks once, with a list of them: Save All (the
    // default) saves each (asking for a path for a level without a file), Discard All quits,
    // Cancel keeps everything.
    void quitting_lists_unsaved_levels() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        const QString c = _file(QStringLiteral("c.txt"), 3);
        _show();
        _window->open_files({a, b, c});
        command_tests::trigger(*_window, QStringLiteral("new"));
        QCOMPARE(_set().count(), 4);
        for (int i : {0, 2, 3})
            QVERIFY(_set().at(i).document->edit(QStringLiteral("Limits"),
                                                [](lw::Level &l) { l.max_arrows = 8; }));
        const QString chosen = _tmp->filePath(QStringLiteral("new.txt"));
        PromptRecorder prompts(_prompts);
        prompts.choice_answers.push_back(answer);
        prompts.save_paths.push_back(chosen);
        _window->close();

        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(prompts.choices.size(), 1);
        const auto &choice = prompts.choices[0];
        QCOMPARE(choice.title, QStringLiteral("Unsaved Changes"));
        QCOMPARE(choice.buttons,
                 (QStringList{QStringLiteral("Save All"), QStringLiteral("Discard All"),
                              QStringLiteral("Cancel")}));
        QCOMPARE(choice.default_index, 0);
        for (const QString &listed :
             {QDir::toNativeSeparators(a), QDir::toNativeSeparators(c), QStringLiteral("Untitled")})
            QVERIFY2(choice.text.contains(listed), qPrintable(choice.text));
        QVERIFY2(!choice.text.contains(QDir::toNativeSeparators(b)), qPrintable(choice.text));
        QCOMPARE(_window->isVisible(), !closes);
        const bool saved = answer == 0;
        QCOMPARE(command_tests::file_bytes(a).contains("maxArrows=8"), saved);
        QCOMPARE(command_tests::file_bytes(c).contains("maxArrows=8"), saved);
        QCOMPARE(QFileInfo::exists(chosen), saved);
        QCOMPARE(prompts.save_calls.size(), saved ? 1 : 0);
        QCOMPARE(_set().count(), 4);
    }

    // With one unsaved level among several, quitting asks the level's own question.
    void quitting_with_one_unsaved_level_asks_for_it() {
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        _show();
        _window->open_files({a, b});
        QVERIFY(_set().at(0).document->edit(QStringLiteral("Limits"),
                                            [](lw::Level &l) { l.max_arrows = 8; }));
        PromptRecorder prompts(_prompts);
        prompts.answers.push_back(QMessageBox::Cancel);
        QVERIFY(!_window->close());
        QVERIFY(prompts.choices.isEmpty());
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text,
                 QStringLiteral("You have unsaved changes. Discard them?"));
        // The level asked about is the one shown.
        QCOMPARE(_set().current_index(), 0);
    }

    // Copied in one tab and pasted in another, each exit keeps its limit and each spawner its
    // pattern.
    void copy_and_paste_between_tabs() {
        const QString a = _file(QStringLiteral("a.txt"), 1);
        _show();
        _window->open_files({a});
        command_tests::trigger(*_window, QStringLiteral("new"));
        QCOMPARE(_set().count(), 2);
        QCOMPARE(_doc().level()._grid_size, lw::GridSize::MIN);
        _set().set_current(0);
        QCOMPARE(lw::get_grid_exit_limit(_doc().level(), 3, 1), 4);
        command_tests::trigger(*_window, QStringLiteral("select_all"));
        command_tests::trigger(*_window, QStringLiteral("copy"));
        _key(Qt::Key_Tab, Qt::ControlModifier);
        lw::LevelDocument &target = _doc();
        QVERIFY(target.file_path().isEmpty());
        QCOMPARE(target.level().grid[3][1], CellType::EMPTY);
        command_tests::trigger(*_window, QStringLiteral("paste"));
        QWidget *view = test_kit::view_of(*_window);
        QTest::mouseMove(view, pixel_of(0, 0));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pixel_of(0, 0));
        QCOMPARE(target.level().grid[3][1], CellType::EXIT);
        QCOMPARE(lw::get_grid_exit_limit(target.level(), 3, 1), 4);
        QCOMPARE(target.level().grid[5][2], CellType::SPAWNER_RIGHT);
        QCOMPARE(target.level().spawn_pattern[0], QStringLiteral("rgb"));
        QCOMPARE(target.undo_text(), QStringLiteral("Paste"));
        // The level copied from is as it was.
        QVERIFY(_set().at(0).document->is_saved());
    }

    // Each tab watches its own file: a saved level in the background is reloaded; for an unsaved
    // one the question is asked with its tab shown.
    void each_tab_watches_its_file() {
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        const QString c = _file(QStringLiteral("c.txt"), 3);
        _show();
        _window->open_files({a, b, c});
        for (int i = 0; i < 3; ++i)
            _set().at(i).guard->file_watch().set_settle_delay(50);
        QVERIFY(_set().at(0).document->edit(QStringLiteral("Limits"),
                                            [](lw::Level &l) { l.max_arrows = 8; }));
        // The questions asked, each with the tab shown then.
        QList<QPair<QString, int>> asked;
        _prompts.message = [&](QWidget *, QMessageBox::Icon, const QString &title, const QString &,
                               QMessageBox::StandardButtons) {
            asked.append({title, _set().current_index()});
            return QMessageBox::No;
        };
        QVERIFY(command_tests::write_bytes(b, level_bytes(22)));
        QTRY_COMPARE(_set().at(1).document->level().max_arrows, 22);
        QVERIFY(_set().at(1).document->is_saved());
        QVERIFY(asked.isEmpty());
        QCOMPARE(_set().current_index(), 2);

        QVERIFY(command_tests::write_bytes(a, level_bytes(11)));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked[0], qMakePair(QStringLiteral("File Changed"), 0));
        QCOMPARE(_set().at(0).document->level().max_arrows, 8);
        QCOMPARE(_set().at(2).document->level().max_arrows, 3);
    }

    // Once the second tab is closed again (by its close button), the window shows the one level
    // pixel for pixel as before, without a tab bar.
    void one_level_again_looks_as_before() {
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        _show();
        _window->open_files({a});
        QApplication::processEvents();
        const QImage before = _window->grab().toImage();
        _window->open_files({b});
        QVERIFY(_tabs_shown());
        QVERIFY(_window->grab().toImage() != before);
        QAbstractButton *close =
            qobject_cast<QAbstractButton *>(_tabs()->tabButton(1, QTabBar::RightSide));
        QVERIFY(close);
        close->click();
        QCOMPARE(_set().count(), 1);
        QVERIFY(!_tabs_shown());
        QApplication::processEvents();
        const QImage after = _window->grab().toImage();
        QCOMPARE(after.size(), before.size());
        QVERIFY(after == before);
    }

    // Dragging a tab moves its level in the order; the current level stays current.
    void dragging_a_tab_moves_it() {
        const QStringList files = {_file(QStringLiteral("a.txt"), 1),
                                   _file(QStringLiteral("b.txt"), 2),
                                   _file(QStringLiteral("c.txt"), 3)};
        _show();
        _window->open_files(files);
        QTabBar *tabs = _tabs();
        const QPoint from = tabs->tabRect(0).center();
        const QPoint to = tabs->tabRect(2).center() + QPoint(tabs->tabRect(2).width() / 4, 0);
        QTest::mousePress(tabs, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(tabs, from + (to - from) * step / 10);
        QTest::mouseRelease(tabs, Qt::LeftButton, Qt::NoModifier, to);
        QTRY_COMPARE(_set().at(2).document->file_path(), files[0]);
        QCOMPARE(_set().at(0).document->file_path(), files[1]);
        QCOMPARE(_set().at(1).document->file_path(), files[2]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(tabs->tabText(i), QFileInfo(_set().at(i).document->file_path()).fileName());
        QCOMPARE(_set().current_index(), tabs->currentIndex());
        QCOMPARE(test_kit::view_of(*_window)->document(), _window->document());
    }

    void files_in_arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files"); // relative to the working folder
        QTest::newRow("none") << QStringList{"varnisk-editor"} << QStringList();
        QTest::newRow("files in order")
            << QStringList{"varnisk-editor", "b.txt", "/levels/a.txt", "sub/c"}
            << QStringList{"b.txt", "/levels/a.txt", "sub/c"};
        QTest::newRow("options are no files")
            << QStringList{"varnisk-editor", "--new-window", "a.txt", "-x", "--cloud-url=http://h"}
            << QStringList{"a.txt"};
        QTest::newRow("an option's value is no file")
            << QStringList{"varnisk-editor", "--cloud-url", "http://h", "a.txt"}
            << QStringList{"a.txt"};
        QTest::newRow("after -- everything is a file")
            << QStringList{"varnisk-editor", "--", "--new-window", "-", "a.txt"}
            << QStringList{"--new-window", "-", "a.txt"};
        QTest::newRow("a lone dash is a file")
            << QStringList{"varnisk-editor", "-"} << QStringList{"-"};
    }

    // The files named on the command line, made absolute, in their order.
    void files_in_arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QStringList expected;
        for (const QString &file : std::as_const(files))
            expected << QDir::current().absoluteFilePath(file);
        QCOMPARE(editor::files_in_arguments(arguments), expected);
    }

    // Level files dropped on the window open in tabs.
    void dropped_files_open() {
        const QString a = _file(QStringLiteral("a.txt"), 1);
        const QString b = _file(QStringLiteral("b.txt"), 2);
        _show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        const QPoint at = _window->centralWidget()->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(_window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(_window.get(), &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(_set().count(), 2);
        QCOMPARE(_set().at(0).document->file_path(), a);
        QCOMPARE(_set().at(1).document->file_path(), b);
        QCOMPARE(_set().current_index(), 1);

        // Something other than files is refused.
        QMimeData words;
        words.setText(QStringLiteral("not a file"));
        QDragEnterEvent other(at, Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
        other.setAccepted(false);
        QApplication::sendEvent(_window.get(), &other);
        QVERIFY(!other.isAccepted());
    }
};

QTEST_MAIN(TestTabs)
#include "test_tabs.moc"
