// The level checks: small levels and the exact problems they have, and the reader's report of
// what it skipped.
#include "model/level_checks.h"
#include "model/level_state.h"
#include "model/level_text.h"

#include <QtTest>

#include <functional>

using cell_types::CellType;
namespace lw = level_widget;
using lw::Problem;
using lw::Severity;

namespace level_widget {
// QCOMPARE finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Problem. QtTest takes over the returned array and frees it with delete[], which is why the text
// goes through qstrdup. A failed comparison then prints something like "warning: Spawner 2 has an
// empty pattern: it sends no ants. [(14,10)]".
char *toString(const Problem &p) {
    QStringList cells;
    for (const QPoint &c : p.cells)
        cells << QStringLiteral("(%1,%2)").arg(c.x()).arg(c.y());
    return qstrdup(
        QStringLiteral("%1: %2 [%3]")
            .arg(p.severity == Severity::ERROR ? "error" : "warning", p.message, cells.join(u' '))
            .toUtf8()
            .constData());
}
} // namespace level_widget

// Needed at global scope before std::vector<QPoint> can be the type of a test data column and be
// fetched again with QFETCH.
Q_DECLARE_METATYPE(std::vector<QPoint>)

namespace {

using T = CellType;

// The new level of the 25×14 board (exit at 10,10 with limit 12, right spawner at 14,10),
// changed as the case needs.
lw::Level level_with(const std::function<void(lw::Level &)> &change,
                     lw::GridSize size = lw::GridSize::MID) {
    lw::Level level;
    // The size has to be set before init_grid, which makes the board for the size it finds in the
    // level.
    level._grid_size = size;
    lw::init_grid(level);
    change(level);
    // Runs after the change, so that a case may move exits or write grid_exit_limit and still hand
    // the checks a level whose exit table agrees with its cells.
    lw::update_exit_limits(level);
    return level;
}

// Fills the board in scan order from the top left with `n` of the kind.
void fill(lw::Level &level, CellType kind, int n, int first_row = 0) {
    // Item i lands in column i % w of row first_row + i / w. On the largest board, 28 cells wide,
    // item 99 goes to column 15 of row 3, because 3 * 28 = 84 and 99 - 84 = 15. Nothing stops at
    // the bottom edge, so the caller must leave enough rows.
    const int w = lw::get_grid_width(level);
    for (int i = 0; i < n; ++i)
        level.grid[i % w][first_row + i / w] = kind;
}

// The expected problems are compared whole, so a change to the wording, severity or cells in the
// checks must be made here as well. The list of cells is empty because a missing item has no place
// on the board.
const Problem NO_EXIT{
    Severity::ERROR, "The board has no exit (ant hill). There must be at least one exit.", {}};
const Problem NO_SPAWNER{Severity::ERROR,
                         "The board has no spawner: no ant can enter the level, so the win "
                         "condition has no valid value.",
                         {}};

// `ants` is the highest number the condition may name, not the number it does name: for the new
// level it is 12, whatever the condition says.
Problem bad_win(const QString &condition, int ants) {
    return {Severity::ERROR,
            QStringLiteral("The win condition '%1' is neither 'all' nor a whole number from 1 to "
                           "%2, the number of ants the spawners send.")
                .arg(condition)
                .arg(ants),
            {}};
}

// `cells` are the spawners that send the colour. One problem stands for one colour, however often
// its letter occurs in the patterns.
Problem no_hill(const QString &colour, char letter, std::vector<QPoint> cells) {
    return {Severity::WARNING,
            QStringLiteral("Spawners send ants of the colour %1 (letter '%2'), but the board has "
                           "neither an exit of that colour nor an uncoloured one for them.")
                .arg(colour)
                .arg(letter),
            std::move(cells)};
}

// `expected` lists the problems in the order in which check_level reports them, since they are
// compared index by index.
struct Case {
    const char *name;
    lw::Level level;
    std::vector<Problem> expected;
};

} // namespace

class TestLevelChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these slots in the order of their declaration and reports each under its name.
    void levels_and_their_problems();
    void win_conditions();
    void full_tables();
    void reader_report();
    void reader_report_reaches_the_checks();
    // QtTest pairs this slot with the next one by the "_data" suffix and calls it first to fill
    // the table, so the two must be renamed together.
    void texts_that_are_no_whole_board_data();
    void texts_that_are_no_whole_board();
};

