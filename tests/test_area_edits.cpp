// The edits of many cells in the model: the fill bounded by what the board shows (or by one
// layer), rectangles filled or bordered, replacing one item by another, and the placement rules
// in words with the counts of what changed, was refused and was removed.
#include "model/area_edits.h"
#include "model/level_state.h"
#include "model/placement_rules.h"
#include "tests/test_kit.h"

#include <QtTest>

#include <functional>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;
using Rule = lw::PlacementRule;

namespace {

// Comparing names instead of raw enum values makes a failed QCOMPARE print which item was found
// and which was expected.
QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// The two rule sets come last, refusals before removals, so a case that only removes content must
// still pass 0 for refused_by: count_of(1, 0, 1, 0, rule) means one change, no refusal, one
// removal.
lw::EditCount count_of(int changed, int refused = 0, int removed = 0, int refused_by = 0,
                       int removed_by = 0) {
    lw::EditCount count;
    count.changed = changed;
    count.refused = refused;
    count.removed = removed;
    count.refused_by = refused_by;
    count.removed_by = removed_by;
    return count;
}

} // namespace

namespace level_widget {
// How QCOMPARE shows a count.
char *toString(const EditCount &c) {
    // QtTest finds this overload by argument lookup, so it has to stay in the namespace of
    // EditCount. QtTest frees the text with delete[], which is why it is copied with qstrdup.
    // count_of(4) reads "changed 4 refused 0 removed 0 by 0/0".
    return qstrdup(QByteArray("changed ")
                       .append(QByteArray::number(c.changed))
                       .append(" refused ")
                       .append(QByteArray::number(c.refused))
                       .append(" removed ")
                       .append(QByteArray::number(c.removed))
                       .append(" by ")
                       .append(QByteArray::number(c.refused_by))
                       .append("/")
                       .append(QByteArray::number(c.removed_by)));
}
} // namespace level_widget

// The macro must stand at global scope, ahead of the test that uses EditCount as a data column and
// fetches it back with QFETCH.
Q_DECLARE_METATYPE(lw::EditCount)

