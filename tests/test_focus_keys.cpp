// Moving between the window's areas by keyboard, on the shown window: F6 and Shift+F6 go round
// the board, the palette and the Problems panel when it is shown, each showing where the
// keyboard is; the palette's arrow keys move its focus frame and Enter chooses; Escape in a
// panel returns to the board.
#include "app/focus_cycle.h"
#include "app/folder_panel.h"
#include "app/main_window.h"
#include "app/problems_panel.h"
#include "tests/test_kit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <optional>

using cell_types::CellType;
namespace lw = level_widget;

namespace {

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

} // namespace

class TestFocusKeys : public QObject {
    Q_OBJECT

    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    lw::LevelWidget *_view() { return test_kit::view_of(*_window); }
    lw::PaletteWidget *_palette() { return test_kit::palette_of(*_window); }
    editor::ProblemsPanel *_panel() { return command_tests::only<editor::ProblemsPanel>(*_window); }
    void _key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(_window->windowHandle(), key, modifiers);
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        test_kit::keyboard_on_board(*_window, _view());
        test_kit::brush_of(*_window)->set_item(CellType::ROCK);
    }

    void cleanup() {
        _window.reset();
        _settings.reset();
    }

    // Round and back: board, palette, Problems list while the panel is shown; the board shows
    // its cursor when the keyboard comes back to it.
    void f6_goes_round_the_areas() {
        QVERIFY(!_panel()->isVisible());
        _key(Qt::Key_F6);
        QVERIFY(_palette()->hasFocus());
        _key(Qt::Key_F6);
        QVERIFY(_view()->hasFocus());
        QVERIFY(_view()->cursor_shown());
        _key(Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(_palette()->hasFocus());

        _panel()->toggleViewAction()->trigger();
        QTRY_VERIFY(_panel()->isVisible());
        _key(Qt::Key_F6);
        QTRY_VERIFY(_panel()->list()->hasFocus());
        _key(Qt::Key_F6);
        QVERIFY(_view()->hasFocus());
        _key(Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(_panel()->list()->hasFocus());
        _key(Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(_palette()->hasFocus());
        _key(Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(_view()->hasFocus());
    }

    // The folder panel joins the round once it is shown, after the Problems panel's place;
    // Escape in its list or its search field returns to the board.
    void the_folder_panel_joins_the_round() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        command_tests::PromptRecorder recorder(_prompts);
        recorder.folder_paths.push_back(folder.path());
        command_tests::trigger(*_window, QStringLiteral("open_folder"));
        auto *panel = command_tests::only<editor::FolderPanel>(*_window);
        QTRY_VERIFY(panel->isVisible());
        _view()->setFocus();
        QTRY_VERIFY(_view()->hasFocus());
        _key(Qt::Key_F6);
        QVERIFY(_palette()->hasFocus());
        _key(Qt::Key_F6);
        QVERIFY(panel->list()->hasFocus());
        _key(Qt::Key_Escape);
        QVERIFY(_view()->hasFocus());
        _key(Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(panel->list()->hasFocus());
        auto *search = panel->findChild<QLineEdit *>(QStringLiteral("folder_search"));
        QVERIFY(search);
        search->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search, QStringLiteral("lev"));
        _key(Qt::Key_Escape);
        QVERIFY(_view()->hasFocus());
        QCOMPARE(search->text(), QStringLiteral("lev"));
    }

    // Escape in the palette and in the Problems list, however the keyboard got there, returns
    // to the board; letters there choose items again.
    void escape_returns_to_the_board() {
        _key(Qt::Key_F6);
        QVERIFY(_palette()->hasFocus());
        _key(Qt::Key_Escape);
        QVERIFY(_view()->hasFocus());

        _panel()->toggleViewAction()->trigger();
        QTRY_VERIFY(_panel()->isVisible());
        _panel()->list()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(_panel()->list()->hasFocus());
        _key(Qt::Key_Escape);
        QVERIFY(_view()->hasFocus());
        QVERIFY(_view()->cursor_shown());
        _key(Qt::Key_W);
        QCOMPARE(name(test_kit::brush_of(*_window)->item()), name(CellType::WATER));
    }

    // The palette's frame starts on the current item, follows the arrows (a row is the
    // palette's width), is drawn only while the palette has the keyboard; Enter and the
    // letters choose.
    void palette_by_keys() {
        lw::Brush *brush = test_kit::brush_of(*_window);
        const QImage unfocused = _palette()->grab().toImage();
        _key(Qt::Key_F6);
        QCOMPARE(name(_palette()->focused_item()), name(CellType::ROCK));
        QVERIFY(_palette()->grab().toImage() != unfocused);
        const int rock = cell_types::placeable_index(CellType::ROCK);
        _key(Qt::Key_Right);
        _key(Qt::Key_Right);
        QCOMPARE(name(_palette()->focused_item()), name(cell_types::PLACEABLE_TYPES[rock + 2]));
        QCOMPARE(name(brush->item()), name(CellType::ROCK));
        _key(Qt::Key_Left);
        _key(Qt::Key_Return);
        QCOMPARE(name(brush->item()), name(cell_types::PLACEABLE_TYPES[rock + 1]));
        _key(Qt::Key_Home);
        _key(Qt::Key_Down);
        const int columns = _palette()->columns_for(_palette()->width());
        QCOMPARE(name(_palette()->focused_item()), name(cell_types::PLACEABLE_TYPES[columns]));
        _key(Qt::Key_Space);
        QCOMPARE(name(brush->item()), name(cell_types::PLACEABLE_TYPES[columns]));
        _key(Qt::Key_Up);
        _key(Qt::Key_Up);
        QCOMPARE(name(_palette()->focused_item()), name(cell_types::PLACEABLE_TYPES[0]));
        _key(Qt::Key_W);
        QCOMPARE(name(brush->item()), name(CellType::WATER));
        QCOMPARE(name(_palette()->focused_item()), name(CellType::WATER));
        _key(Qt::Key_K, Qt::AltModifier);
        QCOMPARE(name(brush->item()), name(CellType::WATER));
        _key(Qt::Key_Escape);
        QVERIFY(_view()->hasFocus());
        // Without the keyboard, and on the first current item again, it looks as before.
        brush->set_item(CellType::ROCK);
        QCOMPARE(_palette()->grab().toImage(), unfocused);
    }
};

QTEST_MAIN(TestFocusKeys)
#include "test_focus_keys.moc"
