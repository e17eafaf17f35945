// Bounded reading and whole-file replacing: hostile paths are refused at once, and every failed
// save leaves the old bytes as they were and no stray file behind.
#include "model/safe_file.h"
#include "tests/file_failures.h"
#ifdef Q_OS_LINUX
#include "tests/creation_watch.h"
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using file_failures::bytes_of;
using file_failures::entries;
using file_failures::put;

namespace {

#ifdef Q_OS_UNIX
// Uses lstat, so a link would report its own mode instead of its target's. The mask 07777 drops
// the file type and keeps the permission, setuid, setgid and sticky bits. A path that can't be
// examined gives -1, which equals no expected mode.
int mode_of(const QString &path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
#endif

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT

private:
    // Made anew by init() for every test row and reset by cleanup(), which deletes the folder with
    // its contents. So each row starts in an empty folder and may reuse names such as level.txt.
    std::unique_ptr<QTemporaryDir> _tmp;
    QString _path(const QString &name) const { return _tmp->filePath(name); }

private Q_SLOTS:
    // Runs once, ahead of every save. On POSIX systems a write past the process's file size limit
    // raises a signal that by default ends the process, and with it the whole test run.
    void initTestCase() { safe_file::ignore_file_size_signal(); }
    void init() { _tmp = std::make_unique<QTemporaryDir>(); }
    void cleanup() { _tmp.reset(); }

    void reads_regular_files_and_links_to_them_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("through_link");
        // The cap itself must still be readable. Together with the test that reads one byte more,
        // this row pins the limit as inclusive.
        const QByteArray full(int(safe_file::MAX_FILE_SIZE), 'x');
        // An empty file is a success: the result must hold an empty array, which is different from
        // holding no value.
        QTest::newRow("empty") << QByteArray() << false;
        // Mixes "\r\n" and "\n" so that any translation of line ends on the way in would show.
        QTest::newRow("level") << QByteArray("*E \r\nmaxArrows=3\n") << false;
        QTest::newRow("exactly the cap") << full << false;
        QTest::newRow("link to a level") << QByteArray("S\n") << true;
    }
    void reads_regular_files_and_links_to_them() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, through_link);
        QString file = _path(QStringLiteral("level.txt"));
        put(file, bytes);
        // From here on `file` names the link, so the read goes through it while the expected bytes
        // are those put into the target.
        if (through_link) {
            QVERIFY(QFile::link(file, _path(QStringLiteral("link"))));
            file = _path(QStringLiteral("link"));
        }
        QString error;
        const std::optional<QByteArray> read = safe_file::read_bounded(file, &error);
        // A failed check leaves the function, so the dereference below is reached only when there
        // is a value.
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(*read, bytes);
    }

    // Each of these is refused at once: no blocking on a pipe without a writer, no reading of
    // an endless device, no file larger than the cap held in memory.
    void refuses_hostile_paths_at_once_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("through_link");
        QTest::addColumn<QString>("reason");
        const QString not_regular = QStringLiteral("not a regular file");
        // `kind` picks how the target is made, and for the /dev/ rows it is the path itself.
        // `reason` is a fragment that the error must contain, not the whole message.
        const struct {
            const char *kind;
            QString reason;
        } kinds[] = {{"pipe", not_regular},
                     {"socket", not_regular},
                     {"/dev/zero", not_regular},
                     {"/dev/urandom", not_regular},
                     {"/dev/null", not_regular},
                     {"folder", QStringLiteral("This is a folder, not a level file.")},
                     {"too large", QStringLiteral("larger than a level can be")},
                     {"missing", QStringLiteral("No such file")}};
        // Eight kinds, each opened directly and through a link, give 16 rows, named for example
        // "pipe" and "pipe, through a link".
        for (const auto &k : kinds)
            for (const bool link : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(
                    QLatin1String(k.kind), link ? QStringLiteral(", through a link") : QString())))
                    << QString::fromLatin1(k.kind) << link << k.reason;
    }
    void refuses_hostile_paths_at_once() {
#ifndef Q_OS_UNIX
        QSKIP("pipes, sockets and devices are made here the POSIX way");
#else
        QFETCH(QString, kind);
        QFETCH(bool, through_link);
        QFETCH(QString, reason);
        // The "missing" kind matches no branch below, so nothing is created at this path and its
        // link row ends up with a dangling link.
        QString target = _path(QStringLiteral("target"));
        int socket_fd = -1;
        if (kind == QLatin1String("pipe")) {
            // Nobody opens the writing end, so an ordinary blocking open for reading would wait
            // here without end.
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("socket")) {
            socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(target);
            // sun_path is a fixed array. The strict comparison leaves room for the terminating
            // zero that qstrcpy writes, and a temporary folder with a very long path fails here
            // instead of overrunning it.
            QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
            qstrcpy(address.sun_path, name.constData());
            // Binding is what creates the socket's entry in the folder; nothing has to listen on
            // it.
            QCOMPARE(::bind(socket_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        } else if (kind.startsWith(QLatin1String("/dev/"))) {
            target = kind;
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == QLatin1String("too large")) {
            // 200 MB on the disk's say-so only: a sparse file.
            QFile big(target);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Growing the file sets its size without writing data. The QFile closes at the end of
            // this block, before the read opens the path.
            QVERIFY(big.resize(200 * 1000 * 1000));
        }
        QString opened = target;
        if (through_link) {
            opened = _path(QStringLiteral("link"));
            QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                               QFile::encodeName(opened).constData()),
                     0);
        }
        // Started after the setup, so that the limit below measures the read alone.
        QElapsedTimer clock;
        clock.start();
        QString error;
        const std::optional<QByteArray> read = safe_file::read_bounded(opened, &error);
        const qint64 ms = clock.elapsed();
        // Closed before the checks, because a failing one returns at once and would leave the
        // descriptor open for the rows that follow.
        if (socket_fd >= 0)
            ::close(socket_fd);
        QVERIFY(!read);
        QVERIFY2(ms < 500, qPrintable(QStringLiteral("took %1 ms").arg(ms)));
        // The message starts with the path the caller gave, on a line of its own. In the link rows
        // that is the link, not what it leads to.
        QVERIFY2(error.startsWith(QDir::toNativeSeparators(opened) + QLatin1Char('\n')),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
#endif
    }

    void replaces_a_file_keeping_its_permissions() {
        const QString file = _path(QStringLiteral("level.txt"));
        // Far longer than the ten new bytes, so an old tail left behind the new text would show in
        // the comparison.
        put(file, QByteArray(5000, 'o'));
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QString error;
        QVERIFY2(safe_file::write_replacing(file, "new level\n", &error), qPrintable(error));
        QCOMPARE(bytes_of(file), QByteArray("new level\n"));
        const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        // Qt reports a further group of bits, 0x0700, for the current user, which the expected
        // value does not have. For mode 0640 it reads 0x6640; the mask 0x7077 leaves 0x6040, which
        // is owner read and write plus group read.
        const QFile::Permissions all_but_user = QFile::Permissions(0x7077);
        QCOMPARE(QFileInfo(file).permissions() & all_but_user, kept);
        QCOMPARE(entries(_tmp->path()), QStringList{QStringLiteral("level.txt")});
    }

    // Rounded to a unit, a file one byte over the cap reads as the cap itself.
    void a_file_just_over_the_cap_names_both_sizes_exactly() {
        const QString file = _path(QStringLiteral("level.txt"));
        put(file, QByteArray(int(safe_file::MAX_FILE_SIZE) + 1, 'x'));
        QString error;
        QVERIFY(!safe_file::read_bounded(file, &error));
        // The message has to write the sizes as the default locale does, digit grouping included,
        // or the texts below are not found in it.
        const QLocale locale;
        for (const qint64 n : {safe_file::MAX_FILE_SIZE + 1, safe_file::MAX_FILE_SIZE})
            QVERIFY2(error.contains(locale.toString(n) + QStringLiteral(" bytes")),
                     qPrintable(error));
    }

    // Another user watching the folder never finds a level readable before it is complete:
    // the new file is the user's alone until it holds every byte, then it gets the old file's
    // permissions (or a new file's, or stays private for a private file).
    void a_save_is_the_users_alone_until_complete_data() {
        QTest::addColumn<int>("old_mode"); // -1: no old file
        QTest::addColumn<bool>("private_file");
        QTest::addColumn<int>("final_mode");
        // The test runs with no file-creation mask, so a new file would be open to everyone.
        QTest::newRow("new file") << -1 << false << 0666;
        QTest::newRow("old file 0640") << 0640 << false << 0640;
        QTest::newRow("old file 0600") << 0600 << false << 0600;
        // A private save ignores what the old file allowed: 0644 goes in and 0600 comes out.
        QTest::newRow("private file over 0644") << 0644 << true << 0600;
    }
    // Saves many times over while a watcher records what appears in the folder, then goes through
    // the records of each temporary file. The mode of the finished file is checked after every
    // save.
    void a_save_is_the_users_alone_until_complete() {
#ifndef Q_OS_LINUX
        QSKIP("watches the folder with inotify");
#else
        QFETCH(int, old_mode);
        QFETCH(bool, private_file);
        QFETCH(int, final_mode);
        // With a usual mask of 022 a new file would come out as 0644 and the 0666 row would fail.
        // The mask belongs to the whole process, so the guard puts it back even when a check
        // returns early.
        const mode_t mask = ::umask(0);
        const auto restore_mask = qScopeGuard([mask] { ::umask(mask); });
        const QString file = _path(QStringLiteral("level.txt"));
        const QByteArray bytes(256 * 1024, 'x');
        const safe_file::Access access =
            private_file ? safe_file::Access::PRIVATE : safe_file::Access::SHARED;
        constexpr int SAVES = 40;

        // Has to exist before the first save, or that save's temporary file would be missing from
        // the records and the count below would not match.
        creation_watch::Watcher watcher(_tmp->path());
        QVERIFY(watcher.ok());
        for (int i = 0; i < SAVES; ++i) {
            // The previous round left a finished file. Without an old mode it is removed, so that
            // each of the saves creates the file afresh.
            if (old_mode < 0)
                QFile::remove(file);
            else if (!QFile::exists(file))
                put(file, "old\n");
            // Set again in every round because the last save may have changed it: in the private
            // row the file is 0600 after the first save and must be 0644 before the second.
            if (old_mode >= 0)
                QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(old_mode)), 0);
            QString error;
            QVERIFY2(safe_file::write_replacing(file, bytes, &error, access), qPrintable(error));
            QCOMPARE(mode_of(file), final_mode);
        }
        // The watching ends before the records are taken, so the list below covers all the rounds.
        watcher.stop();

        const QList<creation_watch::Record> records = watcher.records();
        const QStringList temps = creation_watch::created(records, QStringLiteral(".level.txt."));
        // One temporary file per save. A smaller number would mean that the checks below skip some
        // of the saves.
        QCOMPARE(temps.size(), SAVES);
        // Handed to every call below to add up how often a file was looked at. With a total of
        // zero the checks would pass without having seen anything.
        int looks = 0;
        for (const QString &temp : temps) {
            const QString fault =
                creation_watch::private_until_complete(records, temp, bytes.size(), &looks);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        // A private file must stay closed even once it is complete, so every look at a temporary
        // file counts here. 077 picks the group's and the others' bits: 0600 leaves 0, while 0640
        // would leave 040.
        if (private_file)
            for (const creation_watch::Record &r : records)
                QVERIFY2(r.kind != creation_watch::Record::SEEN || !temps.contains(r.name) ||
                             (r.mode & 077) == 0,
                         qPrintable(r.name));
        // The watcher did get to look: the test saw what another user would.
        QVERIFY(looks > 0);
#endif
    }

    // Links are followed wherever the kernel's protection of links in shared folders would
    // follow them; a planted one is refused (a row of a_failed_save_keeps_the_old_bytes).
    void follows_links_that_no_other_user_planted_data() {
        QTest::addColumn<bool>("link_of_another_user");
        QTest::addColumn<int>("folder_mode");
        QTest::addColumn<bool>("folder_of_that_user");
        // Each row lacks one part of what makes a link suspect: here the link belongs to the user
        // who saves, in the next two the folder is not both sticky and open to all, and in the
        // last the link's owner also owns the folder.
        QTest::newRow("own link in a shared sticky folder") << false << 01777 << false;
        QTest::newRow("another user's link in an ordinary folder") << true << 0755 << false;
        QTest::newRow("another user's link in a folder open to all, not sticky")
            << true << 0777 << false;
        QTest::newRow("another user's link in that user's shared sticky folder")
            << true << 01777 << true;
    }
    void follows_links_that_no_other_user_planted() {
#ifndef Q_OS_LINUX
        QSKIP("links of other users are made the Linux way");
#else
        QFETCH(bool, link_of_another_user);
        QFETCH(int, folder_mode);
        QFETCH(bool, folder_of_that_user);
        // The first row needs no change of owner, so it also runs for an ordinary user.
        if ((link_of_another_user || folder_of_that_user) && ::getuid() != 0)
            QSKIP("only root can make a link that belongs to another user");
        const QString file = _path(QStringLiteral("level.txt"));
        put(file, "old\n");
        const QString folder = _path(QStringLiteral("shared"));
        const QString link = QDir(folder).filePath(QStringLiteral("link"));
        QVERIFY(QDir().mkdir(folder));
        // Set explicitly because the mode a new folder gets depends on the process's mask, which
        // would also take write permission from others.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folder_mode)), 0);
        QVERIFY(QFile::link(file, link));
        using file_failures::NOBODY;
        // lchown changes the link itself. chown would follow it and give level.txt away instead.
        if (link_of_another_user)
            QCOMPARE(::lchown(QFile::encodeName(link).constData(), NOBODY, NOBODY), 0);
        if (folder_of_that_user)
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), NOBODY, NOBODY), 0);
        QString error;
        QVERIFY2(safe_file::write_replacing(link, "new\n", &error), qPrintable(error));
        QCOMPARE(bytes_of(file), QByteArray("new\n"));
        // The save must replace the file behind the link and leave the link standing.
        QVERIFY(QFileInfo(link).isSymLink());
