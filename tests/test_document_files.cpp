// The document reads and writes its own file: open, save, reload and restore on real files, the
// outcome each gives with its message, and the signals that tell what was read or written.
#include "model/level_document.h"
#include "model/level_size.h"
#include "model/level_text.h"
#include "model/placement.h"
#include "tests/file_failures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using cell_types::CellType;
namespace lw = level_widget;
using file_failures::bytes_of;
using file_failures::put;

namespace {

lw::Level level_with(CellType item, int x, int y) {
    lw::Level level;
    lw::init_grid(level);
    lw::fill_with_item(level, item, x, y);
    return level;
}

QString text_of(const lw::Level &level) { return lw::_encode_level(level); }

// Level text whose level would be larger than a level file can hold: one spawner pattern
// longer than the bound.
QString too_large_text() {
    lw::Level level;
    lw::init_grid(level);
    level.spawn_pattern[0] = QString(int(lw::MAX_LEVEL_BYTES) + 10, QLatin1Char('r'));
    lw::update_grid_spawn_patterns(level);
    return lw::_encode_level(level);
}

const QString TOO_LARGE_TO_EDIT =
    QStringLiteral("Could not open the level: it would be larger than 1.00 MiB when saved.");
const QString TOO_LARGE = QStringLiteral("The level would be larger than 1.00 MiB when saved.");

#define COMPARE_LEVELS(actual, expected) QCOMPARE(text_of(actual), text_of(expected))

} // namespace

class TestDocumentFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _tmp;
    std::unique_ptr<lw::LevelDocument> _document;
    std::unique_ptr<QSignalSpy> _loaded, _reloaded, _saved;
    QString _file;

    void _paint(int x) {
        QVERIFY(_document->edit(QStringLiteral("Paint"), [x](lw::Level &l) {
            lw::fill_with_item(l, CellType::ROCK, x, 2);
        }));
    }

    // No signal of a file read or written since the spies were made.
    void _expect_no_file_signal() {
        QCOMPARE(_loaded->count(), 0);
        QCOMPARE(_reloaded->count(), 0);
        QCOMPARE(_saved->count(), 0);
    }