void TestLevelChecks::levels_and_their_problems() {
    // Both points must agree with what init_grid places on the middle board. The expected problems
    // below use them as their cells.
    const QPoint spawner(14, 10), exit(10, 10);
    const std::vector<Case> cases = {
        {"new level", level_with([](lw::Level &) {}), {}},
        {"no exit", level_with([](lw::Level &l) { l.grid[10][10] = T::EMPTY; }), {NO_EXIT}},
        // Without spawners no win condition is valid; that is said once.
        {"no spawner",
         level_with([](lw::Level &l) {
             l.grid[14][10] = T::EMPTY;
             l.win_condition = QStringLiteral("5");
         }),
         {NO_SPAWNER}},
        {"empty board",
         level_with([](lw::Level &l) { lw::create_grid(l); }, lw::GridSize::MIN),
         {NO_EXIT, NO_SPAWNER}},
        {"win condition all3",
         level_with([](lw::Level &l) { l.win_condition = QStringLiteral("all3"); }),
         {bad_win("all3", 12)}},
        {"empty pattern",
         level_with([](lw::Level &l) {
             l.grid[2][3] = T::SPAWNER_UP; // spawner 1 in scan order
             // The table counts from 0 and the messages from 1. The added spawner in row 3 comes
             // before the one in row 10, so entry 1 belongs to the spawner at (14,10), which the
             // message calls spawner 2.
             l.spawn_pattern[1] = QString();
         }),
         {{Severity::WARNING, "Spawner 2 has an empty pattern: it sends no ants.", {spawner}}}},
        {"strange pattern letters",
         level_with([](lw::Level &l) { l.spawn_pattern[0] = QStringLiteral("rxRx y"); }),
         {{Severity::WARNING,
           "The pattern of spawner 1 holds 'x', 'R', ' ', which is none of the colour letters "
           "r, o, y, g, b, p: no ant of a known colour stands for it.",
           {spawner}}}},
        {"coloured exits only",
         level_with([](lw::Level &l) {
             l.grid[10][10] = T::RED_EXIT;
             l.grid[3][3] = T::GREEN_EXIT;
             l.grid[2][2] = T::SPAWNER_LEFT;
             // The spawner at (2,2) is scanned first and gets "rg", for which both exits exist.
             // "rbyb" goes to the one at (14,10), so yellow and blue have no exit. Blue is
             // reported once although it occurs twice, and after yellow although it comes first in
             // the pattern.
             l.spawn_pattern[0] = QStringLiteral("rg");
             l.spawn_pattern[1] = QStringLiteral("rbyb");
         }),
         {no_hill("yellow", 'y', {spawner}), no_hill("blue", 'b', {spawner})}},
        {"coloured exit beside an uncoloured one",
         level_with([](lw::Level &l) { l.grid[3][3] = T::RED_EXIT; }),
         {}},
        {"negative limits",
         level_with([](lw::Level &l) {
             // The limits are set here in another order than the one expected below: red arrows
             // are reported before tunnels, so the report does not follow the order of assignment.
             l.max_tunnels = -3;
             l.max_red = -1;
             // This is the limit kept with the cell. level_with carries it into the exit table
             // afterwards, and the problem points at the cell of the exit.
             l.grid_exit_limit[10][10] = -2;
         }),
         {{Severity::WARNING,
           "Max red arrows (maxRed) is -1: a limit counts items and cannot be below 0.",
           {}},
          {Severity::WARNING,
           "Max tunnels (maxTunnels) is -3: a limit counts items and cannot be below 0.",
           {}},
          {Severity::WARNING,
           "Exit 1 has the limit -2: a limit counts ants and cannot be below 0.",
           {exit}}}},
        {"minimum above maximum",
         level_with([](lw::Level &l) {
             // Only a minimum above the maximum is a problem; the next case sets both to 4 and
             // expects none.
             l.timed_arrows_min = 5;
             l.timed_arrows_max = 3;
         }),
         {{Severity::WARNING,
           "Timed arrows min (timedArrowsMin) is 5, above Timed arrows max (timedArrowsMax), "
           "which is 3: the minimum cannot be reached without passing the maximum.",
           {}}}},
        {"minimum equal to maximum",
         level_with([](lw::Level &l) { l.timed_arrows_min = l.timed_arrows_max = 4; }),
         {}},
    };
    for (const Case &c : cases) {
        const std::vector<Problem> problems = lw::check_level(c.level);
        // The sizes are compared first because a failed check leaves the function, which keeps the
        // loop below from reading past the end of `expected`. The message names the case, which
        // the comparisons in the loop do not.
        QVERIFY2(problems.size() == c.expected.size(),
                 qPrintable(QStringLiteral("%1: %2 problems").arg(c.name).arg(problems.size())));
        for (size_t i = 0; i < problems.size(); ++i)
            QCOMPARE(problems[i], c.expected[i]);
    }
}

