// varnisk-level: check over good, bad, unreadable and several files, in text and JSON; render
// against the view's own paint; normalize against the editor's save; the program itself with no
// display.
#include "app/main_window.h"
#include "model/level_document.h"
#include "model/level_file.h"
#include "model/level_text.h"
#include "tests/test_kit.h"
#include "tool/level_tool.h"
#include "view/level_picture.h"
#include "view/level_view.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using cell_types::CellType;
using command_tests::PromptRecorder;
namespace lw = level_widget;

namespace {

using T = CellType;

// What one run of the tool leaves behind: its status and what it wrote to each of its two streams,
// kept apart so that a test can demand silence on either one.
struct Result {
    int status;
    QString out;
    QString err;
};

// Runs the tool inside the test process: level_tool::run writes to two in-memory buffers instead
// of the real streams and returns the status that the program would exit with. Tests of the real
// executable start it with QProcess instead.
Result run_tool(const QStringList &args) {
    QByteArray out, err;
    QBuffer out_buffer(&out), err_buffer(&err);
    out_buffer.open(QIODevice::WriteOnly);
    err_buffer.open(QIODevice::WriteOnly);
    const int status =
        level_tool::run(args, out_buffer, err_buffer, QStringLiteral(VARNISK_TEST_IMAGES_DIR));
    return {status, QString::fromLocal8Bit(out), QString::fromLocal8Bit(err)};
}

// A file that can't be opened gives the same empty array as an empty file, so comparing two files
// proves something only when at least one is known to exist and hold bytes.
QByteArray file_bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY in a helper returns from the helper only: the failure is recorded against the running
// test, but the caller carries on. The file is flushed and closed when `file` goes out of scope,
// so it can be read as soon as this returns.
void write_file(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A level with something of everything the picture shows: ground under and beside items,
// numbered spawners, exits with limits in their colours, a big spider, rocks that join.
lw::Level busy_level() {
    // The grids are indexed by column first and row second, from 0. This size is 25 columns by 14
    // rows, so grid[24][13] below is the bottom right corner.
    lw::Level level = test_kit::new_level(lw::GridSize::MID);
    level.grid[1][1] = T::SPAWNER_DOWN;
    level.grid[3][1] = T::RED_EXIT;
    level.grid_exit_limit[3][1] = 7;
    level.grid[5][5] = T::SPIDER_RIGHT;
    // Cells (8,2), (9,2) and (9,3) touch side by side and one above the other, which gives joins
    // in both directions.
    level.grid[8][2] = level.grid[9][2] = level.grid[9][3] = T::ROCK;
    level.overlay_grid[2][2] = T::SAND;
    level.overlay_grid[8][2] = T::MUD;
    level.grid[20][12] = T::TUNNEL;
    level.overlay_grid[20][12] = T::GRASS;
    level.grid[24][13] = T::GREEN_ARROW_LEFT;
    lw::update_exit_limits(level);
    return level;
}

} // namespace

// Qt Test runs the slots in the order declared, all on one object, so files made in `_dir` by one
// test are still there for the next. New tests must not create "x.png" or a folder "no" in it:
// other tests check that these don't exist.
class TestLevelTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void check_lines_and_statuses();
    void check_unreadable_files();
    void check_names_texts_that_are_no_level();
    void check_json();
    void command_line_mistakes();
    void render_is_the_views_paint();
    void render_into_a_folder();
    void render_with_colour_letters();
    void normalize_is_the_editors_save();
    void program_without_display();
    void program_paints_without_widgets();

private:
    // The path of `name` in the temporary folder, whether or not such a file exists.
    QString _path(const QString &name) const { return _dir.filePath(name); }
    // A level file of the new level changed by `change`.
    QString _level_file(const QString &name, const std::function<void(lw::Level &)> &change) {
        lw::Level level = test_kit::new_level();
        change(level);
        lw::update_exit_limits(level);
        const QString file = _path(name);
        // Levels are written as UTF-8, and the tests that read them back to compare with the view
        // decode them as UTF-8 too.
        write_file(file, lw::_encode_level(level).toUtf8());
        return file;
    }

