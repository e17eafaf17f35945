// Repaint after repaint, the editor's view keeps what makes the next one quicker (pictures of
// cells it drew before, the board colour left out where opaque ground hides it). Whatever it
// keeps, each repaint is pixel for pixel the picture that painting step by step gives: the
// reference here is a paint into a non-premultiplied image, for which the view keeps nothing.
// Checked on a board with every kind, ground, labels that reach into the next cell and big
// spiders, with images through which the board shows (blended without rounding, so that every
// way of drawing them gives the same pixels), once with opaque ground, at device pixel ratios 1
// and 2, after a zoom and after the images are loaded anew.
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "tests/test_support.h"
#include "view/cell_images.h"
#include "view/level_view.h"
#include "view/palette_widget.h"
#include "view/zoom.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

// Every cell holds an item: every placeable kind in turn, big spiders where they fit, ground
// under a third of the cells, exits with limits of up to four digits.
lw::Level busy_level() {
    lw::Level level;
    lw::set_grid_size(level, lw::GridSize::MAX);
    lw::create_grid(level);
    const int w = lw::get_grid_width(level), h = lw::get_grid_height(level);
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++n) {
            CellType kind = cell_types::PLACEABLE_TYPES[n % cell_types::PLACEABLE_COUNT];
            if (cell_types::is_ground_type(kind)) {
                level.overlay_grid[x][y] = kind;
                kind = n % 2 ? T::ROCK : T::EMPTY;
            } else if (cell_types::is_big_spider(kind) && (x + 1 >= w || y + 1 >= h)) {
                kind = T::GEM;
            }
            level.grid[x][y] = kind;
            if (n % 3 == 0)
                level.overlay_grid[x][y] = n % 2 ? T::SAND : T::GRASS;
        }
    for (int i = 0; i < lw::TABLE_SIZE; ++i)
        level.exit_limit[i] = (i * 397) % 2000;
    return level;
}

// Images through which the board shows: each kind's square a colour of its own, its top left
// quarter clear and a band across it half transparent; with `opaque_ground`, the ground's
// squares are one colour all over, and every kind's colour is another.
void write_see_through_images(const QString &folder, bool opaque_ground) {
    for (const auto &[kind, file] : lw::CELL_IMAGE()) {
        const int square = cell_types::is_any_spider(kind) ? 120 : 60;
        QImage image(square, square, QImage::Format_ARGB32);
        const int n = static_cast<int>(kind);
        image.fill(QColor(n & 0xff, 40 + 50 * (n >> 8), opaque_ground ? 100 : 160));
        if (opaque_ground && cell_types::is_ground_type(kind)) {
            QVERIFY(image.save(QDir(folder).filePath(file)));
            continue;
        }
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, square / 2, square / 2, Qt::transparent);
        p.fillRect(0, square * 2 / 3, square, square / 6, QColor(250, 250, 20, 128));
        p.end();
        QVERIFY(image.save(QDir(folder).filePath(file)));
    }
}

// The view and its palette below it, as the window shows them, in RGB32.
QImage paint(lw::LevelWidget &view, lw::PaletteWidget &palette, qreal ratio,
             QImage::Format format) {
    QImage image(QSize(view.width(), view.height() + palette.height()) * ratio, format);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(12, 34, 56));
    QPainter painter(&image);
    view.paint(painter);
    painter.translate(0, view.height());
    palette.paint(painter);
    painter.end();
    QImage plain = image.convertToFormat(QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    return plain;
}

// Empty when the pictures are the same, else how many pixels differ and where the first is.
QString difference(const QImage &got, const QImage &expected) {
    if (got.size() != expected.size())
        return QStringLiteral("sizes differ");
    int differing = 0;
    QPoint first;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    if (differing == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at %2,%3")
        .arg(differing)
        .arg(first.x())
        .arg(first.y());
}

} // namespace

class TestRepaintPixels : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    QTemporaryDir _see_through, _opaque_ground;

    QString _folder(bool opaque_ground) const {
        return opaque_ground ? _opaque_ground.path() : _see_through.path();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_see_through.isValid());
        QVERIFY(_opaque_ground.isValid());
        write_see_through_images(_see_through.path(), false);
        write_see_through_images(_opaque_ground.path(), true);
    }

    void init() { _settings = std::make_unique<test_support::IsolatedSettings>(); }
    void cleanup() { _settings.reset(); }

    void repaints_are_painted_pixels_data() {
        QTest::addColumn<int>("cs");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("cross_hairs");
        QTest::addColumn<bool>("opaque_ground");
        for (const bool opaque_ground : {true, false})
            for (const qreal ratio : {1.0, 2.0})
                for (const int cs : {60, 47, 20}) {
                    const bool cross_hairs = cs != 47;
                    QTest::addRow("%s ground, ratio %g, %d px%s",
                                  opaque_ground ? "opaque" : "see-through", ratio, cs,
                                  cross_hairs ? ", cross-hairs" : "")
                        << cs << ratio << cross_hairs << opaque_ground;
                }
    }

    void repaints_are_painted_pixels() {
        QFETCH(int, cs);
        QFETCH(qreal, ratio);
        QFETCH(bool, cross_hairs);
        QFETCH(bool, opaque_ground);
        lw::CellImages images;
        images.load(_folder(opaque_ground));
        lw::LevelDocument document;
        document.replace(busy_level(), QString(), true);
        lw::LevelWidget view(&document, nullptr, cell_types::DEFAULT_CELL_SIZE, images);
        lw::Brush brush;
        view.set_brush(&brush);
        lw::PaletteWidget palette(&view, &brush);
        view.set_cross_hairs(cross_hairs);
        brush.set_item(T::GEM);
        const auto use_size = [&](int size) {
            view.zoom()->set_cell_size(size);
            view._update_size();
            palette.resize(view.width(), palette.heightForWidth(view.width()));
        };
        const auto check_repaints = [&](const char *when) {
            const QImage expected = paint(view, palette, ratio, QImage::Format_ARGB32);
            for (int i = 0; i < 3; ++i) {
                const QImage got =
                    paint(view, palette, ratio,
                          i % 2 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
                const QString differs = difference(got, expected);
                QVERIFY2(
                    differs.isEmpty(),
                    qPrintable(
                        QStringLiteral("%1, repaint %2: %3").arg(when).arg(i + 1).arg(differs)));
            }
        };
        use_size(cs);
        check_repaints("first");
        use_size(cs + 13);
        check_repaints("after a zoom");
        images.load(_folder(!opaque_ground));
        check_repaints("after loading other images");
    }
};

QTEST_MAIN(TestRepaintPixels)
#include "test_repaint_pixels.moc"
