/*
 * Turns a decoded level and the reader's report on its text into a list of problems, each with a
 * severity, a translated message and the board cells it concerns. One pass over the grid first
 * collects the spawners and exits in scan order, and an item's place in that order is also its
 * index into the level's pattern and limit tables. The checks then run in a fixed sequence over
 * these lists, appending to one shared problem list. Those that add errors run before those that
 * add warnings, so the result is sorted without a sorting step.
 */
#include "model/level_checks.h"

#include "model/int_text.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

// Used where the message or name arrives as a variable. It must stay equal to the context in the
// QT_TRANSLATE_NOOP marks, or the lookup finds no translation and the English text is shown.
const char *const CONTEXT = "LevelChecks";

// The ant colours: each pattern letter of the default pattern, the exit of that colour and the
// colour's name.
struct AntColour {
    char16_t letter;
    CellType exit;
    const char *name;
};
// The order here is also the order in which missing exit colours are reported.
const std::array<AntColour, 6> ANT_COLOURS = {{
    {u'r', CellType::RED_EXIT, QT_TRANSLATE_NOOP("LevelChecks", "red")},
    {u'o', CellType::ORANGE_EXIT, QT_TRANSLATE_NOOP("LevelChecks", "orange")},
    {u'y', CellType::YELLOW_EXIT, QT_TRANSLATE_NOOP("LevelChecks", "yellow")},
    {u'g', CellType::GREEN_EXIT, QT_TRANSLATE_NOOP("LevelChecks", "green")},
    {u'b', CellType::BLUE_EXIT, QT_TRANSLATE_NOOP("LevelChecks", "blue")},
    {u'p', CellType::PURPLE_EXIT, QT_TRANSLATE_NOOP("LevelChecks", "purple")},
}};

// Takes a whole code point, so a character outside the Basic Multilingual Plane is compared as one
// and not as two halves. Case counts: 'R' is no colour letter.
bool is_colour_letter(char32_t c) {
    return std::any_of(ANT_COLOURS.begin(), ANT_COLOURS.end(),
                       [c](const AntColour &colour) { return colour.letter == c; });
}

// Lines listed in a message: the first few, then an ellipsis.
constexpr size_t LINES_SHOWN = 10;

// Twelve lines give the first ten numbers and then the ellipsis, while exactly ten are shown
// without one.
QString line_list(const std::vector<int> &lines) {
    QStringList shown;
    for (size_t i = 0; i < std::min(lines.size(), LINES_SHOWN); ++i)
        shown << QString::number(lines[i]);
    if (lines.size() > LINES_SHOWN)
        shown << QStringLiteral("…");
    return shown.join(QStringLiteral(", "));
}

// The spawners and exits of the board, in scan order.
struct Items {
    std::vector<QPoint> spawners;
    std::vector<QPoint> exits;
};

// An empty grid gives two empty lists, which the checks then report as a missing exit and a
// missing spawner.
Items find_items(const Level &level) {
    Items items;
    if (level.grid.empty())
        return items;
    // Rows are the outer loop although the grid is indexed [x][y]. Swapping the loops would
    // renumber the items and pair them with the wrong patterns and limits: of spawners at (5, 0)
    // and (2, 1), the one at (5, 0) comes first.
    for (int y = 0; y < get_grid_height(level); ++y)
        for (int x = 0; x < get_grid_width(level); ++x) {
            const CellType kind = level.grid[x][y];
            if (is_spawner(kind))
                items.spawners.emplace_back(x, y);
            else if (is_exit(kind))
                items.exits.emplace_back(x, y);
        }
    return items;
}

// The cells without a table entry: if the table holds 99, a list of 101 gives its last two. The
// size test comes first because begin() + TABLE_SIZE must not pass the end of a shorter list.
std::vector<QPoint> past_table(const std::vector<QPoint> &cells) {
    if (cells.size() <= static_cast<size_t>(TABLE_SIZE))
        return {};
    return std::vector<QPoint>(cells.begin() + TABLE_SIZE, cells.end());
}

// Numbers follow parse_int, so white space, a plus sign and single underscores are accepted: "
// +1_0 " is 10 and is valid for 12 ants. A number too large for int parses to nothing and is
// invalid. With 0 ants no number can pass, only "all".
bool win_condition_valid(const QString &condition, int ants) {
    if (condition.trimmed() == QLatin1String("all"))
        return true;
    const std::optional<int> n = parse_int(condition);
    return n && *n >= 1 && *n <= ants;
}

