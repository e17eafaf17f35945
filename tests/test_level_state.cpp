// The cell catalogue and the one level state: default level, resizing, the exit-limit re-pack,
// the tallies, the predicates and the palette order.
#include "model/cell_types.h"
#include "model/level_state.h"

#include <QSet>
#include <QTest>

#include <set>

using cell_types::CellType;
using level_widget::GridSize;
namespace lw = level_widget;
using T = CellType;

// Checks the functions that size, fill, resize and count a level, and the catalogue of cell kinds
// they build on. The level tests write straight into the fields of one shared level, call one
// operation and then look at the grids, the per-cell exit limits and the numbered exit table. That
// table and the cells hold the same limits twice, and much of the file is about which copy is
// rewritten from which and what stays untouched. The board size is kept apart from the size of the
// stored grids, and several tests make the two differ on purpose. The catalogue tests need no
// level; they compare enum order, palette order and predicates with fixed lists.
Q_DECLARE_METATYPE(CellType)
Q_DECLARE_METATYPE(GridSize)

namespace {

// Starts without grids. A test has to call create_grid, init_grid or resize_grid, or assign the
// grids itself, before it indexes a cell.
lw::Level lvl;
// Returns a reference to the same object the lw functions receive, so a write through st() is seen
// by them at once.
lw::Level &st() { return lvl; }

// Every cell of the board that is not EMPTY in the given layer.
QList<QPoint> occupied(const lw::Grid &g, int w, int h) {
    // Collected row by row from the top, so a result can be compared with a list written in that
    // order. The caller's width and height must fit inside the stored grid.
    QList<QPoint> cells;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (g[x][y] != T::EMPTY)
                cells.append(QPoint(x, y));
    return cells;
}

// Fills the storage to its edges, which can reach beyond the board when the two sizes differ.
void fill(lw::Grid &g, CellType kind) {
    for (auto &column : g)
        std::fill(column.begin(), column.end(), kind);
}

// Puts the level state back to its start values before each test.
void reset_state() { st() = lw::Level(); }

} // namespace

