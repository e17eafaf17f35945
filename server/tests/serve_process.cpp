/*
 * Runs the program as a child process with `serve --port 0`, finds the port the system chose by
 * searching the log text, and ends the child by signal or kill. Text taken from the standard error
 * pipe is gone from it, so the port search and log() both append to _log and nothing read early is
 * lost. run_program() is separate and keeps no state between runs.
 */
#include "serve_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>

namespace cloud_test {

ServeProcess::ServeProcess(const QString &program, const QString &db, const QStringList &extra,
                           int start_ms)
    : ServeProcess(program, [&] {
          ServeSetup setup;
          setup.arguments = QStringList{QStringLiteral("--db"), db} + extra;
          setup.start_ms = start_ms;
          return setup;
      }()) {}

ServeProcess::ServeProcess(const QString &program, const ServeSetup &setup)
    : _log_file(setup.log_file) {
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.setProcessEnvironment(setup.environment);
    // Has to be set before start(), because it runs in the child between fork and exec.
    if (setup.in_child)
        _process.setChildProcessModifier(setup.in_child);
    _process.start(program, QStringList{QStringLiteral("serve"), QStringLiteral("--port"),
                                        QStringLiteral("0")} +
                                setup.arguments);
    // The result is dropped here; a failed wait shows as `port` still being 0.
    if (setup.wait)
        wait_until_listening(setup.start_ms);
}

bool ServeProcess::wait_until_listening(int ms) {
    if (!_process.waitForStarted(10'000))
        return false;
    // The first log line names the port.
    const QRegularExpression listening(
        QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && _process.state() == QProcess::Running) {
        // The 100 ms cap brings the loop back to the log file, the process state and the time
        // limit even when the pipe stays silent.
        _process.waitForReadyRead(100);
        _log += _process.readAllStandardError();
        // A copy, so the file's content, read again from its beginning on each pass, does not pile
        // up in _log.
        QByteArray text = _log;
        if (!_log_file.isEmpty()) {
            QFile file(_log_file);
            if (file.open(QIODevice::ReadOnly))
                text += file.readAll();
        }
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(text));
        if (m.hasMatch()) {
            port = m.captured(1).toUShort();
            return true;
        }
    }
    return false;
}

ServeProcess::~ServeProcess() { kill(); }

void ServeProcess::kill() {
    if (_process.state() != QProcess::NotRunning) {
        _process.kill(); // SIGKILL
        _process.waitForFinished(10'000);
    }
}

int ServeProcess::stop(int signal) {
    ::kill(pid_t(_process.processId()), signal);
    // Death by a signal counts as CrashExit, so stop(SIGKILL) gives -1, while a program that
    // catches SIGTERM and returns gives its own code.
    if (!_process.waitForFinished(15'000) || _process.exitStatus() != QProcess::NormalExit)
        return -1;
    return _process.exitCode();
}

QByteArray ServeProcess::log() {
    _log += _process.readAllStandardError();
    return _log;
}

qint64 ServeProcess::status_kb(const char *field) const {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The colon stops a field from matching a longer name. "VmHWM:   5120 kB" loses its first
        // 6 characters, is trimmed to "5120 kB" and gives 5120.
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qsizetype(qstrlen(field)) + 1)
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    }
    return -1;
}

ProgramRun run_program(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun r;
    if (process.waitForFinished(15'000) && process.exitStatus() == QProcess::NormalExit)
        r.exit_code = process.exitCode();
    // Read on failure too, so a crashed run still shows what it printed.
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

} // namespace cloud_test
