// What assistive technology reads of the editor in this process, through QAccessible: the board
// as a table of named cells, the palette as a list with the current item selected, the names of
// the tool bar's buttons, the status bar's fields and every dialog field, and the events that
// announce an edit, the focus cell and a new current item.
#include "app/main_window.h"
#include "app/problems_panel.h"
#include "cloud/cloud_service.h"
#include "dialogs/browse_dialog.h"
#include "dialogs/edit_limits_dialog.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/level_name_dialog.h"
#include "dialogs/link_dialog.h"
#include "dialogs/picture_density_dialog.h"
#include "dialogs/spawner_pattern_dialog.h"
#include "dialogs/win_condition_dialog.h"
#include "model/item_names.h"
#include "model/level_document.h"
#include "tests/test_kit.h"
#include "view/level_view.h"
#include "view/palette_widget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#ifdef VARNISK_HAVE_QPA_ACCESSIBILITY
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

using cell_types::CellType;
namespace lw = level_widget;

namespace {

using T = CellType;
// Side of a board cell in view pixels. A cell's top left corner is at (column * 60, row * 60), so
// row 4, column 5 starts at (300, 240).
constexpr int CS = 60;

QString name_of(QAccessibleInterface *iface) {
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// An event as the update handler saw it.
struct Seen {
    QAccessible::Event type;
    // Not owned, and only compared by address in saw(). That works because the board and the
    // palette hand out the same interface for a place each time.
    QAccessibleInterface *iface;
    QRect cells; // table changes: the rows and columns, as x = column, y = row
    // Stays -1 for events that are not table changes, which matches neither ModelReset nor
    // DataChanged.
    int change = -1;
};
// Global because Qt's update handler is a plain function pointer and can carry no context. A test
// clears it before a step, so that what it finds afterwards belongs to that step.
QList<Seen> seen;

// Copies what the tests need at once: the event belongs to its sender and must not be kept after
// the handler returns.
void record(QAccessibleEvent *event) {
    Seen s{event->type(), event->accessibleInterface(), {}, -1};
    if (event->type() == QAccessible::TableModelChanged) {
        auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        s.change = change->modelChangeType();
        // A QRect made from two corner points includes both of them. First and last column 5 with
        // first and last row 4 give QRect(5, 4, 1, 1), a single cell.
        s.cells = QRect(QPoint(change->firstColumn(), change->firstRow()),
                        QPoint(change->lastColumn(), change->lastRow()));
    }
    seen.append(s);
}

// True if at least one recorded event has both this type and this interface. Order and repetition
// do not count, so a check for exactly one event has to go through `seen` itself.
bool saw(QAccessible::Event type, QAccessibleInterface *iface) {
    for (const Seen &s : seen)
        if (s.type == type && s.iface == iface)
            return true;
    return false;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test slot, so the tests share no window,
// settings or level and can change them freely.
class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds the level that the expected names below rely on. A changed cell here changes the
    // texts in the tests for the board and for its size.
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        test_support::load_images();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        // The level's grids are indexed column first, the accessible table row first, and the
        // spoken names count from one. So grid[3][1] is cellAt(1, 3) and is read as "Column 4, row
        // 2".
        test_kit::set_up_level(*_window->document(), [](lw::Level &level) {
            level.grid[3][1] = T::RED_EXIT;
            level.grid_exit_limit[3][1] = 7;
            level.overlay_grid[3][1] = T::SAND;
            level.grid[1][1] = T::SPAWNER_DOWN;
            level.grid_spawn_pattern[1][1] = QStringLiteral("rgb");
            level.overlay_grid[6][6] = T::MUD;
            lw::update_exit_limits(level);
            lw::update_spawn_patterns(level);
        });
        _window->show();
        // The window must be on screen before the tests send it mouse events and compare screen
        // rectangles.
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        _view()->setFocus();
    }
    void cleanup() {
        // The window was built on *_settings, so it has to go before them.
        _window.reset();
        _settings.reset();
    }

    void board_is_a_table_of_named_cells();
    void cells_follow_the_board_size();
    void big_spider_reaches_into_its_neighbours();
    void palette_is_a_list_of_items();
    void tool_bar_and_status_fields_named();
    void dialog_fields_named();
    void edits_focus_and_choice_announced();

private:
    lw::LevelWidget *_view() const { return test_kit::view_of(*_window); }
    // QAccessible caches and owns the interface, so callers must not delete it. Asking again for
    // the same living widget gives the same pointer.
    QAccessibleInterface *_board() const { return QAccessible::queryAccessibleInterface(_view()); }

    // Members are destroyed in reverse order, so the window, declared last, goes before the
    // settings and prompts it was given.
    dialogs::Prompts _prompts;
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;
};

void TestAccessibility::board_is_a_table_of_named_cells() {
    QAccessibleInterface *board = _board();
    QVERIFY(board);
    QCOMPARE(board->role(), QAccessible::Table);
    QCOMPARE(name_of(board), QStringLiteral("Board"));
    QAccessibleTableInterface *table = board->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 14);
    QCOMPARE(table->columnCount(), 25);
    // One child per cell, 350 in all, with no extra children for headers.
    QCOMPARE(board->childCount(), 14 * 25);

