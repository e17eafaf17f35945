/*
 * Runs one command line of varnisk-level: it turns the arguments into an Options, refuses an
 * output that is one of the levels read, and then checks, paints or rewrites the levels.
 * main_entry() sets up the application object and the two output streams and hands them to run(),
 * which goes through parse_options() and refuse_input_as_output() before a command starts. The
 * commands read levels through read_level() and report failures through trouble() or failed(),
 * whose return value becomes the exit status. Text taken from file names, levels or arguments
 * passes through shown() on its way into a message, while normalize writes a level's bytes as they
 * are when the output is no terminal.
 */
#include "tool/level_tool.h"

#include "app/translation.h"
#include "model/level_checks.h"
#include "model/level_file.h"
#include "model/level_text.h"
#include "model/safe_file.h"
#include "model/shown_name.h"
#include "view/cell_images.h"
#include "view/level_picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace level_tool {

namespace lw = level_widget;

namespace {

// The limits and defaults named in the text are typed out, not taken from Options or
// lw::MAX_PICTURE_CELL_SIZE, so a change there needs one here too.
QString help_text() {
    return QCoreApplication::translate(
        "level_tool",
        "Usage: varnisk-level check [--werror] [--format text|json] FILE...\n"
        "  or:  varnisk-level render FILE -o OUT.png [--cell-size N] [--scale 1|2]\n"
        "                            [--colour-letters]\n"
        "  or:  varnisk-level render FILE... --output-folder DIR [--cell-size N] [--scale 1|2]\n"
        "                            [--colour-letters]\n"
        "  or:  varnisk-level normalize FILE [-o OUT]\n"
        "\n"
        "Checks, paints and tidies level files of the Varnisk level editor. Files are read as\n"
        "the editor reads them: leniently, and only regular files of at most 1 MiB.\n"
        "\n"
        "Commands:\n"
        "  check FILE...      Print each problem of each level as\n"
        "                     FILE:ROW:COLUMN: error|warning: message (rows and columns from 1,\n"
        "                     at the first cell of the problem; FILE: error|warning: message for\n"
        "                     a problem of the whole level), then a summary line.\n"
        "  render FILE        Write a PNG picture of the board as the editor paints it: items,\n"
        "                     ground, spawner numbers and exit limits, without cross-hairs or\n"
        "                     palette. Needs no display. With --output-folder, one picture for\n"
        "                     each FILE, all in one run.\n"
        "  normalize FILE     Write the level as the editor saves it, to standard output or to\n"
        "                     the file given with -o. On a terminal its control characters\n"
        "                     are shown as escapes (see below); anywhere else it gets the\n"
        "                     bytes that -o would write.\n"
        "\n"
        "Options:\n"
        "  --werror           check: count warnings as errors.\n"
        "  --format FORMAT    check: text (the default) or json, one JSON object per file and\n"
        "                     line.\n"
        "  -o, --output FILE  render, normalize: the file to write, never the FILE read (by no\n"
        "                     other name or link either). It is replaced whole or left as it\n"
        "                     was. A relative name needs a working folder that the system can\n"
        "                     name.\n"
        "  --output-folder DIR\n"
        "                     render: the folder, which must exist, for the pictures of\n"
        "                     several files: each is named after its FILE, with .png in\n"
        "                     place of the last extension (levels/castle.txt gives\n"
        "                     DIR/castle.png). A FILE that cannot be read or painted, or\n"
        "                     whose picture cannot be written, is reported and the others\n"
        "                     are still made.\n"
        "  --cell-size N      render: pixels per cell, 8 to 120 (default 60).\n"
        "  --scale S          render: 1, or 2 for a double-density picture (default 1).\n"
        "  --colour-letters   render: the letter of its colour (r, o, y, g, b, p, w) on every\n"
        "                     coloured item, as Options > Colour Letters shows the board.\n"
        "  -h, --help         Show this help and exit.\n"
        "  --version          Show the version and exit.\n"
        "\n"
        "Control characters and the invisible characters that reorder text, in file names\n"
        "and in levels, are printed as their code points, such as \\u{001B} for ESC and\n"
        "\\u{000A} for a line end, so that every line printed is what it says.\n"
        "\n"
        "Exit status:\n"
        "  0  no errors;\n"
        "  1  check: a level has errors (or, with --werror, warnings);\n"
        "  2  a file could not be read or written, an output is a file that is read, the\n"
        "     standard output could not be written, or the command line is wrong.\n");
}

// The count that write() gives is dropped: DescriptorOutput remembers its first failure, and
// main_entry() asks for it with finish() at the end.
void print(QIODevice &device, const QString &text) { device.write(text.toLocal8Bit()); }

// Text from a file name, a level or the command line, with control characters (line ends too)
// escaped, so that it stays on its line and sends nothing to a terminal.
QString shown(const QString &text) { return level_widget::shown_name(text); }

// A failure of reading or writing names the file on its first line; one line here.
QString one_line(QString error) { return error.replace(QLatin1Char('\n'), QStringLiteral(": ")); }

// The failure of reading or writing `path` on one line, the file name and the reason escaped
// each on its own, so that a line end in the name shows as one.
QString shown_failure(const QString &path, const QString &error) {
    // The split works only when the first line of the error is exactly the name in its native
    // form. For a.txt and an error of the two lines "a.txt" and "No access", the result is "a.txt:
    // No access".
    const QString name = QDir::toNativeSeparators(path);
    if (error.startsWith(name + QLatin1Char('\n')))
        return shown(name) + QStringLiteral(": ") + shown(one_line(error.mid(name.size() + 1)));
    // An error that does not start with the name is kept whole, with its line ends turned into
    // colons.
    return shown(one_line(error));
}

// Says on the error output what went wrong (a text with nothing left to escape), on one line
// after the program's name; the exit status for trouble.
int trouble(QIODevice &err, const QString &message) {
    print(err, QStringLiteral("varnisk-level: %1\n").arg(message));
    return EXIT_TROUBLE;
}

int failed(QIODevice &err, const QString &path, const QString &error) {
    return trouble(err, shown_failure(path, error));
}

// Escapes the whole text, since it may quote an argument as typed, such as an unknown option.
// Callers therefore pass it raw, unlike those of trouble().
int usage_error(QIODevice &err, const QString &text) {
    print(err, QStringLiteral("varnisk-level: %1\n").arg(shown(text)));
    print(err, QCoreApplication::translate("level_tool", "Try 'varnisk-level --help'.") +
                   QLatin1Char('\n'));
    return EXIT_TROUBLE;
}

// The command line once parsed. The defaults of cell_size and scale have a second use:
// parse_options() takes a value other than 60 or 1 as the sign that the option was given, so a new
// default must be changed there too.
struct Options {
    QString command;
    QStringList files;
    bool werror = false;
    bool json = false;
    // Empty stands for not given, here and in output_folder, which is why parse_options() refuses
    // an empty name for either.
    QString output;
    QString output_folder;
    int cell_size = 60;
    int scale = 1;
    bool colour_letters = false;
};

// Reads the options after the command; a text for the user when they are wrong.
std::optional<QString> parse_options(const QStringList &args, Options &options) {
    bool only_files = false;
    // Starts at 1 because args[0] is the command, which run() has already stored. The value lambda
    // below moves i as well, to step over an argument it has used up.
    for (int i = 1; i < args.size(); ++i) {
        QString arg = args[i];
        // A lone dash counts as a file name, as does everything after --, so a level called -x.txt
        // can be given as check -- -x.txt.
        if (only_files || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            options.files << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            only_files = true;
            continue;
        }
        std::optional<QString> inline_value;
        // Only long options are split at the equals sign: --cell-size=80 becomes the option
        // --cell-size with the value 80. The first sign counts, so --output=a=b.png names a=b.png,
        // while -o=x stays whole and ends as an unknown option.
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); arg.startsWith("--") && eq > 0) {
            inline_value = arg.mid(eq + 1);
            arg = arg.left(eq);
        }
        // Gives the option's value, from behind the equals sign if there was one, else from the
        // next argument, which is then used up. That argument is taken whatever it looks like, so
        // -o -x.png names the file -x.png. Nothing is given when the line ends first.
        const auto value = [&]() -> std::optional<QString> {
            if (inline_value)
                return inline_value;
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        // A missing value, a text that is no number and a number out of range all end in the same
        // message, since ok stays false without a text. With --scale 3, n is above the high of 2
        // and the message names 1 to 2. The target is written only on success.
        const auto number = [&](int low, int high, int &into) -> std::optional<QString> {
            const std::optional<QString> text = value();
            bool ok = false;
            const int n = text ? text->toInt(&ok) : 0;
            if (!ok || n < low || n > high)
                return QCoreApplication::translate("level_tool",
                                                   "%1 takes a whole number from %2 to %3.")
                    .arg(arg)
                    .arg(low)
                    .arg(high);
            into = n;
            return std::nullopt;
        };
        // A switch takes no value: --werror=1 fails this test and runs down the chain to the
        // unknown option message.
        if (arg == QLatin1String("--werror") && !inline_value) {
            options.werror = true;
        } else if (arg == QLatin1String("--colour-letters") && !inline_value) {
            options.colour_letters = true;
        } else if (arg == QLatin1String("--format")) {
            const std::optional<QString> format = value();
            // An empty optional equals neither word, so --format at the very end of the line is
            // refused here as well.
            if (format != QLatin1String("text") && format != QLatin1String("json"))
                return QCoreApplication::translate("level_tool", "--format takes text or json.");
            options.json = format == QLatin1String("json");
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            const std::optional<QString> path = value();
            if (!path || path->isEmpty())
                return QCoreApplication::translate("level_tool", "%1 needs a file name.").arg(arg);
            // A repeated option is no error: the later value replaces the earlier one.
            options.output = *path;
        } else if (arg == QLatin1String("--output-folder")) {
            const std::optional<QString> path = value();
            if (!path || path->isEmpty())
                return QCoreApplication::translate("level_tool", "%1 needs a folder.").arg(arg);
            options.output_folder = *path;
        } else if (arg == QLatin1String("--cell-size")) {
            if (auto error = number(8, lw::MAX_PICTURE_CELL_SIZE, options.cell_size))
                return error;
        } else if (arg == QLatin1String("--scale")) {
            if (auto error = number(1, 2, options.scale))
                return error;
        } else {
            return QCoreApplication::translate("level_tool", "unknown option %1").arg(arg);
        }
    }
    const QString &c = options.command;
    // From here on the options are held against the command. An option set to its default looks
    // the same as one left out: check --scale 1 passes, check --scale 2 is refused.
    const bool for_check = options.werror || options.json;
    const bool for_render = options.cell_size != 60 || options.scale != 1;
    // An unknown command is left out of this test, so that it gets its own message at the end of
    // the chain.
    if (options.colour_letters && (c == QLatin1String("check") || c == QLatin1String("normalize")))
        return QCoreApplication::translate("level_tool", "--colour-letters belongs to render.");
    if (c == QLatin1String("check")) {
        if (options.files.isEmpty())
            return QCoreApplication::translate("level_tool", "check needs at least one file.");
        if (for_render || !options.output.isEmpty() || !options.output_folder.isEmpty())
            return QCoreApplication::translate(
                "level_tool", "check takes no -o, --output-folder, --cell-size or --scale.");
    } else if (c == QLatin1String("render") && !options.output_folder.isEmpty()) {
        if (options.files.isEmpty())
            return QCoreApplication::translate("level_tool", "render needs at least one file.");
        if (!options.output.isEmpty())
            return QCoreApplication::translate("level_tool",
                                               "render takes -o or --output-folder, not both.");
        if (for_check)
            return QCoreApplication::translate("level_tool",
                                               "--werror and --format belong to check.");
    } else if (c == QLatin1String("render") || c == QLatin1String("normalize")) {
        // Tells the user how to give several files, which the general message below does not. What
        // remains for that one is no file at all, or several for normalize.
        if (c == QLatin1String("render") && options.files.size() > 1)
            return QCoreApplication::translate(
                "level_tool", "render takes one file with -o, or several with --output-folder.");
        if (options.files.size() != 1)
            return QCoreApplication::translate("level_tool", "%1 takes one file.").arg(c);
        if (for_check)
            return QCoreApplication::translate("level_tool",
                                               "--werror and --format belong to check.");
        // A picture has nowhere else to go, while normalize without -o writes to the standard
        // output.
        if (c == QLatin1String("render") && options.output.isEmpty())
            return QCoreApplication::translate("level_tool", "render needs -o OUT.png.");
        if (c == QLatin1String("normalize") && !options.output_folder.isEmpty())
            return QCoreApplication::translate("level_tool", "--output-folder belongs to render.");
        if (c == QLatin1String("normalize") && for_render)
            return QCoreApplication::translate("level_tool",
                                               "--cell-size and --scale belong to render.");
    } else {
        // Every command but the three known ones ends here, which lets run() treat what is neither
        // check nor render as normalize.
        return QCoreApplication::translate("level_tool", "unknown command %1").arg(c);
    }
    return std::nullopt;
}

