// The level reader and the preview reader: the grid grammar, the key lines, and reading back
// what the writer wrote.
#include "model/level_state.h"
#include "model/level_text.h"
#include "model/preview_reader.h"

#include <QRandomGenerator>
#include <QtTest>

using cell_types::CellType;
namespace lw = level_widget;

// Runs level texts through the reader and the preview reader and compares the resulting grids,
// limits, patterns and win condition with what was written or spelled out by hand. The tests share
// one file-level level, which init() puts back to the default 25 × 14 level before each test
// function and data row. A round trip fills that level at random, takes a snapshot, encodes it to
// text, decodes the text into the same object and takes a second snapshot. The remaining tests
// feed short texts to the reader to pin down the grammar, the fall-back values and the handling of
// odd numbers. Board and storage size differ after reading, so comparisons must say which one they
// mean.
Q_DECLARE_METATYPE(cell_types::CellType)

namespace {

using T = CellType;

QString spaces(int n) { return QString(n, u' '); }

// The helpers below read and write this object directly instead of taking a level as argument, so
// a snapshot has to be taken before the next decode overwrites it.
lw::Level lvl;

// The kinds that can stand in the content grid, and the overlay kinds.
QList<CellType> content_kinds() {
    // Ground kinds are left out because they belong to the overlay grid, and the three erasers are
    // left out by name. Of the 90 placeable kinds this leaves 84.
    QList<CellType> kinds;
    for (CellType t : cell_types::PLACEABLE_TYPES)
        if (!cell_types::is_ground_type(t) && t != T::ERASER && t != T::FOREGROUND_ERASER &&
            t != T::BACKGROUND_ERASER)
            kinds.append(t);
    return kinds;
}
// make_random_level draws an index with bounded(3), so that number has to follow the length of
// this list.
const QList<CellType> OVERLAY_KINDS = {T::SAND, T::MUD, T::GRASS};

// User text without line boundaries: letters, "=", spaces, digits and a few non-ASCII
// characters.
QString random_text(QRandomGenerator &rng, int max_length) {
    // A line boundary in a value would end its key line early and the rest would be read as
    // another line. "=" and digits are in on purpose for the tests: a value such as "=5" has to
    // come back unchanged.
    static const QString alphabet =
        QStringLiteral("roygbpRS= 0123456789-_$#@%*\\\t") + QChar(0xE9) + QChar(0x4E2D);
    QString text;
    // The upper bound of bounded() is exclusive, hence the + 1: a max_length of 14 gives lengths 0
    // to 14, so empty texts occur too.
    const int n = rng.bounded(max_length + 1);
    for (int i = 0; i < n; ++i)
        text += alphabet[rng.bounded(int(alphabet.size()))];
    return text;
}

// Of eight equally likely draws, one gives the smallest int, one the largest, one a value from
// -999 to 0, and the other five give 0 to 99. The extremes check that writing and reading a number
// lose nothing at the ends of the range.
int random_limit(QRandomGenerator &rng) {
    switch (rng.bounded(8)) {
    case 0: return std::numeric_limits<int>::min();
    case 1: return std::numeric_limits<int>::max();
    case 2: return -rng.bounded(1000);
    default: return rng.bounded(100);
    }
}

// A random level.
void make_random_level(QRandomGenerator &rng, lw::GridSize size) {
    static const QList<CellType> kinds = content_kinds();
    // The size has to be set first, because create_grid builds its empty grids for the size the
    // level has at that moment.
    lw::set_grid_size(lvl, size);
    lw::create_grid(lvl);
    // Drawn once per level, so boards range from bare to full. With 0 the test bounded(100) < fill
    // never holds; with 100 it holds for each cell, since the largest draw is 99.
    const int fill = rng.bounded(101); // percent of cells with content
    for (int y = 0; y < lw::get_grid_height(lvl); ++y)
        for (int x = 0; x < lw::get_grid_width(lvl); ++x) {
            // A quarter of the filled cells are forced to ROCK, which otherwise would come up
            // about once in 84. Rocks take several characters in the text, so they deserve the
            // extra weight.
            if (rng.bounded(100) < fill)
                lvl.grid[x][y] =
                    rng.bounded(4) == 0 ? T::ROCK : kinds[rng.bounded(int(kinds.size()))];
            // Drawn independently of the content, so an overlay can lie under an item as well as
            // on an empty cell.
            if (rng.bounded(4) == 0)
                lvl.overlay_grid[x][y] = OVERLAY_KINDS[rng.bounded(3)];
            // Has to come after the content of the cell is chosen, because it looks at the kind
            // just stored there.
            lvl.grid_exit_limit[x][y] = cell_types::is_exit(lvl.grid[x][y]) ? random_limit(rng) : 0;
        }
    for (int *limit : {&lvl.max_arrows, &lvl.max_red, &lvl.max_orange, &lvl.max_yellow,
                       &lvl.max_green, &lvl.max_blue, &lvl.max_purple, &lvl.max_tunnels,
                       &lvl.timed_arrows_max, &lvl.timed_arrows_min})
        *limit = random_limit(rng);
    // Fills the whole pattern table, though a snapshot picks up just the entries that belong to
    // spawners on the board.
    for (QString &pattern : lvl.spawn_pattern)
        pattern = random_text(rng, 14);
    lvl.win_condition = rng.bounded(3) == 0 ? QStringLiteral("all") : random_text(rng, 6);
    // Packs the per-cell limits into the numbered table in scan order. Without this the table
    // would still hold the previous level's numbers and would disagree with the cells.
    lw::update_exit_limits(lvl);
}

// An independent copy of the parts of the level that the text carries, so that it survives the
// decode into the same level object.
struct LevelSnapshot {
    lw::GridSize size;
    lw::Grid content, overlay;
    // The ten counters in the fixed order snapshot() lists them, from max_arrows to
    // timed_arrows_min. An index in a failed comparison points into that order.
    QList<int> limits;
    QList<int> exit_limits; // of the exits on the board, in scan order, also per cell
    QStringList patterns;   // of the spawners on the board
    QString win_condition;
};

LevelSnapshot snapshot() {
    LevelSnapshot s;
    s.size = lvl._grid_size;
    // Takes the board size, not the size of the stored grids. The reader leaves 28 × 16 grids
    // whatever the board is, while create_grid makes them board-sized, so comparing the stored
    // grids directly would fail on a 17 × 9 level.
    const int w = lw::get_grid_width(lvl), h = lw::get_grid_height(lvl);
    s.content = lw::make_grid(w, h);
    s.overlay = lw::make_grid(w, h);
    // These count the exits and spawners met so far. The walk goes row by row from the top, the
    // same order in which the tables are numbered, so the first spawner met owns spawn_pattern[0].
    int exits = 0, spawners = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const CellType t = lvl.grid[x][y];
            s.content[x][y] = t;
            s.overlay[x][y] = lvl.overlay_grid[x][y];
            if (cell_types::is_exit(t)) {
                // Adds two numbers per exit, the table entry and the cell's own limit. An exit
                // with limit 5 adds 5, 5, so a reader that fills just one of the two places is
                // caught.
                s.exit_limits << lvl.exit_limit[exits++] << lvl.grid_exit_limit[x][y];
            }
            // A full random 28 × 16 board is expected to hold about 448 × 3/4 × 4/84 = 16 spawners
            // and 28 exits, well within the 99 table entries.
            if (cell_types::is_spawner(t))
                s.patterns << lvl.spawn_pattern[spawners++];
        }
    const auto &st = lvl;
    s.limits = {st.max_arrows,       st.max_red,         st.max_orange, st.max_yellow,
                st.max_green,        st.max_blue,        st.max_purple, st.max_tunnels,
                st.timed_arrows_max, st.timed_arrows_min};
    s.win_condition = st.win_condition;
    return s;
}

