// The model of a folder of levels: what it shows of levels, of files that are no level and of
// files over the size bound, and how it follows the folder on disk — files added, changed,
// renamed and removed — reading again only the files that changed.
#include "model/level_size.h"
#include "model/level_text.h"
#include "tests/test_kit.h"
#include "view/cell_images.h"
#include "view/level_folder_model.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace lw = level_widget;
using cell_types::CellType;
using Model = lw::LevelFolderModel;

namespace {

// Waits this long at the most for the model to catch up with the disk.
constexpr int WAIT_MS = 15000;

// A level on the board of the given size: playable (an exit and a spawner) or without exit.
QByteArray level_text(lw::GridSize size, bool with_exit, int max_arrows = 20) {
    lw::Level level = test_kit::new_level(size);
    if (!with_exit)
        for (int x = 0; x < lw::get_grid_width(level); ++x)
            for (int y = 0; y < lw::get_grid_height(level); ++y)
                if (level.grid[x][y] == CellType::EXIT)
                    level.grid[x][y] = CellType::EMPTY;
    level.max_arrows = max_arrows;
    return lw::_encode_level(level).toUtf8();
}

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QVariant value(const Model &model, const QString &path, int role) {
    const int row = model.row_of(path);
    return row < 0 ? QVariant() : model.index(row).data(role);
}

QStringList names(const Model &model) {
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.index(row).data(Model::NAME_ROLE).toString();
    list.sort();
    return list;
}

} // namespace

class TestLevelFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        _images.load(QStringLiteral(VARNISK_TEST_IMAGES_DIR));
    }
    void cleanup() { _dir.reset(); }

    void shows_levels_and_other_files();
    void pictures_for_high_density_screens_data();
    void pictures_for_high_density_screens();
    void follows_the_folder_on_disk();
    void same_size_change_read_again();