// A level with what was noted while decoding it. check() passes on both parts; the other commands
// use the level alone.
struct ReadLevel {
    lw::Level level;
    lw::ReadReport report;
};

// Gives nothing only when the file cannot be read, with the reason left in error. The decoding has
// no result that is tested: its findings go into the report, from which check_level() can draw.
std::optional<ReadLevel> read_level(const QString &path, QString *error) {
    const std::optional<QString> text = lw::read_level_file(path, error);
    if (!text)
        return std::nullopt;
    ReadLevel read;
    lw::_decode_level(read.level, *text, &read.report);
    return read;
}

// Under --werror each problem is called an error, in step with the counts, which add the warnings
// to the errors.
QString severity_word(lw::Severity severity, bool werror) {
    // Fixed words, as compilers print them, for tools that read the output.
    return severity == lw::Severity::ERROR || werror ? QStringLiteral("error")
                                                     : QStringLiteral("warning");
}

QJsonObject json_report(const QString &file, const std::vector<lw::Problem> &problems,
                        bool werror) {
    QJsonArray list;
    for (const lw::Problem &problem : problems) {
        QJsonArray cells;
        // Cells count from 0 with x as the column, while the output counts from 1: the cell (4, 2)
        // becomes row 3, column 5.
        for (const QPoint &cell : problem.cells)
            cells.append(QJsonObject{{"row", cell.y() + 1}, {"column", cell.x() + 1}});
        list.append(QJsonObject{{"severity", severity_word(problem.severity, werror)},
                                {"message", shown(problem.message)},
                                {"cells", cells}});
    }
    // Counted by their real severity first; --werror then moves the warnings over, so 2 errors and
    // 3 warnings are given as 5 and 0.
    const int errors = lw::count_errors(problems), warnings = lw::count_warnings(problems);
    return QJsonObject{{"file", shown(file)},
                       {"errors", werror ? errors + warnings : errors},
                       {"warnings", werror ? 0 : warnings},
                       {"problems", list}};
}

