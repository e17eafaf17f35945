// The placement rules of one cell and the cells that a drag's straight line visits.
#include "model/cell_types.h"
#include "model/level_state.h"
#include "model/placement.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using cell_types::CellType;
namespace lw = level_widget;

// The data tables below carry CellType values in their columns, and QFETCH reads them back as this
// same registered type.
Q_DECLARE_METATYPE(cell_types::CellType)

namespace {

using T = CellType;

// The tested cell lies between two other exits in scan order: one before it (limit 4) and
// one after it (limit 9), so that the limit table shows whether its entry comes or goes.
constexpr int CX = 5, CY = 3;
// Scan order goes row by row, so y decides: row 1, then row 3, then row 6. The x values run
// against it on purpose of the check: taken column by column, the exit at x = 1 would come first
// and the limits 4 and 9 would trade places.
constexpr int BEFORE_X = 2, BEFORE_Y = 1, AFTER_X = 1, AFTER_Y = 6;

// Comparing names instead of enum values makes a failed QCOMPARE print which cell types differ.
QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// Shared by all tests and changed by each of them. A test relies on init() having replaced the
// board, not on what an earlier test or data row left there.
lw::Level lvl;
CellType current_item = T::SPAWNER_UP; // the palette item the edits apply

// Copies the start of the table into a list that QCOMPARE can print. n may not exceed the length
// of exit_limit, as nothing checks it here.
QList<int> first_limits(int n) {
    return QList<int>(lvl.exit_limit.begin(), lvl.exit_limit.begin() + n);
}

// The cells holding content on the board, in scan order.
QList<QPoint> filled_cells() {
    // Only the content grid counts: a cell with mud or grass but no content is left out. The outer
    // loop runs over y, which gives the row-by-row order that fill_line() sorts its expected cells
    // into.
    QList<QPoint> cells;
    for (int y = 0; y < lw::get_grid_height(lvl); ++y)
        for (int x = 0; x < lw::get_grid_width(lvl); ++x)
            if (lvl.grid[x][y] != T::EMPTY)
                cells.append(QPoint(x, y));
    return cells;
}

} // namespace