    // The prompts handed to the windows and dialogs under test.

    dialogs::Prompts _prompts;

    // Settings for the editor window that the normalize test opens.
    test_support::IsolatedSettings _settings;
    // QTemporaryDir deletes the folder with all its contents when the test object goes, so tests
    // needn't clean up after themselves.
    QTemporaryDir _dir;
    // Levels with no problems, with two errors, and with one warning. They are written once in
    // initTestCase and shared, so a test may read or copy them but must not change them.
    QString _good, _bad, _warned;
};

// Runs once before the other slots, which rely on the three shared levels and the loaded images.
void TestLevelTool::initTestCase() {
    QVERIFY(_dir.isValid());
    test_support::load_images();
    _good = _level_file("good.lvl", [](lw::Level &) {});
    // No exit, and a win condition that is not one.
    _bad = _level_file("bad.lvl", [](lw::Level &l) {
        // The new level's only exit is at column 10, row 10, so emptying that cell leaves the
        // board without one.
        l.grid[10][10] = T::EMPTY;
        l.win_condition = QStringLiteral("all3");
    });
    // Index 0 is the spawner that messages call Spawner 1. An empty pattern is only a warning,
    // which lets the tests tell warnings from errors.
    _warned = _level_file("warned.lvl", [](lw::Level &l) { l.spawn_pattern[0] = QString(); });
}

void TestLevelTool::check_lines_and_statuses() {
    const QString no_exit = QStringLiteral(
        "%1: error: The board has no exit (ant hill). There must be at least one exit.\n");
    const QString win = QStringLiteral(
        "%1: error: The win condition 'all3' is neither 'all' nor a whole number from 1 to 12, "
        "the number of ants the spawners send.\n");
    // The position is row, then column, counted from 1: 11:15 is grid[14][10]. The severity is a
    // placeholder because --werror changes it. Both values go into a single arg call, which fills
    // them in one pass, so a percent sign in the path can't be taken for a placeholder.
    const QString empty =
        QStringLiteral("%1:11:15: %2: Spawner 1 has an empty pattern: it sends no ants.\n");
    struct Case {
        QStringList args;
        int status;
        QString out;
    };
    // Warnings alone leave the status at 0. With --werror the same problem is printed and counted
    // as an error and the status becomes 1. The last case fixes the order: problems come file by
    // file as given, a good file adds no line, and one summary ends the output.
    const std::vector<Case> cases = {
        {{"check", _good}, 0, "1 file(s) checked: 0 error(s), 0 warning(s), 0 unreadable.\n"},
        {{"check", _bad},
         1,
         no_exit.arg(_bad) + win.arg(_bad) +
             "1 file(s) checked: 2 error(s), 0 warning(s), 0 unreadable.\n"},
        {{"check", _warned},
         0,
         empty.arg(_warned, "warning") +
             "1 file(s) checked: 0 error(s), 1 warning(s), 0 unreadable.\n"},
        {{"check", "--werror", _warned},
         1,
         empty.arg(_warned, "error") +
             "1 file(s) checked: 1 error(s), 0 warning(s), 0 unreadable.\n"},
        {{"check", _good, _warned, _bad},
         1,
         empty.arg(_warned, "warning") + no_exit.arg(_bad) + win.arg(_bad) +
             "3 file(s) checked: 2 error(s), 1 warning(s), 0 unreadable.\n"},
    };
    // Problems found in a level belong on standard output, so standard error must stay empty even
    // when the status is 1.
    for (const Case &c : cases) {
        const Result result = run_tool(c.args);
        QCOMPARE(result.out, c.out);
        QCOMPARE(result.status, c.status);
        QCOMPARE(result.err, QString());
    }
}

