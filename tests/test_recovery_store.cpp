// The recovery store: copies written a while after the last change and never mid-stroke,
// removed on discard and on a clean exit, and found again after a real editor process was
// killed, but never taken from an editor that is still running.
#include "model/recovery_store.h"
#ifdef Q_OS_LINUX
#include "tests/creation_watch.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#endif

using recovery::RecoveryCopy;
using recovery::RecoveryStore;

namespace {

const QString HOLD_ARG = QStringLiteral("--hold-recovery-copy");

// Run as a child: writes one recovery copy into the folder given, says so on stdout and then
// waits to be killed.
int hold_copy(const QString &folder, const QString &file, const QString &text) {
    RecoveryStore store(folder);
    store.set_delay(0);
    store.set_source([&] { return std::optional<RecoveryCopy>(RecoveryCopy{{}, file, {}, text}); });
    QObject::connect(&store, &RecoveryStore::copyWritten, [] {
        std::printf("written\n");
        std::fflush(stdout);
    });
    store.level_changed(true);
    return QCoreApplication::exec();
}

// Entries of the folder, hidden ones too.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestRecoveryStore : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _tmp;
    QString _folder() const { return _tmp->filePath(QStringLiteral("recovery")); }

    // Starts a child that holds a copy of `text`; gives it once the copy is on the disk.
    std::unique_ptr<QProcess> _start_holder(const QString &file, const QString &text) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(), {HOLD_ARG, _folder(), file, text});
        if (!child->waitForStarted(5000))
            return nullptr;
        while (!child->canReadLine())
            if (!child->waitForReadyRead(10000))
                return nullptr;
        if (child->readLine() != "written\n")
            return nullptr;
        return child;
    }