// Compact JSON has no line breaks of its own, which keeps each object on one line. It is UTF-8 and
// is written directly, since print() would put it into the local encoding.
void print_json(QIODevice &out, const QJsonObject &object) {
    out.write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

// Goes on after a file that cannot be read, adds up the counts of all files and works out the
// status only at the end.
int check(const Options &options, QIODevice &out, QIODevice &err) {
    int errors = 0, warnings = 0, unreadable = 0;
    for (const QString &file : options.files) {
        QString error;
        const std::optional<ReadLevel> read = read_level(file, &error);
        if (!read) {
            ++unreadable;
            failed(err, file, error);
            // An unreadable file still gets its JSON object, so a program reading the output finds
            // one line for each file given. The message on the error output comes in addition.
            if (options.json)
                print_json(out, QJsonObject{{"file", shown(file)},
                                            {"unreadable", shown_failure(file, error)}});
            continue;
        }
        const std::vector<lw::Problem> problems = lw::check_level(read->level, read->report);
        const int file_errors = lw::count_errors(problems);
        const int file_warnings = lw::count_warnings(problems);
        errors += options.werror ? file_errors + file_warnings : file_errors;
        warnings += options.werror ? 0 : file_warnings;
        if (options.json) {
            print_json(out, json_report(file, problems, options.werror));
            continue;
        }
        for (const lw::Problem &problem : problems) {
            QString where = shown(file);
            // A problem without cells concerns the whole level and is printed without a place.
            // Otherwise the first cell gives it: (0, 6) in a.txt reads a.txt:7:1.
            if (!problem.cells.empty())
                where += QStringLiteral(":%1:%2")
                             .arg(problem.cells.front().y() + 1)
                             .arg(problem.cells.front().x() + 1);
            // The three texts are filled in by one arg() call, which does not look for place
            // markers in what it puts in. Chained calls would take a %2 in a file name for one.
            print(out, QStringLiteral("%1: %2: %3\n")
                           .arg(where, severity_word(problem.severity, options.werror),
                                shown(problem.message)));
        }
    }
    if (!options.json)
        print(out,
              QCoreApplication::translate(
                  "level_tool", "%1 file(s) checked: %2 error(s), %3 warning(s), %4 unreadable.\n")
                  .arg(options.files.size())
                  .arg(errors)
                  .arg(warnings)
                  .arg(unreadable));
    // Trouble outranks problems: one unreadable file and one level with errors give 2, not 1.
    if (unreadable > 0)
        return EXIT_TROUBLE;
    return errors > 0 ? EXIT_PROBLEMS : EXIT_OK;
}

// Where the picture of `file` goes: the -o file, or in the output folder the file's name with
// .png in place of its last extension.
QString picture_path(const Options &options, const QString &file) {
    // parse_options() lets render through with either a folder or -o, so an empty folder means
    // that -o was given.
    if (options.output_folder.isEmpty())
        return options.output;
    const QFileInfo info(file);
    // Just the last extension is dropped, so a.b.txt gives a.b.png. A name such as .castle has
    // nothing before its dot; the whole name is used then, and the picture is .castle.png.
    const QString base =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(options.output_folder).filePath(base + QStringLiteral(".png"));
}

// The picture of each file; one that fails is reported and the others are still made.
int render(const Options &options, QIODevice &err, const QString &images_folder) {
    const QString &folder = options.output_folder;
    // Tested once before the loop, so that a wrong folder gives one message instead of one for
    // each file.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        return trouble(err, QCoreApplication::translate("level_tool", "%1 is no folder.")
                                .arg(shown(QDir::toNativeSeparators(folder))));
    // The cell images of this run, loaded at the first picture.
    lw::CellImages images;
    bool images_loaded = false;
    // Each failure sets this to EXIT_TROUBLE, and no later success puts it back.
    int status = EXIT_OK;
    // The pictures made so far, by where they went: two files of the same name in different
    // folders would give the same picture's name.
    QHash<QString, QString> made;
    for (const QString &file : options.files) {
        const QString out = picture_path(options, file);
        // The absolute path serves as the key because it can be had for a picture that does not
        // exist yet, unlike the key from same_file_key().
        const QString out_key = QFileInfo(out).absoluteFilePath();
        if (const auto taken = made.constFind(out_key); taken != made.cend()) {
            status = trouble(err, QCoreApplication::translate(
                                      "level_tool",
                                      "The picture of %1 would go over that of %2 as %3; it "
                                      "was not made.")
                                      .arg(shown(QDir::toNativeSeparators(file)),
                                           shown(QDir::toNativeSeparators(*taken)),
                                           shown(QDir::toNativeSeparators(out))));
            continue;
        }
        QString error;
        const std::optional<ReadLevel> read = read_level(file, &error);
        if (!read) {
            status = failed(err, file, error);
            continue;
        }
        // Loading waits for the first level that could be read, so a run in which none can be read
        // does without it.
        if (!images_loaded) {
            images.load(images_folder);
            // One image is looked up as a sample of the set. If it is missing the run ends at
            // once, since the later pictures would need the same folder.
            if (!images.pixmap(cell_types::CellType::SPAWNER_UP))
                return trouble(err, QCoreApplication::translate(
                                        "level_tool", "The cell images are missing from %1.")
                                        .arg(shown(QDir::toNativeSeparators(images_folder))));
            images_loaded = true;
        }
        const QByteArray png = lw::level_picture_png(read->level, options.cell_size, options.scale,
                                                     images, options.colour_letters);
        // Has to be caught before the writing, which would put an empty file in the place of a
        // picture already there.
        if (png.isEmpty()) {
            status = trouble(err, shown(QDir::toNativeSeparators(file)) + QStringLiteral(": ") +
                                      QCoreApplication::translate(
                                          "level_tool", "The picture could not be made."));
            continue;
        }
        if (!safe_file::write_replacing(out, png, &error)) {
            status = failed(err, out, error);
            continue;
        }
        // Noted only after the picture is written: if castle.txt of one folder fails, castle.txt
        // of the next may still have the name.
        made.insert(out_key, file);
    }
    return status;
}

