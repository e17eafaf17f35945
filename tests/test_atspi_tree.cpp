// The editor as a screen reader sees it from outside the process: a private D-Bus session, the
// AT-SPI registry and an X server of the test's own, the editor on a settings folder of its own,
// and tests/atspi_tree.py reading the accessibility tree (the board's cells by name, the
// palette's items). Skipped where those programs are missing; on CI they must be there.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The first of the paths that exists and can be run, or the program found on the PATH.
QString program(const QStringList &paths, const QString &name = QString()) {
    for (const QString &path : paths)
        if (QFileInfo(path).isExecutable())
            return path;
    return name.isEmpty() ? QString() : QStandardPaths::findExecutable(name);
}

// Reads a process's first line of output, waiting a bounded number of times.
QString first_line(QProcess &process) {
    for (int i = 0; i < 200 && !process.canReadLine(); ++i)
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
            break;
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

} // namespace

class TestAtspiTree : public QObject {
    Q_OBJECT

public:
    ~TestAtspiTree() override {
        // The last started goes first: the editor before the buses it talks to.
        for (auto it = _running.rbegin(); it != _running.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(5000)) {
                (*it)->kill();
                (*it)->waitForFinished(5000);
            }
        }
    }

private Q_SLOTS:
    void board_cells_read_from_outside();

private:
    // Starts a program that runs for the whole test; stopped at the end. Its error output goes
    // to `log`, its output is read by the test only when `read_output`, else dropped.
    QProcess *_start(const QString &path, const QStringList &args, const QProcessEnvironment &env,
                     const QString &log, bool read_output = false) {
        auto &process = _running.emplace_back(std::make_unique<QProcess>());
        process->setProcessEnvironment(env);
        process->setStandardErrorFile(log);
        if (!read_output)
            process->setStandardOutputFile(QProcess::nullDevice());
        process->start(path, args);
        return process->waitForStarted(10000) ? process.get() : nullptr;
    }
    // Skips the test for want of a program; the caller returns at once.
    void _missing(const QString &what) {
        // CI installs them (scripts/install-deps): there, their absence is a fault.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(what + QStringLiteral(" is missing")));
        QSKIP(qPrintable(what + QStringLiteral(" not available")));
    }

    std::vector<std::unique_ptr<QProcess>> _running;
};

void TestAtspiTree::board_cells_read_from_outside() {
    const QString dbus = program({}, QStringLiteral("dbus-daemon"));
    const QString xvfb = program({}, QStringLiteral("Xvfb"));
    const QString launcher = program({QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                                      QStringLiteral("/usr/lib/at-spi2-core/at-spi-bus-launcher")});
    // The system's Python, whose modules include pyatspi.
    const QString python = program({QStringLiteral("/usr/bin/python3")}, QStringLiteral("python3"));
    if (dbus.isEmpty())
        return _missing(QStringLiteral("dbus-daemon"));
    if (xvfb.isEmpty())
        return _missing(QStringLiteral("Xvfb"));
    if (launcher.isEmpty())
        return _missing(QStringLiteral("at-spi-bus-launcher (at-spi2-core)"));
    if (python.isEmpty() ||
        QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0)
        return _missing(QStringLiteral("python3 with pyatspi (python3-pyatspi)"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char *sub : {"runtime", "config", "data", "cache", "home"})
        QVERIFY(root.mkpath(QLatin1String(sub)));
    QFile::setPermissions(root.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", root.filePath("config"));
    env.insert("XDG_DATA_HOME", root.filePath("data"));
    env.insert("XDG_CACHE_HOME", root.filePath("cache"));
    env.insert("HOME", root.filePath("home"));
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("LANGUAGE", "en");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("AT_SPI_BUS_ADDRESS");

    QProcess *bus = _start(dbus, {"--session", "--nofork", "--print-address=1"}, env,
                           root.filePath("bus.log"), true);
    QVERIFY(bus);
    const QString address = first_line(*bus);
    QVERIFY2(!address.isEmpty(), "the D-Bus session gave no address");
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);

    QProcess *x =
        _start(xvfb, {"-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"}, env,
               root.filePath("x.log"), true);
    QVERIFY(x);
    const QString display = first_line(*x);
    QVERIFY2(!display.isEmpty(), "the X server gave no display");
    env.insert("DISPLAY", QLatin1Char(':') + display);

    QVERIFY(_start(launcher, {"--launch-immediately"}, env, root.filePath("launcher.log")));

    // The editor registers with the registry as it starts: the registry answers first.
    QProcess registry;
    registry.setProcessEnvironment(env);
    registry.setProcessChannelMode(QProcess::MergedChannels);
    registry.start(python, {QStringLiteral(VARNISK_ATSPI_SCRIPT), "--wait-for-registry"});
    QVERIFY(registry.waitForStarted(10000));
    QVERIFY(registry.waitForFinished(150000));
    QVERIFY2(registry.exitCode() == 0, registry.readAll().constData());

    QProcessEnvironment editor_env = env;
    editor_env.insert("QT_QPA_PLATFORM", "xcb");
    // Qt's bridge speaks to AT-SPI whatever the desktop's screen-reader setting says.
    editor_env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    const QString editor_log = root.filePath("editor.log");
    QProcess *editor = _start(QStringLiteral(VARNISK_EDITOR), {}, editor_env, editor_log);
    QVERIFY(editor);

    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(python, {QStringLiteral(VARNISK_ATSPI_SCRIPT),
                          QFileInfo(QStringLiteral(VARNISK_EDITOR)).fileName(), "25", "14"});
    QVERIFY(reader.waitForStarted(10000));
    QVERIFY(reader.waitForFinished(150000));
    const QString said = QString::fromUtf8(reader.readAll());
    QFile log(editor_log);
    const QString editor_said =
        log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    QVERIFY2(editor->state() == QProcess::Running,
             qPrintable(QStringLiteral("the editor stopped: ") + editor_said));
    QVERIFY2(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0,
             qPrintable(said + QStringLiteral("\nthe editor said:\n") + editor_said));
    QVERIFY2(said.contains(QStringLiteral("board: 350 cells")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("ant hill: Column ")), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("ok\n")), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestAtspiTree)
#include "test_atspi_tree.moc"