// Tests set up the board by writing straight into lvl.grid, which skips the bookkeeping of limits
// and patterns. They therefore refresh the tables by hand before the edit under test, then compare
// the cell, its ground and the tables with the expected state.
class TestPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before every test function and again before every data row, so rows can't
    // affect one another. The 0 expected as third table entry depends on it, because an earlier
    // row may have left three limits there. The coordinates used below reach 9 in both directions
    // and must fit a MID board.
    void init() {
        lw::set_grid_size(lvl, lw::GridSize::MID);
        lw::create_grid(lvl);
    }

    // Each row gives the item, then the cell before (content, ground, limit), then the same three
    // after the edit and the limit table. The values must follow the order of the columns, and the
    // QFETCH types in fill_with_item() must match them.
    void fill_with_item_data() {
        QTest::addColumn<CellType>("item");
        QTest::addColumn<CellType>("content");
        QTest::addColumn<CellType>("overlay");
        QTest::addColumn<int>("limit"); // per-cell limit before, for an exit
        QTest::addColumn<CellType>("content_after");
        QTest::addColumn<CellType>("overlay_after");
        QTest::addColumn<int>("limit_after");
        QTest::addColumn<QList<int>>("table_after"); // first three entries of exit_limit

        // Without an exit in the tested cell the table holds just the two neighbours, 4 and 9, and
        // the third entry keeps its initial 0.
        const QList<int> no_exit{4, 9, 0};
        // With an exit of limit 7 in the tested cell the table starts as {4, 7, 9}. When that exit
        // goes, 9 moves to the second entry and the third still shows the old 9.
        const QList<int> exit_gone{4, 9, 9}; // entries after the last exit are left alone
        // clang-format off
        QTest::newRow("mud on red arrow") << T::MUD << T::RED_ARROW_UP << T::EMPTY << 0
            << T::EMPTY << T::MUD << 0 << no_exit;
        // Mud clears arrows and tunnels but leaves a spider standing, so what a ground removes
        // depends on both the ground and the content.
        QTest::newRow("mud on spider") << T::MUD << T::SPIDER_UP << T::EMPTY << 0
            << T::SPIDER_UP << T::MUD << 0 << no_exit;
        QTest::newRow("mud on tunnel") << T::MUD << T::TUNNEL << T::EMPTY << 0
            << T::EMPTY << T::MUD << 0 << no_exit;
        // A cell has one ground: the mud replaces the grass, and the content is judged by the new
        // ground alone.
        QTest::newRow("mud on grass keeps baby spider") << T::MUD << T::BABY_SPIDER_LEFT << T::GRASS << 0
            << T::BABY_SPIDER_LEFT << T::MUD << 0 << no_exit;
        // Grass keeps the tunnel that mud would clear, which agrees with tunnels being accepted on
        // grass and refused on mud further down.
        QTest::newRow("grass on tunnel") << T::GRASS << T::TUNNEL << T::EMPTY << 0
            << T::TUNNEL << T::GRASS << 0 << no_exit;
        QTest::newRow("grass on arrow") << T::GRASS << T::PURPLE_ARROW_LEFT << T::SAND << 0
            << T::EMPTY << T::GRASS << 0 << no_exit;
        // Grass clears the spider that mud keeps, the reverse of the two tunnel rows.
        QTest::newRow("grass on big spider") << T::GRASS << T::SPIDER_DOWN << T::EMPTY << 0
            << T::EMPTY << T::GRASS << 0 << no_exit;
        QTest::newRow("grass on right spider") << T::GRASS << T::RIGHT_SPIDER_RIGHT << T::MUD << 0
            << T::EMPTY << T::GRASS << 0 << no_exit;
        QTest::newRow("grass on leaf") << T::GRASS << T::LEAF << T::EMPTY << 0
            << T::LEAF << T::GRASS << 0 << no_exit;
        // Order matters for this pair: sand painted over a leaf hole removes it, while the next
        // row places a leaf hole on existing sand and keeps both.
        QTest::newRow("sand on leaf hole") << T::SAND << T::LEAF_HOLE << T::EMPTY << 0
            << T::EMPTY << T::SAND << 0 << no_exit;
        QTest::newRow("leaf hole on sand") << T::LEAF_HOLE << T::EMPTY << T::SAND << 0
            << T::LEAF_HOLE << T::SAND << 0 << no_exit;
        QTest::newRow("sand on mud keeps tunnel") << T::SAND << T::TUNNEL << T::MUD << 0
            << T::TUNNEL << T::SAND << 0 << no_exit;
        // Painting ground isn't a new placement of the exit, so its limit stays 7 instead of
        // starting again at 12, and the table stays {4, 7, 9}.
        QTest::newRow("mud under exit keeps limit") << T::MUD << T::YELLOW_EXIT << T::EMPTY << 7
            << T::YELLOW_EXIT << T::MUD << 7 << QList<int>{4, 7, 9};
        // A refused item changes nothing at all: the ground isn't replaced to make room for it.
        QTest::newRow("arrow refused on grass") << T::GREEN_ARROW_UP << T::EMPTY << T::GRASS << 0
            << T::EMPTY << T::GRASS << 0 << no_exit;
        QTest::newRow("arrow refused on mud") << T::GREEN_ARROW_UP << T::EMPTY << T::MUD << 0
            << T::EMPTY << T::MUD << 0 << no_exit;
        // The refusal has to come before the old content is cleared. Otherwise the exit would be
        // lost and the table would shrink to {4, 9, 9} although no arrow was placed.
        QTest::newRow("arrow refused on grass, exit untouched") << T::WHITE_ARROW_DOWN << T::EXIT
            << T::GRASS << 7 << T::EXIT << T::GRASS << 7 << QList<int>{4, 7, 9};
        QTest::newRow("arrow refused on mud, exit untouched") << T::RED_ARROW_RIGHT << T::BLUE_EXIT
            << T::MUD << 7 << T::BLUE_EXIT << T::MUD << 7 << QList<int>{4, 7, 9};
        // The rock shows that a refused spider doesn't clear the content already there.
        QTest::newRow("spider refused on grass") << T::LEFT_SPIDER_UP << T::ROCK << T::GRASS << 0
            << T::ROCK << T::GRASS << 0 << no_exit;
        QTest::newRow("spider on mud") << T::SPIDER_RIGHT << T::EMPTY << T::MUD << 0
            << T::SPIDER_RIGHT << T::MUD << 0 << no_exit;
        QTest::newRow("tunnel on grass") << T::TUNNEL << T::EMPTY << T::GRASS << 0
            << T::TUNNEL << T::GRASS << 0 << no_exit;
        // The water must survive, so the ground is checked before the content is touched, as with
        // arrows.
        QTest::newRow("tunnel refused on mud") << T::TUNNEL << T::WATER << T::MUD << 0
            << T::WATER << T::MUD << 0 << no_exit;
        QTest::newRow("arrow on sand") << T::BLUE_ARROW_UP << T::EMPTY << T::SAND << 0
            << T::BLUE_ARROW_UP << T::SAND << 0 << no_exit;
        // Overwriting the exit resets the cell's own limit from 7 to 0 and closes the gap in the
        // table.
        QTest::newRow("rock over exit") << T::ROCK << T::EXIT << T::EMPTY << 7
            << T::ROCK << T::EMPTY << 0 << exit_gone;
        // Content is replaced without touching the ground, so the grass stays under the rock.
        QTest::newRow("rock over exit on grass") << T::ROCK << T::GREEN_EXIT << T::GRASS << 7
            << T::ROCK << T::GRASS << 0 << exit_gone;
        // An exit painted over an exit counts as new: 7 is dropped for the starting limit 12, in
        // the same table position.
        QTest::newRow("red exit on exit") << T::RED_EXIT << T::EXIT << T::EMPTY << 7
            << T::RED_EXIT << T::EMPTY << 12 << QList<int>{4, 12, 9};
        // Even the same exit type starts again at 12, so painting it twice isn't a no-op.
        QTest::newRow("same exit on exit") << T::EXIT << T::EXIT << T::EMPTY << 7
            << T::EXIT << T::EMPTY << 12 << QList<int>{4, 12, 9};
        // The new exit lies between the neighbours in scan order, so 12 goes in second and 9 moves
        // from the second entry to the third: {4, 9} becomes {4, 12, 9}.
        QTest::newRow("exit on empty cell") << T::PURPLE_EXIT << T::EMPTY << T::SAND << 0
            << T::PURPLE_EXIT << T::SAND << 12 << QList<int>{4, 12, 9};
        QTest::newRow("exit over arrow") << T::ORANGE_EXIT << T::RED_ARROW_UP << T::EMPTY << 0
            << T::ORANGE_EXIT << T::EMPTY << 12 << QList<int>{4, 12, 9};
        // The plain eraser empties both layers, while the background and foreground erasers below
        // take one each.
        QTest::newRow("eraser on exit on mud") << T::ERASER << T::EXIT << T::MUD << 7
            << T::EMPTY << T::EMPTY << 0 << exit_gone;
        QTest::newRow("eraser on grass and tunnel") << T::ERASER << T::TUNNEL << T::GRASS << 0
            << T::EMPTY << T::EMPTY << 0 << no_exit;
        // The exit itself stays, so the table still has three entries and 9 isn't moved forward;
        // the middle entry follows the cell's limit of 0.
        QTest::newRow("background eraser on exit on sand") << T::BACKGROUND_ERASER << T::EXIT
            << T::SAND << 7 << T::EXIT << T::EMPTY << 0 << QList<int>{4, 0, 9};
        QTest::newRow("background eraser on mud and tunnel") << T::BACKGROUND_ERASER << T::TUNNEL
            << T::MUD << 0 << T::TUNNEL << T::EMPTY << 0 << no_exit;
        QTest::newRow("foreground eraser on grass and tunnel") << T::FOREGROUND_ERASER << T::TUNNEL
            << T::GRASS << 0 << T::EMPTY << T::GRASS << 0 << no_exit;
        // Only the content goes, yet for the table it is a removed exit like any other, so the 9
        // moves forward.
        QTest::newRow("foreground eraser on exit on sand") << T::FOREGROUND_ERASER << T::RED_EXIT
            << T::SAND << 7 << T::EMPTY << T::SAND << 0 << exit_gone;
        // clang-format on
    }

    // Builds the cell and its two neighbouring exits by hand, applies the item once and then
    // checks both the per-cell limit and the packed table, since an edit could update one and miss
    // the other.
    void fill_with_item() {
        QFETCH(CellType, item);
        QFETCH(CellType, content);
        QFETCH(CellType, overlay);
        QFETCH(int, limit);
        QFETCH(CellType, content_after);
        QFETCH(CellType, overlay_after);
        QFETCH(int, limit_after);
        QFETCH(QList<int>, table_after);

        lvl.grid[BEFORE_X][BEFORE_Y] = T::EXIT;
        lvl.grid_exit_limit[BEFORE_X][BEFORE_Y] = 4;
        lvl.grid[AFTER_X][AFTER_Y] = T::GREEN_EXIT;
        lvl.grid_exit_limit[AFTER_X][AFTER_Y] = 9;
        lvl.grid[CX][CY] = content;
        lvl.overlay_grid[CX][CY] = overlay;
        lvl.grid_exit_limit[CX][CY] = limit;
        // The limits above were written per cell only. Packing them first gives a true table
        // before the edit, which the rows for refused items need: they expect it to come through
        // unchanged.
        lw::update_exit_limits(lvl);
        current_item = item;

        lw::fill_with_item(lvl, current_item, CX, CY);

        QCOMPARE(name(lvl.grid[CX][CY]), name(content_after));
        QCOMPARE(name(lvl.overlay_grid[CX][CY]), name(overlay_after));
        QCOMPARE(lvl.grid_exit_limit[CX][CY], limit_after);
        QCOMPARE(first_limits(3), table_after);
        // Nothing else on the board changes.
        QCOMPARE(filled_cells().size(), 2 + (content_after != T::EMPTY ? 1 : 0));
        // Table entries may move when the tested exit comes or goes, but the limits stored with
        // the neighbouring cells must not.
        QCOMPARE(lvl.grid_exit_limit[BEFORE_X][BEFORE_Y], 4);
        QCOMPARE(lvl.grid_exit_limit[AFTER_X][AFTER_Y], 9);
    }

    // Each removed exit moves the limits of the exits after it one entry forward.
    void removing_exits_moves_later_limits_forward() {
        // The exits go to (0,0), (2,1), (4,2) and (6,3), one per row, so table entry i belongs to
        // exit i.
        const int limits[] = {3, 5, 8, 11};
        for (int i = 0; i < 4; ++i) {
            lvl.grid[i * 2][i] = T::EXIT;
            lvl.grid_exit_limit[i * 2][i] = limits[i];
        }
        lw::update_exit_limits(lvl);
        current_item = T::WATER;
        // Water replaces the exit at (2,1), so 5 drops out and 8 and 11 move forward. The fourth
        // entry lies past the last exit and keeps its 11.
        lw::fill_with_item(lvl, current_item, 2, 1);
        QCOMPARE(first_limits(4), (QList<int>{3, 8, 11, 11}));
        current_item = T::ERASER;
        // With (0,0) gone two exits remain, with 8 and 11; the last two entries are leftovers.
        lw::fill_with_item(lvl, current_item, 0, 0);
        QCOMPARE(first_limits(4), (QList<int>{8, 11, 11, 11}));
    }

    // The spawners already on the board are at (4,2) with "aa" and (1,6) with "bb". Rows 0, 4 and
    // 9 thus fall before, between and after them in scan order.
    void spawner_patterns_stay_with_their_spawners_data() {
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<CellType>("item");
        QTest::addColumn<QStringList>("patterns"); // of the spawners afterwards, in scan order
        const QString D = lw::DEFAULT_SPAWN_PATTERN;
        QTest::newRow("added before")
            << QPoint(9, 0) << T::SPAWNER_DOWN << QStringList{D, "aa", "bb"};
        QTest::newRow("added between")
            << QPoint(0, 4) << T::SPAWNER_LEFT << QStringList{"aa", D, "bb"};
        QTest::newRow("added after") << QPoint(3, 9) << T::SPAWNER_UP << QStringList{"aa", "bb", D};
        QTest::newRow("first removed") << QPoint(4, 2) << T::ERASER << QStringList{"bb"};
        QTest::newRow("first overwritten") << QPoint(4, 2) << T::ROCK << QStringList{"bb"};
        // A spawner painted over a spawner is a new one: "aa" is lost and the default takes its
        // place.
        QTest::newRow("replaced by a spawner")
            << QPoint(4, 2) << T::SPAWNER_UP << QStringList{D, "bb"};
        QTest::newRow("ground under it") << QPoint(4, 2) << T::MUD << QStringList{"aa", "bb"};
    }

    // Two spawners with patterns of their own: whatever is painted, each spawner that stays
    // keeps its pattern, and a new one starts with the default.
    void spawner_patterns_stay_with_their_spawners() {
        QFETCH(QPoint, cell);
        QFETCH(CellType, item);
        QFETCH(QStringList, patterns);
        // Pattern entries go by scan order: entry 0 belongs to row 2 and entry 1 to row 6,
        // although the second spawner has the smaller x.
        lvl.grid[4][2] = T::SPAWNER_RIGHT;
        lvl.grid[1][6] = T::SPAWNER_UP;
        lvl.spawn_pattern[0] = QStringLiteral("aa");
        lvl.spawn_pattern[1] = QStringLiteral("bb");
        lw::update_grid_spawn_patterns(lvl);

        lw::fill_with_item(lvl, item, cell.x(), cell.y());
        // Comparing the count first ends the test if it is wrong, so the loop reads only the
        // patterns of spawners that exist.
        QCOMPARE(lw::count_items(lvl).spawners, patterns.size());
        for (int i = 0; i < patterns.size(); ++i)
            QCOMPARE(lvl.spawn_pattern[i], patterns[i]);
        // Adding and removing again gives the table of before.
        if (cell_types::is_spawner(item) && lvl.grid[4][2] == T::SPAWNER_RIGHT) {
            // Runs only for the three rows that add a spawner. Where SPAWNER_UP replaced the one
            // at (4,2), "aa" is already gone and erasing can't bring it back.
            lw::fill_with_item(lvl, T::ERASER, cell.x(), cell.y());
            QCOMPARE(lvl.spawn_pattern[0], QStringLiteral("aa"));
            QCOMPARE(lvl.spawn_pattern[1], QStringLiteral("bb"));
        }
    }

    // The start cell is left out of every list, because a line paints only the cells after it.
    void fill_line_data() {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<QList<QPoint>>("cells"); // in the order the line visits them

        using P = QPoint;
        // clang-format off
        QTest::newRow("(0,0)-(3,1)") << P(0, 0) << P(3, 1) << QList<P>{{1, 0}, {2, 0}, {3, 1}};
        // The minor coordinate is cut down to a whole number, not rounded: at x = 2 the line is at
        // y = 2/3 and visits row 0. As this depends on the position and not on the direction, both
        // directions visit the same cells.
        QTest::newRow("(3,1)-(0,0)") << P(3, 1) << P(0, 0) << QList<P>{{2, 0}, {1, 0}, {0, 0}};
        // At x = 1 the line is at y = 2/3, which again gives row 0, so it leaves row 1 with its
        // first step.
        QTest::newRow("(0,1)-(3,0)") << P(0, 1) << P(3, 0) << QList<P>{{1, 0}, {2, 0}, {3, 0}};
        QTest::newRow("(3,0)-(0,1)") << P(3, 0) << P(0, 1) << QList<P>{{2, 0}, {1, 0}, {0, 1}};
        QTest::newRow("(0,0)-(1,3)") << P(0, 0) << P(1, 3) << QList<P>{{0, 1}, {0, 2}, {1, 3}};
        QTest::newRow("(1,3)-(0,0)") << P(1, 3) << P(0, 0) << QList<P>{{0, 2}, {0, 1}, {0, 0}};
        // y is 2/5 of x: 0.4, 0.8, 1.2, 1.6 and 2 give rows 0, 0, 1, 1 and 2.
        QTest::newRow("(0,0)-(5,2)") << P(0, 0) << P(5, 2)
            << QList<P>{{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}};
        QTest::newRow("(5,2)-(0,0)") << P(5, 2) << P(0, 0)
            << QList<P>{{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}};
        QTest::newRow("(0,3)-(3,0)") << P(0, 3) << P(3, 0) << QList<P>{{1, 2}, {2, 1}, {3, 0}};
        QTest::newRow("(3,0)-(0,3)") << P(3, 0) << P(0, 3) << QList<P>{{2, 1}, {1, 2}, {0, 3}};
        QTest::newRow("(3,3)-(0,0)") << P(3, 3) << P(0, 0) << QList<P>{{2, 2}, {1, 1}, {0, 0}};
        QTest::newRow("(0,0)-(3,3)") << P(0, 0) << P(3, 3) << QList<P>{{1, 1}, {2, 2}, {3, 3}};
        QTest::newRow("(2,5)-(2,2)") << P(2, 5) << P(2, 2) << QList<P>{{2, 4}, {2, 3}, {2, 2}};
        QTest::newRow("(2,2)-(2,5)") << P(2, 2) << P(2, 5) << QList<P>{{2, 3}, {2, 4}, {2, 5}};
        QTest::newRow("(4,7)-(1,7)") << P(4, 7) << P(1, 7) << QList<P>{{3, 7}, {2, 7}, {1, 7}};
        // A line without length has no steps, so not even its single cell is painted.
        QTest::newRow("(6,6)-(6,6)") << P(6, 6) << P(6, 6) << QList<P>{};
        // clang-format on
    }

    // The line is painted with rock on an empty board. Each step of the major axis visits one
    // cell, so the painted cells and their number fix the order. The start cell holds water,
    // which must stay.
    void fill_line() {
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(QList<QPoint>, cells);

        lvl.grid[start.x()][start.y()] = T::WATER;
        current_item = T::ROCK;
        lw::fill_line(lvl, current_item, start.x(), start.y(), end.x(), end.y());

        QCOMPARE(name(lvl.grid[start.x()][start.y()]), name(T::WATER));
        QList<QPoint> painted = filled_cells();
        // The water counts as content too and has to go before the comparison. It was checked just
        // above, so this doesn't hide an overpainted start.
        painted.removeOne(start);
        QList<QPoint> expected = cells;
        const auto scan_order = [](const QPoint &a, const QPoint &b) {
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        };
        // The board doesn't record the order of painting, so the expected cells are sorted the way
        // filled_cells() collects them.
        std::sort(expected.begin(), expected.end(), scan_order);
        QCOMPARE(painted, expected);
        // One cell per step of the major axis, in the order given.
        for (int i = 1; i < cells.size(); ++i) {
            // This checks the data row itself: neighbouring entries may differ by at most one in
            // each direction, so a list typed out of order fails.
            const QPoint step = cells[i] - cells[i - 1];
            QVERIFY(std::abs(step.x()) <= 1 && std::abs(step.y()) <= 1);
        }
    }

    // A line and its reverse cover the same cells (each leaving out its own start), visit
    // max(|dx|, |dy|) cells and stay inside the rectangle of their end cells.
    void line_and_reverse_cover_the_same_cells() {
        // Clears the board on each call, so the result holds the cells of this one line. The start
        // is left empty here and must not appear in it.
        const auto line = [](QPoint a, QPoint b) {
            lw::create_grid(lvl);
            current_item = T::ROCK;
            lw::fill_line(lvl, current_item, a.x(), a.y(), b.x(), b.y());
            return filled_cells();
        };
        // Tries every pair of cells in a 7 by 7 square, 49 × 49 = 2401 pairs, which covers all
        // slopes and directions up to six steps.
        for (int x0 = 0; x0 < 7; ++x0)
            for (int y0 = 0; y0 < 7; ++y0)
                for (int x1 = 0; x1 < 7; ++x1)
                    for (int y1 = 0; y1 < 7; ++y1) {
                        const QPoint a(x0, y0), b(x1, y1);
                        QList<QPoint> forward = line(a, b), backward = line(b, a);
                        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
                        QCOMPARE(forward.size(), steps);
                        QVERIFY(!forward.contains(a));
                        QVERIFY(!backward.contains(b));
                        // Each line lacks its own start, so adding it makes the two comparable.
                        // For a single point both are empty and stay so.
                        if (a != b) {
                            QVERIFY(forward.contains(b));
                            forward.append(a);
                            backward.append(b);
                        }
                        // The added starts break the scan order of the lists, hence the comparison
                        // as sets.
                        QCOMPARE(QSet<QPoint>(forward.begin(), forward.end()),
                                 QSet<QPoint>(backward.begin(), backward.end()));
                        // The forward cells are enough here, since the backward ones were just
                        // found equal.
                        for (const QPoint &p : forward)
                            QVERIFY(QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                                          QPoint(std::max(x0, x1), std::max(y0, y1)))
                                        .contains(p));
                    }
    }

    // A line of exits gets a limit of 12 each; a line of rock over them re-packs the table on
    // every cell it takes.
    void lines_over_exits_repack_the_table() {
        current_item = T::EXIT;
        // (0,0) is the start and stays empty, so four exits are placed, from (1,1) to (4,4), and
        // the fifth entry remains 0.
        lw::fill_line(lvl, current_item, 0, 0, 4, 4);
        QCOMPARE(first_limits(5), (QList<int>{12, 12, 12, 12, 0}));
        // Distinct limits show which exit each table entry comes from; four times 12 couldn't.
        for (int i = 1; i <= 4; ++i)
            lw::set_grid_exit_limit(lvl, i, i, i);
        QCOMPARE(first_limits(4), (QList<int>{1, 2, 3, 4}));
        current_item = T::ROCK;
        lw::fill_line(lvl, current_item, 4, 4, 2,
                      2); // (3,3) and (2,2) become rock; (4,4) is the start
        // After (3,3) the table is {1, 2, 4, 4}, and after (2,2) it is {1, 4, 4, 4}. Two exits are
        // left, so only the first two entries still count.
        QCOMPARE(first_limits(4), (QList<int>{1, 4, 4, 4}));
        QCOMPARE(lvl.grid_exit_limit[2][2], 0);
        QCOMPARE(lvl.grid_exit_limit[3][3], 0);
        QCOMPARE(lvl.grid_exit_limit[4][4], 4);
    }
};

// The tests touch only the model, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestPlacement)
#include "test_placement.moc"