void TestLevelChecks::win_conditions() {
    // The new level's spawner sends 12 ants.
    const std::vector<std::pair<QString, bool>> conditions = {
        {"all", true},  {" all ", true}, {"1", true},    {"12", true},      {" 12", true},
        {"+7", true},   {"13", false},   {"0", false},   {"-1", false},     {"", false},
        {"ALL", false}, {"all3", false}, {"3.5", false}, {"9 ants", false},
    };
    for (const auto &[condition, valid] : conditions) {
        const lw::Level level = level_with([&](lw::Level &l) { l.win_condition = condition; });
        const std::vector<Problem> problems = lw::check_level(level);
        // The whole list is compared, so a valid condition must bring no other problem and a wrong
        // one exactly one.
        const std::vector<Problem> expected =
            valid ? std::vector<Problem>{} : std::vector<Problem>{bad_win(condition, 12)};
        QVERIFY2(problems == expected, qPrintable(condition));
    }
}

// Spawners and exits past the 99th have no table entry: the cells past it are the problem.
void TestLevelChecks::full_tables() {
    const lw::Level spawners = level_with(
        [](lw::Level &l) {
            // Clears away the exit and spawner of the new level, which would otherwise be counted
            // with those placed here.
            lw::create_grid(l);
            fill(l, T::SPAWNER_DOWN, 101);
            // One exit, in a row far below the spawners, keeps the "no exit" error out of the
            // result. The 101 spawners reach only to (16,3).
            l.grid[0][15] = T::EXIT;
        },
        lw::GridSize::MAX);
    std::vector<Problem> problems = lw::check_level(spawners);
    QCOMPARE(problems.size(), size_t(1));
    QCOMPARE(problems[0].severity, Severity::ERROR);
    QVERIFY(problems[0].message.startsWith("The board has 101 spawners"));
    // Spawners 100 and 101 have the indexes 99 and 100, which fill puts at (15,3) and (16,3). The
    // inner parentheses keep the macro from splitting its arguments at the commas in the braces.
    QCOMPARE(problems[0].cells, (std::vector<QPoint>{{15, 3}, {16, 3}}));
    QCOMPARE(lw::count_errors(problems), 1);

    const lw::Level exits = level_with(
        [](lw::Level &l) {
            lw::create_grid(l);
            fill(l, T::EXIT, 100);
            l.grid[0][15] = T::SPAWNER_UP;
        },
        lw::GridSize::MAX);
    problems = lw::check_level(exits);
    QCOMPARE(problems.size(), size_t(1));
    QVERIFY(problems[0].message.startsWith("The board has 100 exits"));
    QCOMPARE(problems[0].cells, (std::vector<QPoint>{{15, 3}}));

    // 99 of each fit.
    const lw::Level full = level_with(
        [](lw::Level &l) {
            lw::create_grid(l);
            fill(l, T::EXIT, 99);
            // The 99 exits end at (14,3), so starting at row 4 overwrites none of them.
            fill(l, T::SPAWNER_UP, 99, 4);
        },
        lw::GridSize::MAX);
    QVERIFY(lw::check_level(full).empty());
}

void TestLevelChecks::reader_report() {
    const lw::Level plain = level_with([](lw::Level &) {});
    const QString written = lw::_encode_level(plain);
    QString crlf = written;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    // One row of 25 empty cells with its line end; a space is read as a cell, not as a gap.
    QString row = QString(25, u' ') + u'\n';
    struct ReportCase {
        const char *name;
        QString text;
        int skipped;
        std::vector<int> lines;
        int width;
    };
    const std::vector<ReportCase> cases = {
        {"as written", written, 0, {}, 25},
        {"CRLF line ends", crlf, 0, {}, 25},
        {"tab and tilde", row + row + QString(24, u' ') + "\t\n" + row + "~" + row, 2, {3, 5}, 25},
        {"unknown escape", row + "$!" + QString(24, u' ') + "\n", 2, {2}, 25},
        {"a $ at the very end", row + row + "$", 1, {3}, 25},
        {"plain text", "hello world", 3, {1}, 2},
        {"no line end", QString(10, u' '), 0, {}, -1},
    };
    for (const ReportCase &c : cases) {
        lw::Level level;
        lw::ReadReport report;
        report.skipped = 99; // the reader starts afresh
        lw::_decode_level(level, c.text, &report);
        QVERIFY2(report.skipped == c.skipped,
                 qPrintable(QStringLiteral("%1: %2").arg(c.name).arg(report.skipped)));
        QVERIFY2(report.lines == c.lines, c.name);
        QVERIFY2(report.first_row_width == c.width, c.name);
    }
}