// What the editor refuses to open: a folder, a pipe (never waited on) and a file past the size
// cap. The other files are checked all the same.
void TestLevelTool::check_unreadable_files() {
    QStringList unreadable = {_path("missing.lvl"), _dir.path()};
    const QString large = _path("large.lvl");
    // 2 * 1024 * 1024 is 2097152 spaces, enough to pass the size cap whatever the text would mean
    // as a level.
    write_file(large, QByteArray(2 * 1024 * 1024, ' '));
    unreadable << large;
#ifdef Q_OS_UNIX
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    // The mode lets the owner read and write, so missing permission is not what makes the tool
    // refuse it.
    const QString pipe = _path("pipe.lvl");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    unreadable << pipe;
#endif
    for (const QString &file : unreadable) {
        // The unreadable file stands between two readable ones, so the errors of `_bad` appear
        // only if the tool goes on after the failure. Status 2 for the unreadable file outranks
        // the status 1 that those errors would give.
        const Result result = run_tool({"check", _good, file, _bad});
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.startsWith("varnisk-level: " + QDir::toNativeSeparators(file) + ": "),
                 qPrintable(result.err));
        // One newline means one line for each unreadable file, with nothing about `_bad` mixed in.
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY(result.out.contains(_bad + ": error: The board has no exit"));
        // The unreadable file counts among the 3 checked as well as in its own total.
        QVERIFY(
            result.out.endsWith("3 file(s) checked: 2 error(s), 0 warning(s), 1 unreadable.\n"));
    }
}

// Copied cells and a level cut short are errors at the row where they go wrong, not a level
// of stray items.
void TestLevelTool::check_names_texts_that_are_no_level() {
    const lw::Level level = test_kit::new_level();
    const QString copied = _path("copied.txt");
    // The block is 6 columns by 3 rows from column 9, row 9, so it covers both the exit at (10,10)
    // and the spawner at (14,10). Its text starts with a row that marks it as copied cells.
    write_file(copied, lw::block_text(lw::copy_block(level, QRect(9, 9, 6, 3)), level).toUtf8());
    const QString older = _path("older copy.txt");
    const QString old_text = lw::block_text(lw::copy_block(level, QRect(9, 9, 6, 3)), level);
    // Drops everything up to the first newline, which is the marking row. Only the cells are left,
    // so the tool has to judge by the row width of 6.
    write_file(older, old_text.mid(old_text.indexOf(u'\n') + 1).toUtf8());
    // Three whole rows of the board with the key lines after them.
    const QString text = lw::_encode_level(level);
    const QString rows = _path("rows.txt");
    // Sections 9 to 11 are the tenth to twelfth rows of the board. section leaves out the newline
    // after the last one, so it is put back before the key lines. The text then has three rows of
    // 25 cells, and the maxArrows line is read as a faulty row 4.
    write_file(rows,
               (text.section(u'\n', 9, 11) + u'\n' + text.mid(text.indexOf("maxArrows"))).toUtf8());
    const QString cut = _path("cut.txt");
    // Sections 0 to 11 are the first 12 of 14 rows. The error is placed at row 13, the first row
    // that is absent.
    write_file(cut, text.section(u'\n', 0, 11).toUtf8());
    struct Case {
        QString file;
        QString first_line;
    };
    const std::vector<Case> cases = {
        {copied, ":1:1: error: The first row of the text says that it holds cells copied from a "
                 "level, not a whole level"},
        {older, ":1:1: error: Row 1 of the text has 6 cells, but the rows of a level have 17, 25 "
                "or 28"},
        {rows, ":4:1: error: Row 4 of the text does not hold 25 cells as the first row does"},
        {cut, ":13:1: error: The text ends after row 12, but a board 25 cells wide has 14 rows"},
    };
    // Only the start of the output is compared, since the message goes on after the part given
    // here. The status is 1, not 2, because the file could be read and it is the text that is
    // wrong.
    for (const Case &c : cases) {
        const Result result = run_tool({"check", c.file});
        QVERIFY2(result.out.startsWith(c.file + c.first_line), qPrintable(result.out));
        QCOMPARE(result.status, 1);
    }
    // A whole level is none of these.
    QVERIFY(!run_tool({"check", _good}).out.contains("of the text"));
}