// Serves a single check: it keeps references to the level and the report, which must outlive it,
// and run() moves the problem list out, so it is called once per object.
class Checker {
public:
    Checker(const Level &level, const ReadReport &read)
        : _level(level), _read(read), _items(find_items(level)),
          _patterned(std::min<size_t>(_items.spawners.size(), TABLE_SIZE)) {}

    // Keep the two error steps ahead of the warning steps, since FolderEntry promises its problems
    // errors first. The explicit move is needed because a returned member, unlike a local
    // variable, would be copied.
    std::vector<Problem> run() {
        _row_errors();
        _errors();
        _spawner_warnings();
        _colour_warnings();
        _limit_warnings();
        _read_warnings();
        return std::move(_problems);
    }

private:
    // Without cells the problem concerns the board or the text as a whole.
    void _add(Severity severity, const QString &message, std::vector<QPoint> cells = {}) {
        _problems.push_back({severity, message, std::move(cells)});
    }

    void _errors() {
        if (_items.exits.empty())
            _add(Severity::ERROR,
                 QCoreApplication::translate(
                     "LevelChecks", "The board has no exit (ant hill). There must be at least "
                                    "one exit."));
        if (_items.spawners.empty())
            _add(Severity::ERROR,
                 QCoreApplication::translate(
                     "LevelChecks", "The board has no spawner: no ant can enter the level, so "
                                    "the win condition has no valid value."));
        _overflow(_items.spawners,
                  QT_TRANSLATE_NOOP("LevelChecks",
                                    "The board has %1 spawners, but a level keeps the patterns of "
                                    "99 only: the patterns of the spawners past the 99th cannot "
                                    "be saved and are lost."));
        _overflow(_items.exits,
                  QT_TRANSLATE_NOOP("LevelChecks",
                                    "The board has %1 exits, but a level keeps the limits of 99 "
                                    "only: the limits of the exits past the 99th cannot be saved "
                                    "and are lost."));
        const int ants = get_total_ant_count(_level);
        // Without spawners the message above already says that no win condition is valid, so the
        // condition is not judged a second time.
        if (!_items.spawners.empty() && !win_condition_valid(_level.win_condition, ants))
            _add(Severity::ERROR,
                 QCoreApplication::translate(
                     "LevelChecks", "The win condition '%1' is neither 'all' nor a whole number "
                                    "from 1 to %2, the number of ants the spawners send.")
                     .arg(_level.win_condition)
                     .arg(ants));
    }

    // Items past the 99th of their kind have no table entry to keep what belongs to them.
    void _overflow(const std::vector<QPoint> &items, const char *message) {
        // The message comes in untranslated, marked by the caller, and is translated here. Its %1
        // is the count of all the items, while the cells are only those past the table.
        if (items.size() > static_cast<size_t>(TABLE_SIZE))
            _add(Severity::ERROR, QCoreApplication::translate(CONTEXT, message).arg(items.size()),
                 past_table(items));
    }

    // Looks only at spawners that have a pattern entry, so spawn_pattern is not indexed past the
    // table. Messages number the spawners from 1, hence i + 1.
    void _spawner_warnings() {
        for (size_t i = 0; i < _patterned; ++i) {
            const QString &pattern = _level.spawn_pattern[i];
            const std::vector<QPoint> cell{_items.spawners[i]};
            if (pattern.isEmpty()) {
                _add(Severity::WARNING,
                     QCoreApplication::translate(
                         "LevelChecks", "Spawner %1 has an empty pattern: it sends no ants.")
                         .arg(i + 1),
                     cell);
                continue;
            }
            QStringList strange;
            // Going through code points keeps a surrogate pair together in the message. Each
            // strange character is named once, in order of first appearance: "rxxz" gives 'x',
            // 'z'.
            for (const char32_t c : pattern.toUcs4()) {
                const QString letter = QStringLiteral("'%1'").arg(QString::fromUcs4(&c, 1));
                if (!is_colour_letter(c) && !strange.contains(letter))
                    strange << letter;
            }
            if (!strange.isEmpty())
                _add(Severity::WARNING,
                     QCoreApplication::translate(
                         "LevelChecks",
                         "The pattern of spawner %1 holds %2, which is none of the colour letters "
                         "r, o, y, g, b, p: no ant of a known colour stands for it.")
                         .arg(i + 1)
                         .arg(strange.join(QStringLiteral(", "))),
                     cell);
        }
    }