// A plain text file opens as a board of stray items; the checks say why.
void TestLevelChecks::reader_report_reaches_the_checks() {
    lw::Level level;
    lw::ReadReport report;
    lw::_decode_level(level, QStringLiteral("hello world"), &report);
    const std::vector<Problem> problems = lw::check_level(level, report);
    // The order matters: first the error about the text, then what the board lacks, then the
    // warning about skipped characters.
    const std::vector<Problem> expected = {
        {Severity::ERROR,
         "Row 1 of the text has 2 cells, but the rows of a level have 17, 25 or 28: the text is "
         "no whole board (copied cells?), and every row was read as 2 cells, so cells stand in "
         "the wrong place.",
         {{0, 0}}},
        NO_EXIT,
        {Severity::WARNING,
         "3 characters that are no cell code were skipped while reading (lines 1): cells may be "
         "missing or shifted.",
         {}},
    };
    QCOMPARE(problems.size(), expected.size());
    for (size_t i = 0; i < problems.size(); ++i)
        QCOMPARE(problems[i], expected[i]);

    // A report built by hand around a sound level, so the warning about skipped characters is the
    // last problem. A count of one takes the singular wording.
    lw::ReadReport one;
    one.skipped = 1;
    one.lines = {4};
    QCOMPARE(lw::check_level(level_with([](lw::Level &) {}), one).back().message,
             QStringLiteral("1 character that is no cell code was skipped while reading (line "
                            "4): cells may be missing or shifted."));
    lw::ReadReport many;
    many.skipped = 12;
    for (int i = 1; i <= 12; ++i)
        many.lines.push_back(i * 2);
    QVERIFY(lw::check_level(level_with([](lw::Level &) {}), many)
                .back()
                .message.contains("(lines 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, …)"));
}

// The rows of a text, written out: a board's rows (the cells as written), then the key lines.
struct TextParts {
    QStringList rows;
    QString keys;
    QString joined() const { return rows.join(u'\n') + u'\n' + keys; }
};

TextParts parts_of(const QString &text) {
    // The text must contain "maxArrows=", where the key lines begin. Taking keys - 1 characters
    // leaves out the line end before it, so the split yields no empty row at the end, and joined()
    // puts that line end back.
    const qsizetype keys = text.indexOf(QStringLiteral("maxArrows="));
    return {text.left(keys - 1).split(u'\n'), text.mid(keys)};
}