void TestLevelTool::check_json() {
    // JSON output is one object on a line for each file, in the order given and with no summary
    // line, so three files give exactly three lines that can be parsed separately.
    const Result result = run_tool({"check", "--format", "json", _warned, _bad, _dir.path()});
    QCOMPARE(result.status, 2);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QJsonParseError error;
    const QJsonObject warned = QJsonDocument::fromJson(lines[0].toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(warned["file"].toString(), _warned);
    QCOMPARE(warned["errors"].toInt(), 0);
    QCOMPARE(warned["warnings"].toInt(), 1);
    const QJsonObject problem = warned["problems"][0].toObject();
    QCOMPARE(problem["severity"].toString(), QStringLiteral("warning"));
    QCOMPARE(problem["message"].toString(),
             QStringLiteral("Spawner 1 has an empty pattern: it sends no ants."));
    // Rows and columns count from 1 here too, matching the 11:15 of the text form.
    QCOMPARE(problem["cells"][0]["row"].toInt(), 11);
    QCOMPARE(problem["cells"][0]["column"].toInt(), 15);
    const QJsonObject bad = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    QCOMPARE(bad["errors"].toInt(), 2);
    QCOMPARE(bad["problems"].toArray().size(), 2);
    const QJsonObject folder = QJsonDocument::fromJson(lines[2].toUtf8()).object();
    // In JSON an unreadable file still gets its object, with the reason under "unreadable", so a
    // reader of standard output alone can account for every file.
    QCOMPARE(folder["file"].toString(), _dir.path());
    QVERIFY(!folder["unreadable"].toString().isEmpty());
}

void TestLevelTool::command_line_mistakes() {
    // Besides unknown commands and options, this covers values out of range, options given to the
    // wrong command, a missing value, a value for a switch that takes none, and render with no
    // destination or with two. The levels named are readable, so the refusal can only come from
    // the arguments.
    const std::vector<QStringList> wrong = {
        {},
        {"paint", _good},
        {"check"},
        {"check", "--format", "xml", _good},
        {"check", "--frobnicate", _good},
        {"check", "-o", "x.png", _good},
        {"render", _good},
        {"render", _good, _bad, "-o", _path("x.png")},
        {"render", _good, "-o", _path("x.png"), "--scale", "3"},
        {"render", _good, "-o", _path("x.png"), "--cell-size", "0"},
        {"render", _good, "-o", _path("x.png"), "--cell-size", "121"},
        {"render", _good, "-o"},
        {"render", _good, "-o", _path("x.png"), "--output-folder", _dir.path()},
        {"render", "--output-folder", _dir.path()},
        {"render", _good, "--output-folder"},
        {"check", _good, "--output-folder", _dir.path()},
        {"normalize", _good, "--output-folder", _dir.path()},
        {"normalize", _good, "--werror"},
        {"check", _good, "--colour-letters"},
        {"normalize", _good, "--colour-letters"},
        {"render", _good, "-o", _path("x.png"), "--colour-letters=yes"},
    };
    // Each mistake gives status 2, a message that points to --help, and nothing on standard
    // output. The arguments are joined into the failure text to show which case broke.
    for (const QStringList &args : wrong) {
        const Result result = run_tool(args);
        QVERIFY2(result.status == 2, qPrintable(args.join(u' ')));
        QVERIFY2(result.err.startsWith("varnisk-level: "), qPrintable(args.join(u' ')));
        QVERIFY(result.err.contains("--help"));
        QCOMPARE(result.out, QString());
    }
    // Several of the commands above name x.png as their output, so this shows that a refused
    // command line writes no picture.
    QVERIFY(!QFile::exists(_path("x.png")));
    // Asking for help wins over the missing file: "check" alone is a mistake above, but with
    // --help it succeeds and prints to standard output.
    const Result help = run_tool({"check", "--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: varnisk-level check"));
    QVERIFY(help.out.contains("Exit status:"));
}

// The picture is the board exactly as the view paints it, with cross-hairs off and without the
// palette below the board.
void TestLevelTool::render_is_the_views_paint() {
    const QString file = _path("busy.lvl");
    write_file(file, lw::_encode_level(busy_level()).toUtf8());
    lw::LevelDocument document;
    lw::Level read;
    // The view gets the level decoded from the file rather than busy_level() itself, so that both
    // sides paint what the same text yields.
    lw::_decode_level(read, QString::fromUtf8(file_bytes(file)));
    document.replace(read, file, true);
    lw::LevelWidget view(&document);
    view.set_cross_hairs(false);
    for (const int scale : {1, 2}) {
        const QString out = _path(QStringLiteral("busy@%1.png").arg(scale));
        const Result result =
            run_tool({"render", file, "-o", out, "--scale", QString::number(scale)});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QString());
        const QImage picture(out);
        // 25 columns of 60 pixels are 1500 and 14 rows are 840. Scale 2 doubles both, to 3000 by
        // 1680.
        QCOMPARE(picture.size(), QSize(1500, 840) * scale);

        // The image has `scale` times the view's size in pixels and the same number as its device
        // pixel ratio. The view therefore paints in its usual coordinates but with finer detail,
        // rather than being enlarged afterwards.
        QImage painted(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, so it must be filled before painting.
        painted.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is changed and copied.
            QPainter painter(&painted);
            view.paint(painter);
        }
        // The pixels stay as they are. Only the ratio goes back to 1, that of a picture read from
        // disk, so the copy below is measured in plain pixels.
        painted.setDevicePixelRatio(1);
        // The board starts at the top left corner, so cropping to the picture's size cuts off the
        // palette.
        const QImage board = painted.copy(QRect(QPoint(0, 0), picture.size()));
        // One image is premultiplied and the other has whatever format the PNG loads as. QCOMPARE
        // also compares formats, so both are converted first.
        QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
                 board.convertToFormat(QImage::Format_ARGB32));
    }
    // A smaller cell size gives a smaller picture; a failed write leaves nothing behind.
    const Result small = run_tool({"render", file, "-o", _path("small.png"), "--cell-size", "40"});
    QCOMPARE(small.status, 0);
    QCOMPARE(QImage(_path("small.png")).size(), QSize(1000, 560));
    const Result nowhere = run_tool({"render", file, "-o", _path("no/such/folder/x.png")});
    QCOMPARE(nowhere.status, 2);
    // The tool doesn't create missing parent folders for its output, not even the first of them.
    QVERIFY(!QFileInfo::exists(_path("no")));
}

