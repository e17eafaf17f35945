// The cell images painted by the build: every file of the image table is there, of the size the
// view reads from it, and shows something; no two kinds share a picture.
#include "model/cell_types.h"
#include "tests/test_support.h"
#include "view/cell_images.h"

#include <QImage>
#include <QTest>

using cell_types::CellType;

Q_DECLARE_METATYPE(CellType)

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