private Q_SLOTS:
    void init() { _tmp = std::make_unique<QTemporaryDir>(); }
    void cleanup() { _tmp.reset(); }

    void a_copy_falls_due_three_seconds_after_the_last_change() {
        QCOMPARE(RecoveryStore(_folder()).delay(), 3000);
    }

    void default_folder_is_in_the_user_data_folder() {
        QStandardPaths::setTestModeEnabled(true);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(RecoveryStore::default_folder().startsWith(data + QLatin1Char('/')));
        QVERIFY(data.contains(QStringLiteral("qttest")));
    }

    // A run without unsaved changes leaves the disk alone; the first unsaved change takes the
    // lock at once, long before its copy falls due.
    void the_lock_is_taken_at_the_first_unsaved_change() {
        const QString lock_file = QStringLiteral("%1.lock");
        RecoveryStore store(_folder());
        store.level_changed(false);
        store.discard();
        store.wait_for_writes();
        QVERIFY(!QFileInfo::exists(_folder()));
        store.set_delay(60 * 1000);
        store.level_changed(true);
        store.wait_for_writes();
        QVERIFY(QFileInfo::exists(QDir(_folder()).filePath(lock_file.arg(store.id()))));
        QVERIFY(store.active());
    }

    // Many changes in a row make one copy, with what the level holds when it falls due.
    void one_copy_after_the_last_of_many_changes() {
        RecoveryStore store(_folder());
        QVERIFY(store.active());
        store.set_delay(100);
        int asked = 0;
        QString text;
        store.set_source([&] {
            ++asked;
            return std::optional<RecoveryCopy>(
                RecoveryCopy{{}, QStringLiteral("/l/a.txt"), {}, text});
        });
        for (int i = 0; i < 50; ++i) {
            text = QStringLiteral("level %1\n").arg(i);
            store.level_changed(true);
        }
        QCOMPARE(asked, 0);
        QSignalSpy written(&store, &RecoveryStore::copyWritten);
        QVERIFY(written.wait(5000));
        QCOMPARE(asked, 1);
        QVERIFY(QFile::exists(store.copy_path(store.id())));
        QCOMPARE(entries(_folder()).size(), 2); // the copy and this run's lock
        const QByteArray bytes = [&] {
            QFile f(store.copy_path(store.id()));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY2(bytes.contains("level 49\\n"), bytes.constData());
        QVERIFY2(bytes.contains("/l/a.txt"), bytes.constData());
    }

    void no_copy_while_a_stroke_is_drawn() {
        RecoveryStore store(_folder());
        store.set_delay(10);
        int asked = 0;
        store.set_source([&] {
            ++asked;
            return std::optional<RecoveryCopy>(RecoveryCopy{{}, {}, {}, QStringLiteral("x")});
        });
        bool drawing = true;
        store.set_busy_check([&] { return drawing; });
        QSignalSpy written(&store, &RecoveryStore::copyWritten);
        store.level_changed(true);
        QTest::qWait(200);
        QCOMPARE(asked, 0);
        QVERIFY(!QFile::exists(store.copy_path(store.id())));
        drawing = false;
        QVERIFY(written.wait(5000));
        QCOMPARE(asked, 1);
        QVERIFY(QFile::exists(store.copy_path(store.id())));
    }

    // A save, undoing back to the saved state, a discard and a clean exit all remove the copy.
    void the_copy_goes_when_nothing_is_unsaved_and_at_a_clean_exit() {
        auto store = std::make_unique<RecoveryStore>(_folder());
        store->set_delay(0);
        bool unsaved = true;
        store->set_source([&] {
            return unsaved
                       ? std::optional<RecoveryCopy>(RecoveryCopy{{}, {}, {}, QStringLiteral("x")})
                       : std::nullopt;
        });
        const QString copy = store->copy_path(store->id());
        QSignalSpy written(store.get(), &RecoveryStore::copyWritten);

        store->level_changed(true);
        QVERIFY(written.wait(5000));
        store->level_changed(false);
        store->wait_for_writes();
        QVERIFY(!QFile::exists(copy));

        store->level_changed(true);
        QVERIFY(written.wait(5000));
        store->discard();
        store->wait_for_writes();
        QVERIFY(!QFile::exists(copy));

        // The level turned out saved by the time the copy fell due.
        store->level_changed(true);
        QVERIFY(written.wait(5000));
        unsaved = false;
        store->level_changed(true);
        QTRY_VERIFY(!QFile::exists(copy));

        unsaved = true;
        store->level_changed(true);
        QVERIFY(written.wait(5000));
        store.reset();
        QCOMPARE(entries(_folder()), QStringList());
    }

    void switched_off_it_writes_nothing_and_drops_its_copy() {
        RecoveryStore store(_folder());
        store.set_delay(0);
        store.set_source([] {
            return std::optional<RecoveryCopy>(RecoveryCopy{{}, {}, {}, QStringLiteral("x")});
        });
        QSignalSpy written(&store, &RecoveryStore::copyWritten);
        store.level_changed(true);
        QVERIFY(written.wait(5000));
        store.set_enabled(false);
        store.level_changed(true);
        QTest::qWait(200);
        store.wait_for_writes();
        QCOMPARE(written.count(), 1);
        QVERIFY(!QFile::exists(store.copy_path(store.id())));
    }

    // Copies hold unsaved levels and their paths: another user watching never sees the folder
    // or a copy open to others, not even for a moment.
    void the_folder_and_its_copies_are_the_users_alone_from_the_start() {
#ifndef Q_OS_LINUX
        QSKIP("watches the folders with inotify");
#else
        // With no file-creation mask, anything made with default permissions is open to all.
        const mode_t mask = ::umask(0);
        const auto restore_mask = qScopeGuard([mask] { ::umask(mask); });
        creation_watch::Watcher above(_tmp->path());
        QVERIFY(above.ok());
        RecoveryStore store(_folder());
        QVERIFY(store.active());
        above.stop();
        int looks = 0;
        for (const creation_watch::Record &r : above.records()) {
            if (r.kind != creation_watch::Record::SEEN)
                continue;
            ++looks;
            QCOMPARE(r.mode, mode_t(0700));
        }
        QVERIFY(looks > 0);

        creation_watch::Watcher inside(_folder());
        QVERIFY(inside.ok());
        store.set_delay(0);
        QString text;
        store.set_source([&] {
            return std::optional<RecoveryCopy>(RecoveryCopy{{}, QStringLiteral("/l/a"), {}, text});
        });
        QSignalSpy written(&store, &RecoveryStore::copyWritten);
        constexpr int COPIES = 20;
        for (int i = 0; i < COPIES; ++i) {
            text = QString(64 * 1024, QLatin1Char('a' + i));
            store.level_changed(true);
            QVERIFY(written.wait(5000));
        }
        inside.stop();
        const QList<creation_watch::Record> records = inside.records();
        QCOMPARE(creation_watch::created(records, QLatin1Char('.') + store.id()).size(), COPIES);
        looks = 0;
        for (const creation_watch::Record &r : records) {
            if (r.kind != creation_watch::Record::SEEN)
                continue;
            ++looks;
            QVERIFY2((r.mode & 077) == 0, qPrintable(r.name));
        }
        QVERIFY(looks > 0);
        QCOMPARE(QFile::permissions(store.copy_path(store.id())),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(_folder()).permissions() & QFile::Permissions(0x0077),
                 QFile::Permissions());
#endif
    }

    // A folder left open to others (made by hand, or by an earlier version) is closed to them;
    // one that belongs to another user is not used at all.
    void an_open_folder_is_closed_and_another_users_is_not_used() {
#ifndef Q_OS_UNIX
        QSKIP("permissions and owners the POSIX way");
#else
        QVERIFY(QDir().mkpath(_folder()));
        QCOMPARE(::chmod(QFile::encodeName(_folder()).constData(), 0755), 0);
        {
            RecoveryStore store(_folder());
            QVERIFY(store.active());
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(_folder()).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
        if (::getuid() != 0)
            QSKIP("only root can give a folder to another user");
        QCOMPARE(::chown(QFile::encodeName(_folder()).constData(), 65534, 65534), 0);
        RecoveryStore store(_folder());
        QVERIFY(!store.active());
#endif
    }

    // A real editor process holds a copy: nobody takes it while it runs; once it is killed,
    // the next editor finds it with its file, its time and its text, and a third editor
    // running beside that one does not take it too.
    void copies_of_a_killed_editor_are_found_once() {
#ifndef Q_OS_UNIX
        QSKIP("kills the child with SIGKILL");
#else
        const QString text = QStringLiteral("*E\nwinCondition=gems – all\n");
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        std::unique_ptr<QProcess> child = _start_holder(QStringLiteral("/levels/ä b.txt"), text);
        QVERIFY(child);

        RecoveryStore next(_folder());
        QVERIFY(next.take_orphans().isEmpty());

        ::kill(pid_t(child->processId()), SIGKILL);
        QVERIFY(child->waitForFinished(5000));
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);

        const QList<RecoveryCopy> found = next.take_orphans();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].file, QStringLiteral("/levels/ä b.txt"));
        QCOMPARE(found[0].text, text);
        QVERIFY(found[0].written >= before);
        QVERIFY(found[0].written <= QDateTime::currentDateTimeUtc());

        RecoveryStore beside(_folder());
        QVERIFY(beside.take_orphans().isEmpty());
        QVERIFY(next.take_orphans().isEmpty()); // already taken

        // Let go, it is found again; dropped, it is gone for good.
        next.release_orphan(found[0].id);
        QCOMPARE(beside.take_orphans().size(), 1);
        beside.drop_orphan(found[0].id);
        QVERIFY(!QFile::exists(beside.copy_path(found[0].id)));
        QVERIFY(!QFile::exists(QDir(_folder()).filePath(found[0].id + QStringLiteral(".lock"))));
        QVERIFY(next.take_orphans().isEmpty());
#endif
    }
};

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == HOLD_ARG)
        return hold_copy(args[2], args[3], args[4]);
    TestRecoveryStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery_store.moc"