// With --colour-letters the picture is the view's paint with the letters on, and it differs
// from the plain picture only inside the cells of coloured items, each of which differs.
void TestLevelTool::render_with_colour_letters() {
    lw::Level level = busy_level();
    level.grid[12][4] = T::PURPLE_PAINTER;
    level.grid[13][4] = T::WHITE_TRAP;
    level.overlay_grid[13][4] = T::SAND;
    // A plain exit has no colour, so it should get no letter. It is left out of `coloured` below,
    // and any change in its cell fails the test.
    level.grid[14][4] = T::EXIT;
    const QString file = _path("coloured.lvl");
    write_file(file, lw::_encode_level(level).toUtf8());
    const QString plain_file = _path("plain.png"), marked_file = _path("marked.png");
    QCOMPARE(run_tool({"render", file, "-o", plain_file}).status, 0);
    const Result marked_run = run_tool({"render", file, "-o", marked_file, "--colour-letters"});
    QCOMPARE(marked_run.status, 0);
    QCOMPARE(marked_run.err, QString());
    const QImage plain = QImage(plain_file).convertToFormat(QImage::Format_ARGB32);
    const QImage marked = QImage(marked_file).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(marked.size(), plain.size());

    const int cs = 60;
    // Points are column and row, the same order as the grid indexes: the red exit, the green
    // arrow, the painter and the trap.
    const QList<QPoint> coloured = {{3, 1}, {24, 13}, {12, 4}, {13, 4}};
    QList<QPoint> differing_cells;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y)) {
                // Integer division turns a pixel into its cell: pixel (1445, 785) gives 1445 / 60
                // = 24 and 785 / 60 = 13, the green arrow.
                const QPoint cell(x / cs, y / cs);
                QVERIFY2(coloured.contains(cell),
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
                if (!differing_cells.contains(cell))
                    differing_cells.append(cell);
            }
    // Each cell in the list was checked to be a coloured one and was added once, so equal counts
    // mean that no coloured cell was left unchanged.
    QCOMPARE(differing_cells.size(), coloured.size());

    // The same as the view shows with Colour Letters on.
    lw::LevelDocument document;
    lw::Level read;
    lw::_decode_level(read, QString::fromUtf8(file_bytes(file)));
    document.replace(read, file, true);
    lw::LevelWidget view(&document);
    view.set_cross_hairs(false);
    view.set_colour_letters(true);
    // No pixel ratio is needed here, as both pictures were rendered at the default scale of 1.
    QImage painted(view.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        view.paint(painter);
    }
    QCOMPARE(
        marked,
        painted.copy(QRect(QPoint(0, 0), marked.size())).convertToFormat(QImage::Format_ARGB32));
}