private:
    QString _path(const char *name) const { return _dir->filePath(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> _dir;
    lw::CellImages _images;
};

void TestLevelFolder::shows_levels_and_other_files() {
    write(_path("castle.txt"), level_text(lw::GridSize::MAX, true, -3));
    write(_path("broken.txt"), level_text(lw::GridSize::MIN, false));
    write(_path("notes.txt"), "Levels to do this week:\n- the castle\n- the bridge\n");
    // A damaged level is still a level, with a warning for what the reader skipped.
    QByteArray damaged = level_text(lw::GridSize::MID, true);
    damaged.insert(damaged.indexOf('\n') + 1, "~");
    write(_path("damaged.txt"), damaged);
    write(_path("blank-first-row.txt"), "\n" + level_text(lw::GridSize::MID, true));
    // Rows of a board without any key line: a level all the same.
    write(_path("rows-only.txt"), QByteArray(9, '\n').replace('\n', QByteArray(17, ' ') + '\n'));
    write(_path("huge.txt"), QByteArray(lw::MAX_LEVEL_BYTES + 1, 'R'));
    write(_path(".hidden.txt"), level_text(lw::GridSize::MID, true));
    Model model(_images);
    model.set_folder(_dir->path());
    QTRY_VERIFY_WITH_TIMEOUT(model.settled(), WAIT_MS);
    QCOMPARE(names(model), QStringList({"blank-first-row.txt", "broken.txt", "castle.txt",
                                        "damaged.txt", "huge.txt", "notes.txt", "rows-only.txt"}));
    for (const char *name : {"damaged.txt", "blank-first-row.txt"})
        QCOMPARE(value(model, _path(name), Model::KIND_ROLE).toInt(), int(lw::EntryKind::LEVEL));
    QVERIFY(value(model, _path("damaged.txt"), Model::WARNINGS_ROLE).toInt() >= 1);
    // Its first row holds no cells: the rows are no whole board.
    QVERIFY(value(model, _path("blank-first-row.txt"), Model::ERRORS_ROLE).toInt() >= 1);
    QCOMPARE(value(model, _path("rows-only.txt"), Model::KIND_ROLE).toInt(),
             int(lw::EntryKind::LEVEL));
    QVERIFY(
        value(model, _path("rows-only.txt"), Model::SUMMARY_ROLE).toString().startsWith("17×9"));

    const QString castle = _path("castle.txt");
    QCOMPARE(value(model, castle, Model::KIND_ROLE).toInt(), int(lw::EntryKind::LEVEL));
    QCOMPARE(value(model, castle, Model::ERRORS_ROLE).toInt(), 0);
    QCOMPARE(value(model, castle, Model::WARNINGS_ROLE).toInt(), 1); // the negative limit
    QCOMPARE(value(model, castle, Model::SUMMARY_ROLE).toString(),
             QStringLiteral("28×16 — 0 errors, 1 warning"));
    const QPixmap picture = value(model, castle, Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(picture.size(), QSize(28, 16) * Model::PICTURE_CELL_SIZE);
    QCOMPARE(Model::picture_size(), picture.size());
    // Painted by the board painter: not a blank picture.
    const QImage image = picture.toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 3, "the picture shows no board");

    const QString broken = _path("broken.txt");
    QCOMPARE(value(model, broken, Model::ERRORS_ROLE).toInt(), 1); // no exit
    QCOMPARE(value(model, broken, Model::SUMMARY_ROLE).toString(),
             QStringLiteral("17×9 — 1 error, 0 warnings"));
    // A smaller board in the middle of a picture of the same size.
    const QImage small = value(model, broken, Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(small.size(), Model::picture_size());
    const QRect board(
        QPoint((28 - 17) * Model::PICTURE_CELL_SIZE / 2, (16 - 9) * Model::PICTURE_CELL_SIZE / 2),
        QSize(17, 9) * Model::PICTURE_CELL_SIZE);
    QCOMPARE(qAlpha(small.pixel(board.center())), 255);
    QCOMPARE(qAlpha(small.pixel(board.topLeft() - QPoint(1, 1))), 0);
    QCOMPARE(qAlpha(small.pixel(board.bottomRight() + QPoint(1, 1))), 0);

    QCOMPARE(value(model, _path("notes.txt"), Model::KIND_ROLE).toInt(),
             int(lw::EntryKind::NOT_LEVEL));
    QCOMPARE(value(model, _path("huge.txt"), Model::KIND_ROLE).toInt(),
             int(lw::EntryKind::TOO_LARGE));
    for (const char *name : {"notes.txt", "huge.txt"}) {
        const QImage none =
            value(model, _path(name), Qt::DecorationRole).value<QPixmap>().toImage();
        QCOMPARE(none.size(), Model::picture_size());
        QCOMPARE(qAlpha(none.pixel(none.rect().center())), 0);
        QVERIFY(value(model, _path(name), Model::PROBLEMS_ROLE).toLongLong() <
                value(model, castle, Model::PROBLEMS_ROLE).toLongLong());
    }
    // Problems order errors above warnings.
    QVERIFY(value(model, broken, Model::PROBLEMS_ROLE).toLongLong() >
            value(model, castle, Model::PROBLEMS_ROLE).toLongLong());
}

void TestLevelFolder::pictures_for_high_density_screens_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("2") << qreal(2);
    QTest::newRow("1.5") << qreal(1.5);
}

// On a screen of more device pixels a pixel, the pictures have as many more: the same size on
// the screen, as sharp as the screen.
void TestLevelFolder::pictures_for_high_density_screens() {
    QFETCH(qreal, ratio);
    write(_path("castle.txt"), level_text(lw::GridSize::MAX, true));
    write(_path("broken.txt"), level_text(lw::GridSize::MIN, false));
    write(_path("notes.txt"), "not a level\n");
    Model model(_images, nullptr, ratio);
    model.set_folder(_dir->path());
    QTRY_VERIFY_WITH_TIMEOUT(model.settled(), WAIT_MS);
    const QSize device(qRound(Model::picture_size().width() * ratio),
                       qRound(Model::picture_size().height() * ratio));
    for (const char *name : {"castle.txt", "broken.txt", "notes.txt"}) {
        const QPixmap picture = value(model, _path(name), Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(picture.size(), device);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(Model::picture_size()));
    }
    // The smaller board in the middle, in device pixels.
    const QImage small =
        value(model, _path("broken.txt"), Qt::DecorationRole).value<QPixmap>().toImage();
    const QSize board_size(qRound(17 * Model::PICTURE_CELL_SIZE * ratio),
                           qRound(9 * Model::PICTURE_CELL_SIZE * ratio));
    const QRect board(QPoint((device.width() - board_size.width()) / 2,
                             (device.height() - board_size.height()) / 2),
                      board_size);
    QCOMPARE(qAlpha(small.pixel(board.center())), 255);
    QCOMPARE(qAlpha(small.pixel(board.topLeft() - QPoint(1, 1))), 0);
    QCOMPARE(qAlpha(small.pixel(board.bottomRight() + QPoint(1, 1))), 0);
    // The whole board is painted, to its last device pixel.
    QCOMPARE(qAlpha(small.pixel(board.bottomRight())), 255);
}

void TestLevelFolder::follows_the_folder_on_disk() {
    write(_path("a.txt"), level_text(lw::GridSize::MID, true));
    write(_path("b.txt"), level_text(lw::GridSize::MID, true));
    Model model(_images);
    QStringList reads;
    connect(&model, &Model::entryRead, this,
            [&reads](const QString &path) { reads << QFileInfo(path).fileName(); });
    model.set_folder(_dir->path());
    QTRY_VERIFY_WITH_TIMEOUT(model.settled(), WAIT_MS);
    QCOMPARE(names(model), QStringList({"a.txt", "b.txt"}));
    reads.sort();
    QCOMPARE(reads, QStringList({"a.txt", "b.txt"}));

    // Added: only the new file is read.
    reads.clear();
    write(_path("c.txt"), level_text(lw::GridSize::MIN, false));
    QTRY_COMPARE_WITH_TIMEOUT(reads, QStringList({"c.txt"}), WAIT_MS);
    QCOMPARE(names(model), QStringList({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(value(model, _path("c.txt"), Model::ERRORS_ROLE).toInt(), 1);

    // Changed: that file again, and what it holds now.
    reads.clear();
    write(_path("b.txt"), level_text(lw::GridSize::MAX, false));
    QTRY_COMPARE_WITH_TIMEOUT(reads, QStringList({"b.txt"}), WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(model.settled(), WAIT_MS);
    QCOMPARE(value(model, _path("b.txt"), Model::ERRORS_ROLE).toInt(), 1);
    QVERIFY(value(model, _path("b.txt"), Model::SUMMARY_ROLE).toString().startsWith("28×16"));

    // Renamed: the row follows the new name, with what was read, and nothing is read.
    reads.clear();
    const QString warned = value(model, _path("c.txt"), Model::SUMMARY_ROLE).toString();
    QVERIFY(QFile::rename(_path("c.txt"), _path("renamed.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(names(model), QStringList({"a.txt", "b.txt", "renamed.txt"}),
                              WAIT_MS);
    QCOMPARE(value(model, _path("renamed.txt"), Model::SUMMARY_ROLE).toString(), warned);
    QVERIFY(!value(model, _path("renamed.txt"), Qt::DecorationRole).isNull());
    QCOMPARE(model.row_of(_path("c.txt")), -1);
    QVERIFY(model.settled());
    QCOMPARE(reads, QStringList());

    // Removed.
    QVERIFY(QFile::remove(_path("a.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(names(model), QStringList({"b.txt", "renamed.txt"}), WAIT_MS);
    QCOMPARE(model.row_of(_path("a.txt")), -1);

    // Unchanged files stay as they were read while others come and change; the renamed file is
    // watched under its new name.
    write(_path("d.txt"), level_text(lw::GridSize::MID, true));
    QTRY_COMPARE_WITH_TIMEOUT(reads, QStringList({"d.txt"}), WAIT_MS);
    write(_path("renamed.txt"), level_text(lw::GridSize::MID, true));
    QTRY_COMPARE_WITH_TIMEOUT(reads, QStringList({"d.txt", "renamed.txt"}), WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(model.settled(), WAIT_MS);
    QCOMPARE(value(model, _path("renamed.txt"), Model::ERRORS_ROLE).toInt(), 0);
    QCOMPARE(reads, QStringList({"d.txt", "renamed.txt"}));
}

// A change that keeps the size is told by the modification time.
void TestLevelFolder::same_size_change_read_again() {
    const QString path = _path("level.txt");
    const QByteArray with_exit = level_text(lw::GridSize::MID, true, 21);
    QByteArray without = with_exit;
    // The same length: the exit's code turned into an empty cell's.
    const qsizetype exit_at = without.indexOf('E');
    QVERIFY(exit_at >= 0);
    without[exit_at] = ' ';
    write(path, with_exit);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-100);
    QVERIFY(file.setFileTime(first, QFileDevice::FileModificationTime));
    file.close();
    Model model(_images);
    QStringList reads;
    connect(&model, &Model::entryRead, this, [&reads](const QString &p) { reads << p; });
    model.set_folder(_dir->path());
    QTRY_VERIFY_WITH_TIMEOUT(model.settled(), WAIT_MS);
    QCOMPARE(value(model, path, Model::ERRORS_ROLE).toInt(), 0);

    reads.clear();
    write(path, without);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(first.addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    QTRY_VERIFY_WITH_TIMEOUT(!reads.isEmpty(), WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(model.settled(), WAIT_MS);
    QCOMPARE(value(model, path, Model::ERRORS_ROLE).toInt(), 1);
}

QTEST_MAIN(TestLevelFolder)
#include "test_level_folder.moc"
