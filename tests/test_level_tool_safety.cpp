// varnisk-level against what it is given: a standard output that is full or closed, a working
// folder too deep to be named, an output that is one of its inputs, and file names and levels
// that hold control characters. Where the process matters, the real program runs.
#include "model/level_text.h"
#include "tests/test_kit.h"
#include "tool/level_tool.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <functional>

namespace lw = level_widget;

namespace {

struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The real program with `args`; `prepare` sets the process up before it starts.
Result run_program(const QStringList &args,
                   const std::function<void(QProcess &)> &prepare = nullptr) {
    QProcess process;
    if (prepare)
        prepare(process);
    process.start(QStringLiteral(VARNISK_LEVEL_TOOL), args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Result run_in_process(const QStringList &args, const level_tool::OutputInfo &info = {}) {
    Result result;
    QBuffer out(&result.out), err(&result.err);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    result.status = level_tool::run(args, out, err, QStringLiteral(VARNISK_TEST_IMAGES_DIR), info);
    return result;
}

QByteArray file_bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_file(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A level file that normalize changes, with a problem for check to report.
QByteArray messy_level() {
    return "  E  S\r\n\t~ *=xy \r\nmaxArrows= 3\nsP1=ry\nwinCondition=all3\n";
}

QString unique_name(const QString &stem, const QString &suffix) {
    return QStringLiteral("%1-%2-%3%4")
        .arg(stem)
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
        .arg(suffix);
}

bool has_control_bytes(const QByteArray &bytes) {
    for (const char c : bytes)
        if ((uchar(c) < 0x20 && c != '\n') || uchar(c) == 0x7f)
            return true;
    return bytes.contains("\xc2\x85") || bytes.contains("\xc2\x9b");
}

} // namespace

class TestLevelToolSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lost_standard_output_data();
    void lost_standard_output();
    void deep_working_folder();
    void output_that_is_an_input_data();
    void output_that_is_an_input();
    void standard_output_appended_to_the_input();
    void control_characters_escaped();
    void level_on_a_terminal_escaped();

private:
    QString _path(const QString &name) const { return _dir.filePath(name); }

    test_support::IsolatedSettings _settings;
    QTemporaryDir _dir;
    QString _messy;
};

void TestLevelToolSafety::initTestCase() {
    QVERIFY(_dir.isValid());
    test_support::load_images();
    _messy = _path("messy.txt");
    QVERIFY(write_file(_messy, messy_level()));
}

void TestLevelToolSafety::lost_standard_output_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("closed");
    QTest::newRow("check, full device") << QStringList{"check", "messy.txt"} << false;
    QTest::newRow("check, closed") << QStringList{"check", "messy.txt"} << true;
    QTest::newRow("check json, full device")
        << QStringList{"check", "--format", "json", "messy.txt"} << false;
    QTest::newRow("normalize, full device") << QStringList{"normalize", "messy.txt"} << false;
    QTest::newRow("normalize, closed") << QStringList{"normalize", "messy.txt"} << true;
    QTest::newRow("help, closed") << QStringList{"--help"} << true;
}

// Output that never arrives is trouble, however small; the level read stays as it was.
void TestLevelToolSafety::lost_standard_output() {
#ifdef Q_OS_UNIX
    QFETCH(QStringList, args);
    QFETCH(bool, closed);
    if (!closed && !QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("This system has no full device.");
    const Result result = run_program(args, [&](QProcess &process) {
        process.setWorkingDirectory(_dir.path());
        if (closed)
            process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
        else
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
    });
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains("varnisk-level: The standard output could not be written: "),
             result.err.constData());
    QVERIFY(result.err.endsWith('\n'));
    QCOMPARE(file_bytes(_messy), messy_level());
#else
    QSKIP("Needs the descriptors of a Unix process.");
#endif
}

// A working folder whose path is longer than the system takes: a file given by a relative name
// is written there or refused, and never anywhere else, such as under the root.
void TestLevelToolSafety::deep_working_folder() {
#ifdef Q_OS_UNIX
    const QByteArray segment(200, 'd');
    const QString normalized = unique_name("varnisk-deep", ".txt");
    const QString picture = unique_name("varnisk-deep", ".png");
    std::vector<int> folders = {
        ::open(QFile::encodeName(_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    QVERIFY(folders.back() >= 0);
    // Too deep for QTemporaryDir to remove by path.
    const auto cleanup = qScopeGuard([&] {
        for (const QString &name : {QStringLiteral("l.txt"), normalized, picture})
            ::unlinkat(folders.back(), QFile::encodeName(name).constData(), 0);
        while (folders.size() > 1) {
            ::close(folders.back());
            folders.pop_back();
            ::unlinkat(folders.back(), segment.constData(), AT_REMOVEDIR);
        }
        ::close(folders.back());
    });
    const qsizetype depth = PATH_MAX / segment.size() + 2;
    for (qsizetype i = 0; i < depth; ++i) {
        QCOMPARE(::mkdirat(folders.back(), segment.constData(), 0700), 0);
        folders.push_back(
            ::openat(folders.back(), segment.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(folders.back() >= 0);
    }
    const int deepest = folders.back();
    {
        const int fd = ::openat(deepest, "l.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray level = messy_level();
        QCOMPARE(::write(fd, level.constData(), size_t(level.size())), ssize_t(level.size()));
        ::close(fd);
    }
    const QStringList nowhere = {QDir::rootPath(), _dir.path(), QDir::currentPath()};
    for (const QStringList &args : {QStringList{"normalize", "l.txt", "-o", normalized},
                                    QStringList{"render", "l.txt", "-o", picture}}) {
        const Result result = run_program(args, [&](QProcess &process) {
            process.setChildProcessModifier([deepest] {
                if (::fchdir(deepest) != 0)
                    ::_exit(99);
            });
        });
        const QByteArray output = QFile::encodeName(args.last());
        struct stat st;
        const bool written = ::fstatat(deepest, output.constData(), &st, 0) == 0;
        if (result.status == 0)
            QVERIFY2(written && st.st_size > 0, result.err.constData());
        else {
            QCOMPARE(result.status, 2);
            QVERIFY2(result.err.startsWith("varnisk-level: " + output + ": "),
                     result.err.constData());
            QVERIFY(!written);
        }
        for (const QString &folder : nowhere)
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(args.last())),
                     qPrintable(folder + " got " + args.last()));
    }
#else
    QSKIP("Needs descriptors of folders.");
#endif
}

void TestLevelToolSafety::output_that_is_an_input_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("output");
    for (const char *command : {"normalize", "render"}) {
        QTest::addRow("%s, the same path", command) << command << _messy;
        QTest::addRow("%s, another spelling", command)
            << command << _dir.path() + "/./../" + QFileInfo(_dir.path()).fileName() + "/messy.txt";
#ifdef Q_OS_UNIX
        QTest::addRow("%s, a hard link", command) << command << _path("hard.txt");
        QTest::addRow("%s, a symbolic link", command) << command << _path("soft.txt");
#endif
    }
}

// Writing the output over the level read would lose the level; nothing is written.
void TestLevelToolSafety::output_that_is_an_input() {
    QFETCH(QString, command);
    QFETCH(QString, output);
    QVERIFY(write_file(_messy, messy_level()));
#ifdef Q_OS_UNIX
    QFile::remove(_path("hard.txt"));
    QFile::remove(_path("soft.txt"));
    QCOMPARE(::link(QFile::encodeName(_messy).constData(),
                    QFile::encodeName(_path("hard.txt")).constData()),
             0);
    QVERIFY(QFile::link(_messy, _path("soft.txt")));
#endif
    const Result result = run_in_process({command, _messy, "-o", output});
    QCOMPARE(result.status, 2);
    QCOMPARE(result.err, "varnisk-level: The output " + QDir::toNativeSeparators(output).toUtf8() +
                             " is the level file " + QDir::toNativeSeparators(_messy).toUtf8() +
                             " that is read; nothing was written. Give another file for the "
                             "output.\n");
    QCOMPARE(file_bytes(_messy), messy_level());
    // A file of its own is written as before.
    const QString other = _path(command == QLatin1String("render") ? "other.png" : "other.txt");
    QCOMPARE(run_in_process({command, _messy, "-o", other}).status, 0);
    QVERIFY(QFileInfo(other).size() > 0);
}

// The standard output sent to the end of the level read.
void TestLevelToolSafety::standard_output_appended_to_the_input() {
    const Result result = run_program({"normalize", _messy}, [&](QProcess &process) {
        process.setStandardOutputFile(_messy, QIODevice::Append);
    });
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.startsWith("varnisk-level: The standard output goes to the level file "),
             result.err.constData());
    QCOMPARE(file_bytes(_messy), messy_level());
}

// ESC, a C1 control and a line end in a file name or a level show as \u{...} escapes: every
// problem stays on its one line, and nothing reaches a terminal as a control sequence.
void TestLevelToolSafety::control_characters_escaped() {
#ifdef Q_OS_WIN
    QSKIP("Windows file names hold no control characters.");
#endif
    const QString name = _path(QStringLiteral("a\x1b[2J\nmessy.txt:1:1: error: forged.txt"));
    const QString shown = QString(name)
                              .replace(u'\x1b', QStringLiteral("\\u{001B}"))
                              .replace(u'\n', QStringLiteral("\\u{000A}"));
    QVERIFY(write_file(name, "E S\nwinCondition=a\x1b[31m\xc2\x85z\nsP1=r\xc2\x9bx\n"));
    const Result text = run_program({"check", name});
    QCOMPARE(text.status, 1);
    QCOMPARE(text.err, QByteArray());
    QVERIFY2(!has_control_bytes(text.out), text.out.constData());
    const QList<QByteArray> lines = text.out.split('\n');
    // The row length (no whole board), the win condition, the pattern, the skipped characters;
    // the summary; the empty rest after the last line end.
    QCOMPARE(lines.size(), 6);
    for (qsizetype i = 0; i < 4; ++i)
        QVERIFY2(lines[i].startsWith(shown.toUtf8() + ":"), lines[i].constData());
    QVERIFY2(lines[0].startsWith(shown.toUtf8() + ":1:1: error: Row 1 of the text has 3 cells"),
             lines[0].constData());
    // The reader ends a line at U+0085 as at any line end, so the win condition ends before it.
    QVERIFY(lines[1].contains("'a\\u{001B}[31m'"));
    QVERIFY(lines[2].contains("'\\u{009B}'"));
    QVERIFY(lines[4].startsWith("1 file(s) checked: 2 error(s), 2 warning(s)"));

    const QString missing = _path(QStringLiteral("gone\n") + QFileInfo(_messy).fileName());
    const Result json = run_program({"check", "--format", "json", name, missing});
    QCOMPARE(json.status, 2);
    QVERIFY2(!has_control_bytes(json.out + json.err), (json.out + json.err).constData());
    QCOMPARE(json.out.count('\n'), 2);
    QCOMPARE(json.err.count('\n'), 1);
    QVERIFY(
        json.err.startsWith("varnisk-level: " + _path("gone\\u{000A}messy.txt").toUtf8() + ": "));
    const QList<QByteArray> objects = json.out.split('\n');
    const QJsonObject level = QJsonDocument::fromJson(objects[0]).object();
    QCOMPARE(level["file"].toString(), shown);
    QVERIFY(level["problems"][1]["message"].toString().contains("'a\\u{001B}[31m'"));
    const QJsonObject gone = QJsonDocument::fromJson(objects[1]).object();
    QCOMPARE(gone["file"].toString(), _path("gone\\u{000A}messy.txt"));

    // A usage mistake repeats the argument escaped.
    const Result usage = run_program({"check", "--\x1b[2J"});
    QCOMPARE(usage.status, 2);
    QVERIFY(usage.err.startsWith("varnisk-level: unknown option --\\u{001B}[2J\n"));
}

// normalize gives a file or a pipe the level's bytes as they are, and a terminal the level with
// its control characters escaped, line for line.
void TestLevelToolSafety::level_on_a_terminal_escaped() {
    const QString level = _path("control.txt");
    QVERIFY(write_file(level, "E S\nwinCondition=a\x1b[31mll\nsP1=r\x1bx\n"));
    const Result piped = run_program({"normalize", level});
    QCOMPARE(piped.status, 0);
    QVERIFY(piped.out.contains("winCondition=a\x1b[31mll\n"));
    const Result in_terminal = run_in_process({"normalize", level}, {true, std::nullopt});
    QCOMPARE(in_terminal.status, 0);
    QCOMPARE(in_terminal.out,
             QByteArray(piped.out).replace("\x1b", "\\u{001B}").replace("\r\n", "\n"));
#ifdef Q_OS_UNIX
    // The real program tells a terminal apart.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(master >= 0);
    const auto close_master = qScopeGuard([&] { ::close(master); });
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(terminal >= 0);
    struct termios raw;
    QCOMPARE(::tcgetattr(terminal, &raw), 0);
    ::cfmakeraw(&raw);
    QCOMPARE(::tcsetattr(terminal, TCSANOW, &raw), 0);
    const Result real = run_program({"normalize", level}, [&](QProcess &process) {
        process.setChildProcessModifier([terminal] {
            if (::dup2(terminal, STDOUT_FILENO) < 0)
                ::_exit(99);
        });
    });
    ::close(terminal);
    QCOMPARE(real.status, 0);
    QByteArray shown;
    char chunk[4096];
    for (ssize_t got; (got = ::read(master, chunk, sizeof chunk)) > 0;)
        shown.append(chunk, got);
    QCOMPARE(shown, in_terminal.out);
#endif
}

QTEST_MAIN(TestLevelToolSafety)
#include "test_level_tool_safety.moc"
