// The level writer: grid rows with rock shape codes, overlay prefixes and escape codes, then
// the key lines.
#include "model/level_state.h"
#include "model/level_text.h"
#include "model/rock_mask.h"

#include <QtTest>

using cell_types::CellType;
namespace lw = level_widget;

// Checks the text that _encode_level makes from a level: the board rows first, then key=value
// lines in a fixed order. The cases share the global lvl, so a case first lays out a fresh board,
// then sets cells as grid[x][y], encodes, and compares the split lines. A case with a matching
// _data slot runs once per row of that table, and the metatype declaration lets CellType values
// travel through its columns. A cell takes one to four characters in these examples, so a text
// position matches a board column only while the cells before it are single characters.
Q_DECLARE_METATYPE(cell_types::CellType)

namespace {

using T = CellType;

QString spaces(int n) { return QString(n, u' '); }

// Splitting "a\nb\n" gives "a", "b" and an empty string; dropping that last piece makes size() the
// true number of lines.
QStringList lines_of(const QString &text) {
    QStringList lines = text.split(u'\n');
    lines.removeLast(); // the text ends with a line end
    return lines;
}

// Kept between cases. tallies_beyond_the_tables expects winCondition=all although the case before
// it sets another value, so it counts on new_level to bring the defaults back.
lw::Level lvl;

// Gives a blank board. The size goes in first because create_grid is handed nothing but the level
// and has to find the size there.
void new_level(lw::GridSize size) {
    lw::set_grid_size(lvl, size);
    lw::create_grid(lvl);
}

// Puts `count` cells of the kind on the board, in scan order from the given cell index.
void place(CellType kind, int count, int from = 0) {
    const int w = lw::get_grid_width(lvl);
    // On a board 17 wide, index 20 lands at x = 20 % 17 = 3, y = 20 / 17 = 1. Nothing clips the
    // range, so from + count must not exceed width × height.
    for (int i = from; i < from + count; ++i)
        lvl.grid[i % w][i / w] = kind;
}

// Eleven lines. The sP and eL lines of a board with spawners or exits go between timedArrowsMin
// and winCondition, so the first of them has index 10 among the key lines.
const QStringList KEY_PART_WITHOUT_ITEMS = {
    "maxArrows=20",     "maxRed=5",         "maxOrange=5",      "maxYellow=5",
    "maxGreen=5",       "maxBlue=5",        "maxPurple=5",      "maxTunnels=0",
    "timedArrowsMax=0", "timedArrowsMin=0", "winCondition=all",
};

} // namespace

class TestLevelWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // init_grid, unlike create_grid, also places an exit at (10, 10) and a spawner at (14, 10),
    // which is why one sP line and one eL line are expected.
    void default_level() {
        lw::set_grid_size(lvl, lw::GridSize::MID);
        lw::init_grid(lvl);

        QString expected;
        for (int y = 0; y < 14; ++y)
            expected +=
                (y == 10 ? spaces(10) + "E" + spaces(3) + "S" + spaces(10) : spaces(25)) + "\n";
        expected += "maxArrows=20\nmaxRed=5\nmaxOrange=5\nmaxYellow=5\nmaxGreen=5\nmaxBlue=5\n"
                    "maxPurple=5\nmaxTunnels=0\ntimedArrowsMax=0\ntimedArrowsMin=0\n"
                    "sP1=roygbproygbp\neL1=12\nwinCondition=all\n";

        const QString text = lw::_encode_level(lvl);
        QCOMPARE(lines_of(text).size(), 27);
        // 14 rows of 25 characters and a line end make 364; the 13 key lines with their line ends
        // add 167.
        QCOMPARE(text.size(), 531);
        QCOMPARE(lines_of(text)[10], QStringLiteral("          E   S          "));
        QCOMPARE(text, expected);
    }

    // The code of a rock depends on the rocks around it. With no neighbour it is "*"; with
    // neighbours at the corners alone it is "=ss", so diagonals count too.
    void rock_examples_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<QPoint>>("rocks");
        QTest::addColumn<QStringList>("rows"); // the first rows of the text
        QTest::newRow("2x2 block in the corner")
            << int(lw::GridSize::MID) << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}
            << QStringList{"=iu=pj" + spaces(23), "=vd=eq" + spaces(23), spaces(25)};
        QTest::newRow("three in a row")
            << int(lw::GridSize::MAX) << QList<QPoint>{{3, 0}, {4, 0}, {5, 0}}
            << QStringList{spaces(3) + "=id=fb=pq" + spaces(22), spaces(28)};
        QTest::newRow("lone rock")
            << int(lw::GridSize::MIN) << QList<QPoint>{{16, 8}}
            << QStringList{spaces(17), spaces(17), spaces(17), spaces(17),      spaces(17),
                           spaces(17), spaces(17), spaces(17), spaces(16) + "*"};
        QTest::newRow("diagonal neighbours only")
            << int(lw::GridSize::MIN) << QList<QPoint>{{0, 0}, {1, 1}, {2, 0}}
            << QStringList{"=ss =ss" + spaces(14), " =ss" + spaces(15), spaces(17)};
    }
    void rock_examples() {
        QFETCH(int, size);
        QFETCH(QList<QPoint>, rocks);
        QFETCH(QStringList, rows);
        new_level(lw::GridSize(size));
        for (const QPoint &p : rocks)
            lvl.grid[p.x()][p.y()] = T::ROCK;
        const QStringList lines = lines_of(lw::_encode_level(lvl));
        // The table gives just the leading rows, so the comparison stops after them. The blank row
        // that ends several examples shows that the rocks do not affect the row below.
        QCOMPARE(lines.mid(0, rows.size()), rows);
        // Writing leaves the rocks plain in the level state.
        for (const QPoint &p : rocks)
            QCOMPARE(lvl.grid[p.x()][p.y()], T::ROCK);
    }

    void board_full_of_rocks() {
        new_level(lw::GridSize::MIN);
        // The outer index of the grid is x, so refilling a column to its own size keeps the
        // board's height.
        for (auto &column : lvl.grid)
            column.assign(column.size(), T::ROCK);
        const QStringList lines = lines_of(lw::_encode_level(lvl));
        // One left code, 15 middle codes and one right code make the 17 cells of a row.
        QCOMPARE(lines[0], "=iu" + QString("=fy").repeated(15) + "=pj");
        for (int y = 1; y <= 7; ++y)
            QCOMPARE(lines[y], "=vu" + QString("=yy").repeated(15) + "=ej");
        QCOMPARE(lines[8], "=vd" + QString("=yb").repeated(15) + "=eq");
        QCOMPARE(lines.mid(9), KEY_PART_WITHOUT_ITEMS);
    }

    // After a small level has been read the grids stay 28 × 16; what lies beyond the board is
    // neither written nor counted as a rock's neighbour.
    void cells_beyond_the_board() {
        lw::set_grid_size(lvl, lw::GridSize::MIN);
        lw::create_grid(lvl);
        // The level's size stays MIN while both grids grow to 28 × 16, so the dimensions of a grid
        // no longer tell where the board ends.
        lvl.grid = lw::make_grid(28, 16);
        lvl.overlay_grid = lw::make_grid(28, 16);
        // The bottom right cell of the 17 × 9 board. The four rocks set next touch it from
        // outside: right, below and two at corners.
        lvl.grid[16][8] = T::ROCK;
        for (const QPoint p : {QPoint(17, 8), QPoint(16, 9), QPoint(17, 9), QPoint(17, 7)})
            lvl.grid[p.x()][p.y()] = T::ROCK;
        lvl.grid[20][0] = T::EXIT;
        lvl.overlay_grid[3][12] = T::SAND;

        QCOMPARE(lw::convert_grid_rock(lvl)[16][8], cell_types::rock_code(0));
        const QStringList lines = lines_of(lw::_encode_level(lvl));
        // Nine rows and the eleven lines of a level without items: the exit at column 20 adds no
        // eL line.
        QCOMPARE(lines.size(), 9 + 11);
        for (int y = 0; y < 8; ++y)
            QCOMPARE(lines[y], spaces(17));
        QCOMPARE(lines[8], spaces(16) + "*");
    }

    // An overlay puts a prefix before the content's own code: "@" for sand, "#" for mud, "%" for
    // grass. On an empty cell there is nothing to prefix, and the overlay gets a "$" code of its
    // own.
    void mixed_cells_data() {
        QTest::addColumn<CellType>("overlay");
        QTest::addColumn<CellType>("content");
        QTest::addColumn<QString>("code");
        QTest::newRow("mud under a lone rock") << T::MUD << T::ROCK << "#*";
        QTest::newRow("sand on an empty cell") << T::SAND << T::EMPTY << "$S";
        QTest::newRow("mud on an empty cell") << T::MUD << T::EMPTY << "$M";
        QTest::newRow("grass on an empty cell") << T::GRASS << T::EMPTY << "$G";
        QTest::newRow("grass under a tunnel") << T::GRASS << T::TUNNEL << "%$p";
        QTest::newRow("gem without overlay") << T::EMPTY << T::GEM << "$v";
        QTest::newRow("sand under a left spawner") << T::SAND << T::SPAWNER_LEFT << "@s";
        QTest::newRow("mud under a baby spider") << T::MUD << T::BABY_SPIDER_DOWN << "#$t";
        QTest::newRow("empty cell") << T::EMPTY << T::EMPTY << " ";
    }
    void mixed_cells() {
        QFETCH(CellType, overlay);
        QFETCH(CellType, content);
        QFETCH(QString, code);
        new_level(lw::GridSize::MID);
        lvl.overlay_grid[3][2] = overlay;
        lvl.grid[3][2] = content;
        // The cell is at x = 3 in row 2, so 3 + 1 + 21 cells fill the row of 25 however long the
        // code is.
        QCOMPARE(lines_of(lw::_encode_level(lvl))[2], spaces(3) + code + spaces(21));
    }

    void sand_under_a_rock_with_neighbours() {
        new_level(lw::GridSize::MID);
        lvl.grid[0][0] = lvl.grid[0][1] = T::ROCK;
        lvl.overlay_grid[0][1] = T::SAND;
        const QStringList lines = lines_of(lw::_encode_level(lvl));
        // The sand below does not hide the neighbour: both rocks get a joined shape code, and the
        // prefix stands before the "=" of the lower one.
        QCOMPARE(lines[0], "=sf" + spaces(24));
        QCOMPARE(lines[1], "@=bs" + spaces(24));
    }

    // The writer counts the spawners and exits on the board itself: none, no item lines.
    void no_items_no_item_lines() {
        new_level(lw::GridSize::MID);
        const QStringList lines = lines_of(lw::_encode_level(lvl));
        QCOMPARE(lines.mid(14), KEY_PART_WITHOUT_ITEMS);
    }

    void values_are_written_unchanged() {
        new_level(lw::GridSize::MIN);
        lvl.max_red = -3;
        lvl.max_tunnels = 1000;
        lvl.timed_arrows_min = std::numeric_limits<int>::min();
        // The second "=" and the trailing space must come through, as must the null pattern that
        // follows, which is written as "sP2=" with nothing after it.
        lvl.spawn_pattern[0] = QStringLiteral("a= b ");
        lvl.spawn_pattern[1] = QString();
        lvl.exit_limit[0] = -12;
        lvl.win_condition = QStringLiteral(" 7 =x");
        place(CellType::SPAWNER_UP, 2);
        // Starts at index 2, behind the spawners at 0 and 1. Two spawners and one exit call for
        // sP1, sP2 and eL1.
        place(CellType::EXIT, 1, 2);
        const QStringList lines = lines_of(lw::_encode_level(lvl));
        QCOMPARE(lines.mid(9),
                 (QStringList{"maxArrows=20", "maxRed=-3", "maxOrange=5", "maxYellow=5",
                              "maxGreen=5", "maxBlue=5", "maxPurple=5", "maxTunnels=1000",
                              "timedArrowsMax=0", "timedArrowsMin=-2147483648", "sP1=a= b ",
                              "sP2=", "eL1=-12", "winCondition= 7 =x"}));
    }

    // A full board may hold more spawners and exits than the tables: lines stop at the 99th.
    void tallies_beyond_the_tables() {
        new_level(lw::GridSize::MAX);
        // An entry holds its own number counted from 1, so a line that took its value from the
        // wrong index would show.
        for (int i = 0; i < lw::TABLE_SIZE; ++i) {
            lvl.spawn_pattern[i] = QString::number(i + 1);
            lvl.exit_limit[i] = i + 1;
        }
        place(CellType::SPAWNER_LEFT, 150);
        place(CellType::RED_EXIT, 120, 150);
        const QStringList keys = lines_of(lw::_encode_level(lvl)).mid(16);
        // Ten number lines, 99 patterns, 99 limits and winCondition. Hence sP1 is at 10, sP99 at
        // 108, eL1 at 109 and eL99 at 207.
        QCOMPARE(keys.size(), 10 + 99 + 99 + 1);
        QCOMPARE(keys[10], QStringLiteral("sP1=1"));
        QCOMPARE(keys[108], QStringLiteral("sP99=99"));
        QCOMPARE(keys[109], QStringLiteral("eL1=1"));
        QCOMPARE(keys[207], QStringLiteral("eL99=99"));
        QCOMPARE(keys[208], QStringLiteral("winCondition=all"));
    }

    void every_row_has_the_board_width_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("MIN") << int(lw::GridSize::MIN) << 17 << 9;
        QTest::newRow("MID") << int(lw::GridSize::MID) << 25 << 14;
        QTest::newRow("MAX") << int(lw::GridSize::MAX) << 28 << 16;
    }
    void every_row_has_the_board_width() {
        QFETCH(int, size);
        QFETCH(int, width);
        QFETCH(int, height);
        new_level(lw::GridSize(size));
        const QStringList lines = lines_of(lw::_encode_level(lvl));
        QCOMPARE(lines.size(), height + 11);
        for (int y = 0; y < height; ++y)
            QCOMPARE(lines[y], spaces(width));
    }
};

// Runs on QCoreApplication, so no display is needed. The class is declared in a .cpp file, which
// is why its moc output is included below.
QTEST_GUILESS_MAIN(TestLevelWriter)
#include "test_level_writer.moc"
