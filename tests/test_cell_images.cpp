// The cell images painted by the build: every file of the image table is there, of the size the
// view reads from it, and shows something; no two kinds share a picture. Each also has a
// double-density picture of twice the edge, painted afresh, that shows the same thing.
#include "model/cell_types.h"
#include "tests/test_support.h"
#include "view/cell_bundle.h"
#include "view/cell_images.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>

using cell_types::CellType;

Q_DECLARE_METATYPE(CellType)
Q_DECLARE_METATYPE(std::function<void(QByteArray &)>)

// Copies one of the built pictures into the folder.
bool copy_built_image(const QString &file, const QString &folder) {
    return QFile::copy(QDir(QStringLiteral(VARNISK_TEST_IMAGES_DIR)).filePath(file),
                       QDir(folder).filePath(file));
}

class TestCellImages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test_support::load_images(); }

    void every_image_loads_with_its_size_data() {
        QTest::addColumn<CellType>("kind");
        for (const auto &[kind, file] : level_widget::CELL_IMAGE())
            QTest::newRow(qPrintable(file)) << kind;
    }

    void every_image_loads_with_its_size() {
        QFETCH(CellType, kind);
        const QPixmap *pixmap = level_widget::get_pixmap(kind);
        QVERIFY(pixmap);
        const int edge = cell_types::is_any_spider(kind) ? 120 : 60;
        QCOMPARE(pixmap->size(), QSize(edge, edge));
        const QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(painted > 0, "the image is fully transparent");
    }

    void ground_tiles_cover_the_cell_data() {
        QTest::addColumn<CellType>("kind");
        QTest::newRow("sand") << CellType::SAND;
        QTest::newRow("mud") << CellType::MUD;
        QTest::newRow("grass") << CellType::GRASS;
    }

    // The ground lies under the items as a whole tile.
    void ground_tiles_cover_the_cell() {
        QFETCH(CellType, kind);
        const QPixmap *pixmap = level_widget::get_pixmap(kind);
        QVERIFY(pixmap);
        const QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
        for (const QPoint &at :
             {QPoint(0, 0), QPoint(59, 0), QPoint(0, 59), QPoint(59, 59), QPoint(30, 30)})
            QCOMPARE(qAlpha(image.pixel(at)), 255);
    }

    void double_density_pictures_data() { every_image_loads_with_its_size_data(); }

    // Drawn at twice the density, each picture has twice the edge in device pixels and the same
    // edge in the view's pixels; shrunk to the plain edge it matches the plain picture, and it
    // is no plain picture with every pixel doubled.
    void double_density_pictures() {
        QFETCH(CellType, kind);
        const QPixmap *plain = level_widget::get_pixmap(kind);
        const QPixmap *dense = level_widget::get_pixmap(kind, 2.0);
        QVERIFY(plain && dense);
        QVERIFY(dense != plain);
        QCOMPARE(dense->devicePixelRatio(), 2.0);
        QCOMPARE(dense->size(), plain->size() * 2);
        QCOMPARE(dense->deviceIndependentSize(), QSizeF(plain->size()));
        // A ratio of 1.5 also takes the finer picture; ratio 1 keeps the plain one.
        QCOMPARE(level_widget::get_pixmap(kind, 1.5), dense);
        QCOMPARE(level_widget::get_pixmap(kind, 1.0), plain);

        const QImage small = plain->toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage big = dense->toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage shrunk =
            big.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double difference = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                const QRgb a = small.pixel(x, y), b = shrunk.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        difference /= 4.0 * small.width() * small.height();
        QVERIFY2(difference < 12, qPrintable(QString::number(difference)));

        int split_blocks = 0; // 2 × 2 blocks whose pixels are not all the same
        for (int y = 0; y + 1 < big.height(); y += 2)
            for (int x = 0; x + 1 < big.width(); x += 2) {
                const QRgb c = big.pixel(x, y);
                split_blocks += big.pixel(x + 1, y) != c || big.pixel(x, y + 1) != c ||
                                big.pixel(x + 1, y + 1) != c;
            }
        QVERIFY2(split_blocks > big.width() / 2, qPrintable(QString::number(split_blocks)));
    }

    // Without a double-density file the plain picture serves at every ratio.
    void missing_double_density_falls_back() {
        QTemporaryDir dir;
        const QString file = QStringLiteral("rock_1x1.png");
        QVERIFY(copy_built_image(file, dir.path()));
        level_widget::CellImages images;
        images.load(dir.path());
        const QPixmap *plain = images.pixmap(CellType::ROCK);
        QVERIFY(plain);
        QCOMPARE(images.pixmap(CellType::ROCK, 2.0), plain);
        QCOMPARE(images.pixmap(CellType::GEM, 2.0), nullptr);
    }

    // The raw-pixel file that the editor reads at start holds every picture of the table, pixel
    // for pixel as its PNG file.
    void the_bundle_holds_the_png_pictures() {
        const QDir dir(QStringLiteral(VARNISK_TEST_IMAGES_DIR));
        const QHash<QString, QImage> bundle =
            level_widget::read_cell_bundle(dir.filePath(level_widget::CELL_BUNDLE_FILE));
        QCOMPARE(bundle.size(), qsizetype(level_widget::CELL_IMAGE().size()));
        for (const auto &[kind, file] : level_widget::CELL_IMAGE()) {
            const QImage png =
                QImage(dir.filePath(file)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(!png.isNull(), qPrintable(file));
            QVERIFY2(bundle.value(file) == png, qPrintable(file));
        }
    }

    void a_damaged_bundle_is_not_read_data() {
        QTest::addColumn<std::function<void(QByteArray &)>>("damage");
        QTest::newRow("cut short")
            << std::function<void(QByteArray &)>([](QByteArray &b) { b.chop(1); });
        QTest::newRow("a byte more")
            << std::function<void(QByteArray &)>([](QByteArray &b) { b.append('x'); });
        QTest::newRow("another magic")
            << std::function<void(QByteArray &)>([](QByteArray &b) { b[7] = '2'; });
        QTest::newRow("other byte order")
            << std::function<void(QByteArray &)>([](QByteArray &b) { std::swap(b[8], b[11]); });
        // The first image's name length (after magic, order mark and count), then its width.
        QTest::newRow("name past the end")
            << std::function<void(QByteArray &)>([](QByteArray &b) { b[16 + 3] = char(0x7f); });
        QTest::newRow("huge width") << std::function<void(QByteArray &)>([](QByteArray &b) {
            const int width_at = 16 + 4 + 5; // "a.png"
            b[width_at + 3] = char(0x7f);
        });
        QTest::newRow("empty file")
            << std::function<void(QByteArray &)>([](QByteArray &b) { b.clear(); });
    }

    // A damaged file is not read at all, and the pictures come from the PNG files instead.
    void a_damaged_bundle_is_not_read() {
        QFETCH(std::function<void(QByteArray &)>, damage);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(level_widget::CELL_BUNDLE_FILE);
        QImage a(3, 2, QImage::Format_ARGB32_Premultiplied), b(60, 60, QImage::Format_ARGB32);
        a.fill(qRgba(10, 20, 30, 40));
        b.fill(qRgba(200, 100, 50, 255));
        QVERIFY(level_widget::write_cell_bundle(path, {{"a.png", a}, {"rock_1x1.png", b}}));
        const QHash<QString, QImage> whole = level_widget::read_cell_bundle(path);
        QCOMPARE(whole.size(), 2);
        QCOMPARE(whole.value("a.png"), a);
        QCOMPARE(whole.value("rock_1x1.png"),
                 b.convertToFormat(QImage::Format_ARGB32_Premultiplied));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        damage(bytes);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(level_widget::read_cell_bundle(path).isEmpty());

        const QString rock = QStringLiteral("rock_1x1.png");
        QVERIFY(copy_built_image(rock, dir.path()));
        level_widget::CellImages images;
        images.load(dir.path());
        const QPixmap *pixmap = images.pixmap(CellType::ROCK);
        QVERIFY(pixmap);
        QCOMPARE(pixmap->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(QDir(dir.path()).filePath(rock))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // A mix-up of colours or directions in the painter's table shows as two equal pictures.
    void no_two_kinds_share_a_picture() {
        const auto &table = level_widget::CELL_IMAGE();
        std::vector<QImage> images;
        for (const auto &[kind, file] : table) {
            const QPixmap *pixmap = level_widget::get_pixmap(kind);
            QVERIFY2(pixmap, qPrintable(file));
            images.push_back(pixmap->toImage().convertToFormat(QImage::Format_ARGB32));
        }
        for (std::size_t i = 0; i < images.size(); ++i)
            for (std::size_t j = i + 1; j < images.size(); ++j)
                QVERIFY2(images[i] != images[j],
                         qPrintable(table[i].second + " equals " + table[j].second));
    }
};

QTEST_MAIN(TestCellImages)
#include "test_cell_images.moc"