// A level for a terminal: the lines as they are, what is in them escaped.
QString shown_level(const QString &text) {
    // shown() escapes line ends too and would put the whole level on one line, so the text is
    // split at them first and joined again afterwards.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = shown(line);
    return lines.join(QLatin1Char('\n'));
}

int normalize(const Options &options, QIODevice &out, QIODevice &err, const OutputInfo &out_info) {
    // parse_options() lets normalize through with exactly one file, so there is a first one.
    const QString &file = options.files.front();
    QString error;
    const std::optional<ReadLevel> read = read_level(file, &error);
    if (!read)
        return failed(err, file, error);
    // Decoding and encoding again is the whole of the tidying: what was read leniently comes out
    // in the one form that the encoder writes.
    const QString text = lw::_encode_level(read->level);
    if (!options.output.isEmpty()) {
        if (lw::write_level_file(options.output, text, &error))
            return EXIT_OK;
        return failed(err, options.output, error);
    }
    // Made before the choice below, so that a level which cannot be turned into bytes is reported
    // on a terminal too, with nothing printed.
    const std::optional<QByteArray> bytes = lw::level_file_bytes(file, text, &error);
    if (!bytes)
        return failed(err, file, error);
    if (out_info.terminal)
        print(out, shown_level(text));
    else
        out.write(*bytes);
    return EXIT_OK;
}

