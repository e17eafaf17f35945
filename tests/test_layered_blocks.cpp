// Blocks of cells by layer: copying, clearing and pasting the content alone or the ground alone
// under the placement rules (and what they refused or took away), the limits that pasted exits
// get, and mirrors and turns that come back exactly, big spiders cut by the block's edge
// included.
#include "model/cell_block.h"
#include "model/level_state.h"
#include "model/level_text.h"
#include "model/turns.h"
#include "tests/test_kit.h"

#include <QRandomGenerator>
#include <QtTest>

using cell_types::CellType;
namespace lw = level_widget;
using lw::Layers;
using lw::Turn;
using T = CellType;

Q_DECLARE_METATYPE(level_widget::Layers)
Q_DECLARE_METATYPE(level_widget::Turn)
Q_DECLARE_METATYPE(level_widget::EditCount)

namespace {

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// The names of a row's contents and grounds from (x, y) on, as "RED_ARROW_UP EMPTY …".
QByteArray contents(const lw::Level &level, int x, int y, int n) {
    QByteArrayList names;
    for (int i = 0; i < n; ++i)
        names << name(level.grid[x + i][y]);
    return names.join(' ');
}

QByteArray grounds(const lw::Level &level, int x, int y, int n) {
    QByteArrayList names;
    for (int i = 0; i < n; ++i)
        names << name(level.overlay_grid[x + i][y]);
    return names.join(' ');
}

constexpr int ROW_X = 2, ROW_Y = 3, ROW_N = 5;

// Five board cells from (2, 3): an arrow and an exit on sand, a bare cell, grass, a leaf hole.
lw::Level board_row() {
    lw::Level level = test_kit::empty_level();
    const CellType content[ROW_N] = {T::RED_ARROW_UP, T::EXIT, T::EMPTY, T::EMPTY, T::LEAF_HOLE};
    const CellType ground[ROW_N] = {T::SAND, T::SAND, T::EMPTY, T::GRASS, T::EMPTY};
    for (int i = 0; i < ROW_N; ++i) {
        level.grid[ROW_X + i][ROW_Y] = content[i];
        level.overlay_grid[ROW_X + i][ROW_Y] = ground[i];
    }
    level.grid_exit_limit[ROW_X + 1][ROW_Y] = 5;
    lw::update_exit_limits(level);
    return level;
}

// A block of five cells: an arrow, mud alone, a spawner with its pattern, an up arrow, sand.
lw::CellBlock pasted_row() {
    lw::CellBlock b = lw::make_block(ROW_N, 1);
    b.content = {T::BLUE_ARROW_DOWN, T::EMPTY, T::SPAWNER_UP, T::GREEN_ARROW_UP, T::EMPTY};
    b.ground = {T::EMPTY, T::MUD, T::EMPTY, T::EMPTY, T::SAND};
    b.spawn_pattern[2] = QStringLiteral("gg");
    return b;
}

} // namespace