// Several files into one folder: each picture named after its file, the same as rendering it
// alone; a file that fails, or whose picture's name is taken, is reported and the rest are made.
void TestLevelTool::render_into_a_folder() {
    QVERIFY(QDir(_dir.path()).mkpath("folder/sub"));
    QVERIFY(QDir(_dir.path()).mkpath("folder/other"));
    QVERIFY(QDir(_dir.path()).mkpath("pictures"));
    // The names try the naming rule: "castle" has no suffix to replace, "a.v2.txt" loses only its
    // last one, and the two files called busy in different folders both want busy.png.
    const QString busy = _path("folder/busy.lvl"), plain = _path("folder/castle"),
                  dotted = _path("folder/sub/a.v2.txt"), same_name = _path("folder/other/busy.txt");
    write_file(busy, lw::_encode_level(busy_level()).toUtf8());
    QVERIFY(QFile::copy(_good, plain));
    // This level has errors, yet it must still be painted: render needs a level it can read, not
    // one that passes the check.
    QVERIFY(QFile::copy(_bad, dotted));
    QVERIFY(QFile::copy(_good, same_name));
    const QString pictures = _path("pictures");
    // The missing file comes second, so the later pictures show that work continues. `busy` comes
    // before `same_name`, so it is the one that gets busy.png.
    const Result result = run_tool({"render", busy, _path("folder/missing.lvl"), plain, same_name,
                                    dotted, "--output-folder", pictures, "--scale", "2"});
    // One failed file is enough for status 2, even though three pictures are made.
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("varnisk-level: " + _path("folder/missing.lvl")));
    QVERIFY(lines[1].contains(same_name));
    QVERIFY(lines[1].contains("it was not made"));
    // entryList sorts by name, so the expected list is in alphabetical order and not in the order
    // of the arguments.
    QCOMPARE(QDir(pictures).entryList(QDir::Files),
             QStringList({"a.v2.png", "busy.png", "castle.png"}));
    // Each picture is the one its file gives alone.
    const std::vector<std::pair<QString, QString>> made = {
        {busy, "busy.png"}, {plain, "castle.png"}, {dotted, "a.v2.png"}};
    for (const auto &[file, name] : made) {
        const QString alone = _path("alone.png");
        // The scale must match that of the folder run, or the bytes would differ. alone.png is
        // overwritten on each pass.
        QCOMPARE(run_tool({"render", file, "-o", alone, "--scale", "2"}).status, 0);
        QCOMPARE(file_bytes(QDir(pictures).filePath(name)), file_bytes(alone));
    }

    // All well: status 0 and nothing said; the pictures are made again.
    const Result again = run_tool({"render", plain, dotted, "--output-folder", pictures});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.err, QString());
    // The first run left castle.png at 3000 by 1680, so this size proves that an existing picture
    // is replaced.
    QCOMPARE(QImage(QDir(pictures).filePath("castle.png")).size(), QSize(1500, 840));

    // No folder to write into, or a picture that would replace a level that is read: nothing.
    const Result no_folder = run_tool({"render", plain, "--output-folder", _path("no/such")});
    QCOMPARE(no_folder.status, 2);
    QVERIFY(no_folder.err.startsWith("varnisk-level: "));
    // A level's text under a .png name: its picture would be called level.png in this same folder
    // and so overwrite the level itself.
    const QString level_as_png = _path("pictures/level.png");
    QVERIFY(QFile::copy(_good, level_as_png));
    const Result over_input = run_tool({"render", busy, level_as_png, "--output-folder", pictures});
    QCOMPARE(over_input.status, 2);
    QVERIFY(over_input.err.contains("nothing was written"));
    QCOMPARE(file_bytes(level_as_png), file_bytes(_good));
    // busy.png still has its size from the first run at scale 2. The refused run would have made
    // it 1500 by 840, so the clash was found before even the first picture was written.
    QCOMPARE(QImage(QDir(pictures).filePath("busy.png")).size(), QSize(3000, 1680));
}