    struct Case {
        int row, column;
        const char *name, *description;
    };
    // The cases cover an item on a ground with a limit, an item alone, a ground alone, and
    // nothing. The last one is also the bottom right corner, which catches a mistake in the
    // bounds.
    const Case cases[] = {
        {1, 3, "Column 4, row 2: Red ant hill on sand, limit 7",
         "Item: Red ant hill. Ground: Sand."},
        {1, 1, "Column 2, row 2: Spawner, down, pattern rgb",
         "Item: Spawner, down. Ground: Empty."},
        {6, 6, "Column 7, row 7: Mud", "Item: Empty. Ground: Mud."},
        {13, 24, "Column 25, row 14: Empty", "Item: Empty. Ground: Empty."},
    };
    for (const Case &c : cases) {
        QAccessibleInterface *cell = table->cellAt(c.row, c.column);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
        QCOMPARE(cell->text(QAccessible::Description), QString::fromUtf8(c.description));
        QAccessibleTableCellInterface *at = cell->tableCellInterface();
        QVERIFY(at);
        QCOMPARE(at->rowIndex(), c.row);
        QCOMPARE(at->columnIndex(), c.column);
        // The way back up must lead to the same board interface, both as the cell's table and as
        // its parent.
        QCOMPARE(at->table(), board);
        QCOMPARE(cell->parent(), board);
        // One cell for each place, however it is reached.
        const int index = c.row * 25 + c.column;
        // Children are numbered row by row: row 1, column 3 is child 1 * 25 + 3 = 28, and the last
        // cell, row 13, column 24, is child 349.
        QCOMPARE(board->child(index), cell);
        QCOMPARE(board->indexOfChild(cell), index);
        QCOMPARE(table->cellAt(c.row, c.column), cell);
        // Accessible rectangles are in screen coordinates, so the cell's corner in the view is
        // mapped to the screen first.
        const QRect on_screen(_view()->mapToGlobal(QPoint(c.column * CS, c.row * CS)),
                              QSize(CS, CS));
        QCOMPARE(cell->rect(), on_screen);
        // The centre is used because it lies well inside the cell, where rounding at a border
        // cannot pick a neighbour.
        QCOMPARE(board->childAt(on_screen.center().x(), on_screen.center().y()), cell);
    }
    // One past the last row or column gives null; the position is not clamped to the nearest cell.
    QVERIFY(!table->cellAt(14, 0));
    QVERIFY(!table->cellAt(0, 25));

    // A cell says what the level holds now.
    QAccessibleInterface *cell = table->cellAt(4, 5);
    // `cell` was fetched before this edit and its name is read after it, so a name stored when the
    // interface was made would fail here.
    _window->document()->edit("Paint", [](lw::Level &level) { level.grid[5][4] = T::ROCK; });
    QCOMPARE(name_of(cell), QStringLiteral("Column 6, row 5: Rock"));

    // The cell last under the pointer is the focused one.
    QTest::mouseMove(_view(), QPoint(8 * CS + 10, 2 * CS + 10));
    // The pointer is at (490, 130) in the view, which lies in column 8, row 2.
    QAccessibleInterface *focused = board->focusChild();
    QCOMPARE(focused, table->cellAt(2, 8));
    QVERIFY(focused->state().focused);
    QVERIFY(!table->cellAt(2, 7)->state().focused);
}

