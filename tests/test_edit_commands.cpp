// The Edit menu (cell size, cross-hairs, the clear commands), the board sizes of the Options
// menu and the Help menu's messages, reached through their menu entries.
#include "app/help_texts.h"
#include "app/main_window.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QHostAddress>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>

using cell_types::CellType;
using command_tests::LevelSnapshot;
using command_tests::PromptRecorder;
using level_widget::GridSize;
namespace lw = level_widget;

// QTest keeps data columns in QVariant, so types used with addColumn and QFETCH must be
// registered. The macro specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(cell_types::CellType)
Q_DECLARE_METATYPE(level_widget::GridSize)
Q_DECLARE_METATYPE(std::vector<cloud_service::InterfaceEntry>)

namespace {

// The cells of the default exit and spawner on a board of the given size.
QPoint default_exit(GridSize size) { return size == GridSize::MIN ? QPoint(8, 4) : QPoint(10, 10); }
// The smallest board needs cells of its own: its rows run from 0 to 8, so row 10 would lie off it.
// The two larger boards share the same cells.
QPoint default_spawner(GridSize size) {
    return size == GridSize::MIN ? QPoint(11, 4) : QPoint(14, 10);
}

} // namespace

// Each test builds a real main window on isolated settings, puts the document into a known state,
// fires a menu entry and checks the level, the view size and the recorded prompts. Message boxes
// go through _prompts, so no test blocks on one.
class TestEditCommands : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    // An optional, so that init() can build fresh settings for each test and no stored value
    // reaches the next one.
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    // Called by the tests rather than by init(), because toggle_cell_size() must store its setting
    // before the window reads it. _doc() and _level() are valid only after this call.
    void _make_window() { _window = std::make_unique<editor::MainWindow>(*_settings, _prompts); }
    lw::LevelDocument &_doc() { return *_window->document(); }
    const lw::Level &_level() { return _doc().level(); }

    // Finds the entry by its visible text, so a changed label breaks the tests that use it. If it
    // is missing, QVERIFY2 returns before the null action is used; the failure is recorded, but
    // the calling test carries on.
    void _trigger(const QString &menu, const QString &entry) {
        QAction *action = command_tests::menu_action(*_window, menu, entry);
        QVERIFY2(action, qPrintable(menu + QStringLiteral(" > ") + entry));
        action->trigger();
    }

    // Fills every board cell of both layers and changes the settings of the level.
    static void _scribble_over_level(lw::Level &level) {
        for (int x = 0; x < lw::get_grid_width(level); ++x)
            for (int y = 0; y < lw::get_grid_height(level); ++y) {
                // A checkerboard: (0,0) holds a gem and (1,0) a rock, so content shifted by one
                // cell would show. board_size_round_trip() repeats this formula and must change
                // together with it.
                level.grid[x][y] = (x + y) % 2 ? CellType::ROCK : CellType::GEM;
                level.overlay_grid[x][y] = CellType::GRASS;
            }
        // These values must differ from a new level's, or leftovers would go unnoticed. The exit
        // limit of 2, for example, has to be back at 12 after a clear command.
        level.max_arrows = 3;
        level.max_tunnels = 4;
        level.spawn_pattern[0] = QStringLiteral("rrr");
        level.exit_limit[0] = 2;
        level.win_condition = QStringLiteral("gems");
    }