// Refuses to write over a level that is read: the output given with -o, a picture in the output
// folder, or the standard output sent to the level's file. The exit status for trouble, or
// nothing.
std::optional<int> refuse_input_as_output(const Options &options, QIODevice &err,
                                          const OutputInfo &out_info) {
    // The outputs that are there already, by the file they are.
    QHash<QString, QString> outputs;
    // An output that does not exist yet has an empty key and is left out. It cannot be one of the
    // levels, and an empty key would match a missing input.
    const auto add_output = [&](const QString &output) {
        if (const QString key = same_file_key(output); !key.isEmpty())
            outputs.insert(key, output);
    };
    if (options.command == QLatin1String("render") && !options.output_folder.isEmpty())
        for (const QString &file : options.files)
            add_output(picture_path(options, file));
    else if (!options.output.isEmpty())
        add_output(options.output);
    for (const QString &file : options.files) {
        // With no existing output there is nothing to find, and the files need not be asked for
        // their keys.
        const auto over =
            outputs.isEmpty() ? outputs.cend() : outputs.constFind(same_file_key(file));
        const bool over_file = over != outputs.cend();
        // out_info.file is tested before the comparison because two empty optionals are equal: a
        // missing level and an unknown output would otherwise count as the same file. A case
        // caught here is normalize a.txt >> a.txt.
        const bool over_stdout = options.command == QLatin1String("normalize") &&
                                 options.output.isEmpty() && out_info.file &&
                                 file_identity(file) == out_info.file;
        if (over_file)
            return trouble(err, QCoreApplication::translate(
                                    "level_tool",
                                    "The output %1 is the level file %2 that is read; nothing "
                                    "was written. Give another file for the output.")
                                    .arg(shown(QDir::toNativeSeparators(*over)),
                                         shown(QDir::toNativeSeparators(file))));
        if (over_stdout)
            return trouble(err,
                           QCoreApplication::translate(
                               "level_tool", "The standard output goes to the level file %1 that "
                                             "is read; nothing was written.")
                               .arg(shown(QDir::toNativeSeparators(file))));
    }
    return std::nullopt;
}

} // namespace

