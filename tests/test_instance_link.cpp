// One editor a user, with real editor processes: a start with level files hands them to the
// editor that is running and ends; the running one opens them. `--new-window` starts an editor
// of its own. The socket they meet at lies in a folder that only the user may enter.
#include "app/instance_link.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString EDITOR = QStringLiteral(VARNISK_EDITOR_PROGRAM);
constexpr int WAIT_MS = 30000;

} // namespace

class TestInstanceLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        _tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(_tmp->path()).mkpath(QStringLiteral("levels")));
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            QFile file(_levels(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(test_support::small_level_file());
        }
    }
    void cleanup() {
        for (const auto &child : _children)
            if (child->state() != QProcess::NotRunning) {
                child->kill();
                child->waitForFinished(5000);
            }
        _children.clear();
        _tmp.reset();
    }

    void arguments_data();
    void arguments();
    void second_start_hands_files_to_the_first();

private:
    QString _levels(const QString &name = QString()) const {
        return QDir(_tmp->filePath(QStringLiteral("levels"))).filePath(name);
    }
    QString _socket_folder() const { return _tmp->filePath(QStringLiteral("varnisk-editor")); }

    QProcess *_start(const QStringList &arguments) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _tmp->path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), _tmp->filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), _tmp->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), _tmp->filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No platform credential store: the user id stays in the private settings file.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        child->setProcessEnvironment(env);
        child->setWorkingDirectory(_levels());
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(EDITOR, arguments);
        _children.push_back(std::move(child));
        return _children.back().get();
    }

    // The files in the recent-file list of the editors' settings.
    QStringList _recent() const {
        QSettings settings(_tmp->filePath(QStringLiteral("config/Brackwater/VarniskEditor.conf")),
                           QSettings::IniFormat);
        QStringList files;
        for (const QString &key : settings.allKeys())
            if (key.startsWith(QLatin1String("RecentFile2")))
                files << settings.value(key).toString();
        return files;
    }

    std::unique_ptr<QTemporaryDir> _tmp;
    std::vector<std::unique_ptr<QProcess>> _children;
};

void TestInstanceLink::arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("new_window");
    QTest::newRow("nothing") << QStringList{"varnisk-editor"} << false;
    QTest::newRow("files") << QStringList{"varnisk-editor", "a.txt", "/b.txt"} << false;
    QTest::newRow("before files") << QStringList{"varnisk-editor", "--new-window", "a.txt"} << true;
    QTest::newRow("after files") << QStringList{"varnisk-editor", "a.txt", "--new-window"} << true;
    QTest::newRow("a file after --")
        << QStringList{"varnisk-editor", "--", "--new-window"} << false;
    QTest::newRow("program name only") << QStringList{"--new-window"} << false;
}

void TestInstanceLink::arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, new_window);
    QCOMPARE(editor::wants_new_window(arguments), new_window);
}

void TestInstanceLink::second_start_hands_files_to_the_first() {
    QProcess *first = _start({});
    QVERIFY(first->waitForStarted(WAIT_MS));
    const QString socket = QDir(_socket_folder()).filePath(QStringLiteral("instance"));
    // Listening once its window is up.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), WAIT_MS);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(_socket_folder()) & others, QFile::Permissions());

    // The second start hands its files (named relative to its working folder) over and ends.
    QProcess *second = _start({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    QVERIFY(second->waitForFinished(WAIT_MS));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // The first opened them.
    QTRY_VERIFY_WITH_TIMEOUT(_recent().contains(_levels(QStringLiteral("a.txt"))) &&
                                 _recent().contains(_levels(QStringLiteral("b.txt"))),
                             WAIT_MS);
    QCOMPARE(first->state(), QProcess::Running);

    // A window of its own: this start does not end after handing anything over.
    QProcess *third = _start({QStringLiteral("--new-window"), QStringLiteral("c.txt")});
    QVERIFY(third->waitForStarted(WAIT_MS));
    QVERIFY(!third->waitForFinished(3000));
    QCOMPARE(third->state(), QProcess::Running);
    QCOMPARE(first->state(), QProcess::Running);
}

QTEST_MAIN(TestInstanceLink)
#include "test_instance_link.moc"