private Q_SLOTS:
    void init() { _settings.emplace(); }

    void cleanup() {
        // The window was given a reference to the settings, so it has to go before them.
        _window.reset();
        _settings.reset();
    }

    // ---- Clear commands ----

    void clear_commands_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<GridSize>("size");
        QTest::addColumn<CellType>("content"); // of the cells the default level leaves empty
        QTest::addColumn<CellType>("overlay"); // of every cell

        // Rocks and water fill the content layer and leave the overlay empty; sand and mud do the
        // reverse. Neither column describes the exit and spawner cells, whose content is fixed.
        const struct {
            const char *entry;
            CellType content, overlay;
        } commands[] = {
            {"Clear All", CellType::EMPTY, CellType::EMPTY},
            {"Clear with rocks", CellType::ROCK, CellType::EMPTY},
            {"Clear with water", CellType::WATER, CellType::EMPTY},
            {"Clear with sand", CellType::EMPTY, CellType::SAND},
            {"Clear with mud", CellType::EMPTY, CellType::MUD},
        };
        const struct {
            const char *name;
            GridSize size;
        } sizes[] = {{"17x9", GridSize::MIN}, {"25x14", GridSize::MID}, {"28x16", GridSize::MAX}};
        // Five commands on three boards give 15 rows, with names such as "Clear All 17x9".
        for (const auto &c : commands)
            for (const auto &s : sizes)
                QTest::addRow("%s %s", c.entry, s.name)
                    << QString::fromLatin1(c.entry) << s.size << c.content << c.overlay;
    }

    void clear_commands() {
        QFETCH(QString, entry);
        QFETCH(GridSize, size);
        QFETCH(CellType, content);
        QFETCH(CellType, overlay);
        _make_window();
        test_kit::set_up_level(_doc(), [size](lw::Level &l) { l = test_kit::new_level(size); });
        const QSize view_size = _window->centralWidget()->size();
        // The reference is taken from a new level of the same size before the scribbling, so it
        // holds that board's own defaults.
        const LevelSnapshot default_level = LevelSnapshot::take(_level());
        test_kit::set_up_level(_doc(), _scribble_over_level);
        // The brush and the cross-hairs belong to the editor, not the level. They are set here so
        // that the checks below can show that clearing leaves them alone.
        test_kit::brush_of(*_window)->set_item(CellType::LEAF);
        test_kit::view_of(*_window)->set_cross_hairs(false);
        // The document starts saved and with a path, so that losing both is visibly the work of
        // the command.
        test_kit::set_up_file(_doc(), QStringLiteral("/levels/one.txt"), true);
        PromptRecorder prompts(_prompts);

        _trigger(QStringLiteral("Edit"), entry);

        QVERIFY(prompts.messages.isEmpty()); // no question, even with unsaved work
        QCOMPARE(_doc().file_path(), QString());
        QCOMPARE(_doc().is_saved(), false);
        QCOMPARE(_level()._grid_size, size);
        QCOMPARE(_window->centralWidget()->size(), view_size);
        QCOMPARE(test_kit::brush_of(*_window)->item(), CellType::LEAF);
        QCOMPARE(test_kit::view_of(*_window)->cross_hairs(), false);

        const QPoint exit = default_exit(size), spawner = default_spawner(size);
        for (int x = 0; x < _doc().width(); ++x)
            for (int y = 0; y < _doc().height(); ++y) {
                const QPoint cell(x, y);
                // The exit and spawner cells are tested before the fill, as they keep their items
                // whatever the command fills with. The overlay is expected in all cells, under
                // those two as well.
                const CellType expected = cell == exit      ? CellType::EXIT
                                          : cell == spawner ? CellType::SPAWNER_RIGHT
                                                            : content;
                // Stops at the first wrong cell and names its position and both layers, which
                // tells more than a comparison of whole grids.
                if (_level().grid[x][y] != expected || _level().overlay_grid[x][y] != overlay)
                    QFAIL(qPrintable(
                        QStringLiteral("cell (%1,%2) holds %3 over %4")
                            .arg(x)
                            .arg(y)
                            .arg(QLatin1String(cell_types::cell_type_name(_level().grid[x][y])),
                                 QLatin1String(
                                     cell_types::cell_type_name(_level().overlay_grid[x][y])))));
            }
        QCOMPARE(lw::get_grid_exit_limit(_level(), exit.x(), exit.y()), 12);

        // Apart from the fill, the default level: limits, tables and win condition.
        LevelSnapshot actual = LevelSnapshot::take(_level());
        // Both layers were checked cell by cell above and rightly differ from the default after a
        // fill. Putting the default ones in their place lets a single comparison cover everything
        // else in the snapshot.
        actual.grid = default_level.grid;
        actual.overlay = default_level.overlay;
        QVERIFY2(actual == default_level, qPrintable(actual.difference(default_level)));
    }

    // ---- Board sizes ----

    void board_size_round_trip_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("unsaved") << false;
    }

    // Shrinks a full 28×16 board to 17×9 and enlarges it again. What lay outside the small board
    // must not return, while the settings and the file path must survive both steps.
    void board_size_round_trip() {
        QFETCH(bool, saved);
        _make_window();
        _trigger(QStringLiteral("Options"), QStringLiteral("28×16 Grid"));
        QCOMPARE(_level()._grid_size, GridSize::MAX);
        // The width is columns times the default cell size: 28 × 60 = 1680, and 17 × 60 = 1020 for
        // the small board. The height is not rows times 60, so it cannot be worked out the same
        // way.
        QCOMPARE(_window->centralWidget()->size(), QSize(1680, 1266));
        // Scribbled on only after the board has grown, so that all 28 × 16 = 448 cells hold
        // something to lose.
        test_kit::set_up_level(_doc(), _scribble_over_level, QStringLiteral("/levels/big.txt"),
                               saved);
        PromptRecorder prompts(_prompts);

        _trigger(QStringLiteral("Options"), QStringLiteral("17×9 Grid"));
        QCOMPARE(_level()._grid_size, GridSize::MIN);
        QCOMPARE(_window->centralWidget()->size(), QSize(1020, 968));
        QCOMPARE(_window->width(), 1020);
        _trigger(QStringLiteral("Options"), QStringLiteral("28×16 Grid"));
        QCOMPARE(_level()._grid_size, GridSize::MAX);
        QCOMPARE(_window->centralWidget()->size(), QSize(1680, 1266));
        QCOMPARE(_window->width(), 1680);

        for (int x = 0; x < 28; ++x)
            for (int y = 0; y < 16; ++y) {
                // Columns 0 to 16 and rows 0 to 8 survive. Cell (16,8) has the even sum 24 and is
                // still a gem; (17,0) was a rock and must now be empty in both layers.
                const bool kept = x < 17 && y < 9;
                const CellType content = !kept         ? CellType::EMPTY
                                         : (x + y) % 2 ? CellType::ROCK
                                                       : CellType::GEM;
                const CellType ground = kept ? CellType::GRASS : CellType::EMPTY;
                if (_level().grid[x][y] != content || _level().overlay_grid[x][y] != ground)
                    QFAIL(qPrintable(QStringLiteral("cell (%1,%2)").arg(x).arg(y)));
            }
        QCOMPARE(_doc().file_path(), QStringLiteral("/levels/big.txt"));
        // The cells beyond the small board are gone: the level is unsaved.
        QCOMPARE(_doc().is_saved(), false);
        QCOMPARE(_level().max_arrows, 3);
        QCOMPARE(_level().max_tunnels, 4);
        QCOMPARE(_level().spawn_pattern[0], QStringLiteral("rrr"));
        QCOMPARE(_level().win_condition, QStringLiteral("gems"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void board_size_rows_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<GridSize>("size");
        QTest::addColumn<QSize>("view");
        QTest::newRow("28x16") << "28×16 Grid" << GridSize::MAX << QSize(1680, 1266);
        QTest::newRow("25x14") << "25×14 Grid" << GridSize::MID << QSize(1500, 1200);
        QTest::newRow("17x9") << "17×9 Grid" << GridSize::MIN << QSize(1020, 968);
    }

    void board_size_rows() {
        QFETCH(QString, entry);
        QFETCH(GridSize, size);
        QFETCH(QSize, view);
        _make_window();
        // Starts from a board of another size, so the entry has real work to do: the 17×9 row
        // begins at the largest board, the other two at the smallest.
        test_kit::set_up_level(_doc(), [size](lw::Level &l) {
            l = test_kit::new_level(size == GridSize::MIN ? GridSize::MAX : GridSize::MIN);
        });
        _trigger(QStringLiteral("Options"), entry);
        QCOMPARE(_level()._grid_size, size);
        QCOMPARE(_window->centralWidget()->size(), view);
        QCOMPARE(_window->width(), view.width());
        // The same size again changes nothing.
        const LevelSnapshot before = LevelSnapshot::take(_level());
        // Choosing the current size must not rebuild the level, so the snapshot from before has to
        // match exactly.
        _trigger(QStringLiteral("Options"), entry);
        QVERIFY(LevelSnapshot::take(_level()) == before);
        QCOMPARE(_window->centralWidget()->size(), view);
    }

    // ---- Cell size ----

    void toggle_cell_size_data() {
        QTest::addColumn<QString>("stored"); // "-" for no setting
        QTest::addColumn<QString>("text_before");
        QTest::addColumn<QString>("stored_after");
        QTest::addColumn<QString>("text_after");
        QTest::addColumn<QSize>("view_after"); // on the 25×14 board
        const QString small = QStringLiteral("Use small grid size");
        const QString normal = QStringLiteral("Use default grid size");
        // A missing setting counts as 60, the default, so the entry offers the small size and the
        // toggle stores 40. The 25 columns then take 25 × 40 = 1000 pixels.
        QTest::newRow("absent") << "-" << small << "40" << normal << QSize(1000, 800);
        QTest::newRow("60") << "60" << small << "40" << normal << QSize(1000, 800);
        QTest::newRow("60 with spaces") << " 60 " << small << "40" << normal << QSize(1000, 800);
        // Text that is not a number is treated like a missing setting, and the toggle replaces it
        // with a valid value.
        QTest::newRow("letters") << "big" << small << "40" << normal << QSize(1000, 800);
        // Any number other than 60 leads back to 60, even 61, which is larger. The entry names the
        // size it will switch to, not the current one.
        QTest::newRow("40") << "40" << normal << "60" << small << QSize(1500, 1200);
        QTest::newRow("50") << "50" << normal << "60" << small << QSize(1500, 1200);
        QTest::newRow("61") << "61" << normal << "60" << small << QSize(1500, 1200);
    }

    void toggle_cell_size() {
        QFETCH(QString, stored);
        QFETCH(QString, text_before);
        QFETCH(QString, stored_after);
        QFETCH(QString, text_after);
        QFETCH(QSize, view_after);
        // Must come before _make_window(), so that the window starts with the stored size. For "-"
        // nothing is written, which tests the missing setting itself rather than an empty one.
        if (stored != QLatin1String("-"))
            _settings->set_string(QStringLiteral("editor-size"), stored);
        _make_window();
        // One changed cell, a path and the unsaved state give the later checks something to lose:
        // the cell size is a preference and must not touch the document.
        test_kit::set_up_level(
            _doc(), [](lw::Level &l) { l.grid[0][0] = CellType::ROCK; },
            QStringLiteral("/levels/one.txt"), false);
        const LevelSnapshot level_before = LevelSnapshot::take(_level());
        QVERIFY(command_tests::action(*_window, QStringLiteral("toggle_size")));
        QCOMPARE(
            command_tests::shown(command_tests::action(*_window, QStringLiteral("toggle_size"))),
            text_before);
        // The entry found by its text in the Edit menu must be the very action found by name, so
        // the menu cannot hold a stale duplicate.
        QCOMPARE(command_tests::menu_action(*_window, QStringLiteral("Edit"), text_before),
                 command_tests::action(*_window, QStringLiteral("toggle_size")));
        // Taken by value before the trigger, because the window resizes during it.
        const QSize window_before = _window->size();

        command_tests::action(*_window, QStringLiteral("toggle_size"))->trigger();

        QCOMPARE(_settings->get_string(QStringLiteral("editor-size")), stored_after);
        QCOMPARE(
            command_tests::shown(command_tests::action(*_window, QStringLiteral("toggle_size"))),
            text_after);
        QCOMPARE(_window->centralWidget()->size(), view_after);
        QCOMPARE(_window->width(), view_after.width());
        // Height is compared just for the rows that shrink: the window must come down with its
        // view instead of keeping its old height.
        if (view_after.width() < window_before.width())
            QVERIFY(_window->height() < window_before.height());
        QCOMPARE(_doc().file_path(), QStringLiteral("/levels/one.txt"));
        QCOMPARE(_doc().is_saved(), false);
        QVERIFY(LevelSnapshot::take(_level()) == level_before);
    }

    void toggle_cell_size_twice_restores() {
        _make_window();
        const QSize view = _window->centralWidget()->size();
        const QSize window = _window->size();
        // No size is stored at first, so the two steps go from the default 60 to 40 and back to
        // 60.
        command_tests::trigger(*_window, QStringLiteral("toggle_size"));
        command_tests::trigger(*_window, QStringLiteral("toggle_size"));
        QCOMPARE(_settings->get_cell_size(), 60);
        QCOMPARE(
            command_tests::shown(command_tests::action(*_window, QStringLiteral("toggle_size"))),
            QStringLiteral("Use small grid size"));
        QCOMPARE(_window->centralWidget()->size(), view);
        // The whole window must return to its former size, not just the view, so repeated toggling
        // cannot make it creep.
        QCOMPARE(_window->size(), window);
    }

    // ---- Cross-hairs ----

    void toggle_cross_hairs_twice_restores() {
        _make_window();
        test_kit::set_up_file(_doc(), QStringLiteral("/levels/one.txt"), true);
        QWidget *view = _window->centralWidget();
        // On the vertical cross-hair of the 25×14 board at cell size 60, in an empty cell.
        const QPoint on_line(750, 100);
        // grab() renders the widget into an image even though the window is never shown. The
        // sampled x of 750 is half the board's width, 25 × 60 / 2.
        const QImage with = view->grab().toImage();
        // Confirms that the cross-hairs start switched on and that the point lies on the line;
        // without this the check after the first toggle could pass for the wrong reason.
        QCOMPARE(with.pixelColor(on_line), QColor(255, 0, 0));

        _trigger(QStringLiteral("Edit"), QStringLiteral("Toggle Cross-Hairs"));
        QCOMPARE(test_kit::view_of(*_window)->cross_hairs(), false);
        const QImage without = view->grab().toImage();
        QVERIFY(without.pixelColor(on_line) != QColor(255, 0, 0));

        _trigger(QStringLiteral("Edit"), QStringLiteral("Toggle Cross-Hairs"));
        QCOMPARE(test_kit::view_of(*_window)->cross_hairs(), true);
        // Compares the whole picture, so the second toggle must restore all that the first one
        // changed, not just the sampled pixel.
        QCOMPARE(view->grab().toImage(), with);
        QCOMPARE(_doc().file_path(), QStringLiteral("/levels/one.txt"));
        QCOMPARE(_doc().is_saved(), true);
    }

    // ---- Help ----

    void help_messages_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tips") << "Tips"
                              << "Here are some tips when creating a level:\n"
                                 "\tThere must be at least one exit.\n";
        // The full text is compared, so a new shortcut or a changed key in this message has to be
        // entered here too.
        QTest::newRow("Key Controls") << "Key Controls"
                                      << "S - Spawner\nR - Rock\nH - Ant Hill (exit)\n"
                                         "P - Paint Splotch\nT - Trap\nK - Arrow Up\n"
                                         "V - Arrow Down\nY - Arrow Right\nF - Arrow Left\n"
                                         "Z - Spider\nB - Baby Spider\nX - Right Spider\n"
                                         "E - Left Spider\nW - Water\nL - Leaf\nU - Tunnel\n"
                                         "G - Gem\nC - Crater\nN - Sand\nM - Mud\nA - Grass\n"
                                         "O - Soap\nTab - Next\nSpace - Previous\n\n"
                                         "Ctrl+Shift+H - Mirror Horizontally\n"
                                         "Ctrl+Shift+V - Mirror Vertically\n"
                                         "Ctrl+Shift+T - Rotate 180°\n"
                                         "Ctrl+Shift+R - Rotate 90° Clockwise\n"
                                         "Ctrl+Shift+L - Rotate 90° Counter-clockwise\n"
                                         "Ctrl+Shift+E - Export Picture…\n"
                                         "Ctrl+Shift+U - Save to Cloud…\n"
                                         "Ctrl+Shift+B - Browse Cloud…\n"
                                         "Ctrl+Shift+P - Find Command…\n"
                                         "Options › Keyboard Shortcuts… shows and changes the "
                                         "keys of every command.\n";
    }

    void help_messages() {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        _make_window();
        PromptRecorder prompts(_prompts);
        _trigger(QStringLiteral("Help"), entry);
        QCOMPARE(prompts.messages.size(), 1);
        // The count is checked first: a failed QCOMPARE leaves the test, so first() is not called
        // on an empty list.
        const command_tests::MessageCall &box = prompts.messages.first();
        QCOMPARE(box.parent, _window.get());
        QCOMPARE(box.icon, QMessageBox::Information);
        // The box title is the same as the menu entry, so one column serves for both.
        QCOMPARE(box.title, entry);
        QCOMPARE(box.text, text);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void about_message() {
        _make_window();
        PromptRecorder prompts(_prompts);
        _trigger(QStringLiteral("Help"), QStringLiteral("About"));
        QCOMPARE(prompts.messages.size(), 1);
        const command_tests::MessageCall &box = prompts.messages.first();
        QCOMPARE(box.parent, _window.get());
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.title, QStringLiteral("About"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The version is written out, so this line has to change along with the editor's version
        // number.
        const QString first = QStringLiteral("Varnisk Level Editor version 1.0.34\n");
        QVERIFY2(box.text.startsWith(first), qPrintable(box.text));
        // What follows the version must be exactly one line that is not blank: it ends with a
        // newline and holds no other. Its wording is left open.
        const QString second = box.text.mid(first.size());
        QVERIFY2(second.endsWith(QLatin1Char('\n')), qPrintable(box.text));
        QCOMPARE(second.count(QLatin1Char('\n')), 1);
        QVERIFY(!second.trimmed().isEmpty());
    }

    void testing_help_message() {
        _make_window();
        test_kit::set_up_file(_doc(), QStringLiteral("/levels/one.txt"), false);
        const LevelSnapshot level_before = LevelSnapshot::take(_level());
        PromptRecorder prompts(_prompts);
        _trigger(QStringLiteral("Help"), QStringLiteral("Testing Help"));
        QCOMPARE(prompts.messages.size(), 1);
        const command_tests::MessageCall &box = prompts.messages.first();
        QCOMPARE(box.parent, _window.get());
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.title, QStringLiteral("Testing Help"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const QString start = QStringLiteral("Run Varnisk Pro on your Roku, then go to\n"
                                             "Help/Settings/Editor and set the IP address to: ");
        QVERIFY2(box.text.startsWith(start), qPrintable(box.text));
        const QString ip = box.text.mid(start.size());
        // The address depends on the machine running the test, so its form is checked, not its
        // value; testing_help_address() covers the choice with fixed input. The pattern allows
        // numbers up to 999, and setAddress() then refuses those over 255.
        static const QRegularExpression dotted(
            QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
        // One address a line, none of them this machine's own loopback one.
        if (ip != QLatin1String("unknown"))
            for (const QString &line : ip.split(QLatin1Char('\n'))) {
                QVERIFY2(dotted.match(line).hasMatch(), qPrintable(ip));
                QHostAddress address;
                QVERIFY2(address.setAddress(line), qPrintable(line));
                QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
                QVERIFY2(!address.isLoopback(), qPrintable(line));
            }
        QCOMPARE(_doc().file_path(), QStringLiteral("/levels/one.txt"));
        QCOMPARE(_doc().is_saved(), false);
        // Showing the message must leave the level as it was; the two checks before this one say
        // the same of the path and the unsaved state.
        QVERIFY(LevelSnapshot::take(_level()) == level_before);
    }

    // The address shown is chosen from the machine's interfaces: IPv4 addresses of interfaces
    // that are up, never a loopback one, one a line.
    void testing_help_address_data() {
        QTest::addColumn<std::vector<cloud_service::InterfaceEntry>>("interfaces");
        QTest::addColumn<QString>("shown");
        using E = cloud_service::InterfaceEntry;
        // The first flag says that the interface is up, the second that it is loopback; its
        // addresses follow. The later rows reuse this entry to show that it adds nothing to the
        // result.
        const E lo{true, true, {"127.0.0.1", "::1"}};
        QTest::newRow("none") << std::vector<E>{} << "unknown";
        QTest::newRow("loopback only") << std::vector<E>{lo} << "unknown";
        // Debian's /etc/hosts gives the host name 127.0.1.1, which may sit on any interface.
        QTest::newRow("loopback range on a card")
            << std::vector<E>{lo, {true, false, {"127.0.1.1", "fe80::1"}}} << "unknown";
        // The link-local IPv6 address comes first in the list, so taking an interface's first
        // address would give the wrong answer.
        QTest::newRow("one card after loopback")
            << std::vector<E>{lo, {true, false, {"fe80::a00:27ff:fe4e:66a1", "192.168.1.20"}}}
            << "192.168.1.20";
        // The down interface comes first and has a usable address, so its state must be what rules
        // it out.
        QTest::newRow("card that is down")
            << std::vector<E>{{false, false, {"10.0.0.5"}}, {true, false, {"192.168.1.20"}}}
            << "192.168.1.20";
        // The loopback flag alone excludes an interface, even when the address is outside the
        // loopback range. The Debian row above shows the reverse: the range excludes an address
        // without the flag.
        QTest::newRow("loopback flag with an outside address")
            << std::vector<E>{{true, true, {"10.1.2.3"}}} << "unknown";
        QTest::newRow("several, in order")
            << std::vector<E>{{true, false, {"10.0.0.5", "10.0.0.6"}},
                              lo,
                              {true, false, {"172.17.0.1", "10.0.0.5"}}}
            << "10.0.0.5\n10.0.0.6\n172.17.0.1";
        QTest::newRow("no IPv4 at all")
            << std::vector<E>{{true, false, {"2001:db8::7", "fe80::1"}}} << "unknown";
        // The unset address, a number over 255, a three-part address and an empty string are each
        // skipped without ending the search, so the valid one at the end is still found.
        QTest::newRow("unset and malformed")
            << std::vector<E>{{true, false, {"0.0.0.0", "300.1.1.1", "1.2.3", "", "8.8.8.8"}}}
            << "8.8.8.8";
    }
    void testing_help_address() {
        QFETCH(std::vector<cloud_service::InterfaceEntry>, interfaces);
        QFETCH(QString, shown);
        // The choice depends on nothing but the list passed in, so this test needs neither a
        // window nor a network. The second comparison checks that the result goes into the message
        // unchanged, with several addresses as several lines.
        QCOMPARE(editor::local_ipv4_address(interfaces), shown);
        QCOMPARE(editor::testing_help_text(editor::local_ipv4_address(interfaces)),
                 QStringLiteral("Run Varnisk Pro on your Roku, then go to\n"
                                "Help/Settings/Editor and set the IP address to: ") +
                     shown);
    }
};

// Supplies main() with a QApplication, needed for the main window. The .moc include below must
// stay last, as it needs the complete class.
QTEST_MAIN(TestEditCommands)
#include "test_edit_commands.moc"