// Keeps one table pointer through two size changes and a change of document, to show that the
// interface reads the current board instead of being tied to the one it was made for.
void TestAccessibility::cells_follow_the_board_size() {
    QAccessibleTableInterface *table = _board()->tableInterface();
    QAccessibleInterface *far = table->cellAt(13, 24);
    QVERIFY(far && far->isValid());
    command_tests::trigger(*_window, QStringLiteral("grid9"));
    QCOMPARE(table->rowCount(), 9);
    QCOMPARE(table->columnCount(), 17);
    QCOMPARE(_board()->childCount(), 9 * 17);
    // Looked up again through the table rather than through `far`, whose place the smaller board
    // no longer has.
    QVERIFY(!table->cellAt(13, 24));
    // Column 3, row 1 lies inside the smaller board, so its contents survive the change of size.
    QCOMPARE(name_of(table->cellAt(1, 3)),
             QStringLiteral("Column 4, row 2: Red ant hill on sand, limit 7"));
    command_tests::trigger(*_window, QStringLiteral("grid16"));
    // The board is now 28 by 16, so cellAt(15, 27) below is its last cell, one that the earlier
    // boards did not have.
    QCOMPARE(table->rowCount(), 16);
    QCOMPARE(name_of(table->cellAt(15, 27)), QStringLiteral("Column 28, row 16: Empty"));

    // A new level in its own tab: the table reads that one, and edits of it.
    lw::LevelDocument *first = _window->document();
    command_tests::trigger(*_window, QStringLiteral("new"));
    // Makes sure the window has really switched documents; otherwise the checks below would read
    // the first level again.
    QVERIFY(_window->document() != first);
    QCOMPARE(_board()->tableInterface(), table);
    QCOMPARE(table->rowCount(), 16);
    QCOMPARE(name_of(table->cellAt(1, 3)), QStringLiteral("Column 4, row 2: Empty"));
    // The first level has the red ant hill at this place, so "Empty" before this edit and "Gem"
    // after it can only come from the new one.
    _window->document()->edit("Paint", [](lw::Level &level) { level.grid[3][1] = T::GEM; });
    QCOMPARE(name_of(table->cellAt(1, 3)), QStringLiteral("Column 4, row 2: Gem"));
}

// A spider fills two by two cells, with its own cell at the top left. The other three are named
// after what they hold, plus the spider that reaches into them.
void TestAccessibility::big_spider_reaches_into_its_neighbours() {
    QAccessibleTableInterface *table = _board()->tableInterface();
    QVERIFY(table);
    lw::LevelDocument *document = _window->document();
    document->edit("Paint", [](lw::Level &level) {
        level.grid[10][8] = T::SPIDER_UP;
        level.grid[11][9] = T::ROCK;
    });
    struct Case {
        int row, column;
        const char *name;
    };
    // The spider at column 10, row 8 covers columns 10 to 11 and rows 8 to 9, with the rock in its
    // lower right quarter. The last three cases lie just outside that square and must not mention
    // it.
    const Case one[] = {
        {8, 10, "Column 11, row 9: Spider, up"},
        {8, 11, "Column 12, row 9: Empty, covered by the spider at column 11, row 9"},
        {9, 10, "Column 11, row 10: Empty, covered by the spider at column 11, row 9"},
        {9, 11, "Column 12, row 10: Rock, over the spider at column 11, row 9"},
        {8, 12, "Column 13, row 9: Empty"},
        {10, 11, "Column 12, row 11: Empty"},
        {7, 10, "Column 11, row 8: Empty"},
    };
    for (const Case &c : one)
        QCOMPARE(name_of(table->cellAt(c.row, c.column)), QString::fromUtf8(c.name));

    // A second spider beside the first: where both reach, the later one in the drawing order is
    // on top, and the second stands over the first one's quarter.
    document->edit("Paint", [](lw::Level &level) { level.grid[11][8] = T::SPIDER_DOWN; });
    // The second spider covers columns 11 to 12 of the same rows. Both reach the rock, which now
    // names only the upper one, at column 12, row 9. The direction a spider faces does not move
    // its square.
    const Case two[] = {
        {8, 11, "Column 12, row 9: Spider, down, over the spider at column 11, row 9"},
        {9, 11, "Column 12, row 10: Rock, over the spider at column 12, row 9"},
        {9, 12, "Column 13, row 10: Empty, covered by the spider at column 12, row 9"},
    };
    for (const Case &c : two)
        QCOMPARE(name_of(table->cellAt(c.row, c.column)), QString::fromUtf8(c.name));

    // Without the spiders, the cells say only what they hold.
    document->edit("Erase", [](lw::Level &level) {
        level.grid[10][8] = T::EMPTY;
        level.grid[11][8] = T::EMPTY;
    });
    // Both cells were reached by a spider before. The rock was never edited, so only the added
    // words go.
    QCOMPARE(name_of(table->cellAt(9, 10)), QStringLiteral("Column 11, row 10: Empty"));
    QCOMPARE(name_of(table->cellAt(9, 11)), QStringLiteral("Column 12, row 10: Rock"));
}

