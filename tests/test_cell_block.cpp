// The region operations on the level value: the direction tables of mirror and turn, blocks of
// cells with their exit limits and spawner patterns, their level text, rectangles and flood
// fill under the placement rules.
#include "model/cell_block.h"
#include "model/level_state.h"
#include "model/level_text.h"
#include "model/placement.h"
#include "model/turns.h"
#include "tests/test_kit.h"

#include <QtTest>

using cell_types::CellType;
namespace lw = level_widget;
using lw::Turn;
using T = CellType;

Q_DECLARE_METATYPE(cell_types::CellType)
Q_DECLARE_METATYPE(level_widget::Turn)

namespace {

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// Puts a spawner with its pattern or an exit with its limit, as the dialogs leave them.
void put_spawner(lw::Level &level, int x, int y, CellType kind, const QString &pattern) {
    level.grid[x][y] = kind;
    level.grid_spawn_pattern[x][y] = pattern;
    lw::update_spawn_patterns(level);
}

void put_exit(lw::Level &level, int x, int y, CellType kind, int limit) {
    level.grid[x][y] = kind;
    level.grid_exit_limit[x][y] = limit;
    lw::update_exit_limits(level);
}

// A 4 × 3 block holding a bit of everything that travels with a cell.
lw::CellBlock mixed_block() {
    lw::CellBlock b = lw::make_block(4, 3);
    const auto at = [&b](int x, int y) { return b.index(x, y); };
    b.content[at(0, 0)] = T::RED_EXIT;
    b.exit_limit[at(0, 0)] = 7;
    b.content[at(3, 0)] = T::SPAWNER_LEFT;
    b.spawn_pattern[at(3, 0)] = QStringLiteral("rrgg");
    b.content[at(1, 1)] = T::SPIDER_RIGHT;
    b.content[at(0, 2)] = T::ROCK;
    b.content[at(0, 1)] = T::ROCK;
    b.ground[at(0, 1)] = T::MUD;
    b.ground[at(3, 2)] = T::SAND;
    b.content[at(3, 1)] = T::BLUE_ARROW_DOWN;
    b.content[at(2, 0)] = T::EXIT;
    b.exit_limit[at(2, 0)] = -3;
    return b;
}

} // namespace