class TestLevelState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first, before any test has touched the level: the start values, and the operations
    // that must cope with grids that do not exist yet.
    void start_values_before_any_grid() {
        QVERIFY(st().grid.empty());
        QVERIFY(st().overlay_grid.empty());
        // The size has a value before there are grids: a fresh level counts as a 25 × 14 board.
        QCOMPARE(lw::get_grid_width(lvl), 25);
        QCOMPARE(lw::get_grid_height(lvl), 14);
        QCOMPARE(st().max_arrows, 20);
        QCOMPARE(st().max_purple, 5);
        QCOMPARE(st().win_condition, QStringLiteral("all"));

        // With no grids there are no cells to walk, so both updates have to return without
        // indexing and leave this 41 in place.
        st().exit_limit[0] = 41;
        lw::update_exit_limits(lvl);
        lw::update_grid_exit_limits(lvl);
        QCOMPARE(st().exit_limit[0], 41);

        // Resizing a level that has no grids yet makes empty grids of the new size.
        lw::resize_grid(lvl, GridSize::MIN);
        // The inner size is checked on column 0: grids are indexed by column first, so 17 columns
        // hold 9 cells each.
        QCOMPARE(int(st().grid.size()), 17);
        QCOMPARE(int(st().grid[0].size()), 9);
        QCOMPARE(int(st().overlay_grid.size()), 17);
        QVERIFY(occupied(st().grid, 17, 9).isEmpty());
    }

    // Qt Test calls this before each test function and each data row. A fresh level has no grids,
    // so nothing carries over from one row to the next.
    void init() { reset_state(); }
    void cleanupTestCase() { reset_state(); }

    void default_level_data() {
        QTest::addColumn<GridSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QPoint>("exit");
        QTest::addColumn<QPoint>("spawner");
        // The small board needs its own positions, because the (10, 10) used on the larger ones
        // lies below its last row, 8.
        QTest::newRow("17x9") << GridSize::MIN << 17 << 9 << QPoint(8, 4) << QPoint(11, 4);
        QTest::newRow("25x14") << GridSize::MID << 25 << 14 << QPoint(10, 10) << QPoint(14, 10);
        QTest::newRow("28x16") << GridSize::MAX << 28 << 16 << QPoint(10, 10) << QPoint(14, 10);
    }

    void default_level() {
        QFETCH(GridSize, size);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QPoint, exit);
        QFETCH(QPoint, spawner);

        // Leftovers of an earlier level that the reset must clear.
        lw::set_grid_size(lvl, GridSize::MAX);
        // Storage and leftovers are made at the largest size, so they reach beyond the smaller
        // boards that follow.
        lw::create_grid(lvl);
        fill(st().grid, T::ROCK);
        fill(st().overlay_grid, T::MUD);
        // The far corner is outside the two smaller boards but inside the per-cell table, which
        // the reset has to clear in full.
        st().grid_exit_limit[27][15] = 4;
        // An old limit on the very cell of the new exit: the reset must overwrite the 99 with 12
        // rather than keep it.
        st().grid_exit_limit[exit.x()][exit.y()] = 99;
        st().exit_limit.fill(6);
        st().spawn_pattern[98] = QStringLiteral("r");
        st().max_arrows = 1;
        st().max_red = st().max_orange = st().max_yellow = 0;
        st().max_green = st().max_blue = st().max_purple = 0;
        st().max_tunnels = 3;
        st().timed_arrows_max = 4;
        st().timed_arrows_min = 2;
        st().win_condition = QStringLiteral("7");

        // The size comes first because init_grid builds the grids and places exit and spawner for
        // the size already set.
        lw::set_grid_size(lvl, size);
        lw::init_grid(lvl);

        QCOMPARE(lw::get_grid_width(lvl), width);
        QCOMPARE(lw::get_grid_height(lvl), height);
        // The grids are rebuilt at board size, not merely emptied; here storage and board agree
        // again.
        QCOMPARE(int(st().grid.size()), width);
        QCOMPARE(int(st().overlay_grid.size()), width);
        for (int x = 0; x < width; ++x) {
            QCOMPARE(int(st().grid[x].size()), height);
            QCOMPARE(int(st().overlay_grid[x].size()), height);
        }
        // Exit and spawner share a row with the exit further left, so the scan meets the exit
        // first. Being an exact list, it also proves that no old rock is left.
        QCOMPARE(occupied(st().grid, width, height), (QList<QPoint>{exit, spawner}));
        QCOMPARE(st().grid[exit.x()][exit.y()], T::EXIT);
        QCOMPARE(st().grid[spawner.x()][spawner.y()], T::SPAWNER_RIGHT);
        QVERIFY(occupied(st().overlay_grid, width, height).isEmpty());

        // Goes over the whole 28 × 16 table on each board size: 12 at the exit and 0 elsewhere,
        // the far corner included.
        for (int x = 0; x < 28; ++x)
            for (int y = 0; y < 16; ++y)
                QCOMPARE(lw::get_grid_exit_limit(lvl, x, y), QPoint(x, y) == exit ? 12 : 0);
        QCOMPARE(st().exit_limit[0], 12);
        // Just one exit is on the board, so the 6 written into the other 98 entries has to become
        // 0.
        for (int i = 1; i < lw::TABLE_SIZE; ++i)
            QCOMPARE(st().exit_limit[i], 0);
        for (const QString &pattern : st().spawn_pattern)
            QCOMPARE(pattern, QStringLiteral("roygbproygbp"));
        // Unlike create_grid, which this file uses for bare boards, the reset also has to bring
        // back each counter changed above.
        QCOMPARE(st().max_arrows, 20);
        for (int limit : {st().max_red, st().max_orange, st().max_yellow, st().max_green,
                          st().max_blue, st().max_purple})
            QCOMPARE(limit, 5);
        QCOMPARE(st().max_tunnels, 0);
        QCOMPARE(st().timed_arrows_max, 0);
        QCOMPARE(st().timed_arrows_min, 0);
        QCOMPARE(st().win_condition, QStringLiteral("all"));
    }

    // Builds grids for the size already set and leaves that size alone. The result is bare: no
    // default exit or spawner is placed.
    void create_grid_keeps_board_size() {
        lw::set_grid_size(lvl, lw::GridSize::MIN);
        lw::create_grid(lvl);
        QCOMPARE(int(st().grid.size()), 17);
        QCOMPARE(int(st().grid[16].size()), 9);
        QCOMPARE(int(st().overlay_grid.size()), 17);
        QCOMPARE(int(st().overlay_grid[16].size()), 9);
        QCOMPARE(lw::get_grid_width(lvl), 17);
        QVERIFY(occupied(st().grid, 17, 9).isEmpty());
        // With no exit placed, the table does not get the 12 that init_grid would give its first
        // entry.
        QCOMPARE(st().exit_limit[0], 0);
        // The per-cell table stays 28 × 16 on a small board.
        lw::set_grid_exit_limit(lvl, 27, 15, 8);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 27, 15), 8);

        lw::set_grid_size(lvl, lw::GridSize::MAX);
        lw::create_grid(lvl);
        QCOMPARE(int(st().grid.size()), 28);
        QCOMPARE(int(st().grid[27].size()), 16);
        // The 8 stored a few lines up is gone, so create_grid clears the per-cell limits along
        // with the grids.
        QCOMPARE(lw::get_grid_exit_limit(lvl, 27, 15), 0);
        lw::set_grid_size(lvl, lw::GridSize::MID);
        QCOMPARE(int(st().grid.size()), 28); // setting the size leaves the grids alone
        QCOMPARE(lw::get_grid_width(lvl), 25);
        QCOMPARE(lw::get_grid_height(lvl), 14);
    }

    // 28×16 → 17×9 → 28×16: everything outside the small board is gone in both layers.
    void resize_down_and_up_empties_the_cut_region() {
        // Both layers are filled to the edges, so a cell that wrongly survives the trip down and
        // up shows as ROCK or SAND.
        lw::set_grid_size(lvl, lw::GridSize::MAX);
        lw::create_grid(lvl);
        fill(st().grid, T::ROCK);
        fill(st().overlay_grid, T::SAND);
        // The storage itself shrinks here, which is why the cut cells cannot come back when the
        // board grows again.
        lw::resize_grid(lvl, GridSize::MIN);
        QCOMPARE(int(st().grid.size()), 17);
        QCOMPARE(int(st().grid[0].size()), 9);
        QCOMPARE(int(st().overlay_grid.size()), 17);
        QCOMPARE(int(st().overlay_grid[0].size()), 9);
        lw::resize_grid(lvl, GridSize::MAX);
        QCOMPARE(int(st().grid.size()), 28);
        QCOMPARE(int(st().grid[27].size()), 16);
        for (int x = 0; x < 28; ++x)
            for (int y = 0; y < 16; ++y) {
                // 17 × 9 = 153 of the 448 cells are kept; the other 295 have to be EMPTY.
                const bool kept = x < 17 && y < 9;
                QCOMPARE(st().grid[x][y], kept ? T::ROCK : T::EMPTY);
                QCOMPARE(st().overlay_grid[x][y], kept ? T::SAND : T::EMPTY);
            }
    }

    void resize_between_all_sizes_keeps_overlap_data() {
        QTest::addColumn<GridSize>("from");
        QTest::addColumn<GridSize>("to");
        // Three sizes in both roles give 9 rows, three of which resize to the size the board
        // already has and must change nothing.
        for (GridSize from : {GridSize::MIN, GridSize::MID, GridSize::MAX})
            for (GridSize to : {GridSize::MIN, GridSize::MID, GridSize::MAX})
                QTest::addRow("%d to %d", int(from), int(to)) << from << to;
    }

    void resize_between_all_sizes_keeps_overlap() {
        QFETCH(GridSize, from);
        QFETCH(GridSize, to);
        lw::set_grid_size(lvl, from);
        lw::create_grid(lvl);
        // The old size has to be read before the resize, since afterwards the getters answer for
        // the new one.
        const int ow = lw::get_grid_width(lvl), oh = lw::get_grid_height(lvl);
        // A distinct pattern per cell so that a shifted copy shows.
        for (int x = 0; x < ow; ++x)
            for (int y = 0; y < oh; ++y) {
                // Depends on both coordinates: (0, 0) gets GEM because 0 % 3 is 0, (1, 1) gets
                // LEAF because the sum 2 is no multiple of 3 and the product is odd, and (2, 0)
                // stays EMPTY.
                st().grid[x][y] = (x + y) % 3 == 0 ? T::GEM : ((x * y) % 2 ? T::LEAF : T::EMPTY);
                // Follows a different rule from the content, so a resize that mixed up the two
                // layers would show.
                st().overlay_grid[x][y] = (x + 2 * y) % 4 == 0 ? T::GRASS : T::EMPTY;
            }
        // Copies, not references: resizing changes the grids of the level.
        const lw::Grid before = st().grid, before_overlay = st().overlay_grid;
        lw::resize_grid(lvl, to);
        const int w = lw::get_grid_width(lvl), h = lw::get_grid_height(lvl);
        QCOMPARE(w, lw::grid_width_of(to));
        QCOMPARE(int(st().grid.size()), w);
        for (int x = 0; x < w; ++x) {
            QCOMPARE(int(st().grid[x].size()), h);
            for (int y = 0; y < h; ++y) {
                // A cell survives if it lies on the old board; the loop bounds already keep it on
                // the new one. From 17 × 9 to 28 × 16, column 17 is new and has to be EMPTY.
                const bool kept = x < ow && y < oh;
                QCOMPARE(st().grid[x][y], kept ? before[x][y] : T::EMPTY);
                QCOMPARE(st().overlay_grid[x][y], kept ? before_overlay[x][y] : T::EMPTY);
            }
        }
    }

    // An exit cut off by a smaller board leaves the table; the next one moves up.
    void resize_repacks_exit_limits() {
        lw::set_grid_size(lvl, lw::GridSize::MAX);
        lw::create_grid(lvl);
        // Row 0 is scanned before row 1, so this exit is the first in the table although its
        // column is further right.
        st().grid[20][0] = T::EXIT;
        st().grid_exit_limit[20][0] = 3;
        st().grid[2][1] = T::BLUE_EXIT;
        st().grid_exit_limit[2][1] = 7;
        lw::update_exit_limits(lvl);
        QCOMPARE(st().exit_limit[0], 3);
        QCOMPARE(st().exit_limit[1], 7);
        st().spawn_pattern[0] = QStringLiteral("rr");

        // The new board ends at column 16, so the exit in column 20 is cut and the one at (2, 1)
        // becomes number one.
        lw::resize_grid(lvl, GridSize::MIN);
        // The 7 moves from entry 1 to entry 0. The re-pack writes as many entries as there are
        // exits, here one.
        QCOMPARE(st().exit_limit[0], 7);
        QCOMPARE(st().exit_limit[1], 7); // behind the last exit: left as it was
        // The per-cell table and the patterns are not touched.
        QCOMPARE(lw::get_grid_exit_limit(lvl, 20, 0), 3);
        QCOMPARE(st().spawn_pattern[0], QStringLiteral("rr"));
    }

    // A level read into 28×16 storage on a 17×9 board: only the board is carried over, and only
    // the board's exits are re-packed.
    void resize_uses_the_board_not_the_storage() {
        // Sets the size without building grids; the larger storage is then assigned by hand, the
        // state a level is in after reading.
        lw::set_grid_size(lvl, lw::GridSize::MIN);
        st().grid = lw::make_grid(28, 16);
        st().overlay_grid = lw::make_grid(28, 16);
        fill(st().grid, T::ROCK);
        fill(st().overlay_grid, T::MUD);
        st().grid[20][0] = T::EXIT; // outside the board, inside the storage
        st().grid_exit_limit[20][0] = 3;
        st().grid[2][1] = T::EXIT;
        st().grid_exit_limit[2][1] = 7;

        // The exit at (20, 0) would come first in scan order, but its column is beyond the 17 of
        // the board. It is skipped and the 7 of the exit at (2, 1) lands in entry 0.
        lw::update_exit_limits(lvl);
        QCOMPARE(st().exit_limit[0], 7);

        // The storage is already 28 × 16, yet growing the board must not reveal the rocks, the mud
        // or the exit stored outside the old one.
        lw::resize_grid(lvl, GridSize::MAX);
        for (int x = 0; x < 28; ++x)
            for (int y = 0; y < 16; ++y) {
                const bool kept = x < 17 && y < 9;
                QCOMPARE(st().overlay_grid[x][y], kept ? T::MUD : T::EMPTY);
                if (QPoint(x, y) == QPoint(2, 1))
                    QCOMPARE(st().grid[x][y], T::EXIT);
                else
                    QCOMPARE(st().grid[x][y], kept ? T::ROCK : T::EMPTY);
            }
        // The hidden exit did not come back: one exit is left, and entry 1 keeps its start value
        // 0.
        QCOMPARE(st().exit_limit[0], 7);
        QCOMPARE(st().exit_limit[1], 0);
    }

    // Scan order: rows from the top, each from the left.
    void exits_are_numbered_in_scan_order() {
        lw::set_grid_size(lvl, lw::GridSize::MAX);
        lw::create_grid(lvl);
        // The exits are placed out of scan order. By rows they run (20, 2), (1, 5), (27, 15), so
        // the table has to read 5, 9, 1.
        st().grid[1][5] = T::RED_EXIT;
        st().grid_exit_limit[1][5] = 9;
        st().grid[20][2] = T::PURPLE_EXIT;
        st().grid_exit_limit[20][2] = 5;
        st().grid[27][15] = T::EXIT;
        st().grid_exit_limit[27][15] = 1;
        st().grid_exit_limit[0][0] = 77; // no exit here: never read
        lw::update_exit_limits(lvl);
        QCOMPARE(st().exit_limit[0], 5);
        QCOMPARE(st().exit_limit[1], 9);
        QCOMPARE(st().exit_limit[2], 1);
        QCOMPARE(st().exit_limit[3], 0);

        // The reverse walk hands the table back to the cells in the same order.
        st().exit_limit[0] = 30;
        // New values differ from the ones in the cells, so the copy from table to cells is
        // visible.
        st().exit_limit[1] = 40;
        st().exit_limit[2] = 50;
        lw::update_grid_exit_limits(lvl);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 20, 2), 30);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 1, 5), 40);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 27, 15), 50);
        // The walk back writes to exit cells alone; the 77 on a cell without an exit stays.
        QCOMPARE(lw::get_grid_exit_limit(lvl, 0, 0), 77);

        // Setting one cell's limit re-packs the table.
        lw::set_grid_exit_limit(lvl, 1, 5, 11);
        // Setting the limit of the second exit to 11 rewrites the table from the cells. Entries 0
        // and 2 keep 30 and 50 because the walk back had stored those in the cells first.
        QCOMPARE(st().exit_limit[1], 11);
        QCOMPARE(st().exit_limit[0], 30);
        QCOMPARE(st().exit_limit[2], 50);
    }

    void update_exit_limits_without_exits_changes_nothing() {
        lw::set_grid_size(lvl, lw::GridSize::MID);
        lw::create_grid(lvl);
        fill(st().grid, T::ROCK);
        // Each entry gets its own value, so a shifted entry shows as well as a cleared one.
        for (int i = 0; i < lw::TABLE_SIZE; ++i)
            st().exit_limit[i] = 1000 + i;
        // A limit of 5 on each cell would turn up in the table if cells without an exit were read.
        for (int x = 0; x < 28; ++x)
            for (int y = 0; y < 16; ++y)
                st().grid_exit_limit[x][y] = 5;
        // A copy, so the comparison is with the table as it was before the call.
        const auto table = st().exit_limit;
        lw::update_exit_limits(lvl);
        QCOMPARE(st().exit_limit, table);
    }

    void update_exit_limits_with_three_exits_rewrites_three_entries() {
        lw::set_grid_size(lvl, lw::GridSize::MID);
        lw::create_grid(lvl);
        for (int i = 0; i < lw::TABLE_SIZE; ++i)
            st().exit_limit[i] = 1000 + i;
        // Listed out of scan order on purpose: limits 1, 2 and 3 follow this list, while the table
        // is ordered by rows 0, 7 and 13 and so reads 1, 3, 2.
        const QPoint exits[] = {QPoint(24, 0), QPoint(0, 13), QPoint(3, 7)};
        int limit = 1;
        for (const QPoint &p : exits) {
            st().grid[p.x()][p.y()] = T::GREEN_EXIT;
            st().grid_exit_limit[p.x()][p.y()] = limit++;
        }
        lw::update_exit_limits(lvl);
        QCOMPARE(st().exit_limit[0], 1); // (24, 0)
        QCOMPARE(st().exit_limit[1], 3); // (3, 7)
        QCOMPARE(st().exit_limit[2], 2); // (0, 13)
        // Entries behind the last exit are not cleared. Whoever reads the table has to know the
        // number of exits on the board.
        for (int i = 3; i < lw::TABLE_SIZE; ++i)
            QCOMPARE(st().exit_limit[i], 1000 + i);
    }

    // The tables have 99 entries: the 100th exit and those after it are left out, and nothing
    // past the tables is written.
    void more_than_99_exits_stay_inside_the_tables() {
        lw::set_grid_size(lvl, lw::GridSize::MAX);
        lw::create_grid(lvl);
        int n = 0;
        // Rows are the outer loop, so the limits count up in scan order and entry i has to hold i
        // + 1. The 120 exits fill four rows of 28 and 8 cells of the fifth.
        for (int y = 0; y < 16 && n < 120; ++y)
            for (int x = 0; x < 28 && n < 120; ++x) {
                st().grid[x][y] = T::EXIT;
                st().grid_exit_limit[x][y] = ++n;
            }
        // Known values in other fields of the level, checked after the update for changes.
        st().spawn_pattern[0] = QStringLiteral("first");
        st().max_arrows = 20;
        lw::update_exit_limits(lvl);
        for (int i = 0; i < lw::TABLE_SIZE; ++i)
            QCOMPARE(st().exit_limit[i], i + 1);
        QCOMPARE(st().spawn_pattern[0], QStringLiteral("first"));
        QCOMPARE(st().max_arrows, 20);

        // The reverse walk fills the first 99 exits and leaves the 100th and later alone.
        for (int i = 0; i < lw::TABLE_SIZE; ++i)
            st().exit_limit[i] = 500 + i;
        lw::update_grid_exit_limits(lvl);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 0, 0), 500);
        // Index 98 is the 99th exit, at column 14 of row 3, and takes the last entry, 500 + 98.
        // Index 99 right beside it has no entry and keeps its own 100.
        QCOMPARE(lw::get_grid_exit_limit(lvl, 98 % 28, 98 / 28), 598);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 99 % 28, 99 / 28), 100);
        // The last of the 120 exits, at column 7 of row 4, also keeps the limit it was given.
        QCOMPARE(lw::get_grid_exit_limit(lvl, 119 % 28, 119 / 28), 120);
    }

    // The one count of spawners and exits: every kind of each, on the board only, however many.
    void count_items_data() {
        QTest::addColumn<GridSize>("size");
        QTest::addColumn<QList<QPoint>>("spawners");
        QTest::addColumn<QList<QPoint>>("exits");
        QTest::addColumn<int>("spawner_count");
        QTest::addColumn<int>("exit_count");
        QTest::newRow("empty") << GridSize::MID << QList<QPoint>{} << QList<QPoint>{} << 0 << 0;
        // (16, 8) is the last cell of a 17 × 9 board, so a loop that stops one column or row too
        // early would miss it.
        QTest::newRow("corners") << GridSize::MIN << QList<QPoint>{{0, 0}, {16, 8}}
                                 << QList<QPoint>{{16, 0}} << 2 << 1;
        // Grids larger than the board, as after reading: the cells beyond it do not count.
        QTest::newRow("beyond the board") << GridSize::MIN << QList<QPoint>{{20, 3}, {3, 12}}
                                          << QList<QPoint>{{27, 15}, {2, 2}} << 0 << 1;
    }

    void count_items() {
        QFETCH(GridSize, size);
        QFETCH(QList<QPoint>, spawners);
        QFETCH(QList<QPoint>, exits);
        QFETCH(int, spawner_count);
        QFETCH(int, exit_count);
        // Grids are made at the largest size and the board is set afterwards, which leaves the
        // grids alone. Cells beyond the board can then be filled without leaving the storage.
        lw::set_grid_size(lvl, GridSize::MAX);
        lw::create_grid(lvl);
        lw::set_grid_size(lvl, size);
        const CellType spawner_kinds[] = {T::SPAWNER_UP, T::SPAWNER_RIGHT, T::SPAWNER_DOWN,
                                          T::SPAWNER_LEFT};
        // Cycles through the four directions, so two spawners in a row are of different kinds and
        // both have to be counted.
        for (int i = 0; i < spawners.size(); ++i)
            st().grid[spawners[i].x()][spawners[i].y()] = spawner_kinds[i % 4];
        // Alternates the plain exit with a coloured one, since both count as exits.
        for (int i = 0; i < exits.size(); ++i)
            st().grid[exits[i].x()][exits[i].y()] = i % 2 ? T::BLUE_EXIT : T::EXIT;
        const lw::ItemCounts counts = lw::count_items(lvl);
        QCOMPARE(counts.spawners, spawner_count);
        QCOMPARE(counts.exits, exit_count);
    }

    // The count is the summed length of the patterns that belong to spawners on the board,
    // numbered from the first.
    void total_ant_count_data() {
        QTest::addColumn<int>("spawners");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<int>("expected");
        QTest::newRow("no spawner") << 0 << QStringList{"rrrr"} << 0;
        // No pattern is set here, so both spawners use the default of 12 letters: 2 × 12 = 24.
        QTest::newRow("two default") << 2 << QStringList{} << 24;
        // Lengths 1, 0 and 4 add up to 5. An empty pattern brings nothing, and the fourth has no
        // spawner.
        QTest::newRow("own patterns") << 3 << QStringList{"r", "", "gggg", "bbbbbbbb"} << 5;
        QTest::newRow("only the spawners on the board count")
            << 1 << QStringList{"ro", "yyyyyy"} << 2;
        // Spawners past the 99th have no pattern of their own and bring no ants.
        QTest::newRow("more than 99 spawners") << 150 << QStringList{} << 99 * 12;
    }

    void total_ant_count() {
        QFETCH(int, spawners);
        QFETCH(QStringList, patterns);
        QFETCH(int, expected);
        lw::set_grid_size(lvl, GridSize::MAX);
        lw::create_grid(lvl);
        // Entries that the row does not mention keep the default pattern of a fresh level.
        for (int i = 0; i < patterns.size(); ++i)
            st().spawn_pattern[i] = patterns[i];
        // Lays the spawners out in scan order, 28 to a row, so that spawner i uses pattern i. With
        // 150 of them, five rows are full and the sixth holds 10.
        for (int i = 0; i < spawners; ++i)
            st().grid[i % 28][i / 28] = T::SPAWNER_DOWN;
        QCOMPARE(lw::get_total_ant_count(lvl), expected);
    }

    // ---- The catalogue ----

    void cell_type_has_383_members_in_order() {
        // Members are numbered from 1, so valid numbers run from 1 to 383 and loops over the
        // catalogue have to include the upper end.
        QCOMPARE(cell_types::CELL_TYPE_COUNT, 383);
        QCOMPARE(int(T::SPAWNER_UP), 1);
        QCOMPARE(int(T::ROCK_ESCAPE_SEQUENCE), 383);
        // A set drops repeated names. A size of 383 therefore means that no two members share one.
        std::set<std::string> names;
        for (int n = 1; n <= 383; ++n)
            names.insert(cell_types::cell_type_name(static_cast<CellType>(n)));
        QCOMPARE(int(names.size()), 383);
        QVERIFY(!names.count("?"));
        // A few landmarks of the declaration order.
        QCOMPARE(int(T::ROCK) + 1, int(T::ROCK_TOP));
        // These pairs pin down where one family ends and the next begins. Inserting a member in
        // between breaks the pair around it and also shifts the count above.
        QCOMPARE(int(T::ROCK_BOTTOM_RIGHT) + 1, int(T::ROCK_0));
        QCOMPARE(int(T::ROCK_255) + 1, int(T::EXIT));
        QCOMPARE(int(T::PURPLE_ARROW_LEFT) + 1, int(T::SPIDER_UP));
        QCOMPARE(int(T::LEFT_SPIDER_LEFT) + 1, int(T::WATER));
        QCOMPARE(int(T::WATER_BOTTOM_RIGHT) + 1, int(T::LEAF));
        QCOMPARE(int(T::BACKGROUND_ERASER) + 1, int(T::EMPTY));
        QCOMPARE(int(T::INVALID) + 1, int(T::ESCAPE_SEQUENCE));
        QCOMPARE(QByteArray(cell_types::cell_type_name(T::CRATER)), QByteArray("CRATER"));
    }

    void rock_codes_round_trip() {
        // Goes from number to code and back for the 256 codes, and checks the name as well: 7
        // gives ROCK_7, which gives 7 again.
        for (int n = 0; n < 256; ++n) {
            const CellType code = cell_types::rock_code(n);
            QVERIFY(cell_types::is_rock_code(code));
            // The result is an optional because 0 is a valid mask; a kind that is no rock code has
            // to give an empty optional, not 0.
            QCOMPARE(cell_types::rock_code_mask(code), std::optional<int>(n));
            QCOMPARE(QByteArray(cell_types::cell_type_name(code)),
                     QByteArray("ROCK_") + QByteArray::number(n));
        }
        QCOMPARE(cell_types::rock_code(0), T::ROCK_0);
        QCOMPARE(cell_types::rock_code(255), T::ROCK_255);
        // Neighbours of the code range on both sides are included: ROCK_BOTTOM_RIGHT stands right
        // before ROCK_0 and EXIT right after ROCK_255.
        for (CellType other : {T::ROCK, T::ROCK_TOP, T::ROCK_BOTTOM_RIGHT, T::ROCK_ESCAPE_SEQUENCE,
                               T::EXIT, T::SPAWNER_UP, T::EMPTY})
            QCOMPARE(cell_types::rock_code_mask(other), std::optional<int>());
        // Counting over the whole catalogue shows that no further kind passes for a rock code.
        int codes = 0;
        for (int n = 1; n <= 383; ++n)
            codes += cell_types::rock_code_mask(static_cast<CellType>(n)).has_value();
        QCOMPARE(codes, 256);
    }

    void placeable_types() {
        const auto &p = cell_types::PLACEABLE_TYPES;
        QCOMPARE(int(p.size()), 90);
        // The set has to reach the full 90, which rules out a kind listed twice.
        QSet<int> seen;
        for (CellType t : p)
            seen.insert(int(t));
        QCOMPARE(seen.size(), 90);
        // These kinds exist in the catalogue but must not be offered for placing: the empty and
        // invalid marks, shape variants of rock and water, and the two escape marks.
        for (CellType never : {T::EMPTY, T::INVALID, T::ROCK_0, T::ROCK_TOP, T::WATER_TOP,
                               T::ESCAPE_SEQUENCE, T::ROCK_ESCAPE_SEQUENCE})
            QVERIFY(!seen.contains(int(never)));
        // Pairs of palette position and kind, mostly at the start or end of a group, so a shifted
        // group is noticed without listing the palette in full.
        const std::pair<int, CellType> landmarks[] = {
            {0, T::SPAWNER_UP},
            {3, T::SPAWNER_LEFT},
            {4, T::ROCK},
            {5, T::EXIT},
            {11, T::PURPLE_EXIT},
            {12, T::RED_PAINTER},
            {18, T::WHITE_PAINTER},
            {19, T::RED_TRAP},
            {24, T::PURPLE_TRAP},
            {25, T::WHITE_TRAP},
            {26, T::RED_NO_TRAP},
            {32, T::WHITE_NO_TRAP},
            {33, T::WHITE_ARROW_UP},
            {39, T::PURPLE_ARROW_UP},
            {40, T::WHITE_ARROW_DOWN},
            {47, T::WHITE_ARROW_RIGHT},
            {54, T::WHITE_ARROW_LEFT},
            {60, T::PURPLE_ARROW_LEFT},
            {61, T::SPIDER_UP},
            {65, T::BABY_SPIDER_UP},
            {69, T::RIGHT_SPIDER_UP},
            {73, T::LEFT_SPIDER_UP},
            {76, T::LEFT_SPIDER_LEFT},
        };
        for (const auto &[i, kind] : landmarks)
            QCOMPARE(p[i], kind);
        // The last group is not in declaration order.
        const CellType tail[] = {T::WATER,
                                 T::LEAF,
                                 T::LEAF_HOLE,
                                 T::GEM,
                                 T::CRATER,
                                 T::TUNNEL,
                                 T::SAND,
                                 T::MUD,
                                 T::GRASS,
                                 T::SOAP,
                                 T::ERASER,
                                 T::FOREGROUND_ERASER,
                                 T::BACKGROUND_ERASER};
        // The tail begins right after LEFT_SPIDER_LEFT at position 76 and runs from 77 to 89, the
        // end of the 90 entries.
        for (int i = 0; i < 13; ++i)
            QCOMPARE(p[77 + i], tail[i]);
        // placeable_index has to be the exact inverse of the list: looking up the kind at position
        // i gives i.
        for (int i = 0; i < 90; ++i)
            QCOMPARE(cell_types::placeable_index(p[i]), i);
        // A kind that is not in the palette gives -1, so callers have to test for that before
        // using the result as an index.
        QCOMPARE(cell_types::placeable_index(T::EMPTY), -1);
        QCOMPARE(cell_types::placeable_index(T::ROCK_7), -1);
    }

    void exit_colours_data() {
        QTest::addColumn<CellType>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("EXIT") << T::EXIT << QColor(255, 255, 255);
        QTest::newRow("RED_EXIT") << T::RED_EXIT << QColor(255, 0, 0);
        QTest::newRow("ORANGE_EXIT") << T::ORANGE_EXIT << QColor(255, 165, 0);
        QTest::newRow("YELLOW_EXIT") << T::YELLOW_EXIT << QColor(255, 255, 0);
        // Green is 200, not the full 255 that the red, yellow and blue exits use for their
        // channels.
        QTest::newRow("GREEN_EXIT") << T::GREEN_EXIT << QColor(0, 200, 0);
        QTest::newRow("BLUE_EXIT") << T::BLUE_EXIT << QColor(0, 0, 255);
        QTest::newRow("PURPLE_EXIT") << T::PURPLE_EXIT << QColor(128, 0, 128);
    }

    void exit_colours() {
        QFETCH(CellType, kind);
        QFETCH(QColor, colour);
        // The catalogue has its own colour struct; it is turned into a QColor so that a failed
        // comparison can print both colours.
        const cell_types::Rgb c = cell_types::EXIT_COLOR(kind);
        QCOMPARE(QColor(c.r, c.g, c.b), colour);
    }

    // Columns: spawner, exit, big, baby, right, left, any spider, ground, arrow,
    // can_overlay_sand, cant_place_on_mud, cant_place_on_grass.
    void predicates_data() {
        QTest::addColumn<CellType>("kind");
        QTest::addColumn<QString>("answers");
        // Each answer string has one digit per predicate, in the column order given above, with 1
        // for yes. A new predicate needs a further digit in each row.
        const auto row = [](const char *name, CellType kind, const char *answers) {
            QTest::newRow(name) << kind << QString::fromLatin1(answers);
        };
        // The digits at positions 9 and 10, counted from 0, are set: a tunnel can have sand but
        // cannot go on mud, while grass is allowed.
        row("TUNNEL", T::TUNNEL, "000000000110");
        // A spider sets two family digits, its own kind and "any spider". It is also barred from
        // grass, but not from mud.
        row("BABY_SPIDER_UP", T::BABY_SPIDER_UP, "000100100101");
        row("SPIDER_LEFT", T::SPIDER_LEFT, "001000100101");
        row("RIGHT_SPIDER_DOWN", T::RIGHT_SPIDER_DOWN, "000010100101");
        row("LEFT_SPIDER_UP", T::LEFT_SPIDER_UP, "000001100101");
        row("LEAF", T::LEAF, "000000000100");
        // The one kind that answers no throughout. It is also the single member that cannot have
        // sand, as the family sizes below confirm.
        row("LEAF_HOLE", T::LEAF_HOLE, "000000000000");
        row("EMPTY", T::EMPTY, "000000000100");
        // can_overlay_sand says yes even to INVALID and the erasers, so a yes does not mean that
        // the kind can stand on a board.
        row("INVALID", T::INVALID, "000000000100");
        row("ERASER", T::ERASER, "000000000100");
        row("FOREGROUND_ERASER", T::FOREGROUND_ERASER, "000000000100");
        row("BACKGROUND_ERASER", T::BACKGROUND_ERASER, "000000000100");
        row("SAND", T::SAND, "000000010100");
        row("MUD", T::MUD, "000000010100");
        row("GRASS", T::GRASS, "000000010100");
        // Arrows are barred from both mud and grass, which sets the last two digits along with the
        // arrow and sand ones.
        row("WHITE_ARROW_UP", T::WHITE_ARROW_UP, "000000001111");
        row("PURPLE_ARROW_LEFT", T::PURPLE_ARROW_LEFT, "000000001111");
        row("SPAWNER_LEFT", T::SPAWNER_LEFT, "100000000100");
        row("EXIT", T::EXIT, "010000000100");
        row("PURPLE_EXIT", T::PURPLE_EXIT, "010000000100");
        row("ROCK", T::ROCK, "000000000100");
        row("ROCK_255", T::ROCK_255, "000000000100");
        row("WATER_TOP", T::WATER_TOP, "000000000100");
        row("WHITE_NO_TRAP", T::WHITE_NO_TRAP, "000000000100");
        row("ROCK_ESCAPE_SEQUENCE", T::ROCK_ESCAPE_SEQUENCE, "000000000100");
    }

    void predicates() {
        QFETCH(CellType, kind);
        QFETCH(QString, answers);
        using namespace cell_types;
        // The order of the calls has to match the digits in the data rows, since nothing but the
        // position links an answer to its predicate.
        const bool got[] = {
            is_spawner(kind),       is_exit(kind),           is_big_spider(kind),
            is_baby_spider(kind),   is_right_spider(kind),   is_left_spider(kind),
            is_any_spider(kind),    is_ground_type(kind),    is_arrow(kind),
            can_overlay_sand(kind), cant_place_on_mud(kind), cant_place_on_grass(kind)};
        // Comparing one string instead of twelve flags shows the complete set of answers when a
        // row fails.
        QString actual;
        for (bool b : got)
            actual += b ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(actual, answers);
    }

    // How many of the 383 members each predicate accepts.
    void predicate_family_sizes() {
        using namespace cell_types;
        // Counts over the full catalogue catch a predicate that accepts a kind missing from the
        // rows above.
        int counts[12] = {};
        for (int n = 1; n <= CELL_TYPE_COUNT; ++n) {
            const CellType k = static_cast<CellType>(n);
            // The same order as in predicates(), and the totals below rely on it.
            const bool got[] = {is_spawner(k),       is_exit(k),           is_big_spider(k),
                                is_baby_spider(k),   is_right_spider(k),   is_left_spider(k),
                                is_any_spider(k),    is_ground_type(k),    is_arrow(k),
                                can_overlay_sand(k), cant_place_on_mud(k), cant_place_on_grass(k)};
            for (int i = 0; i < 12; ++i)
                counts[i] += got[i];
        }
        // The totals fit together: 16 spiders are 4 families of 4, 28 arrows are 7 colours in 4
        // directions, 382 is the catalogue without LEAF_HOLE, 29 is the arrows plus the tunnel,
        // and 44 is the arrows plus the spiders.
        const int expected[12] = {4, 7, 4, 4, 4, 4, 16, 3, 28, 382, 29, 44};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(counts[i], expected[i]);
    }
};

// A QCoreApplication is enough here, because QColor is a plain value type that works without a
// display.
QTEST_GUILESS_MAIN(TestLevelState)
#include "test_level_state.moc"