void TestAccessibility::palette_is_a_list_of_items() {
    lw::PaletteWidget *palette = test_kit::palette_of(*_window);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(palette);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(name_of(list), QStringLiteral("Palette"));
    QCOMPARE(list->childCount(), cell_types::PLACEABLE_COUNT);
    for (int i = 0; i < cell_types::PLACEABLE_COUNT; ++i) {
        QAccessibleInterface *item = list->child(i);
        QCOMPARE(item->role(), QAccessible::ListItem);
        // Child i stands for PLACEABLE_TYPES[i], which is why the tests can find an item's child
        // through placeable_index().
        QCOMPARE(item->text(QAccessible::Name),
                 cell_types::item_name(cell_types::PLACEABLE_TYPES[i]));
        QCOMPARE(list->indexOfChild(item), i);
        const QRect entry = palette->entry_rect(i);
        // entry_rect() is in the palette's own coordinates, so only its corner is mapped to the
        // screen and the size is kept.
        QCOMPARE(item->rect(), QRect(palette->mapToGlobal(entry.topLeft()), entry.size()));
        QCOMPARE(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }
    const int spawner = cell_types::placeable_index(T::SPAWNER_UP);
    const int water = cell_types::placeable_index(T::WATER);
    QCOMPARE(list->child(spawner)->text(QAccessible::Accelerator), QStringLiteral("S"));
    // An item that no key chooses reports an empty accelerator.
    QCOMPARE(
        list->child(cell_types::placeable_index(T::RED_ARROW_UP))->text(QAccessible::Accelerator),
        QString());

    // The current item is the selected one, whether chosen by its key or by the list.
    QTest::keyClick(_view(), Qt::Key_W);
    // The key goes to the board, not the palette, so the list must follow a choice made elsewhere.
    QCOMPARE(test_kit::brush_of(*_window)->item(), T::WATER);
    QVERIFY(list->child(water)->state().selected);
    QVERIFY(!list->child(spawner)->state().selected);
    // While the keyboard is on the board, the list's focus child is the current item. Once the
    // palette itself has the keyboard, it is the entry in the focus frame instead, as checked
    // below.
    QCOMPARE(list->focusChild(), list->child(water));
    QAccessibleActionInterface *press = list->child(spawner)->actionInterface();
    QVERIFY(press);
    QVERIFY(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
    press->doAction(QAccessibleActionInterface::pressAction());
    // Checks the brush itself, so that the press has to choose the item and not just change what
    // the list reports.
    QCOMPARE(test_kit::brush_of(*_window)->item(), T::SPAWNER_UP);
    QVERIFY(list->child(spawner)->state().selected);
    QVERIFY(!list->child(water)->state().selected);

    // With the keyboard in the palette, the entry in its focus frame is the focused one.
    palette->setFocus();
    QVERIFY(palette->hasFocus());
    QTest::keyClick(palette, Qt::Key_Right);
    // The frame starts at the current item, the spawner, so one step right reaches the entry after
    // it.
    QCOMPARE(palette->focused_item(), cell_types::PLACEABLE_TYPES[spawner + 1]);
    QCOMPARE(list->focusChild(), list->child(spawner + 1));
    QVERIFY(list->child(spawner + 1)->state().focused);
    // Moving the frame does not choose: focus and selection are separate states until the entry is
    // pressed.
    QVERIFY(!list->child(spawner + 1)->state().selected);
    QVERIFY(!list->child(spawner)->state().focused);
}

void TestAccessibility::tool_bar_and_status_fields_named() {
    auto *tools = command_tests::named<QToolBar>(*_window, QStringLiteral("tools"));
    int buttons = 0;
    for (QAbstractButton *button : tools->findChildren<QAbstractButton *>()) {
        QVERIFY2(!name_of(QAccessible::queryAccessibleInterface(button)).isEmpty(),
                 qPrintable(button->objectName()));
        ++buttons;
    }
    // Guards against the loop above passing because it found no buttons.
    QVERIFY(buttons >= 5);
    const QList<QLabel *> fields = _window->statusBar()->findChildren<QLabel *>();
    QVERIFY(fields.size() >= 7);
    QSet<QString> descriptions;
    for (QLabel *field : fields) {
        // The description has to tell what a field is for, since its name is the text it shows and
        // changes with it.
        const QString description =
            QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
        QVERIFY(!description.isEmpty());
        descriptions.insert(description);
    }
    // The set drops duplicates, so equal sizes mean that no two fields share a description.
    QCOMPARE(descriptions.size(), fields.size());
    // A field's name is what it shows.
    QAccessibleInterface *tool =
        QAccessible::queryAccessibleInterface(test_kit::status_of(*_window)->tool_label());
    QCOMPARE(name_of(tool), QStringLiteral("Tool: Paint"));
    // The Problems panel's list says what it lists.
    auto *problems =
        command_tests::named<editor::ProblemsPanel>(*_window, QStringLiteral("problems"));
    QCOMPARE(name_of(QAccessible::queryAccessibleInterface(problems->list())),
             QStringLiteral("Problems"));
}

// Every field of every dialog is named by its label, as a screen reader announces it.
void TestAccessibility::dialog_fields_named() {
    lw::LevelDocument &document = *_window->document();
    // Declared before the dialogs, so that it is destroyed after the link dialog that was given
    // it.
    cloud_service::CloudClient client;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<dialogs::EditLimitsDialog>(document));
    dialogs.push_back(std::make_unique<dialogs::SpawnerPatternDialog>(document, _prompts));
    dialogs.push_back(std::make_unique<dialogs::WinConditionDialog>(document, _prompts));
    // Column 3, row 1 is where init() put the red exit.
    dialogs.push_back(std::make_unique<dialogs::ExitCountDialog>(document, 3, 1));
    dialogs.push_back(std::make_unique<dialogs::LevelNameDialog>());
    dialogs.push_back(std::make_unique<dialogs::LinkDialog>(client, _prompts));
    dialogs.push_back(std::make_unique<dialogs::PictureDensityDialog>());
    dialogs.push_back(std::make_unique<dialogs::BrowseDialog>(false, lw::GridSize::MID, _prompts,
                                                              nullptr, nullptr, _settings.get()));
    for (const auto &dialog : dialogs) {
        int fields = 0;
        // Walks all descendants, which includes widgets that Qt builds inside others, such as the
        // line edit of a spin box. Kept are line edits, item views, buttons and level views.
        for (QWidget *field : dialog->findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QAbstractItemView *>(field) &&
                !qobject_cast<QAbstractButton *>(field) && !qobject_cast<lw::LevelWidget *>(field))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
            QVERIFY2(!name_of(iface).isEmpty(),
                     qPrintable(QStringLiteral("%1: a %2 without a name")
                                    .arg(dialog->metaObject()->className(),
                                         field->metaObject()->className())));
            ++fields;
        }
        // A dialog whose fields the filter misses would otherwise pass without a single check.
        QVERIFY2(fields >= 2, dialog->metaObject()->className());
    }
    // A line edit is named by its label.
    auto *win = dialogs[2].get();
    // Index 2 is the win condition dialog, so the order of the push_back() calls above matters.
    // Its first line edit is paired with its first label.
    QCOMPARE(name_of(QAccessible::queryAccessibleInterface(win->findChild<QLineEdit *>())),
             win->findChild<QLabel *>()->text());
}