// A 28 × 16 grid with the given cells, everything else EMPTY.
lw::Grid grid_with(const QList<std::pair<QPoint, CellType>> &cells) {
    // The size matches the storage the reader creates for each board size, so the result can be
    // compared with lvl.grid by ==.
    lw::Grid g = lw::make_grid(28, 16);
    for (const auto &[p, t] : cells)
        g[p.x()][p.y()] = t;
    return g;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending.
class TestLevelReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Size before init_grid, which places the default exit and spawner according to the
        // current size. Each test thus starts with leftovers that a decode has to replace.
        lw::set_grid_size(lvl, lw::GridSize::MID);
        lw::init_grid(lvl);
    }

    void round_trip_of_random_levels_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<quint32>("seed");
        // Four seeds times three sizes give 12 rows, and with 100 levels per row the test covers
        // 1200 levels.
        for (quint32 seed : {1u, 2u, 3u, 20240917u})
            for (auto [name, size] :
                 {std::pair("MIN", lw::GridSize::MIN), std::pair("MID", lw::GridSize::MID),
                  std::pair("MAX", lw::GridSize::MAX)})
                QTest::addRow("%s seed %u", name, seed) << int(size) << seed;
    }
    void round_trip_of_random_levels() {
        QFETCH(int, size);
        QFETCH(quint32, seed);
        // One generator runs through all 100 levels of a row, so level 40 can be reproduced only
        // by generating the ones before it as well.
        QRandomGenerator rng(seed);
        for (int level = 0; level < 100; ++level) {
            make_random_level(rng, lw::GridSize(size));
            const int spawners = lw::count_items(lvl).spawners, exits = lw::count_items(lvl).exits;
            const LevelSnapshot before = snapshot();
            // The text has to be taken before the fields below are spoiled, or it would carry the
            // spoiled values.
            const QString text = lw::_encode_level(lvl);

            // random_limit cannot return 12345, and the alphabet of random_text lacks the letters
            // s, t, a and l of "stale", so a leftover value cannot match the snapshot by chance.
            lvl.max_tunnels = 12345; // anything the reader fails to set shows up
            lvl.spawn_pattern.fill(QStringLiteral("stale"));
            lw::_decode_level(lvl, text);
            const LevelSnapshot after = snapshot();
            // Size and seed are in the row name; this adds which of the 100 levels failed.
            const QByteArray where = QByteArray("level ") + QByteArray::number(level);
            QVERIFY2(after.size == before.size, where);
            QVERIFY2(after.content == before.content, where);
            QVERIFY2(after.overlay == before.overlay, where);
            QCOMPARE(after.limits, before.limits);
            QCOMPARE(after.exit_limits, before.exit_limits);
            QCOMPARE(after.patterns, before.patterns);
            QCOMPARE(after.win_condition, before.win_condition);
            // The reader leaves the tallies to the next paint.
            QCOMPARE(lw::count_items(lvl).spawners, spawners);
            QCOMPARE(lw::count_items(lvl).exits, exits);
            // The preview reader sees the same grid part.
            const auto [content, overlay] = lw::_parse_level_for_preview(text);
            // Compares the complete 28 × 16 grids, so a stray cell outside the board in either
            // reader counts as a difference too.
            QVERIFY2(content == lvl.grid && overlay == lvl.overlay_grid, where);
        }
    }

    void line_ends_data() {
        QTest::addColumn<QString>("line_end");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("CR") << "\r";
    }
    void line_ends() {
        QFETCH(QString, line_end);
        QRandomGenerator rng(77);
        // The smallest board is used because its width is matched exactly: see the size check
        // after decoding.
        make_random_level(rng, lw::GridSize::MIN);
        const LevelSnapshot before = snapshot();
        QString text = lw::_encode_level(lvl);
        // The random values contain neither LF nor CR, so the replacement touches line ends and
        // nothing inside a value.
        text.replace(u'\n', line_end);
        lw::_decode_level(lvl, text);
        const LevelSnapshot after = snapshot();
        // If the CR of a CR LF pair were counted as a cell, the first row would be 18 wide, and a
        // width other than 17 or 28 gives the MID board.
        QVERIFY(after.size == lw::GridSize::MIN);
        QVERIFY(after.content == before.content);
        QVERIFY(after.overlay == before.overlay);
        QCOMPARE(after.limits, before.limits);
        QCOMPARE(after.exit_limits, before.exit_limits);
        QCOMPARE(after.patterns, before.patterns);
        QCOMPARE(after.win_condition, before.win_condition);
    }

    void key_line_boundaries_data() {
        QTest::addColumn<QString>("boundary");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR") << "\r";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("vertical tab") << "\v";
        QTest::newRow("form feed") << "\f";
        QTest::newRow("0x1C") << "\x1c";
        QTest::newRow("0x1D") << "\x1d";
        QTest::newRow("0x1E") << "\x1e";
        // Built from code points because QString reads a char literal as UTF-8, where the lone
        // byte 0x85 is no character.
        QTest::newRow("next line") << QString(QChar(0x85));
        QTest::newRow("line separator") << QString(QChar(0x2028));
        QTest::newRow("paragraph separator") << QString(QChar(0x2029));
    }
    void key_line_boundaries() {
        QFETCH(QString, boundary);
        // The empty last element makes join() put a boundary after "winCondition=12" as well. An
        // unrecognised boundary would stay inside the value and fail the last comparison. The
        // checks below look at the values alone, not at the board or its cells.
        lw::_decode_level(
            lvl, QStringList{spaces(28), "maxArrows=7", "maxRed=3", "sP1=ab", "winCondition=12", ""}
                     .join(boundary));
        QCOMPARE(lvl.max_arrows, 7);
        QCOMPARE(lvl.max_red, 3);
        QCOMPARE(lvl.spawn_pattern[0], QStringLiteral("ab"));
        QCOMPARE(lvl.win_condition, QStringLiteral("12"));
    }

    void empty_text() {
        lw::init_grid(lvl);
        lw::_decode_level(lvl, QString());
        // Without a line end there is no first row to measure, and the reader falls back to the
        // largest board.
        QVERIFY(lvl._grid_size == lw::GridSize::MAX);
        QVERIFY(lvl.grid == lw::make_grid(28, 16));
        QVERIFY(lvl.overlay_grid == lw::make_grid(28, 16));
        const auto &s = lvl;
        // The reader's fall-back values are not those of a new level: a missing maxArrows gives 10
        // and a missing maxTunnels 2, where a fresh level starts with 20 and 0.
        QCOMPARE((QList<int>{s.max_arrows, s.max_red, s.max_orange, s.max_yellow, s.max_green,
                             s.max_blue, s.max_purple, s.max_tunnels, s.timed_arrows_max,
                             s.timed_arrows_min}),
                 (QList<int>{10, 5, 5, 5, 5, 5, 5, 2, 0, 0}));
        QCOMPARE(s.win_condition, QStringLiteral("all"));
        QCOMPARE(s.exit_limit[0], 0); // init_grid had set 12
        QCOMPARE(s.spawn_pattern[98], QStringLiteral("roygbproygbp"));
    }

    // Exactly 17 selects the small board and exactly 28 the large one. Other widths, be they
    // narrower, in between or wider, select MID.
    void first_row_width_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("17") << 17 << int(lw::GridSize::MIN);
        QTest::newRow("28") << 28 << int(lw::GridSize::MAX);
        QTest::newRow("25") << 25 << int(lw::GridSize::MID);
        QTest::newRow("20") << 20 << int(lw::GridSize::MID);
        QTest::newRow("1") << 1 << int(lw::GridSize::MID);
        QTest::newRow("29") << 29 << int(lw::GridSize::MID);
    }
    void first_row_width() {
        QFETCH(int, width);
        QFETCH(int, size);
        // An exit, then spaces up to the width: trailing spaces count.
        lw::_decode_level(lvl, "E" + spaces(width - 1) + "\nmaxArrows=3\n");
        QCOMPARE(int(lvl._grid_size), size);
        QCOMPARE(lvl.grid[0][0], T::EXIT);
        // Shows that the key line is recognised right after the first row, although the board has
        // further rows to fill.
        QCOMPARE(lvl.max_arrows, 3);
    }

    void text_without_line_end_is_one_row() {
        // Four characters make three cells, since "$p" is a single code. The missing line end, not
        // the width of 4, is what makes the board MAX.
        lw::_decode_level(lvl, QStringLiteral("ES$p"));
        QVERIFY(lvl._grid_size == lw::GridSize::MAX);
        QVERIFY(lvl.grid ==
                grid_with({{{0, 0}, T::EXIT}, {{1, 0}, T::SPAWNER_RIGHT}, {{2, 0}, T::TUNNEL}}));
    }

    // The grid part is cut by count: 9 rows of 17 cells, then nothing more is a cell.
    void rows_stop_at_the_row_count() {
        QString text;
        // Offers 12 rows for a board of 9, so 3 × 17 = 51 painters have to be dropped.
        for (int y = 0; y < 12; ++y)
            text += QString(17, u'W') + "\n";
        lw::_decode_level(lvl, text);
        QVERIFY(lvl._grid_size == lw::GridSize::MIN);
        int painters = 0;
        // Scans the full 28 × 16 storage, because a surplus row would land below the small board
        // but still inside the grids.
        for (int x = 0; x < 28; ++x)
            for (int y = 0; y < 16; ++y)
                if (lvl.grid[x][y] == T::WHITE_PAINTER) {
                    QVERIFY(x < 17 && y < 9);
                    ++painters;
                }
        QCOMPARE(painters, 17 * 9);
    }

    // A first row longer than the grids: the width counts (any other width: 25 × 14 board) and
    // cells beyond column 27 are dropped.
    void first_row_wider_than_the_grids() {
        // The last row "G" has no line end; it is read all the same.
        lw::_decode_level(lvl, QString(30, u'E') + "\n" + QString(30, u'S') + "\n" + "G");
        QVERIFY(lvl._grid_size == lw::GridSize::MID);
        QCOMPARE(lvl.grid.size(), size_t(28));
        // Columns 25 to 27 lie outside the 25-wide board and still hold what was read: the cut is
        // made at the width of the storage, not of the board.
        for (int x = 0; x < 28; ++x) {
            QCOMPARE(lvl.grid[x][0], T::EXIT);
            QCOMPARE(lvl.grid[x][1], T::SPAWNER_RIGHT);
        }
        QCOMPARE(lvl.grid[0][2], T::GREEN_EXIT);
    }

    // Each row gives a text, the board size and both expected grids. Expected cells are listed as
    // {column, row}; a cell not listed has to be EMPTY.
    void grammar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<lw::Grid>("content");
        QTest::addColumn<lw::Grid>("overlay");
        const int MID = int(lw::GridSize::MID);
        const lw::Grid none = grid_with({});

        // After a first row of no cells, each later row still takes one. Of the 20 exits, 13 go to
        // column 0 of rows 1 to 13, and the other 7 find no row left on a 14-row board.
        QList<std::pair<QPoint, CellType>> column0;
        for (int y = 1; y < 14; ++y)
            column0.append({{0, y}, T::EXIT});
        QTest::newRow("empty first line")
            << "\n" + QString(20, u'E') << MID << grid_with(column0) << none;
        // "=" takes the next two characters whatever they are, here the line end and "b". The
        // first row therefore goes on with "S" in column 2 and ends at the second line end.
        QTest::newRow("rock code across a line end") << "E=\nbS\nR" << MID
                                                     << grid_with({{{0, 0}, T::EXIT},
                                                                   {{1, 0}, T::ROCK},
                                                                   {{2, 0}, T::SPAWNER_RIGHT},
                                                                   {{0, 1}, T::RED_EXIT}})
                                                     << none;
        QTest::newRow("rock shape letters")
            << "=iu=pj\nTb" << MID
            << grid_with(
                   {{{0, 0}, T::ROCK}, {{1, 0}, T::ROCK}, {{0, 1}, T::ROCK}, {{1, 1}, T::ROCK}})
            << none;
        // A lone "$" at the end of the text has nothing to escape and must not read past the end;
        // it leaves no content behind.
        QTest::newRow("dollar at the end")
            << "E$" << int(lw::GridSize::MAX) << grid_with({{{0, 0}, T::EXIT}}) << none;
        // An escape that means nothing still uses up one cell, which stays EMPTY: "$~" is column
        // 0, so the exit lands in column 1.
        QTest::newRow("dollar before an unknown character")
            << "$~E\nR" << MID << grid_with({{{1, 0}, T::EXIT}, {{0, 1}, T::RED_EXIT}}) << none;
        QTest::newRow("double dollar") << "$$E\n" << MID << grid_with({{{1, 0}, T::EXIT}}) << none;
        // The escape swallows the line end, so "E" continues row 0 in column 1 and "R" starts row
        // 1.
        QTest::newRow("dollar before a line end")
            << "$\nE\nR" << MID << grid_with({{{1, 0}, T::EXIT}, {{0, 1}, T::RED_EXIT}}) << none;
        // "$S" puts sand in the overlay of the cell that "#" had marked as mud. A cell has one
        // overlay, and the later one stays; the content remains EMPTY.
        QTest::newRow("mud prefix then sand escape")
            << "#$S\n"
            << MID << none << grid_with({{{0, 0}, T::SAND}});
        // A prefix takes no cell of its own but sets the overlay of the item that follows, be that
        // a plain code like "E" or an escaped one like "$p". Seven characters give three cells.
        QTest::newRow("overlay prefixes")
            << "#E@*%$p\n"
            << MID << grid_with({{{0, 0}, T::EXIT}, {{1, 0}, T::ROCK}, {{2, 0}, T::TUNNEL}})
            << grid_with({{{0, 0}, T::MUD}, {{1, 0}, T::SAND}, {{2, 0}, T::GRASS}});
        QTest::newRow("water shape escapes")
            << "$a$o\n"
            << MID << grid_with({{{0, 0}, T::WATER}, {{1, 0}, T::WATER}}) << none;
        // Past the first row, unknown characters and line ends take up no cell, so "S" is the
        // first cell of row 1.
        QTest::newRow("unknown characters after the first row")
            << "E \n~\t\r\nS" << MID << grid_with({{{0, 0}, T::EXIT}, {{0, 1}, T::SPAWNER_RIGHT}})
            << none;
        // A character outside the basic plane is one character, though two UTF-16 units.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x90\x9C");
        QTest::newRow("escape before a wide character")
            << "$" + emoji + "E\nR" << MID << grid_with({{{1, 0}, T::EXIT}, {{0, 1}, T::RED_EXIT}})
            << none;
        // "=" takes the emoji and "x" as its two characters. Counting UTF-16 units instead would
        // leave "x" over as a cell of its own and push the exit to column 2.
        QTest::newRow("rock code letter as a wide character")
            << "=" + emoji + "xE\n"
            << MID << grid_with({{{0, 0}, T::ROCK}, {{1, 0}, T::EXIT}}) << none;
        // The letters of a key line are cell codes while rows are still missing.
        QTest::newRow("key line read as cells") << "S\nmaxArrows=3\n"
                                                << MID
                                                << grid_with({{{0, 0}, T::SPAWNER_RIGHT},
                                                              {{0, 1}, T::ROCK},
                                                              {{0, 2}, T::ROCK},
                                                              {{0, 3}, T::GREEN_TRAP},
                                                              {{0, 4}, T::PURPLE_ARROW_UP},
                                                              {{0, 5}, T::ROCK},
                                                              {{0, 6}, T::ROCK},
                                                              {{0, 7}, T::YELLOW_TRAP},
                                                              {{0, 8}, T::WATER},
                                                              {{0, 9}, T::SPAWNER_LEFT},
                                                              {{0, 10}, T::ROCK}})
                                                << none;
    }
    // In the last row the first line is one cell wide, so later rows take one cell too and the
    // letters of "maxArrows" run down column 0 from row 1 to row 9; "=3" and the line end then
    // form one rock code in row 10.
    void grammar() {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(lw::Grid, content);
        QFETCH(lw::Grid, overlay);
        lw::_decode_level(lvl, text);
        QCOMPARE(int(lvl._grid_size), size);
        QVERIFY(lvl.grid == content);
        QVERIFY(lvl.overlay_grid == overlay);
        // The preview reader gets the same text and has to agree cell by cell, odd cases included.
        const auto [preview_content, preview_overlay] = lw::_parse_level_for_preview(text);
        QVERIFY(preview_content == content);
        QVERIFY(preview_overlay == overlay);
    }

    void key_lines_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("max_arrows");
        QTest::addColumn<QString>("pattern2");
        QTest::addColumn<int>("limit3");
        QTest::addColumn<QString>("win");
        const QString dflt = QStringLiteral("roygbproygbp");
        // The defaults that an ignored line leaves in place: 10 arrows, the standard pattern,
        // limit 0 and "all".
        QTest::newRow("none") << "" << 10 << dflt << 0 << "all";
        // The key is everything before "=", so "maxArrows " with its trailing space is an unknown
        // key and the default 10 stays.
        QTest::newRow("spaces around =") << "maxArrows = 7" << 10 << dflt << 0 << "all";
        QTest::newRow("space after =") << "maxArrows= 7 " << 7 << dflt << 0 << "all";
        // A known key with an unreadable number gives 0, which is different from an ignored line
        // that would keep 10.
        QTest::newRow("letters") << "maxArrows=abc" << 0 << dflt << 0 << "all";
        QTest::newRow("negative") << "maxArrows=-4" << -4 << dflt << 0 << "all";
        QTest::newRow("underscore") << "maxArrows=1_000" << 1000 << dflt << 0 << "all";
        // 99999999999 exceeds the largest int, 2147483647, and is treated like text that is no
        // number.
        QTest::newRow("too large") << "maxArrows=99999999999" << 0 << dflt << 0 << "all";
        QTest::newRow("empty value") << "maxArrows=" << 0 << dflt << 0 << "all";
        QTest::newRow("wrong case") << "maxarrows=3" << 10 << dflt << 0 << "all";
        QTest::newRow("later line wins") << "maxArrows=3\nmaxArrows=4" << 4 << dflt << 0 << "all";
        QTest::newRow("empty pattern") << "sP2=" << 10 << "" << 0 << "all";
        // The line is split at its first "=" alone; the later one and the spaces belong to the
        // pattern.
        QTest::newRow("pattern with = and spaces") << "sP2= a=b " << 10 << " a=b " << 0 << "all";
        // Spaces around the number of a pattern key are accepted, unlike the space after
        // "maxArrows" above.
        QTest::newRow("pattern number with spaces") << "sP 2 =xy" << 10 << "xy" << 0 << "all";
        QTest::newRow("pattern key with a letter") << "sPx=xy" << 10 << dflt << 0 << "all";
        QTest::newRow("bare pattern key") << "sP=xy" << 10 << dflt << 0 << "all";
        QTest::newRow("exit limit") << "eL3=17" << 10 << dflt << 17 << "all";
        // The second line replaces the 5 by 0; an unreadable value does not leave the earlier
        // limit standing.
        QTest::newRow("exit limit of letters") << "eL3=5\neL3=zz" << 10 << dflt << 0 << "all";
        QTest::newRow("negative exit limit") << "eL3=-2" << 10 << dflt << -2 << "all";
        QTest::newRow("win condition keeps spaces")
            << "winCondition= 12 " << 10 << dflt << 0 << " 12 ";
        QTest::newRow("empty win condition") << "winCondition=" << 10 << dflt << 0 << "";
        QTest::newRow("unknown key") << "maxWhite=3" << 10 << dflt << 0 << "all";
    }
    void key_lines() {
        QFETCH(QString, lines);
        QFETCH(int, max_arrows);
        QFETCH(QString, pattern2);
        QFETCH(int, limit3);
        QFETCH(QString, win);
        lw::_decode_level(lvl, QString(28, u' ') + "\n" + lines + "\n");
        QCOMPARE(lvl.max_arrows, max_arrows);
        // The numbers in the keys start at 1 and the tables at 0, so sP2 is entry 1 and eL3 is
        // entry 2.
        QCOMPARE(lvl.spawn_pattern[1], pattern2);
        QCOMPARE(lvl.exit_limit[2], limit3);
        QCOMPARE(lvl.win_condition, win);
    }

    // Numbers outside 1 to 99 name no entry: the line is ignored.
    void table_numbers_outside_the_tables_data() {
        QTest::addColumn<QString>("number");
        // The bounds sit one step outside the tables on both sides: 0 would be entry -1 and 100
        // would be entry 99. Subtracting 1 from the smallest int would overflow, so the range has
        // to be checked on the number as read.
        QTest::newRow("0") << "0";
        QTest::newRow("-1") << "-1";
        QTest::newRow("100") << "100";
        QTest::newRow("int max") << "2147483647";
        QTest::newRow("int min") << "-2147483648";
    }
    void table_numbers_outside_the_tables() {
        QFETCH(QString, number);
        // The lines for 99 come last. They show that the reader carries on after an ignored line
        // and that the highest valid number reaches entry 98.
        lw::_decode_level(lvl, QString(17, u' ') + "\nsP" + number + "=x\neL" + number +
                                   "=5\nsP99=last\neL99=99\n");
        for (int i = 0; i < 98; ++i) {
            QCOMPARE(lvl.spawn_pattern[i], QStringLiteral("roygbproygbp"));
            QCOMPARE(lvl.exit_limit[i], 0);
        }
        QCOMPARE(lvl.spawn_pattern[98], QStringLiteral("last"));
        QCOMPARE(lvl.exit_limit[98], 99);
    }

    // Per-cell limits come from the eL lines in scan order; an exit without a line gets 0,
    // not the limit of a newly placed exit.
    void exit_limits_in_scan_order() {
        // Leaves an old limit on the cell where the third exit will be read, to show that it does
        // not survive.
        lvl.grid_exit_limit[0][2] = 12;
        // The exits are met at (2, 0), (0, 1) and (0, 2). The first takes eL1 = 4, the second eL2
        // = 9, and the third has no line.
        lw::_decode_level(lvl, QStringLiteral("  E\nE  \nB\neL1=4\neL2=9\n"));
        QCOMPARE(lw::get_grid_exit_limit(lvl, 2, 0), 4);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 0, 1), 9);
        QCOMPARE(lvl.grid[0][2], T::BLUE_EXIT);
        QCOMPARE(lw::get_grid_exit_limit(lvl, 0, 2), 0);
        QCOMPARE(lvl.exit_limit[2], 0);
    }

    // A written row can spell "sP2" with a left spawner, a purple exit and an orange painter
    // before its first rock code; that row then sets spawn pattern 2.
    void pattern_key_spelled_by_cells() {
        lw::set_grid_size(lvl, lw::GridSize::MID);
        lw::create_grid(lvl);
        // In the text these three cells become "s", "P" and "2", and the rock after them supplies
        // the "=" that completes a key.
        lvl.grid[0][3] = T::SPAWNER_LEFT;
        lvl.grid[1][3] = T::PURPLE_EXIT;
        lvl.grid[2][3] = T::ORANGE_PAINTER;
        lvl.grid[3][3] = lvl.grid[4][3] = T::ROCK;
        lvl.spawn_pattern[0] = QStringLiteral("rrr");
        const QString text = lw::_encode_level(lvl);
        // Three single codes, two rock codes and 20 spaces make up the 25 cells of the row.
        QVERIFY(text.contains("\nsP2=id=pq" + spaces(20) + "\n"));

        lw::_decode_level(lvl, text);
        QCOMPARE(lvl.spawn_pattern[0], QStringLiteral("rrr"));
        // The row counts twice: as cells, giving the rocks checked below, and as a key line whose
        // value is everything after the first "=", trailing spaces included.
        QCOMPARE(lvl.spawn_pattern[1], "id=pq" + spaces(20));
        QCOMPARE(lvl.grid[3][3], T::ROCK);
        QCOMPARE(lvl.grid[4][3], T::ROCK);
    }

    // The preview reader fills its own grids and leaves the level alone.
    void preview_of_a_small_level() {
        QRandomGenerator rng(5);
        make_random_level(rng, lw::GridSize::MIN);
        // An EMPTY cell would look the same whether it was read or missed, so bare cells get a
        // leaf first.
        for (int x = 0; x < 17; ++x)
            for (int y = 0; y < 9; ++y)
                if (lvl.grid[x][y] == T::EMPTY && lvl.overlay_grid[x][y] == T::EMPTY)
                    lvl.grid[x][y] = T::LEAF; // every cell shows
        const LevelSnapshot small = snapshot();
        // The surplus line comes after the complete 17 × 9 grid part, so none of its exits may
        // show up in the preview.
        const QString text = lw::_encode_level(lvl) + "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE\n";

        // Puts a different level in place, so that a preview that wrote into it would change its
        // size or cells.
        lw::set_grid_size(lvl, lw::GridSize::MID);
        lw::init_grid(lvl);
        const LevelSnapshot before = snapshot();
        const auto [content, overlay] = lw::_parse_level_for_preview(text);

        QCOMPARE(content.size(), size_t(28));
        QCOMPARE(content[0].size(), size_t(16));
        QCOMPARE(overlay.size(), size_t(28));
        for (int x = 0; x < 28; ++x)
            for (int y = 0; y < 16; ++y) {
                // Outside the small board both preview grids have to be EMPTY, though their
                // storage is 28 × 16.
                const bool inside = x < 17 && y < 9;
                QCOMPARE(content[x][y], inside ? small.content[x][y] : T::EMPTY);
                QCOMPARE(overlay[x][y], inside ? small.overlay[x][y] : T::EMPTY);
            }
        const LevelSnapshot after = snapshot();
        QVERIFY(after.size == before.size);
        QVERIFY(after.content == before.content);
        QCOMPARE(after.exit_limits, before.exit_limits);
        QCOMPARE(after.limits, before.limits);
        // One spawner and one exit are what the default level holds.
        QCOMPARE(lw::count_items(lvl).spawners, 1);
        QCOMPARE(lw::count_items(lvl).exits, 1);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLevelReader)
#include "test_level_reader.moc"
