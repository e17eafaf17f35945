// The recovery cycle with real editor processes: an editor edits a level and is killed; the
// next one offers the recovery copy and restores it as an unsaved level of the same file; an
// editor still running keeps its copy to itself.
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

const QString DRIVER = QStringLiteral(VARNISK_RECOVERY_DRIVER);

} // namespace

class TestCrashRecovery : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _tmp;
    std::vector<std::unique_ptr<QProcess>> _children;

    QString _recovery_folder() const {
        return _tmp->filePath(QStringLiteral("data/Brackwater/VarniskEditor/recovery"));
    }
    QStringList _copies() const {
        return QDir(_recovery_folder()).entryList({QStringLiteral("*.recovery")}, QDir::Files);
    }

    QProcess *_start(const QStringList &args) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), _tmp->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _tmp->path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(DRIVER, args);
        _children.push_back(std::move(child));
        return _children.back().get();
    }

    // The first line the child prints, as JSON.
    static QJsonObject _line_of(QProcess *child, int timeout_ms = 20000) {
        while (!child->canReadLine())
            if (!child->waitForReadyRead(timeout_ms))
                return QJsonObject();
        return QJsonDocument::fromJson(child->readLine()).object();
    }

    QJsonObject _run_restore() {
        QProcess *child = _start({QStringLiteral("restore")});
        const QJsonObject result = _line_of(child);
        // It closes its window and exits cleanly, or its answer does not count.
        if (!child->waitForFinished(20000) || child->exitStatus() != QProcess::NormalExit ||
            child->exitCode() != 0)
            return QJsonObject();
        return result;
    }

private Q_SLOTS:
    void init() { _tmp = std::make_unique<QTemporaryDir>(); }
    void cleanup() {
        for (const auto &child : _children) {
            child->kill();
            child->waitForFinished(5000);
        }
        _children.clear();
        _tmp.reset();
    }

    void a_killed_editor_is_restored_by_the_next() {
#ifndef Q_OS_UNIX
        QSKIP("kills the editor with SIGKILL");
#else
        const QString file = _tmp->filePath(QStringLiteral("levels/cave.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(test_support::small_level_file());
        }
        QProcess *editor = _start({QStringLiteral("edit"), file});
        const QJsonObject edited = _line_of(editor);
        const QString level = edited.value(QStringLiteral("level")).toString();
        QVERIFY2(!level.isEmpty(), "the editor wrote no recovery copy");
        QCOMPARE(_copies().size(), 1);

        // While it runs, another editor leaves its copy alone.
        const QJsonObject beside = _run_restore();
        QCOMPARE(beside.value(QStringLiteral("restored")).toBool(true), false);
        QCOMPARE(beside.value(QStringLiteral("asked")).toArray().size(), 0);
        QCOMPARE(_copies().size(), 1);

        ::kill(pid_t(editor->processId()), SIGKILL);
        QVERIFY(editor->waitForFinished(5000));
        QCOMPARE(editor->exitStatus(), QProcess::CrashExit);
        QCOMPARE(_copies().size(), 1);

        const QJsonObject next = _run_restore();
        const QJsonArray asked = next.value(QStringLiteral("asked")).toArray();
        QCOMPARE(asked.size(), 1);
        const QString question = asked[0].toString();
        QVERIFY2(question.startsWith(QStringLiteral("Recover Level: ")), qPrintable(question));
        QVERIFY2(question.contains(QDir::toNativeSeparators(file)), qPrintable(question));
        QCOMPARE(next.value(QStringLiteral("restored")).toBool(), true);
        QCOMPARE(next.value(QStringLiteral("level")).toString(), level);
        QCOMPARE(next.value(QStringLiteral("file")).toString(), file);
        QCOMPARE(next.value(QStringLiteral("saved")).toBool(true), false);
        // The file itself was never touched.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), test_support::small_level_file());

        // That editor exited cleanly: nothing is left to offer.
        QCOMPARE(_copies(), QStringList());
        const QJsonObject after = _run_restore();
        QCOMPARE(after.value(QStringLiteral("asked")).toArray().size(), 0);
        QCOMPARE(after.value(QStringLiteral("restored")).toBool(true), false);
#endif
    }

    // Every unsaved tab of a killed editor is offered back at the next start, each in a tab of
    // its own, unsaved, with its file.
    void every_unsaved_tab_comes_back_in_its_own_tab() {
#ifndef Q_OS_UNIX
        QSKIP("kills the editor with SIGKILL");
#else
        QStringList files;
        for (const char *name : {"levels/one.txt", "levels/two.txt"}) {
            files << _tmp->filePath(QLatin1String(name));
            QVERIFY(QDir().mkpath(QFileInfo(files.back()).path()));
            QFile f(files.back());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(test_support::small_level_file());
        }
        QProcess *editor = _start(QStringList{QStringLiteral("edit-tabs")} + files);
        const QJsonArray levels = _line_of(editor).value(QStringLiteral("levels")).toArray();
        QCOMPARE(levels.size(), 2);
        QVERIFY(levels[0].toString() != levels[1].toString());
        QCOMPARE(_copies().size(), 2);
        ::kill(pid_t(editor->processId()), SIGKILL);
        QVERIFY(editor->waitForFinished(5000));

        const QJsonObject next = _run_restore();
        QCOMPARE(next.value(QStringLiteral("asked")).toArray().size(), 2);
        QCOMPARE(next.value(QStringLiteral("restored")).toBool(), true);
        const QJsonArray tabs = next.value(QStringLiteral("tabs")).toArray();
        QCOMPARE(tabs.size(), 2);
        // Newest first or not, each level comes back with its own file.
        for (const QJsonValue &value : tabs) {
            const QJsonObject tab = value.toObject();
            const int which = int(files.indexOf(tab.value(QStringLiteral("file")).toString()));
            QVERIFY2(which >= 0, qPrintable(tab.value(QStringLiteral("file")).toString()));
            QCOMPARE(tab.value(QStringLiteral("level")).toString(), levels[which].toString());
            QCOMPARE(tab.value(QStringLiteral("saved")).toBool(true), false);
        }
        QVERIFY(tabs[0].toObject().value(QStringLiteral("file")) !=
                tabs[1].toObject().value(QStringLiteral("file")));
        // That editor exited cleanly: nothing is left to offer.
        QCOMPARE(_copies(), QStringList());
#endif
    }
};

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "test_crash_recovery.moc"