    // Ants of a colour need an exit of their colour or an uncoloured one. Without any exit the
    // error above says it all.
    void _colour_warnings() {
        if (_items.exits.empty())
            return;
        // Searches all the exits, including those past the table: they lose their limit but still
        // stand on the board for their colour.
        const auto on_board = [this](CellType kind) {
            return std::any_of(_items.exits.begin(), _items.exits.end(),
                               [&](const QPoint &p) { return _level.grid[p.x()][p.y()] == kind; });
        };
        // One uncoloured exit takes ants of every colour, so no colour can lack an exit.
        if (on_board(CellType::EXIT))
            return;
        for (const AntColour &colour : ANT_COLOURS) {
            if (on_board(colour.exit))
                continue;
            // Gives one warning per colour, not per spawner. With only a red exit, the patterns
            // "rrg" and "g" give a single warning for green that marks both spawners.
            std::vector<QPoint> senders;
            for (size_t i = 0; i < _patterned; ++i)
                if (_level.spawn_pattern[i].contains(QChar(colour.letter)))
                    senders.push_back(_items.spawners[i]);
            if (!senders.empty())
                _add(Severity::WARNING,
                     QCoreApplication::translate(
                         "LevelChecks",
                         "Spawners send ants of the colour %1 (letter '%2'), but the board has "
                         "neither an exit of that colour nor an uncoloured one for them.")
                         .arg(QCoreApplication::translate(CONTEXT, colour.name),
                              QChar(colour.letter)),
                     senders);
        }
    }

    // Checks the level's own limits, then those of the exits, then the minimum and maximum pairs.
    // A limit of 0 is accepted.
    void _limit_warnings() {
        for (const LimitField &limit : LIMIT_FIELDS) {
            const int value = _level.*limit.field;
            if (value < 0)
                _add(Severity::WARNING,
                     QCoreApplication::translate(
                         "LevelChecks", "%1 (%2) is %3: a limit counts items and cannot be "
                                        "below 0.")
                         .arg(_limit_name(limit), QLatin1String(limit.key))
                         .arg(value));
        }
        // Exits past the table have no limit entry to read, and _errors() has already reported
        // them.
        const size_t exits = std::min<size_t>(_items.exits.size(), TABLE_SIZE);
        for (size_t i = 0; i < exits; ++i)
            if (_level.exit_limit[i] < 0)
                _add(Severity::WARNING,
                     QCoreApplication::translate(
                         "LevelChecks",
                         "Exit %1 has the limit %2: a limit counts ants and cannot be below 0.")
                         .arg(i + 1)
                         .arg(_level.exit_limit[i]),
                     {_items.exits[i]});
        // Pairs named alike but for a closing "Min" and "Max", as timedArrowsMin and
        // timedArrowsMax.
        for (const LimitField &low : LIMIT_FIELDS) {
            const QLatin1String key(low.key);
            if (!key.endsWith(QLatin1String("Min")))
                continue;
            // For timedArrowsMin, cutting three characters and adding "Max" gives timedArrowsMax.
            // A minimum whose partner is not in LIMIT_FIELDS is passed over. Equal values are
            // fine: 3 and 3 pass, 5 and 3 warn.
            const QString high_key = key.chopped(3) + QLatin1String("Max");
            for (const LimitField &high : LIMIT_FIELDS)
                if (high_key == QLatin1String(high.key) && _level.*low.field > _level.*high.field)
                    _add(Severity::WARNING,
                         QCoreApplication::translate(
                             "LevelChecks",
                             "%1 (%2) is %3, above %4 (%5), which is %6: the minimum cannot be "
                             "reached without passing the maximum.")
                             .arg(_limit_name(low), QLatin1String(low.key))
                             .arg(_level.*low.field)
                             .arg(_limit_name(high), QLatin1String(high.key))
                             .arg(_level.*high.field));
        }
    }