// normalize writes what the editor's Save As writes for the same file, to a file or to
// standard output; a text that opens leniently comes out tidy.
void TestLevelTool::normalize_is_the_editors_save() {
    const QString messy = _path("messy.lvl");
    // Untidy on purpose: rows of unequal length, both kinds of line ending, a tab, and a space
    // after an equals sign. The 17 spaces make one row as wide as the narrowest board.
    write_file(messy, "  E  S\r\n\t~ *=xy \r\n" + QByteArray(17, ' ') + "\nmaxArrows= 3\nsP1=ry\n");
    editor::MainWindow window(_settings, _prompts);
    PromptRecorder prompts(_prompts);
    // The paths are queued before the actions are triggered, because open and save_as ask for them
    // while they run.
    prompts.open_paths.push_back(messy);
    const QString saved = _path("saved.lvl");
    prompts.save_paths.push_back(saved);
    command_tests::trigger(window, QStringLiteral("open"));
    command_tests::trigger(window, QStringLiteral("save_as"));
    QVERIFY(QFile::exists(saved));

    const QString normalized = _path("normalized.lvl");
    const Result to_file = run_tool({"normalize", messy, "-o", normalized});
    QCOMPARE(to_file.status, 0);
    QCOMPARE(file_bytes(normalized), file_bytes(saved));
    const Result to_stdout = run_tool({"normalize", messy});
    QCOMPARE(to_stdout.status, 0);
    // run_tool decoded the output from the local encoding, so encoding it the same way gives the
    // bytes back for comparison with the file.
    QCOMPARE(to_stdout.out.toLocal8Bit(), file_bytes(saved));

    // A failed write leaves nothing half-written.
    const Result refused = run_tool({"normalize", messy, "-o", _path("no/such/folder/x.lvl")});
    QCOMPARE(refused.status, 2);
    QVERIFY(refused.err.startsWith("varnisk-level: "));
    QCOMPARE(refused.out, QString());
    QVERIFY(!QFileInfo::exists(_path("no")));
}