// Runs as one long scenario on one window: the brush, the level and the board size left by a step
// are the start of the next, so steps cannot be reordered freely.
void TestAccessibility::edits_focus_and_choice_announced() {
#ifndef VARNISK_HAVE_QPA_ACCESSIBILITY
    QSKIP("Qt's private platform headers (qt6-base-private-dev) are not available");
#else
    QPlatformAccessibility *platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    // With a handler installed, events go to record() instead of the platform. The previous
    // handler is kept so that it can be put back.
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(record);
    // Qt drops accessibility updates while the platform's accessibility is inactive, so without
    // this nothing would be recorded.
    platform->setActive(true);
    // A failed QVERIFY or QCOMPARE returns from the function at once. The guard still restores the
    // handler and drops the recorded pointers before cleanup() destroys the window.
    const auto restore = qScopeGuard([&] {
        platform->setActive(false);
        QAccessible::installUpdateHandler(before);
        seen.clear();
    });
    QAccessibleTableInterface *table = _board()->tableInterface();
    QAccessibleInterface *edited = table->cellAt(4, 5);
    QAccessibleInterface *untouched = table->cellAt(4, 6);
    seen.clear();

    // A click that paints: the cell's new name, and the table's data there.
    test_kit::brush_of(*_window)->set_item(T::ROCK);
    // The point (310, 250) lies in column 5, row 4, the cell held in `edited`.
    QTest::mouseClick(_view(), Qt::LeftButton, Qt::NoModifier, QPoint(5 * CS + 10, 4 * CS + 10));
    QCOMPARE(name_of(edited), QStringLiteral("Column 6, row 5: Rock"));
    QVERIFY(saw(QAccessible::NameChanged, edited));
    QVERIFY(!saw(QAccessible::NameChanged, untouched));
    QList<QRect> data;
    for (const Seen &s : seen)
        if (s.type == QAccessible::TableModelChanged &&
            s.change == QAccessibleTableModelChangeEvent::DataChanged)
            data.append(s.cells);
    // Comparing the whole list also rules out a second announcement or a larger area. The
    // rectangle is column 5, row 4, one cell wide and high.
    QCOMPARE(data, QList<QRect>{QRect(5, 4, 1, 1)});
    // The click made that cell the focused one, and said so.
    QVERIFY(saw(QAccessible::Focus, edited));

    // The pointer moving on: the cell under it takes the focus.
    seen.clear();
    // The point (245, 185) lies in column 4, row 3.
    QTest::mouseMove(_view(), QPoint(4 * CS + 5, 3 * CS + 5));
    QVERIFY(saw(QAccessible::Focus, table->cellAt(3, 4)));

    // Undo is an edit like the others.
    seen.clear();
    _window->document()->undo();
    QVERIFY(saw(QAccessible::NameChanged, edited));
    QCOMPARE(name_of(edited), QStringLiteral("Column 6, row 5: Empty"));

    // A big spider placed: the neighbours it reaches into say so too.
    QAccessibleInterface *reached = table->cellAt(9, 11), *beyond = table->cellAt(9, 12);
    seen.clear();
    test_kit::brush_of(*_window)->set_item(T::SPIDER_UP);
    QTest::mouseClick(_view(), Qt::LeftButton, Qt::NoModifier, QPoint(10 * CS + 10, 8 * CS + 10));
    QCOMPARE(name_of(reached),
             QStringLiteral("Column 12, row 10: Empty, covered by the spider at column 11, row 9"));
    QVERIFY(saw(QAccessible::NameChanged, reached));
    QVERIFY(!saw(QAccessible::NameChanged, beyond));
    // Back to the rock, because the palette step below expects the rock to be the item that stops
    // being current.
    test_kit::brush_of(*_window)->set_item(T::ROCK);

    // A smaller board: the table starts over.
    seen.clear();
    // `reached` and `beyond` are not used after this: they are in row 9, and the smaller board
    // ends at row 8.
    command_tests::trigger(*_window, QStringLiteral("grid9"));
    bool reset = false;
    // One reset among the events is enough; others may come with the change of size.
    for (const Seen &s : seen)
        reset |= s.type == QAccessible::TableModelChanged &&
                 s.change == QAccessibleTableModelChangeEvent::ModelReset;
    QVERIFY(reset);

    // A new current item: the palette's selection changes.
    QAccessibleInterface *list =
        QAccessible::queryAccessibleInterface(test_kit::palette_of(*_window));
    seen.clear();
    QTest::keyClick(_view(), Qt::Key_W);
    QAccessibleInterface *water = list->child(cell_types::placeable_index(T::WATER));
    // A choice is announced on both sides: the new item as the selection, the old one as a changed
    // state.
    QVERIFY(saw(QAccessible::Selection, water));
    QVERIFY(saw(QAccessible::StateChanged, list->child(cell_types::placeable_index(T::ROCK))));

    // The keyboard's cursor on the board: the cell it reaches takes the focus.
    _view()->setFocus();
    // Cleared after setFocus(), so that a focus event caused by the board getting the keyboard
    // cannot pass for one caused by the key.
    seen.clear();
    QTest::keyClick(_view(), Qt::Key_Right);
    // Read from the view after the key press, because where the cursor starts depends on the
    // earlier steps. It holds x as column and y as row, hence the swapped order in cellAt().
    const QPoint cursor = _view()->cursor_cell();
    QCOMPARE(_view()->focus_cell(), cursor);
    QVERIFY(saw(QAccessible::Focus, table->cellAt(cursor.y(), cursor.x())));

    // The palette's focus frame moving on: its entry takes the focus.
    lw::PaletteWidget *palette = test_kit::palette_of(*_window);
    palette->setFocus();
    // As with the board, drops what getting the keyboard announced, leaving only the events of the
    // key press.
    seen.clear();
    QTest::keyClick(palette, Qt::Key_Right);
    QVERIFY(
        saw(QAccessible::Focus, list->child(cell_types::placeable_index(palette->focused_item()))));
#endif
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