    // A text whose rows are no whole board: copied cells or a cut or mangled level. Each names
    // the row of the text where it goes wrong; on the board, that row's first cell.
    void _row_errors() {
        const int row = _read.fault_row;
        std::vector<QPoint> cells;
        // Rows of the text count from 1 and rows of the board from 0, so row 21 marks cell (0,
        // 20). A row of 0 means no fault, and a row below the board's last has no cell to mark.
        if (row >= 1 && !_level.grid.empty() && row <= get_grid_height(_level))
            cells.emplace_back(0, row - 1);
        // Captures cells by reference, so the cell set for copied cells below is the one that goes
        // into the problem.
        const auto add = [&](const QString &message) {
            _problems.push_back({Severity::ERROR, message, cells});
        };
        // Comes before the row faults and returns, so a copied block gets this one explanation and
        // not also a complaint about its row widths or count.
        if (_read.copied_cells) {
            cells = {QPoint(0, 0)};
            add(QCoreApplication::translate(
                "LevelChecks",
                "The first row of the text says that it holds cells copied from a level, not a "
                "whole level: its rows were read as a board, so this is not what was copied. "
                "Paste the cells into a level instead."));
            return;
        }
        const int width = _read.first_row_width;
        // At most one row error results, because the reader records only the first fault it meets.
        switch (_read.row_fault) {
        case RowFault::NONE: return;
        case RowFault::FIRST_WIDTH:
            // The single arg() fills both places of %1.
            add(QCoreApplication::translate(
                    "LevelChecks",
                    "Row 1 of the text has %1 cells, but the rows of a level have 17, 25 or 28: "
                    "the text is no whole board (copied cells?), and every row was read as %1 "
                    "cells, so cells stand in the wrong place.")
                    .arg(width));
            return;
        case RowFault::ROW_WIDTH:
            add(QCoreApplication::translate(
                    "LevelChecks",
                    "Row %1 of the text does not hold %2 cells as the first row does: the text is "
                    "no whole board, and the cells from there on stand in the wrong place.")
                    .arg(row)
                    .arg(width));
            return;
        case RowFault::TOO_FEW_ROWS:
            // The reader reports a first row of no board's width before any other fault, so the
            // width here is a real board's and gives its true row count. After 20 whole rows,
            // rows_read is 20 and row is 21.
            add(QCoreApplication::translate(
                    "LevelChecks",
                    "The text ends after row %1, but a board %2 cells wide has %3 rows: the text "
                    "is no whole board, and row %4 and those below it are empty.")
                    .arg(_read.rows_read)
                    .arg(width)
                    .arg(grid_height_of(size_for_width(width)))
                    .arg(row));
            return;
        case RowFault::TOO_MANY_ROWS:
            // The reader sets the faulty row to one past the board's last, so row - 1 is the
            // board's row count.
            add(QCoreApplication::translate(
                    "LevelChecks",
                    "Row %1 of the text is one more row of cells, but a board %2 cells wide has "
                    "%3 rows: the text is no whole board, and row %1 and those after it were not "
                    "read.")
                    .arg(row)
                    .arg(width)
                    .arg(row - 1));
            return;
        }
    }

    // The count is of characters, but each line is listed once, so the plural message may name a
    // single line: a "$" with an unknown escape counts as two characters on one line.
    void _read_warnings() {
        if (_read.skipped == 1)
            _add(Severity::WARNING,
                 QCoreApplication::translate("LevelChecks",
                                             "1 character that is no cell code was skipped while "
                                             "reading (line %1): cells may be missing or shifted.")
                     .arg(line_list(_read.lines)));
        else if (_read.skipped > 1)
            _add(Severity::WARNING,
                 QCoreApplication::translate("LevelChecks",
                                             "%1 characters that are no cell code were skipped "
                                             "while reading (lines %2): cells may be missing or "
                                             "shifted.")
                     .arg(_read.skipped)
                     .arg(line_list(_read.lines)));
    }

    // Looks the label up in the context of the limits dialog, not in CONTEXT. If that context has
    // no translation, the label itself is returned.
    static QString _limit_name(const LimitField &limit) {
        return QCoreApplication::translate("dialogs::EditLimitsDialog", limit.label);
    }

    const Level &_level;
    const ReadReport &_read;
    // Must be declared before _patterned, whose initialiser reads it: members are initialised in
    // the order of their declaration, not that of the initialiser list.
    const Items _items;
    const size_t _patterned; // spawners with a pattern entry of their own
    std::vector<Problem> _problems;
};

} // namespace

// Leaves the level unchanged. A default ReadReport, for a level that was not read from text, adds
// no row errors and no reading warnings.
std::vector<Problem> check_level(const Level &level, const ReadReport &read) {
    return Checker(level, read).run();
}

int count_errors(const std::vector<Problem> &problems) {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(), [](const Problem &p) {
        return p.severity == Severity::ERROR;
    }));
}

// Counts whatever is not an error, so a further severity would be counted as a warning here.
int count_warnings(const std::vector<Problem> &problems) {
    return static_cast<int>(problems.size()) - count_errors(problems);
}

} // namespace level_widget