private Q_SLOTS:
    void init() {
        _tmp = std::make_unique<QTemporaryDir>();
        _file = _tmp->filePath(QStringLiteral("level.txt"));
        _document = std::make_unique<lw::LevelDocument>();
        _loaded = std::make_unique<QSignalSpy>(_document.get(), &lw::LevelDocument::loaded);
        _reloaded = std::make_unique<QSignalSpy>(_document.get(), &lw::LevelDocument::reloaded);
        _saved = std::make_unique<QSignalSpy>(_document.get(), &lw::LevelDocument::saved);
    }
    void cleanup() {
        _loaded.reset();
        _reloaded.reset();
        _saved.reset();
        _document.reset();
        _tmp.reset();
    }

    // The file's level with a fresh history and the file as the document's, saved; loaded()
    // carries the bytes as read and what the reader skipped, which the document keeps.
    void open_reads_the_file_and_tells_what_it_read() {
        _paint(3);
        const lw::Level level = level_with(CellType::EXIT, 4, 5);
        // Two characters that are no cell code in the second row.
        QString text = text_of(level);
        text.insert(30, QStringLiteral("~~"));
        QVERIFY(put(_file, text.toLocal8Bit()));

        const lw::FileOutcome opened = _document->open(_file);
        QVERIFY(opened.done);
        QVERIFY(opened.message.isEmpty());
        COMPARE_LEVELS(_document->level(), level);
        QCOMPARE(_document->file_path(), _file);
        QVERIFY(_document->is_saved());
        QVERIFY(!_document->can_undo());
        QCOMPARE(_loaded->count(), 1);
        QCOMPARE(_loaded->at(0).at(0).toString(), _file);
        QCOMPARE(_loaded->at(0).at(1).toByteArray(), bytes_of(_file));
        const auto report = _loaded->at(0).at(2).value<lw::ReadReport>();
        QCOMPARE(report.skipped, 2);
        QCOMPARE(_document->read_report().skipped, 2);
        QCOMPARE(report.lines, std::vector<int>{2});
        QCOMPARE(_document->read_report().lines, report.lines);

        // A level replaced otherwise no longer holds what the reader skipped.
        _document->replace(level, QString(), true);
        QCOMPARE(_document->read_report().skipped, 0);
    }

    void open_failures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message_start");
        QTest::newRow("missing file") << "missing"
                                      << "Could not open file:\n";
        QTest::newRow("a folder") << "folder"
                                  << "Could not open file:\n";
        QTest::newRow("larger than a level") << "large"
                                             << "Could not open file:\n";
    }
    // A file that cannot be read leaves the level, its file, its history and its saved state
    // as they were, and nothing is told.
    void open_failures() {
        QFETCH(QString, kind);
        QFETCH(QString, message_start);
        const QString old_file = _tmp->filePath(QStringLiteral("old.txt"));
        QVERIFY(_document->save(old_file));
        _paint(2);
        const lw::Level before = _document->level();
        _saved->clear();
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(_file));
        else if (kind == QLatin1String("large"))
            QVERIFY(put(_file, QByteArray(int(lw::MAX_LEVEL_BYTES) + 1, 'R')));

        const lw::FileOutcome opened = _document->open(_file);
        QVERIFY(!opened.done);
        QVERIFY2(opened.message.startsWith(message_start), qPrintable(opened.message));
        QVERIFY(opened.message.size() > message_start.size());
        COMPARE_LEVELS(_document->level(), before);
        QCOMPARE(_document->file_path(), old_file);
        QVERIFY(!_document->is_saved());
        QVERIFY(_document->can_undo());
        _expect_no_file_signal();
    }

    // Text from a level browser: its level with the path given, saved or not; loaded() carries
    // the bytes the file holds. Text whose level would pass the size bound is refused.
    void text_read_elsewhere_opens_like_a_file() {
        const lw::Level level = level_with(CellType::WATER, 6, 1);
        QVERIFY(put(_file, text_of(level).toLocal8Bit()));
        QVERIFY(lw::LevelDocument::check_text(text_of(level)));
        QVERIFY(_document->open_text(text_of(level), _file, true));
        COMPARE_LEVELS(_document->level(), level);
        QCOMPARE(_document->file_path(), _file);
        QVERIFY(_document->is_saved());
        QCOMPARE(_loaded->count(), 1);
        QCOMPARE(_loaded->at(0).at(1).toByteArray(), bytes_of(_file));

        // A cloud level: no file, unsaved.
        const lw::Level cloud = level_with(CellType::ROCK, 1, 1);
        QVERIFY(_document->open_text(text_of(cloud), QString(), false));
        QVERIFY(_document->file_path().isEmpty());
        QVERIFY(!_document->is_saved());
        QCOMPARE(_loaded->count(), 2);
        QVERIFY(_loaded->at(1).at(1).toByteArray().isEmpty());

        const QString huge = too_large_text();
        const lw::FileOutcome checked = lw::LevelDocument::check_text(huge);
        QVERIFY(!checked.done);
        QCOMPARE(checked.message, TOO_LARGE_TO_EDIT);
        const lw::FileOutcome opened = _document->open_text(huge, _file, true);
        QVERIFY(!opened.done);
        QCOMPARE(opened.message, TOO_LARGE_TO_EDIT);
        COMPARE_LEVELS(_document->level(), cloud);
        QCOMPARE(_loaded->count(), 2);
    }

    // The file holds the level's text; the path is the document's file, the level saved and
    // what the reader skipped forgotten; saved() carries the bytes as written.
    void save_writes_the_file_and_tells_what_it_wrote() {
        QString text = text_of(level_with(CellType::EXIT, 2, 2));
        text.insert(30, QStringLiteral("~"));
        QVERIFY(put(_file, text.toLocal8Bit()));
        QVERIFY(_document->open(_file));
        QCOMPARE(_document->read_report().skipped, 1);
        _paint(5);
        QVERIFY(!_document->is_saved());

        const QString other = _tmp->filePath(QStringLiteral("other.txt"));
        const lw::FileOutcome saved = _document->save(other);
        QVERIFY(saved.done);
        QVERIFY(saved.message.isEmpty());
        QCOMPARE(_document->file_path(), other);
        QVERIFY(_document->is_saved());
        QCOMPARE(_document->read_report().skipped, 0);
        QCOMPARE(_saved->count(), 1);
        QCOMPARE(_saved->at(0).at(0).toString(), other);
        QCOMPARE(_saved->at(0).at(1).toByteArray(), bytes_of(other));
        QCOMPARE(QString::fromLocal8Bit(bytes_of(other)), text_of(_document->level()));
        // Undo goes on past a save; the history is kept.
        QVERIFY(_document->can_undo());
    }

    void a_failing_save_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        for (const char *row : {"folder takes no new files", "vanished folder",
                                "file made read-only", "file replaced by a folder"})
            for (const file_failures::Kind &k : file_failures::KINDS)
                if (QLatin1String(k.row) == QLatin1String(row))
                    QTest::newRow(k.row) << QString::fromLatin1(k.kind) << k.reason;
    }
    // The level stays unsaved with its old file, the file at the path keeps what it held, and
    // the message says why.
    void a_failing_save() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QByteArray old_bytes = text_of(level_with(CellType::WATER, 3, 3)).toLocal8Bit();
        const std::unique_ptr<file_failures::Failure> failure =
            file_failures::prepare(kind, _tmp->path(), old_bytes);
        if (!failure->skip.isEmpty())
            QSKIP(qPrintable(failure->skip));
        const QString first = _tmp->filePath(QStringLiteral("first.txt"));
        QVERIFY(_document->save(first));
        _paint(4);
        const lw::Level before = _document->level();
        _saved->clear();

        const lw::FileOutcome saved = _document->save(failure->save_to);
        QVERIFY(!saved.done);
        QVERIFY2(saved.message.startsWith(QStringLiteral("Could not save file:\n")),
                 qPrintable(saved.message));
        QVERIFY2(saved.message.contains(reason), qPrintable(saved.message));
        QCOMPARE(_document->file_path(), first);
        QVERIFY(!_document->is_saved());
        COMPARE_LEVELS(_document->level(), before);
        QCOMPARE(bytes_of(failure->old_file), old_bytes);
        _expect_no_file_signal();
    }

    // The file as it is now; reloaded() carries its bytes. A file gone keeps the level but
    // makes it unsaved, since it matches no file.
    void reload_reads_the_file_again() {
        QVERIFY(put(_file, text_of(level_with(CellType::EXIT, 1, 1)).toLocal8Bit()));
        QVERIFY(_document->open(_file));
        const lw::Level changed = level_with(CellType::WATER, 7, 2);
        QVERIFY(put(_file, text_of(changed).toLocal8Bit()));

        QVERIFY(_document->reload());
        COMPARE_LEVELS(_document->level(), changed);
        QVERIFY(_document->is_saved());
        QCOMPARE(_reloaded->count(), 1);
        QCOMPARE(_reloaded->at(0).at(0).toString(), _file);
        QCOMPARE(_reloaded->at(0).at(1).toByteArray(), bytes_of(_file));
        QCOMPARE(_loaded->count(), 1);

        QVERIFY(QFile::remove(_file));
        const lw::FileOutcome again = _document->reload();
        QVERIFY(!again.done);
        QVERIFY2(again.message.startsWith(QStringLiteral("Could not open file:\n")),
                 qPrintable(again.message));
        COMPARE_LEVELS(_document->level(), changed);
        QCOMPARE(_document->file_path(), _file);
        QVERIFY(!_document->is_saved());
        QCOMPARE(_reloaded->count(), 1);
    }

    // A recovered level is unsaved with the file it had, and nothing was read from that file.
    void restore_makes_recovered_text_the_unsaved_level() {
        const lw::Level level = level_with(CellType::EXIT, 9, 4);
        QVERIFY(lw::LevelDocument::check_recovered(text_of(level)));
        QVERIFY(_document->restore(text_of(level), _file));
        COMPARE_LEVELS(_document->level(), level);
        QCOMPARE(_document->file_path(), _file);
        QVERIFY(!_document->is_saved());
        QVERIFY(!_document->can_undo());
        _expect_no_file_signal();

        const QString huge = too_large_text();
        const lw::FileOutcome checked = lw::LevelDocument::check_recovered(huge);
        QVERIFY(!checked.done);
        QCOMPARE(checked.message, TOO_LARGE);
        const lw::FileOutcome restored = _document->restore(huge, QString());
        QVERIFY(!restored.done);
        QCOMPARE(restored.message, TOO_LARGE);
        COMPARE_LEVELS(_document->level(), level);
        QCOMPARE(_document->file_path(), _file);
    }
};

QTEST_GUILESS_MAIN(TestDocumentFiles)
#include "test_document_files.moc"