#endif
    }

    // Relative links, to the file or to a folder on its way, replace the file they lead to.
    void follows_relative_links_on_the_way() {
#ifndef Q_OS_UNIX
        QSKIP("links the POSIX way");
#else
        QVERIFY(QDir().mkpath(_path(QStringLiteral("levels"))));
        QVERIFY(QDir().mkpath(_path(QStringLiteral("a/b"))));
        const QString file = _path(QStringLiteral("levels/real.txt"));
        put(file, "old\n");
        // A relative target counts from the folder that holds the link: from a/b, two steps up
        // lead to the temporary folder and from there to levels/real.txt.
        QCOMPARE(::symlink("../../levels/real.txt",
                           QFile::encodeName(_path(QStringLiteral("a/b/link"))).constData()),
                 0);
        QCOMPARE(::symlink("levels", QFile::encodeName(_path(QStringLiteral("dir"))).constData()),
                 0);
        // The third path climbs back out of a/b, enters `dir`, which is a link to levels, and
        // passes a "." on the way. Each round writes its own path as the content, so bytes left
        // from the round before can't pass.
        for (const QString &through : {QStringLiteral("a/b/link"), QStringLiteral("dir/real.txt"),
                                       QStringLiteral("a/b/../../dir/./real.txt")}) {
            QString error;
            QVERIFY2(safe_file::write_replacing(_path(through), through.toUtf8(), &error),
                     qPrintable(error));
            QCOMPARE(bytes_of(file), through.toUtf8());
        }
        // Neither the link's folder nor the file's may hold anything new: the temporary file is
        // gone and the link has not turned into a file.
        QCOMPARE(entries(_path(QStringLiteral("a/b"))), QStringList{QStringLiteral("link")});
        QCOMPARE(entries(_path(QStringLiteral("levels"))), QStringList{QStringLiteral("real.txt")});
#endif
    }

    void creates_a_missing_file_and_replaces_the_target_of_a_link() {
        const QString file = _path(QStringLiteral("new.txt"));
        // Called without an error string, which the function must accept.
        QVERIFY(safe_file::write_replacing(file, "first\n"));
        QCOMPARE(bytes_of(file), QByteArray("first\n"));

        QVERIFY(QFile::link(file, _path(QStringLiteral("link"))));
        QVERIFY(safe_file::write_replacing(_path(QStringLiteral("link")), "second\n"));
        QVERIFY(QFileInfo(_path(QStringLiteral("link"))).isSymLink());
        QCOMPARE(bytes_of(file), QByteArray("second\n"));
        QCOMPARE(entries(_tmp->path()).size(), 2);
    }

    void refuses_to_write_over_what_is_no_regular_file() {
        const QString folder = _path(QStringLiteral("level.txt"));
        QVERIFY(QDir().mkdir(folder));
        QString error;
        QVERIFY(!safe_file::write_replacing(folder, "level\n", &error));
        QVERIFY2(error.contains(QStringLiteral("This is a folder, not a level file.")),
                 qPrintable(error));
#ifdef Q_OS_UNIX
        // Opening /dev/null for writing succeeds and swallows the bytes, so a save that didn't
        // look at the file type would report success. `error` still holds the folder's message,
        // but that lacks the words looked for next.
        QVERIFY(!safe_file::write_replacing(QStringLiteral("/dev/null"), "level\n", &error));
        QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
#endif
        QCOMPARE(entries(_tmp->path()), QStringList{QStringLiteral("level.txt")});
    }

    // Every failure leaves the old file byte for byte and nothing else in its folder.
    void a_failed_save_keeps_the_old_bytes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        for (const file_failures::Kind &k : file_failures::KINDS)
            QTest::newRow(k.row) << QString::fromLatin1(k.kind) << QString::fromUtf8(k.reason);
    }
    void a_failed_save_keeps_the_old_bytes() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QByteArray old_bytes = "old level\n";
        const QByteArray new_bytes(8192, 'n');
        const std::unique_ptr<file_failures::Failure> failure =
            file_failures::prepare(kind, _tmp->path(), old_bytes);
        if (!failure->skip.isEmpty())
            QSKIP(qPrintable(failure->skip));
        // Listed after the preparation, so whatever that put into the folder counts as present
        // before the save.
        const QStringList before = entries(failure->folder);

        QElapsedTimer clock;
        clock.start();
        QString error;
        // Armed only around the save. Disarming comes before the first check, so that no early
        // return leaves the failure in force and the checks themselves can read the folder
        // normally.
        failure->arm(kind);
        const bool written = safe_file::write_replacing(failure->save_to, new_bytes, &error);
        failure->disarm();
        QVERIFY(!written);
        QVERIFY(clock.elapsed() < 2000);
        QVERIFY2(error.startsWith(QDir::toNativeSeparators(failure->save_to) + QLatin1Char('\n')),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Some kinds also name a path that the message must mention; an empty name means there is
        // nothing more to look for.
        if (!failure->named.isEmpty())
            QVERIFY2(error.contains(QDir::toNativeSeparators(failure->named)), qPrintable(error));
        QCOMPARE(bytes_of(failure->old_file), old_bytes);
        QCOMPARE(entries(failure->folder), before);
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safe_file.moc"
