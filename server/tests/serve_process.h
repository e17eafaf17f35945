// A `varnisk-cloud serve` child process on a free port of 127.0.0.1, for the tests and load
// checks that need the real program (signals, kills, resource limits, several instances on one
// database, its memory), and a run of a program to its end.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace cloud_test {

struct ServeSetup {
    QStringList arguments; // after `serve --port 0`
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::function<void()> in_child; // runs in the child before the program (limits, umask)
    int start_ms = 10'000;
    QString log_file; // where the log goes if not to standard error (--log-file)
    bool wait = true; // false: the constructor only starts it; see wait_until_listening()
};

class ServeProcess {
public:
    // Starts `program serve --port 0 --db db`, followed by `extra`, and waits up to `start_ms` for
    // the log line that names the port; `port` stays 0 when the service did not come up.
    ServeProcess(const QString &program, const QString &db, const QStringList &extra = {},
                 int start_ms = 10'000);
    // The same with everything after `serve --port 0` given by `setup`.
    ServeProcess(const QString &program, const ServeSetup &setup);
    ~ServeProcess();
    ServeProcess(const ServeProcess &) = delete;
    ServeProcess &operator=(const ServeProcess &) = delete;

    // Waits up to `ms` for the log line that names the port and sets `port`; false if the
    // process ended or said nothing of the kind by then.
    bool wait_until_listening(int ms);
    // Kills the process (SIGKILL) and waits for it, if it still runs.
    void kill();
    // Sends the signal and waits for the exit; the exit code, or -1 if it did not exit cleanly.
    int stop(int signal);
    // Everything the process has written to its standard error so far.
    QByteArray log();
    // True while the process runs.
    bool running() const { return _process.state() == QProcess::Running; }
    qint64 pid() const { return _process.processId(); }
    // A field of the process's /proc/<pid>/status in KiB (VmRSS, VmHWM, RssAnon …); -1 if it
    // cannot be read.
    qint64 status_kb(const char *field) const;

    unsigned short port = 0;

private:
    QProcess _process;
    QByteArray _log;
    QString _log_file;
};

// What a program run to its end printed, and its exit code (-1 if it crashed or did not end
// within 15 s).
struct ProgramRun {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};
ProgramRun
run_program(const QString &program, const QStringList &arguments,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace cloud_test