// The real program, with no display to be had: pictures still come, and the statuses are the
// program's own.
void TestLevelTool::program_without_display() {
    // The rest of the environment is kept. Only the variables that name a display or a Qt platform
    // go, so the program has to manage without being told which platform to use.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const auto run_program = [&](const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VARNISK_LEVEL_TOOL), args);
        process.waitForFinished(60000);
        // A crash is given as -1, which matches none of the statuses expected below.
        return std::make_pair(process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                           : -1,
                              process.readAllStandardOutput());
    };
    const QString out = _path("program.png");
    QCOMPARE(run_program({"render", _good, "-o", out}).first, 0);
    QCOMPARE(QImage(out).size(), QSize(1500, 840));
    const auto [status, output] = run_program({"check", _bad});
    QCOMPARE(status, 1);
    QVERIFY(output.contains(": error: The board has no exit"));
    QCOMPARE(run_program({"check", _dir.path()}).first, 2);
    // The literals join with the version macro into one string, and the whole output must equal
    // it.
    QCOMPARE(run_program({"--version"}).second, QByteArray("varnisk-level " VARNISK_VERSION "\n"));
}

// The real program in an environment of nothing but the off-screen platform: it loads no widgets
// (the dynamic loader's own record of every library it loads, plugins too), and its pictures are
// those of the editor's Export Picture, byte for byte.
void TestLevelTool::program_paints_without_widgets() {
#ifndef Q_OS_LINUX
    QSKIP("The loader's record of loaded libraries is glibc's");
#else
    const QString file = _path("busy-export.lvl");
    write_file(file, lw::_encode_level(busy_level()).toUtf8());
    // The images the program reads, beside it in the build.
    lw::CellImages images;
    images.load(QStringLiteral(VARNISK_TEST_IMAGES_DIR));
    lw::Level level;
    lw::_decode_level(level, QString::fromUtf8(file_bytes(file)));
    // The loader's records get a folder of their own, so nothing else can be picked up when they
    // are read back.
    const QString loads = _path("loads");
    QVERIFY(QDir().mkpath(loads));
    for (const int scale : {1, 2}) {
        // A default-constructed environment is empty and, once set on the process, replaces the
        // inherited one. This is why the platform has to be named here.
        QProcessEnvironment env;
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // LD_DEBUG=files makes glibc's loader log each library it handles. LD_DEBUG_OUTPUT sends
        // that to a file with this prefix and the process id added, so each of the two runs leaves
        // its own "ld." file.
        env.insert("LD_DEBUG", "files");
        env.insert("LD_DEBUG_OUTPUT", QDir(loads).filePath("ld"));
        // What a sanitizer build needs to run at all.
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(name))
                env.insert(name, qEnvironmentVariable(name));
        QProcess process;
        process.setProcessEnvironment(env);
        const QString out = _path(QStringLiteral("export@%1.png").arg(scale));
        process.start(QStringLiteral(VARNISK_LEVEL_TOOL),
                      {"render", file, "-o", out, "--scale", QString::number(scale)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // The expected bytes are made in this process from the same level, scale and images, at
        // the default cell size, since the command line gives none.
        QCOMPARE(file_bytes(out),
                 lw::level_picture_png(level, cell_types::DEFAULT_CELL_SIZE, scale, images));
    }
    QByteArray record;
    for (const QString &name : QDir(loads).entryList({"ld.*"}, QDir::Files))
        record += file_bytes(QDir(loads).filePath(name));
    // These two must come first in the reasoning: an empty record would also lack Qt Widgets.
    // Finding the Gui library shows that the log was written, and finding the platform plugin
    // shows that it includes libraries loaded while running.
    QVERIFY(record.contains("libQt6Gui.so"));
    QVERIFY(record.contains("libqoffscreen.so"));
    QVERIFY2(!record.contains("libQt6Widgets.so"), "varnisk-level loaded Qt Widgets");
#endif
}

// Makes the application object that windows and painting need, then runs the slots. The class is
// declared in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestLevelTool)
#include "test_level_tool.moc"