// A text whose rows do not make a whole board is an error that names the row where it goes
// wrong (on the board, that row's first cell); whole boards of each size are none.
void TestLevelChecks::texts_that_are_no_whole_board_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: no such error
    QTest::addColumn<std::vector<QPoint>>("cells");
    const lw::Level mid = level_with([](lw::Level &l) {
        l.overlay_grid[3][13] = T::MUD; // ground alone and under an item, in the last row
        l.overlay_grid[4][13] = T::SAND;
        l.grid[4][13] = T::ROCK;
        l.grid[0][0] = T::ROCK;
        l.grid[1][0] = T::ROCK;
    });
    const TextParts level = parts_of(lw::_encode_level(mid));
    // The cases below index rows up to 13, so a wrong number of rows must end the function here.
    QCOMPARE(level.rows.size(), 14);
    for (lw::GridSize size : {lw::GridSize::MIN, lw::GridSize::MID, lw::GridSize::MAX})
        QTest::addRow("whole board %d", int(size))
            << lw::_encode_level(level_with([](lw::Level &) {}, size)) << QString()
            << std::vector<QPoint>();
    QString crlf = level.joined();
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    QTest::newRow("CRLF line ends") << crlf << QString() << std::vector<QPoint>();
    QTest::newRow("blank lines before the keys")
        << level.rows.join(u'\n') + "\n\n\r\n" + level.keys << QString() << std::vector<QPoint>();
    QTest::newRow("rows alone") << level.rows.join(u'\n') << QString() << std::vector<QPoint>();

    // Cells copied in the editor, as copied today and as copied before their first line.
    lw::CellBlock block = lw::make_block(4, 3);
    block.content[block.index(1, 1)] = T::RED_EXIT;
    const QString copied = lw::block_text(block, mid);
    // The next case but one cuts off everything up to the first line end, which is right only
    // while this header is the first line.
    QVERIFY(copied.startsWith(QStringLiteral("copiedCells=4x3 ")));
    QTest::newRow("copied cells")
        << copied
        << "The first row of the text says that it holds cells copied from a level, not a whole "
           "level: its rows were read as a board, so this is not what was copied. Paste the "
           "cells into a level instead."
        << std::vector<QPoint>{{0, 0}};
    QTest::newRow("copied cells of an older copy")
        << copied.mid(copied.indexOf(u'\n') + 1)
        << "Row 1 of the text has 4 cells, but the rows of a level have 17, 25 or 28: the text is "
           "no whole board (copied cells?), and every row was read as 4 cells, so cells stand in "
           "the wrong place."
        << std::vector<QPoint>{{0, 0}};
    // Three whole rows copied: the key lines are read as the fourth row.
    QTest::newRow("three rows of a level")
        << level.rows.mid(0, 3).join(u'\n') + u'\n' + level.keys
        << "Row 4 of the text does not hold 25 cells as the first row does: the text is no whole "
           "board, and the cells from there on stand in the wrong place."
        << std::vector<QPoint>{{0, 3}};

    // Each damaged text starts from its own copy, so `level` stays whole for the cases that
    // follow. Index 5 is row 6 in the message and (0,5) on the board.
    TextParts short_row = level;
    short_row.rows[5].chop(1);
    QTest::newRow("a row one cell short")
        << short_row.joined()
        << "Row 6 of the text does not hold 25 cells as the first row does: the text is no whole "
           "board, and the cells from there on stand in the wrong place."
        << std::vector<QPoint>{{0, 5}};
    TextParts long_row = level;
    long_row.rows[8] += u'R';
    QTest::newRow("a row one cell long")
        << long_row.joined()
        << "Row 9 of the text does not hold 25 cells as the first row does: the text is no whole "
           "board, and the cells from there on stand in the wrong place."
        << std::vector<QPoint>{{0, 8}};
    TextParts long_last = level;
    long_last.rows[13] += u'R';
    QTest::newRow("the last row one cell long")
        << long_last.joined()
        << "Row 14 of the text does not hold 25 cells as the first row does: the text is no "
           "whole board, and the cells from there on stand in the wrong place."
        << std::vector<QPoint>{{0, 13}};
    QTest::newRow("the rows cut short")
        << level.rows.mid(0, 10).join(u'\n') + u'\n'
        << "The text ends after row 10, but a board 25 cells wide has 14 rows: the text is no "
           "whole board, and row 11 and those below it are empty."
        << std::vector<QPoint>{{0, 10}};
    QTest::newRow("the last row cut short")
        << level.rows.join(u'\n').chopped(3)
        << "Row 14 of the text does not hold 25 cells as the first row does: the text is no "
           "whole board, and the cells from there on stand in the wrong place."
        << std::vector<QPoint>{{0, 13}};
    // The repeated row comes after the 14th, before the key lines. Row 15 has no place on the
    // board, so the problem has no cell to point at.
    QTest::newRow("one row too many")
        << level.rows.join(u'\n') + u'\n' + level.rows[2] + u'\n' + level.keys
        << "Row 15 of the text is one more row of cells, but a board 25 cells wide has 14 rows: "
           "the text is no whole board, and row 15 and those after it were not read."
        << std::vector<QPoint>();
}

void TestLevelChecks::texts_that_are_no_whole_board() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(std::vector<QPoint>, cells);
    lw::Level level;
    lw::ReadReport report;
    lw::_decode_level(level, text, &report);
    const std::vector<Problem> problems = lw::check_level(level, report);
    if (message.isEmpty()) {
        // The text adds nothing to what the board itself has.
        QCOMPARE(report.row_fault, lw::RowFault::NONE);
        // Compared with the check of the board alone instead of with an empty list, because the
        // board may have problems of its own that the text is not to blame for.
        QVERIFY(problems == lw::check_level(level));
        return;
    }
    // The text's own error comes first, before what it makes of the board.
    QVERIFY(!problems.empty());
    // Only the first problem is compared, since a misread board can bring others after it.
    QCOMPARE(problems.front(), (Problem{Severity::ERROR, message, cells}));
}

// The checks work on the model alone, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestLevelChecks)
#include "test_level_checks.moc"