class TestCellBlock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void turned_kinds_data() {
        QTest::addColumn<CellType>("kind");
        QTest::addColumn<Turn>("turn");
        QTest::addColumn<CellType>("expected");
        QTest::newRow("arrow clockwise")
            << T::RED_ARROW_UP << Turn::ROTATE_CLOCKWISE << T::RED_ARROW_RIGHT;
        QTest::newRow("arrow counter-clockwise")
            << T::WHITE_ARROW_UP << Turn::ROTATE_COUNTER_CLOCKWISE << T::WHITE_ARROW_LEFT;
        QTest::newRow("arrow mirrored across")
            << T::PURPLE_ARROW_UP << Turn::MIRROR_HORIZONTALLY << T::PURPLE_ARROW_UP;
        QTest::newRow("spawner mirrored")
            << T::SPAWNER_LEFT << Turn::MIRROR_HORIZONTALLY << T::SPAWNER_RIGHT;
        QTest::newRow("big spider 180") << T::SPIDER_UP << Turn::ROTATE_180 << T::SPIDER_DOWN;
        QTest::newRow("baby spider flipped")
            << T::BABY_SPIDER_DOWN << Turn::MIRROR_VERTICALLY << T::BABY_SPIDER_UP;
        QTest::newRow("right spider turned")
            << T::RIGHT_SPIDER_UP << Turn::ROTATE_CLOCKWISE << T::RIGHT_SPIDER_RIGHT;
        QTest::newRow("right spider mirrored turns left")
            << T::RIGHT_SPIDER_LEFT << Turn::MIRROR_HORIZONTALLY << T::LEFT_SPIDER_RIGHT;
        QTest::newRow("left spider flipped turns right")
            << T::LEFT_SPIDER_UP << Turn::MIRROR_VERTICALLY << T::RIGHT_SPIDER_DOWN;
        QTest::newRow("rock has no direction") << T::ROCK << Turn::ROTATE_CLOCKWISE << T::ROCK;
        QTest::newRow("exit has none")
            << T::GREEN_EXIT << Turn::MIRROR_HORIZONTALLY << T::GREEN_EXIT;
    }

    void turned_kinds() {
        QFETCH(CellType, kind);
        QFETCH(Turn, turn);
        QFETCH(CellType, expected);
        QCOMPARE(name(lw::turned(kind, turn)), name(expected));
    }

    // Every palette item mirrored twice or turned four times is itself again, and a turn one
    // way undoes the other; the four turns of a directed item are four different kinds.
    void every_kind_comes_back() {
        for (const CellType kind : cell_types::PLACEABLE_TYPES) {
            const auto repeat = [kind](Turn turn, int times) {
                CellType k = kind;
                for (int i = 0; i < times; ++i)
                    k = lw::turned(k, turn);
                return k;
            };
            QCOMPARE(name(repeat(Turn::MIRROR_HORIZONTALLY, 2)), name(kind));
            QCOMPARE(name(repeat(Turn::MIRROR_VERTICALLY, 2)), name(kind));
            QCOMPARE(name(repeat(Turn::ROTATE_180, 2)), name(kind));
            QCOMPARE(name(repeat(Turn::ROTATE_CLOCKWISE, 4)), name(kind));
            QCOMPARE(name(repeat(Turn::ROTATE_COUNTER_CLOCKWISE, 4)), name(kind));
            QCOMPARE(name(lw::turned(lw::turned(kind, Turn::ROTATE_CLOCKWISE),
                                     Turn::ROTATE_COUNTER_CLOCKWISE)),
                     name(kind));
            QCOMPARE(name(repeat(Turn::ROTATE_CLOCKWISE, 2)), name(repeat(Turn::ROTATE_180, 1)));
            const bool directed = cell_types::is_arrow(kind) || cell_types::is_spawner(kind) ||
                                  cell_types::is_any_spider(kind);
            QSet<CellType> four{kind, repeat(Turn::ROTATE_CLOCKWISE, 1),
                                repeat(Turn::ROTATE_CLOCKWISE, 2),
                                repeat(Turn::ROTATE_CLOCKWISE, 3)};
            QCOMPARE(four.size(), directed ? 4 : 1);
        }
    }

    // A turned block: each cell where the turn takes it, facing the new way, with its limit or
    // pattern; the big spider at the top left of the square it covered.
    void turning_a_block_moves_cells_with_their_data() {
        const lw::CellBlock b = mixed_block();
        const lw::CellBlock cw = lw::turn_block(b, Turn::ROTATE_CLOCKWISE);
        QCOMPARE(cw.width, 3);
        QCOMPARE(cw.height, 4);
        // (x, y) of a 4 × 3 block lands on (2 - y, x).
        QCOMPARE(name(cw.content[cw.index(2, 0)]), name(T::RED_EXIT));
        QCOMPARE(cw.exit_limit[cw.index(2, 0)], 7);
        QCOMPARE(name(cw.content[cw.index(2, 2)]), name(T::EXIT));
        QCOMPARE(cw.exit_limit[cw.index(2, 2)], -3);
        QCOMPARE(name(cw.content[cw.index(2, 3)]), name(T::SPAWNER_UP));
        QCOMPARE(cw.spawn_pattern[cw.index(2, 3)], QStringLiteral("rrgg"));
        QCOMPARE(name(cw.content[cw.index(1, 3)]), name(T::BLUE_ARROW_LEFT));
        QCOMPARE(name(cw.ground[cw.index(1, 0)]), name(T::MUD));
        QCOMPARE(name(cw.content[cw.index(1, 0)]), name(T::ROCK));
        QCOMPARE(name(cw.content[cw.index(0, 0)]), name(T::ROCK));
        QCOMPARE(name(cw.ground[cw.index(0, 3)]), name(T::SAND));
        // The spider covered (1, 1) to (2, 2), which become (0, 1) to (1, 2).
        QCOMPARE(_cells_of(cw, T::SPIDER_DOWN), (QList<QPoint>{{0, 1}}));
        QCOMPARE(name(cw.content[cw.index(1, 1)]), name(T::EMPTY));
    }

    void turns_come_back_data() {
        QTest::addColumn<Turn>("turn");
        QTest::addColumn<int>("times");
        QTest::newRow("mirror horizontally") << Turn::MIRROR_HORIZONTALLY << 2;
        QTest::newRow("mirror vertically") << Turn::MIRROR_VERTICALLY << 2;
        QTest::newRow("180") << Turn::ROTATE_180 << 2;
        QTest::newRow("clockwise") << Turn::ROTATE_CLOCKWISE << 4;
        QTest::newRow("counter-clockwise") << Turn::ROTATE_COUNTER_CLOCKWISE << 4;
    }

    void turns_come_back() {
        QFETCH(Turn, turn);
        QFETCH(int, times);
        const lw::CellBlock b = mixed_block();
        lw::CellBlock t = b;
        for (int i = 0; i < times; ++i) {
            t = lw::turn_block(t, turn);
            if (i + 1 < times)
                QVERIFY(t != b);
        }
        QVERIFY(t == b);
    }

    // Mirroring a part of the board that holds exits and spawners: they keep their own limits
    // and patterns, and so do the ones outside, whatever their numbers become.
    void mirrored_part_keeps_limits_and_patterns() {
        lw::Level level = test_kit::empty_level();
        put_spawner(level, 1, 1, T::SPAWNER_UP, QStringLiteral("outside"));
        put_spawner(level, 3, 4, T::SPAWNER_RIGHT, QStringLiteral("left"));
        put_exit(level, 8, 4, T::EXIT, 5);
        put_spawner(level, 8, 5, T::SPAWNER_DOWN, QStringLiteral("right"));
        put_exit(level, 3, 6, T::BLUE_EXIT, 9);
        put_exit(level, 20, 12, T::EXIT, 33);
        const QRect part(2, 4, 8, 3); // columns 2 to 9
        const lw::CellBlock block =
            lw::turn_block(lw::copy_block(level, part), Turn::MIRROR_HORIZONTALLY);
        lw::clear_cells(level, part);
        lw::paste_block(level, block, part.topLeft());

        // Column x goes to 11 - x.
        QCOMPARE(test_kit::cells_holding(level, T::SPAWNER_LEFT), (QList<QPoint>{{8, 4}}));
        QCOMPARE(level.grid_spawn_pattern[8][4], QStringLiteral("left"));
        QCOMPARE(level.grid_exit_limit[3][4], 5);
        QCOMPARE(level.grid_spawn_pattern[3][5], QStringLiteral("right"));
        QCOMPARE(level.grid_exit_limit[8][6], 9);
        // The tables follow scan order: spawners (1,1), (8,4), (3,5); exits (3,4), (8,6), (20,12).
        QCOMPARE(QStringList(level.spawn_pattern.begin(), level.spawn_pattern.begin() + 3),
                 (QStringList{"outside", "left", "right"}));
        QCOMPARE(QList<int>(level.exit_limit.begin(), level.exit_limit.begin() + 3),
                 (QList<int>{5, 9, 33}));
        QCOMPARE(lw::_encode_level(level).count(QStringLiteral("sP")), 3);
    }

    // The block's level text reads back as the same block, rocks, ground, limits and
    // patterns included.
    void block_text_round_trip() {
        const lw::CellBlock b = mixed_block();
        lw::Level level = test_kit::empty_level();
        const QString text = lw::block_text(b, level);
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines[0], QStringLiteral("copiedCells=4x3 (cells copied from a Varnisk level, "
                                          "not a whole level)"));
        QCOMPARE(lines[1], QStringLiteral("R Es"));
        QVERIFY(lines.contains(QStringLiteral("sP1=rrgg")));
        QVERIFY(lines.contains(QStringLiteral("eL1=7")));
        QVERIFY(lines.contains(QStringLiteral("eL2=-3")));
        QVERIFY(lines.contains(QStringLiteral("winCondition=all")));
        QVERIFY(lw::block_from_text(text) == b);
        // Line ends of another platform read the same.
        QString crlf = text;
        crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        QVERIFY(lw::block_from_text(crlf) == b);
        // Copies made before the first line said what they are read the same.
        QVERIFY(lw::block_from_text(text.section(u'\n', 1)) == b);
        QVERIFY(lw::block_from_text(crlf.section(u'\n', 1)) == b);
    }

    // A whole level's text reads as the block of its board, and plain rows alone as cells with
    // the default limits and patterns.
    void level_text_reads_as_a_block() {
        lw::Level level = test_kit::empty_level(lw::GridSize::MIN);
        lw::init_grid(level);
        put_spawner(level, 2, 2, T::SPAWNER_LEFT, QStringLiteral("ppp"));
        level.overlay_grid[5][5] = T::GRASS;
        const lw::CellBlock board = lw::copy_block(level, QRect(0, 0, 17, 9));
        QVERIFY(lw::block_from_text(lw::_encode_level(level)) == board);

        const lw::CellBlock rows = lw::block_from_text(QStringLiteral("*u\n E\n"));
        QCOMPARE(rows.width, 2);
        QCOMPARE(rows.height, 2);
        QCOMPARE(name(rows.content[rows.index(1, 0)]), name(T::SPAWNER_UP));
        QCOMPARE(rows.spawn_pattern[rows.index(1, 0)], lw::DEFAULT_SPAWN_PATTERN);
        QCOMPARE(name(rows.content[rows.index(1, 1)]), name(T::EXIT));
        QVERIFY(lw::block_from_text(QStringLiteral("\n\n")).empty());
    }

    // Pasting replaces both layers; cells off the board are dropped; what the pasted cells
    // covered loses its limit and pattern.
    void paste_replaces_cells_and_drops_the_rest() {
        lw::Level level = test_kit::empty_level();
        put_exit(level, 23, 12, T::EXIT, 4);
        level.overlay_grid[24][13] = T::GRASS;
        const lw::CellBlock b = mixed_block();
        lw::paste_block(level, b, QPoint(22, 12));
        QCOMPARE(name(level.grid[22][12]), name(T::RED_EXIT));
        QCOMPARE(name(level.grid[23][12]), name(T::EMPTY));
        QCOMPARE(level.grid_exit_limit[23][12], 0);
        QCOMPARE(name(level.grid[24][12]), name(T::EXIT));
        QCOMPARE(name(level.overlay_grid[24][13]), name(T::EMPTY));
        QCOMPARE(QList<int>(level.exit_limit.begin(), level.exit_limit.begin() + 2),
                 (QList<int>{7, -3}));
        QCOMPARE(lw::count_items(level).spawners, 0); // the spawner fell off the right edge
    }

    // A rock wall splits the board: a fill stays on its side, and the exits it places each
    // get the placed limit.
    void flood_fill_stops_at_other_content() {
        lw::Level level = test_kit::empty_level();
        for (int y = 0; y < 14; ++y)
            level.grid[6][y] = T::ROCK;
        level.grid[2][3] = T::LEAF;
        lw::flood_fill(level, T::WATER, 0, 0);
        QCOMPARE(test_kit::cells_holding(level, T::WATER).size(), 6 * 14 - 1);
        QCOMPARE(test_kit::cells_holding(level, T::ROCK).size(), 14);
        QCOMPARE(test_kit::cells_holding(level, T::LEAF), (QList<QPoint>{{2, 3}}));
        for (const QPoint &water : test_kit::cells_holding(level, T::WATER))
            QVERIFY(water.x() < 6);

        lw::flood_fill(level, T::GREEN_EXIT, 10, 0);
        QCOMPARE(lw::count_items(level).exits, 18 * 14);
        QCOMPARE(level.exit_limit[0], 12);
        QCOMPARE(level.exit_limit[lw::TABLE_SIZE - 1], 12);
    }

    // Ground items fill by the ground: through content, up to other ground.
    void flood_fill_by_ground() {
        lw::Level level = test_kit::empty_level();
        for (int y = 0; y < 14; ++y)
            level.overlay_grid[4][y] = T::MUD;
        level.grid[1][1] = T::RED_ARROW_UP; // sand keeps it
        level.grid[2][2] = T::LEAF_HOLE;    // sand removes it
        lw::flood_fill(level, T::SAND, 0, 0);
        int sand = 0;
        for (int x = 0; x < 25; ++x)
            for (int y = 0; y < 14; ++y)
                sand += level.overlay_grid[x][y] == T::SAND;
        QCOMPARE(sand, 4 * 14);
        QCOMPARE(name(level.grid[1][1]), name(T::RED_ARROW_UP));
        QCOMPARE(name(level.grid[2][2]), name(T::EMPTY));

        // The background eraser takes the mud strip away, and only that.
        lw::flood_fill(level, T::BACKGROUND_ERASER, 4, 7);
        QCOMPARE(name(level.overlay_grid[4][0]), name(T::EMPTY));
        QCOMPARE(name(level.overlay_grid[0][0]), name(T::SAND));
    }

    // Where the placement rules refuse the item, fills and rectangles leave the cell alone.
    void refused_cells_stay_data() {
        QTest::addColumn<bool>("rectangle");
        QTest::newRow("flood fill") << false;
        QTest::newRow("rectangle") << true;
    }

    void refused_cells_stay() {
        QFETCH(bool, rectangle);
        lw::Level level = test_kit::empty_level();
        level.overlay_grid[2][1] = T::GRASS;
        level.overlay_grid[3][2] = T::MUD;
        if (rectangle)
            lw::fill_rect(level, T::GREEN_ARROW_UP, lw::cells_between(QPoint(4, 3), QPoint(0, 0)));
        else
            lw::flood_fill(level, T::GREEN_ARROW_UP, 0, 0);
        QCOMPARE(name(level.grid[2][1]), name(T::EMPTY));
        QCOMPARE(name(level.grid[3][2]), name(T::EMPTY));
        QCOMPARE(name(level.grid[0][0]), name(T::GREEN_ARROW_UP));
        QCOMPARE(name(level.grid[4][3]), name(T::GREEN_ARROW_UP));
        QCOMPARE(test_kit::cells_holding(level, T::GREEN_ARROW_UP).size(),
                 rectangle ? 18 : 25 * 14 - 2);
    }

private:
    static QList<QPoint> _cells_of(const lw::CellBlock &b, CellType kind) {
        QList<QPoint> cells;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.content[b.index(x, y)] == kind)
                    cells.append(QPoint(x, y));
        return cells;
    }
};

QTEST_MAIN(TestCellBlock)
#include "test_cell_block.moc"
