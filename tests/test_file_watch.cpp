// Changes made to the level's file by other programs are noticed; the editor's own saves and
// changes elsewhere in the folder are not.
#include "model/file_watch.h"
#include "model/safe_file.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using level_files::FileWatch;

namespace {

// Truncating keeps the same file at the path, unlike a rename over it. The file is closed when
// `file` goes out of scope, so the bytes are written out by the time this returns.
void put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Long enough for the watcher to have reported anything it was going to report.
constexpr int QUIET_MS = 800;

} // namespace

// Each test starts from init()'s fresh folder, file and watch, then plays the other program and
// counts signals in the two spies. An expected signal is polled for with QTRY_COMPARE; an absent
// one can only be shown by waiting QUIET_MS first.
class TestFileWatch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _tmp;
    std::unique_ptr<FileWatch> _watch;
    std::unique_ptr<QSignalSpy> _changed, _removed;
    QString _file;

private Q_SLOTS:
    void init() {
        _tmp = std::make_unique<QTemporaryDir>();
        _file = _tmp->filePath(QStringLiteral("level.txt"));
        put(_file, "old level\n");
        _watch = std::make_unique<FileWatch>();
        _watch->set_settle_delay(50);
        // The bytes match what put() just wrote, so the watch starts with no difference to report.
        _watch->watch(_file, "old level\n");
        _changed = std::make_unique<QSignalSpy>(_watch.get(), &FileWatch::changedOnDisk);
        _removed = std::make_unique<QSignalSpy>(_watch.get(), &FileWatch::removedFromDisk);
    }
    void cleanup() {
        // The spies go before the watch they observe, and the watch before the folder, whose
        // removal deletes the watched file too.
        _changed.reset();
        _removed.reset();
        _watch.reset();
        _tmp.reset();
    }

    // Written in place, or saved the way most programs save: a new file renamed over it.
    void another_program_changes_the_file_data() {
        QTest::addColumn<bool>("by_rename");
        QTest::newRow("in place") << false;
        QTest::newRow("by rename") << true;
    }
    void another_program_changes_the_file() {
        QFETCH(bool, by_rename);
        // The new file lies in the same folder, so the rename stays on one file system and
        // replaces the old file in one step. In place, put() is already the whole change.
        const QString source = by_rename ? _tmp->filePath(QStringLiteral("new.txt")) : _file;
        put(source, "changed elsewhere\n");
        if (by_rename)
            QVERIFY(::rename(QFile::encodeName(source), QFile::encodeName(_file)) == 0);
        // Waiting for the first report keeps the second write from merging with it.
        QTRY_COMPARE(_changed->count(), 1);
        // A second change is noticed too: the watch survives the rename.
        put(_file, "changed again\n");
        QTRY_COMPARE(_changed->count(), 2);
        // Catches a late duplicate, and a replacement wrongly reported as a removal.
        QTest::qWait(QUIET_MS);
        QCOMPARE(_changed->count(), 2);
        QCOMPARE(_removed->count(), 0);
    }

    void own_saves_and_unrelated_changes_are_not_changes() {
        for (int i = 0; i < 3; ++i) {
            const QByteArray bytes = QByteArray("saved ") + QByteArray::number(i) + '\n';
            QVERIFY(safe_file::write_replacing(_file, bytes));
            // Tells the watch what was saved; after the loop it holds "saved 2\n", which the touch
            // below repeats.
            _watch->watch(_file, bytes);
        }
        put(_tmp->filePath(QStringLiteral("other.txt")), "another file\n");
        // Touched with the same content.
        put(_file, "saved 2\n");
        QTest::qWait(QUIET_MS);
        QCOMPARE(_changed->count(), 0);
        QCOMPARE(_removed->count(), 0);
        // Shows that the silence above did not come from a dead watch.
        put(_file, "after the saves\n");
        QTRY_COMPARE(_changed->count(), 1);
    }

    void deleted_or_renamed_away_is_removed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("renamed") << "renamed";
        QTest::newRow("replaced by a folder") << "folder";
    }
    void deleted_or_renamed_away_is_removed() {
        QFETCH(QString, how);
        if (how == QLatin1String("renamed")) {
            QVERIFY(QFile::rename(_file, _tmp->filePath(QStringLiteral("elsewhere.txt"))));
        } else {
            // The folder case needs the name free before mkdir().
            QVERIFY(QFile::remove(_file));
            if (how == QLatin1String("folder"))
                QVERIFY(QDir().mkdir(_file));
        }
        QTRY_COMPARE(_removed->count(), 1);
        QTest::qWait(QUIET_MS);
        QCOMPARE(_removed->count(), 1);
        QCOMPARE(_changed->count(), 0);
        // put() could not open the path while a folder has it.
        if (how == QLatin1String("folder"))
            QVERIFY(QDir().rmdir(_file));
        // Back again with other content: a change.
        put(_file, "back again\n");
        QTRY_COMPARE(_changed->count(), 1);
    }

    void watching_nothing_reports_nothing() {
        // The empty path replaces the watch that init() set.
        _watch->watch(QString(), QByteArray());
        put(_file, "changed\n");
        QVERIFY(QFile::remove(_file));
        QTest::qWait(QUIET_MS);
        QCOMPARE(_changed->count(), 0);
        QCOMPARE(_removed->count(), 0);
    }
};

// Runs an event loop without needing a display.
QTEST_GUILESS_MAIN(TestFileWatch)
#include "test_file_watch.moc"