int run(const QStringList &args, QIODevice &out, QIODevice &err, const QString &images_folder,
        const OutputInfo &out_info) {
    if (args.isEmpty())
        return usage_error(
            err, QCoreApplication::translate("level_tool",
                                             "a command is needed: check, render or normalize."));
    // Looked for anywhere on the line and before the parsing, so render --help works without a
    // file. Help wins over the version when both are given.
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
        print(out, help_text());
        return EXIT_OK;
    }
    if (args.contains(QLatin1String("--version"))) {
        print(out, QStringLiteral("varnisk-level " VARNISK_VERSION "\n"));
        return EXIT_OK;
    }
    Options options;
    options.command = args.front();
    if (const std::optional<QString> error = parse_options(args, options))
        return usage_error(err, *error);
    // Has to come before the commands: in a render of several files, an early picture could
    // otherwise replace a level still to be read.
    if (const std::optional<int> refused = refuse_input_as_output(options, err, out_info))
        return *refused;
    if (options.command == QLatin1String("check"))
        return check(options, out, err);
    if (options.command == QLatin1String("render"))
        return render(options, err, images_folder);
    // Only normalize is left, since parse_options() refuses other names.
    return normalize(options, out, err, out_info);
}

int main_entry(int argc, char **argv) {
    // Before anything opens a file that could take a closed stream's place.
    const bool stdout_closed = fill_closed_standard_descriptors();
    safe_file::ignore_file_size_signal();
    // Qt's own notes (such as the off-screen platform's about a missing runtime folder) are no
    // concern of the user's; only failures reach the error output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // The kind of application object must be chosen before there is one to ask for the arguments,
    // so argv is looked at directly.
    const bool paints = argc > 1 && qstrcmp(argv[1], "render") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (paints) {
        // Pictures are painted off screen: no display is needed, over SSH or in CI.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform variable is set before this because the constructor picks the platform from
        // it.
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Comes after the application object, which translators are installed on, and before run(),
    // whose messages they translate.
    editor::install_translations(QLocale());
    // When the standard output was closed at the start, descriptor 1 may now lead to the null
    // device, where writes succeed. Telling the stream makes it fail from the beginning, so the
    // loss is reported.
    DescriptorOutput out(1, stdout_closed), err(2);
    OutputInfo out_info;
    // A closed output counts as neither terminal nor file, whatever now sits on its descriptor.
    out_info.terminal = !stdout_closed && is_terminal(1);
    if (!stdout_closed)
        out_info.file = descriptor_identity(1);
    const QStringList args = QCoreApplication::arguments().mid(1);
    int status = run(args, out, err, lw::images_folder_beside_program(), out_info);
    // The last of the output may fail only now, so the status from run() is not final before this:
    // a check that gave 0 or 1 ends with 2 if its report was lost.
    if (!out.finish())
        status = trouble(err, QCoreApplication::translate(
                                  "level_tool", "The standard output could not be written: %1")
                                  .arg(out.failure()));
    // std::_Exit() runs no destructors, so what the error stream still holds is written here,
    // after the message above.
    err.finish();
    // Everything is written: the teardown of the application object would be time for nothing
    // (the off-screen platform's font database even reads the whole font configuration to let
    // go of it, after a picture without labels that never needed a font).
    std::_Exit(status);
}

} // namespace level_tool