namespace {

// Each rule is a single bit, so rules cast to int can be combined with | into the refused_by and
// removed_by sets of a count.
int bit(Rule rule) { return static_cast<int>(rule); }

// One fill: the board as set up, the item, the clicked cell, how the area is found, and then
// the count and a check of the cells.
struct FillCase {
    // Becomes the row's name in the test output, so it should differ from case to case.
    const char *name;
    // Runs on an empty level before the fill and writes the grids directly, without going through
    // the placement rules.
    std::function<void(lw::Level &)> set_up;
    CellType item;
    QPoint cell;
    lw::FillBy by;
    lw::EditCount count;
    // Runs after the count has matched. A failing QCOMPARE in here returns from this function
    // alone, so the caller must have nothing left to do after it.
    std::function<void(const lw::Level &)> check;
};

// Fills column 6 from top to bottom. On the board of 25 by 14 cells this leaves columns 0 to 5 on
// the left, 84 cells, with no way round the wall.
void rock_wall(lw::Level &level) {
    for (int y = 0; y < 14; ++y)
        level.grid[6][y] = T::ROCK;
}

// The table is built on the first call and then kept, so fill_area_data and fill_area see the same
// cases under the same index.
const std::vector<FillCase> &fill_cases() {
    static const std::vector<FillCase> cases = {
        {"sand stops at a rock wall",
         rock_wall,
         T::SAND,
         {1, 1},
         lw::FillBy::LOOK,
         count_of(6 * 14),
         [](const lw::Level &level) {
             QCOMPARE(test_kit::ground_cells(level, T::SAND), 6 * 14);
             // The ground under the wall stays bare: by look, a rock cell differs from the empty
             // cell that was clicked.
             QCOMPARE(name(level.overlay_grid[6][3]), name(T::EMPTY));
             // The corner furthest from the click on the near side of the wall, so the fill has
             // reached the whole of that side.
             QCOMPARE(name(level.overlay_grid[5][13]), name(T::SAND));
         }},
        {"sand by its layer goes under the rocks",
         rock_wall,
         T::SAND,
         {1, 1},
         lw::FillBy::LAYER,
         count_of(25 * 14),
         [](const lw::Level &level) {
             // By its layer the fill compares ground with ground. The ground is empty everywhere,
             // rocks or not, so all 350 cells get sand.
             QCOMPARE(test_kit::ground_cells(level, T::SAND), 25 * 14);
             // Sand goes into overlay_grid and the rock in grid stays on top of it.
             QCOMPARE(name(level.grid[6][3]), name(T::ROCK));
         }},
        {"water stops where the ground differs",
         [](lw::Level &level) {
             // A full column of grass at x = 3 parts the board by ground alone. The fill from the
             // corner covers columns 0 to 2, which is 42 cells.
             for (int y = 0; y < 14; ++y)
                 level.overlay_grid[3][y] = T::GRASS;
         },
         T::WATER,
         {0, 0},
         lw::FillBy::LOOK,
         count_of(3 * 14),
         [](const lw::Level &level) {
             QCOMPARE(test_kit::cells_holding(level, T::WATER).size(), 3 * 14);
         }},
        {"a click on grass fills the grass alone",
         [](lw::Level &level) {
             for (int y = 0; y < 14; ++y)
                 level.overlay_grid[3][y] = T::GRASS;
             // The tunnel stands on the same grass but makes its cell look different. The grass
             // from row 6 down is then cut off from the click, and rows 0 to 4 are left to fill.
             level.grid[3][5] = T::TUNNEL;
         },
         T::LEAF,
         {3, 0},
         lw::FillBy::LOOK,
         count_of(5),
         [](const lw::Level &level) {
             // The lists are compared in order as well as in content: cells_holding gives the
             // cells row by row, and from left to right within a row.
             QCOMPARE(test_kit::cells_holding(level, T::LEAF),
                      (QList<QPoint>{{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}));
             QCOMPARE(name(level.grid[3][5]), name(T::TUNNEL));
         }},
        {"arrows by their layer are refused on grass and mud",
         [](lw::Level &level) {
             // Fourteen cells of grass and one of mud make the 15 refusals; the other 335 of the
             // 350 cells take the arrow. Both rules are set in refused_by, since each refused at
             // least one cell.
             for (int y = 0; y < 14; ++y)
                 level.overlay_grid[3][y] = T::GRASS;
             level.overlay_grid[10][2] = T::MUD;
         },
         T::RED_ARROW_UP,
         {0, 0},
         lw::FillBy::LAYER,
         count_of(25 * 14 - 15, 15, 0,
                  bit(Rule::ARROWS_NOT_ON_GRASS) | bit(Rule::ARROWS_NOT_ON_MUD)),
         [](const lw::Level &level) {
             QCOMPARE(name(level.grid[3][7]), name(T::EMPTY));
             QCOMPARE(name(level.grid[10][2]), name(T::EMPTY));
             // This cell lies beyond the grass column as seen from the click. A refused cell is
             // left out but does not stop the fill, because the content layer is empty on both
             // sides of it.
             QCOMPARE(name(level.grid[4][7]), name(T::RED_ARROW_UP));
         }},
        {"arrows on grass clicked are refused in every cell",
         [](lw::Level &level) {
             // The four grass cells are the whole area, bounded by bare ground. All of them refuse
             // the arrow, so the fill counts 4 refusals and no change.
             for (int x = 0; x < 4; ++x)
                 level.overlay_grid[x][0] = T::GRASS;
         },
         T::BLUE_ARROW_LEFT,
         {1, 0},
         lw::FillBy::LOOK,
         count_of(0, 4, 0, bit(Rule::ARROWS_NOT_ON_GRASS)),
         [](const lw::Level &level) {
             QVERIFY(test_kit::cells_holding(level, T::BLUE_ARROW_LEFT).isEmpty());
         }},
        {"grass by its layer takes arrows and spiders away, keeps a tunnel",
         [](lw::Level &level) {
             // Three kinds of content under one fill: grass removes the arrow and the baby spider,
             // each by its own rule, and leaves the tunnel. A cell that loses its content still
             // counts as changed, hence 350 changed and 2 removed.
             level.grid[1][1] = T::RED_ARROW_UP;
             level.grid[2][2] = T::BABY_SPIDER_UP;
             level.grid[3][3] = T::TUNNEL;
         },
         T::GRASS,
         {0, 0},
         lw::FillBy::LAYER,
         count_of(25 * 14, 0, 2, 0,
                  bit(Rule::ARROWS_NOT_ON_GRASS) | bit(Rule::SPIDERS_NOT_ON_GRASS)),
         [](const lw::Level &level) {
             QCOMPARE(name(level.grid[1][1]), name(T::EMPTY));
             QCOMPARE(name(level.grid[2][2]), name(T::EMPTY));
             QCOMPARE(name(level.grid[3][3]), name(T::TUNNEL));
         }},
        {"sand on a leaf hole clicked covers it",
         [](lw::Level &level) { level.grid[4][4] = T::LEAF_HOLE; },
         T::SAND,
         {4, 4},
         lw::FillBy::LOOK,
         count_of(1, 0, 1, 0, bit(Rule::SAND_COVERS_LEAF_HOLES)),
         [](const lw::Level &level) {
             // The same cell counts twice, once as changed for its new sand and once as removed
             // for the hole that was there.
             QCOMPARE(name(level.grid[4][4]), name(T::EMPTY));
             QCOMPARE(test_kit::ground_cells(level, T::SAND), 1);
         }},
        {"the cells a big spider covers bound the fill",
         [](lw::Level &level) { level.grid[2][2] = T::SPIDER_UP; },
         T::ROCK,
         {0, 0},
         lw::FillBy::LOOK,
         count_of(25 * 14 - 4),
         [](const lw::Level &level) {
             // The level stores the big spider at (2, 2) alone, its top left cell, yet it covers a
             // square of two by two. The fill must treat the other three cells as taken too, which
             // leaves 346 of 350.
             for (const QPoint covered : {QPoint(2, 2), QPoint(3, 2), QPoint(2, 3), QPoint(3, 3)})
                 QVERIFY(level.grid[covered.x()][covered.y()] != T::ROCK);
         }},
        {"a click on a big spider fills its square",
         [](lw::Level &level) { level.grid[2][2] = T::SPIDER_UP; },
         T::ROCK,
         {3, 3},
         lw::FillBy::LOOK,
         count_of(4),
         [](const lw::Level &level) {
             // The click is on (3, 3), a covered cell whose own grid entry is empty. It must still
             // be seen as part of the spider, so the area is the spider's square and not the empty
             // board around it.
             QCOMPARE(test_kit::cells_holding(level, T::ROCK),
                      (QList<QPoint>{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
         }},
        {"a big spider without room is refused",
         [](lw::Level &) {},
         T::SPIDER_LEFT,
         {24, 5},
         lw::FillBy::LOOK,
         count_of(0, 1, 0, bit(Rule::BIG_SPIDER_NEEDS_ROOM)),
         [](const lw::Level &level) {
             // From column 24 the spider would need column 25, which the board does not have. One
             // refusal, and not one for each empty cell, shows that a big spider is tried on the
             // clicked cell alone.
             QVERIFY(test_kit::cells_holding(level, T::SPIDER_LEFT).isEmpty());
         }},
        {"a spawner goes on the clicked cell only",
         [](lw::Level &) {},
         T::SPAWNER_DOWN,
         {5, 5},
         lw::FillBy::LOOK,
         count_of(1),
         [](const lw::Level &level) {
             // The whole board is empty and looks the same, so an ordinary item would have filled
             // all 350 cells.
             QCOMPARE(test_kit::cells_holding(level, T::SPAWNER_DOWN), (QList<QPoint>{{5, 5}}));
         }},
        {"exits with another limit look otherwise",
         [](lw::Level &level) {
             // Four exits of one kind in a row, with limits 12, 12, 5 and 5. A click on the first
             // takes the two that share its limit and stops at the third.
             for (int x = 0; x < 4; ++x) {
                 level.grid[x][0] = T::EXIT;
                 level.grid_exit_limit[x][0] = x < 2 ? 12 : 5;
             }
             // The cases write grid_exit_limit directly, so the exit_limit table has to be brought
             // up to date before the fill.
             lw::update_exit_limits(level);
         },
         T::ROCK,
         {0, 0},
         lw::FillBy::LOOK,
         count_of(2),
         [](const lw::Level &level) {
             QCOMPARE(test_kit::cells_holding(level, T::ROCK), (QList<QPoint>{{0, 0}, {1, 0}}));
             // The first two exits are gone and the table has moved up: its first entry now
             // belongs to the exit at (2, 0).
             QCOMPARE(level.exit_limit[0], 5);
         }},
        {"the same item again changes nothing",
         [](lw::Level &level) {
             // All of row 0 is already rock. The fill finds these 25 cells but counts none of
             // them, as a cell that already holds the item is not a change.
             for (int x = 0; x < 25; ++x)
                 level.grid[x][0] = T::ROCK;
         },
         T::ROCK,
         {3, 0},
         lw::FillBy::LOOK,
         count_of(0),
         [](const lw::Level &level) {
             QCOMPARE(test_kit::cells_holding(level, T::ROCK).size(), 25);
         }},
    };
    return cases;
}

} // namespace

// QtTest runs the private slots. A slot whose name ends in _data fills the table for the slot of
// the same name, which then runs once for each row. Each test builds its own level, so their order
// does not matter.
class TestAreaEdits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fill_area_data() {
        // The row carries just the index into fill_cases, because a case holds functions that are
        // easier to look up than to pass through a data column.
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < fill_cases().size(); ++i)
            QTest::newRow(fill_cases()[i].name) << int(i);
    }

    void fill_area() {
        QFETCH(int, index);
        const FillCase &c = fill_cases()[static_cast<size_t>(index)];
        lw::Level level = test_kit::empty_level();
        c.set_up(level);
        const lw::EditCount count = lw::fill_area(level, c.item, c.cell, c.by);
        // The count comes first; if it is wrong, the test returns here and the cells are not
        // checked.
        QCOMPARE(count, c.count);
        c.check(level);
    }

    // A fill that places exits gives each the placed limit, and the limit table follows.
    void filled_exits_get_their_limit() {
        lw::Level level = test_kit::empty_level();
        rock_wall(level);
        lw::fill_area(level, T::GREEN_EXIT, QPoint(0, 0), lw::FillBy::LOOK);
        QCOMPARE(lw::count_items(level).exits, 6 * 14);
        QCOMPARE(level.grid_exit_limit[5][13], 12);
        // The 84 exits take the entries 0 to 83, so this is the last one. A table that was updated
        // for only some of the exits would fail here.
        QCOMPARE(level.exit_limit[6 * 14 - 1], 12);
    }

    // A rectangle fills every cell or only its four sides; cut by the board's edge it has no
    // side there.
    void rectangle_border_data() {
        QTest::addColumn<QRect>("cells");
        QTest::addColumn<bool>("border_only");
        QTest::addColumn<QList<QPoint>>("inside_empty");
        QTest::addColumn<int>("rocks");
        // QRect takes left, top, width and height, so this is 5 columns by 4 rows, 20 cells.
        QTest::newRow("filled") << QRect(2, 2, 5, 4) << false << QList<QPoint>{} << 20;
        // The border has two rows of 5 and two more cells in each of the 2 rows between, 14 in
        // all. The inside is columns 3 to 5 of rows 3 and 4, and its four corners are checked to
        // be empty.
        QTest::newRow("border") << QRect(2, 2, 5, 4) << true
                                << QList<QPoint>{{3, 3}, {5, 3}, {3, 4}, {5, 4}} << 14;
        // Two columns wide, the rectangle has no inside, so its border is all 18 cells.
        QTest::newRow("thin border is whole") << QRect(0, 0, 2, 9) << true << QList<QPoint>{} << 18;
        // The rectangle runs to column 26 and row 15, past the board's last cell (24, 13). The
        // left and top sides have 3 cells each on the board and share a corner, which makes 5.
        // Cell (24, 13) stays empty: the board's edge does not become a side.
        QTest::newRow("border cut by the edge")
            << QRect(22, 11, 5, 5) << true << QList<QPoint>{{23, 12}, {24, 13}} << 5;
    }

    void rectangle_border() {
        QFETCH(QRect, cells);
        QFETCH(bool, border_only);
        QFETCH(QList<QPoint>, inside_empty);
        QFETCH(int, rocks);
        lw::Level level = test_kit::empty_level();
        const lw::EditCount count = lw::paint_rect(level, T::ROCK, cells, border_only);
        QCOMPARE(count, count_of(rocks));
        QCOMPARE(test_kit::cells_holding(level, T::ROCK).size(), rocks);
        for (const QPoint &p : inside_empty)
            QCOMPARE(name(level.grid[p.x()][p.y()]), name(T::EMPTY));
        // The top left corner lies on the board in every row of the table, so it can be checked
        // for filled and bordered rectangles alike.
        QCOMPARE(name(level.grid[cells.left()][cells.top()]), name(T::ROCK));
    }

    // A border over grass: the rules refuse arrows there and say which rule.
    void rectangle_counts_refusals() {
        lw::Level level = test_kit::empty_level();
        level.overlay_grid[2][2] = T::GRASS;
        level.overlay_grid[4][4] = T::GRASS; // inside: not touched
        // The border of a square of 5 by 5 has 16 cells. The grass at the corner (2, 2) refuses
        // its arrow, which leaves 15 changed and 1 refused; the grass at (4, 4) adds no refusal.
        const lw::EditCount count =
            lw::paint_rect(level, T::WHITE_ARROW_UP, QRect(2, 2, 5, 5), true);
        QCOMPARE(count, count_of(15, 1, 0, bit(Rule::ARROWS_NOT_ON_GRASS)));
    }

    // Replacing goes over the given cells only, through the rules, and keeps an exit's limit and
    // a spawner's pattern where they stay of their kind.
    void replace_item_data() {
        // The item kinds travel as int and are cast back in replace_item. The counts below depend
        // on the level set up there, so the two must be changed together.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QRect>("cells");
        QTest::addColumn<lw::EditCount>("count");
        const QRect board(0, 0, 25, 14);
        const auto row = [](const char *name, CellType from, CellType to, QRect cells,
                            lw::EditCount count) {
            QTest::newRow(name) << int(from) << int(to) << cells << count;
        };
        // The one on mud (read from a file) is refused.
        row("red arrows to blue on the board", T::RED_ARROW_UP, T::BLUE_ARROW_UP, board,
            count_of(2, 1, 0, bit(Rule::ARROWS_NOT_ON_MUD)));
        // Columns and rows 0 to 4 hold the arrows at (1, 1) and (3, 4). The one on mud at (20, 12)
        // is outside, so nothing is refused.
        row("red arrows to blue in a rectangle", T::RED_ARROW_UP, T::BLUE_ARROW_UP,
            QRect(0, 0, 5, 5), count_of(2));
        row("arrows to tunnels, refused on mud", T::RED_ARROW_UP, T::TUNNEL, board,
            count_of(2, 1, 0, bit(Rule::TUNNELS_NOT_ON_MUD)));
        row("an exit recoloured", T::EXIT, T::PURPLE_EXIT, board, count_of(1));
        row("a spawner turned", T::SPAWNER_RIGHT, T::SPAWNER_LEFT, board, count_of(1));
        // Sand lies at (3, 4), (0, 13) and (1, 13). All three turn to grass, and the arrow
        // standing on the first is removed.
        row("sand to grass takes an arrow away", T::SAND, T::GRASS, board,
            count_of(3, 0, 1, 0, bit(Rule::ARROWS_NOT_ON_GRASS)));
        // Erasing puts nothing on the ground that could be refused, so the arrow on mud goes as
        // well and all 3 count.
        row("arrows to nothing", T::RED_ARROW_UP, T::FOREGROUND_ERASER, board, count_of(3));
        row("sand to nothing", T::SAND, T::BACKGROUND_ERASER, board, count_of(3));
        row("an item to itself", T::RED_ARROW_UP, T::RED_ARROW_UP, board, count_of(0));
        row("an item not there", T::GEM, T::ROCK, board, count_of(0));
    }

    void replace_item() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QRect, cells);
        QFETCH(lw::EditCount, count);
        lw::Level level = test_kit::new_level(); // an exit (limit set to 7) and a spawner
        // The limit 7 differs from the 12 that newly placed exits get in the other tests, so an
        // exit that lost its limit when recoloured would be noticed.
        lw::set_grid_exit_limit(level, 10, 10, 7);
        level.grid_spawn_pattern[14][10] = QStringLiteral("rrgg");
        lw::update_spawn_patterns(level);
        // One arrow on bare ground, one on sand and one on mud, so that one level serves the rows
        // with plain changes, removals and refusals.
        level.grid[1][1] = level.grid[3][4] = level.grid[20][12] = T::RED_ARROW_UP;
        level.overlay_grid[3][4] = T::SAND;
        level.overlay_grid[20][12] = T::MUD;
        level.overlay_grid[0][13] = level.overlay_grid[1][13] = T::SAND;
        // The level as it was is needed twice below: to know what each cell held, and to ask the
        // rules which cells had to refuse the new item.
        const lw::Level before = level;
        const auto from_kind = static_cast<CellType>(from), to_kind = static_cast<CellType>(to);

        QCOMPARE(lw::replace_item(level, from_kind, to_kind, cells), count);
        const bool by_ground = cell_types::is_ground_type(from_kind);
        for (int x = 0; x < 25; ++x)
            for (int y = 0; y < 14; ++y) {
                // Ground items are looked up in overlay_grid and the others in grid, since a
                // replacement works in the layer of the item it replaces.
                const CellType was = by_ground ? before.overlay_grid[x][y] : before.grid[x][y];
                const CellType now = by_ground ? level.overlay_grid[x][y] : level.grid[x][y];
                if (was != from_kind || !cells.contains(x, y) || from_kind == to_kind) {
                    QCOMPARE(name(now), name(was)); // the other cells stay as they were
                } else if (count.refused == 0 ||
                           lw::refusal(before, to_kind, x, y) == lw::PlacementRule::NONE) {
                    // It is enough that the old item is gone. This also fits the eraser rows,
                    // where the cell is to end up empty and not holding an eraser.
                    QVERIFY2(now != from_kind, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
            }
        // The limits and patterns of what stays an exit or a spawner come along.
        if (cell_types::is_exit(level.grid[10][10]))
            QCOMPARE(level.exit_limit[0], 7);
        if (cell_types::is_spawner(level.grid[14][10]))
            QCOMPARE(level.spawn_pattern[0], QStringLiteral("rrgg"));
    }

    // What the cells of a rectangle hold, in palette order, content and ground alike.
    void items_held() {
        // The rectangle covers columns and rows 0 to 10, so the exit at (10, 10) is just inside
        // and the spawner at (14, 10) is not. Cell (2, 1) counts for both its arrow and its sand;
        // empty cells are not listed.
        lw::Level level = test_kit::new_level();
        level.grid[1][1] = level.grid[2][1] = T::RED_ARROW_UP;
        level.overlay_grid[2][1] = T::SAND;
        const auto held = lw::items_held(level, QRect(0, 0, 11, 11));
        QCOMPARE(held.size(), size_t(3));
        QCOMPARE(name(held[0].first), name(T::EXIT));
        QCOMPARE(held[0].second, 1);
        QCOMPARE(name(held[1].first), name(T::RED_ARROW_UP));
        QCOMPARE(held[1].second, 2);
        QCOMPARE(name(held[2].first), name(T::SAND));
        QVERIFY(lw::items_held(level, QRect(3, 3, 2, 2)).empty());
    }

    // Each rule in words, and which placements each one refuses or which content it removes.
    void rules_data() {
        QTest::addColumn<int>("ground");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("refused_by");
        QTest::addColumn<int>("removed_by");
        QTest::addColumn<QString>("text");
        // The text expected for a row is that of the refusing rule or, where nothing is refused,
        // of the removing one. Rows that name both give the same rule twice, so one sentence is
        // enough.
        const auto row = [](const char *name, CellType ground, CellType item, Rule refused,
                            Rule removed) {
            QTest::newRow(name) << int(ground) << int(item) << int(refused) << int(removed)
                                << lw::rule_text(refused != Rule::NONE ? refused : removed);
        };
        row("arrow on grass", T::GRASS, T::ORANGE_ARROW_LEFT, Rule::ARROWS_NOT_ON_GRASS,
            Rule::ARROWS_NOT_ON_GRASS);
        row("arrow on mud", T::MUD, T::WHITE_ARROW_DOWN, Rule::ARROWS_NOT_ON_MUD,
            Rule::ARROWS_NOT_ON_MUD);
        row("spider on grass", T::GRASS, T::LEFT_SPIDER_UP, Rule::SPIDERS_NOT_ON_GRASS,
            Rule::SPIDERS_NOT_ON_GRASS);
        row("spider on mud", T::MUD, T::BABY_SPIDER_DOWN, Rule::NONE, Rule::NONE);
        row("tunnel on mud", T::MUD, T::TUNNEL, Rule::TUNNELS_NOT_ON_MUD, Rule::TUNNELS_NOT_ON_MUD);
        row("tunnel on grass", T::GRASS, T::TUNNEL, Rule::NONE, Rule::NONE);
        // The one row where the two directions differ: a leaf hole may be placed on sand, but sand
        // laid on a leaf hole removes it.
        row("leaf hole on sand", T::SAND, T::LEAF_HOLE, Rule::NONE, Rule::SAND_COVERS_LEAF_HOLES);
        row("arrow on sand", T::SAND, T::RED_ARROW_UP, Rule::NONE, Rule::NONE);
        row("grass on grass", T::GRASS, T::GRASS, Rule::NONE, Rule::NONE);
        row("eraser on grass", T::GRASS, T::ERASER, Rule::NONE, Rule::NONE);
    }

    void rules() {
        QFETCH(int, ground);
        QFETCH(int, item);
        QFETCH(int, refused_by);
        QFETCH(int, removed_by);
        QFETCH(QString, text);
        lw::Level level = test_kit::empty_level();
        level.overlay_grid[4][4] = static_cast<CellType>(ground);
        // refusal reads the ground from the level, for an item about to be placed. removal needs
        // no level, as it asks what a new ground does to content already there.
        QCOMPARE(int(lw::refusal(level, static_cast<CellType>(item), 4, 4)), refused_by);
        QCOMPARE(int(lw::removal(static_cast<CellType>(ground), static_cast<CellType>(item))),
                 removed_by);
        // At most one rule is left after the |, as rows naming two name the same one. With none,
        // the value is 0, which is Rule::NONE and has an empty text.
        QCOMPARE(lw::rule_text(static_cast<Rule>(refused_by | removed_by)), text);
    }

    // The sentences as the status bar shows them, one per rule, and a set of them joined.
    void rule_words() {
        QCOMPARE(lw::rule_text(Rule::ARROWS_NOT_ON_GRASS),
                 QStringLiteral("Arrows can't go on grass"));
        QCOMPARE(lw::rule_text(Rule::NONE), QString());
        QStringList all;
        // The rules are the bits from 0 to PLACEMENT_RULE_COUNT - 1. A rule added with no
        // sentence, or with the sentence of another rule, fails in this loop.
        for (int i = 0; i < lw::PLACEMENT_RULE_COUNT; ++i) {
            const QString text = lw::rule_text(static_cast<Rule>(1 << i));
            QVERIFY(!text.isEmpty());
            QVERIFY(!all.contains(text));
            all << text;
        }
        // The sentences come in an order fixed by rules_text: the tunnel rule is named first here,
        // but a set of bits keeps no order and the arrow sentence leads.
        QCOMPARE(lw::rules_text(bit(Rule::TUNNELS_NOT_ON_MUD) | bit(Rule::ARROWS_NOT_ON_GRASS)),
                 QStringLiteral("Arrows can't go on grass; Tunnels can't go on mud"));
        // A big spider in the last column or row, and only there.
        const lw::Level level = test_kit::empty_level();
        QCOMPARE(lw::refusal(level, T::SPIDER_DOWN, 24, 0), Rule::BIG_SPIDER_NEEDS_ROOM);
        QCOMPARE(lw::refusal(level, T::SPIDER_DOWN, 0, 13), Rule::BIG_SPIDER_NEEDS_ROOM);
        // From (23, 12) the square ends exactly at (24, 13), the last cell of the board, so this
        // is the furthest place where a big spider fits.
        QCOMPARE(lw::refusal(level, T::SPIDER_DOWN, 23, 12), Rule::NONE);
        QCOMPARE(lw::refusal(level, T::BABY_SPIDER_DOWN, 24, 13), Rule::NONE);
    }
};

// The model needs no window, so the test runs on a core application and works without a display.
QTEST_GUILESS_MAIN(TestAreaEdits)
#include "test_area_edits.moc"