class TestLayeredBlocks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paste_by_layer_data() {
        QTest::addColumn<Layers>("layers");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("ground");
        QTest::addColumn<int>("exit_limit"); // of the one exit, -1 for none
        QTest::addColumn<lw::EditCount>("count");
        const auto count = [](int changed, int refused, lw::PlacementRule refused_by, int removed,
                              lw::PlacementRule removed_by) {
            return lw::EditCount{changed, refused, removed, static_cast<int>(refused_by),
                                 static_cast<int>(removed_by)};
        };
        const lw::PlacementRule none = lw::PlacementRule::NONE;
        QTest::newRow("both: whole cells")
            << Layers::BOTH << QByteArray("BLUE_ARROW_DOWN EMPTY SPAWNER_UP GREEN_ARROW_UP EMPTY")
            << QByteArray("EMPTY MUD EMPTY EMPTY SAND") << -1 << count(5, 0, none, 0, none);
        // The exit and the leaf hole stand where the block has no content; the up arrow is
        // refused by the grass.
        QTest::newRow("content: over the ground")
            << Layers::CONTENT << QByteArray("BLUE_ARROW_DOWN EXIT SPAWNER_UP EMPTY LEAF_HOLE")
            << QByteArray("SAND SAND EMPTY GRASS EMPTY") << 5
            << count(2, 1, lw::PlacementRule::ARROWS_NOT_ON_GRASS, 0, none);
        // The sand goes under the leaf hole and takes it away; the exit stays on its new mud.
        QTest::newRow("ground: under the content")
            << Layers::GROUND << QByteArray("RED_ARROW_UP EXIT EMPTY EMPTY EMPTY")
            << QByteArray("SAND MUD EMPTY GRASS SAND") << 5
            << count(2, 0, none, 1, lw::PlacementRule::SAND_COVERS_LEAF_HOLES);
    }

    void paste_by_layer() {
        QFETCH(Layers, layers);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, ground);
        QFETCH(int, exit_limit);
        QFETCH(lw::EditCount, count);
        lw::Level level = board_row();
        lw::EditCount counted;
        lw::paste_block(level, pasted_row(), QPoint(ROW_X, ROW_Y), layers, &counted);
        QCOMPARE(counted.changed, count.changed);
        QVERIFY(counted == count);
        QCOMPARE(contents(level, ROW_X, ROW_Y, ROW_N), content);
        QCOMPARE(grounds(level, ROW_X, ROW_Y, ROW_N), ground);
        QCOMPARE(lw::count_items(level).exits, exit_limit < 0 ? 0 : 1);
        if (exit_limit >= 0) {
            QCOMPARE(level.grid_exit_limit[ROW_X + 1][ROW_Y], exit_limit);
            QCOMPARE(level.exit_limit[0], exit_limit);
        }
        const bool spawner = layers != Layers::GROUND;
        QCOMPARE(lw::count_items(level).spawners, spawner ? 1 : 0);
        if (spawner)
            QCOMPARE(level.spawn_pattern[0], QStringLiteral("gg"));
    }

    void clear_and_copy_by_layer_data() {
        QTest::addColumn<Layers>("layers");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("ground");
        QTest::newRow("both") << Layers::BOTH << QByteArray("EMPTY EMPTY EMPTY EMPTY EMPTY")
                              << QByteArray("EMPTY EMPTY EMPTY EMPTY EMPTY");
        QTest::newRow("content") << Layers::CONTENT << QByteArray("EMPTY EMPTY EMPTY EMPTY EMPTY")
                                 << QByteArray("SAND SAND EMPTY GRASS EMPTY");
        QTest::newRow("ground") << Layers::GROUND
                                << QByteArray("RED_ARROW_UP EXIT EMPTY EMPTY LEAF_HOLE")
                                << QByteArray("EMPTY EMPTY EMPTY EMPTY EMPTY");
    }

    // Clearing a layer leaves the other; a copy of a layer holds that layer alone, and pasting
    // it whole gives back the row as the clear left out of it.
    void clear_and_copy_by_layer() {
        QFETCH(Layers, layers);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, ground);
        const QRect row(ROW_X, ROW_Y, ROW_N, 1);
        lw::Level level = board_row();
        lw::clear_cells(level, row, layers);
        QCOMPARE(contents(level, ROW_X, ROW_Y, ROW_N), content);
        QCOMPARE(grounds(level, ROW_X, ROW_Y, ROW_N), ground);
        const bool exit_stays = layers == Layers::GROUND;
        QCOMPARE(lw::count_items(level).exits, exit_stays ? 1 : 0);
        QCOMPARE(level.grid_exit_limit[ROW_X + 1][ROW_Y], exit_stays ? 5 : 0);

        // What a copy of the layer holds is what the clear took away.
        const lw::CellBlock copied = lw::copy_block(board_row(), row, layers);
        lw::Level taken = test_kit::empty_level();
        lw::paste_block(taken, copied, row.topLeft());
        for (int i = 0; i < ROW_N; ++i) {
            const int x = ROW_X + i;
            const bool content_taken = layers != Layers::GROUND;
            const bool ground_taken = layers != Layers::CONTENT;
            QCOMPARE(name(taken.grid[x][ROW_Y]),
                     name(content_taken ? board_row().grid[x][ROW_Y] : T::EMPTY));
            QCOMPARE(name(taken.overlay_grid[x][ROW_Y]),
                     name(ground_taken ? board_row().overlay_grid[x][ROW_Y] : T::EMPTY));
        }
        QCOMPARE(taken.grid_exit_limit[ROW_X + 1][ROW_Y], exit_stays ? 0 : 5);
    }

    // Pasted text without the exits' and spawners' lines gives them what painting gives; lines
    // for some of them leave the others so.
    void pasted_exits_and_spawners_get_the_defaults() {
        const lw::CellBlock bare = lw::block_from_text(QStringLiteral("E S\n"));
        QCOMPARE(bare.exit_limit[bare.index(0, 0)], lw::PLACED_EXIT_LIMIT);
        QCOMPARE(lw::PLACED_EXIT_LIMIT, 12);
        QCOMPARE(bare.spawn_pattern[bare.index(2, 0)], lw::DEFAULT_SPAWN_PATTERN);

        const lw::CellBlock second = lw::block_from_text(QStringLiteral("E E E\neL2=4\n"));
        QCOMPARE(second.exit_limit[second.index(0, 0)], 12);
        QCOMPARE(second.exit_limit[second.index(2, 0)], 4);
        QCOMPARE(second.exit_limit[second.index(4, 0)], 12);

        lw::Level level = test_kit::empty_level();
        lw::paste_block(level, bare, QPoint(1, 1));
        QCOMPARE(level.exit_limit[0], 12);
    }

    void a_turn_and_its_opposite_data() {
        QTest::addColumn<Turn>("turn");
        QTest::addColumn<Turn>("back");
        QTest::newRow("mirror horizontally twice")
            << Turn::MIRROR_HORIZONTALLY << Turn::MIRROR_HORIZONTALLY;
        QTest::newRow("mirror vertically twice")
            << Turn::MIRROR_VERTICALLY << Turn::MIRROR_VERTICALLY;
        QTest::newRow("180 twice") << Turn::ROTATE_180 << Turn::ROTATE_180;
        QTest::newRow("clockwise and back")
            << Turn::ROTATE_CLOCKWISE << Turn::ROTATE_COUNTER_CLOCKWISE;
        QTest::newRow("counter-clockwise and back")
            << Turn::ROTATE_COUNTER_CLOCKWISE << Turn::ROTATE_CLOCKWISE;
    }

    // A big spider in the last column or row, its square cut by the block's edge, comes back to
    // its cell; so does everything else, in blocks of every small size with spiders anywhere.
    void a_turn_and_its_opposite() {
        QFETCH(Turn, turn);
        QFETCH(Turn, back);
        lw::CellBlock cut = lw::make_block(4, 3);
        cut.content[cut.index(3, 1)] = T::SPIDER_UP;
        cut.content[cut.index(0, 1)] = T::ROCK;
        cut.content[cut.index(1, 2)] = T::SPIDER_LEFT;
        cut.content[cut.index(0, 0)] = T::EXIT;
        cut.exit_limit[cut.index(0, 0)] = 3;
        cut.ground[cut.index(3, 2)] = T::SAND;
        const lw::CellBlock once = lw::turn_block(cut, turn);
        QVERIFY(once != cut);
        QVERIFY(lw::turn_block(once, back) == cut);

        const CellType kinds[] = {T::EMPTY, T::EMPTY, T::ROCK,         T::SPIDER_UP,
                                  T::EXIT,  T::WATER, T::SPIDER_RIGHT, T::RED_ARROW_LEFT};
        QRandomGenerator random(7);
        for (int w = 1; w <= 5; ++w)
            for (int h = 1; h <= 4; ++h)
                for (int round = 0; round < 20; ++round) {
                    lw::CellBlock b = lw::make_block(w, h);
                    for (size_t i = 0; i < b.content.size(); ++i) {
                        b.content[i] = kinds[random.bounded(int(std::size(kinds)))];
                        b.ground[i] = random.bounded(3) == 0 ? T::MUD : T::EMPTY;
                        if (cell_types::is_exit(b.content[i]))
                            b.exit_limit[i] = int(i);
                    }
                    QVERIFY2(
                        lw::turn_block(lw::turn_block(b, turn), back) == b,
                        qPrintable(QStringLiteral("%1 × %2, round %3").arg(w).arg(h).arg(round)));
                }
    }

    // A whole spider mirrored keeps the square it covers, mirrored; one cut by the edge stays in
    // its column, facing the other way, and the cell it would have taken keeps its own place.
    void mirrored_spiders_land_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("rock_from");
        QTest::addColumn<int>("rock_to");
        QTest::newRow("whole square, columns 1 and 2 of 5") << 1 << 2 << 4 << 0;
        QTest::newRow("whole square at the left edge") << 0 << 3 << 4 << 0;
        QTest::newRow("cut by the right edge") << 4 << 4 << 0 << 0;
    }

    void mirrored_spiders_land() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, rock_from);
        QFETCH(int, rock_to);
        lw::CellBlock b = lw::make_block(5, 2);
        b.content[b.index(from, 0)] = T::SPIDER_RIGHT;
        b.content[b.index(rock_from, 0)] = T::ROCK;
        const lw::CellBlock m = lw::turn_block(b, Turn::MIRROR_HORIZONTALLY);
        for (int x = 0; x < 5; ++x)
            QCOMPARE(name(m.content[m.index(x, 0)]), name(x == to        ? T::SPIDER_LEFT
                                                          : x == rock_to ? T::ROCK
                                                                         : T::EMPTY));
        QVERIFY(lw::turn_block(m, Turn::MIRROR_HORIZONTALLY) == b);
    }
};

QTEST_MAIN(TestLayeredBlocks)
#include "test_layered_blocks.moc"
