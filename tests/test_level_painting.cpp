// The level view's painting pass: sizes, board, grid lines, cross-hairs, items, labels, palette,
// and preview mode.
//
// Most checks draw with images of known content, written here: each kind's square is one flat
// colour of its own, and everything outside the square that the view must read is magenta, so a
// wrong source square shows. Labels are checked against the same text drawn on its own.
#include "model/level_document.h"
#include "model/level_state.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "tests/test_support.h"
#include "view/cell_images.h"
#include "view/level_view.h"
#include "view/palette_widget.h"
#include "view/zoom.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <set>

using cell_types::CellType;
using level_widget::GridSize;
using level_widget::LevelWidget;
namespace lw = level_widget;
using T = CellType;

Q_DECLARE_METATYPE(CellType)
Q_DECLARE_METATYPE(GridSize)

namespace {

const QColor BOARD(130, 103, 56);
const QColor PALETTE(230, 204, 179);
const QColor RED(255, 0, 0);
const QColor BLACK(0, 0, 0);
const QColor MAGENTA(255, 0, 255);
const QColor UNPAINTED(12, 34, 56); // what the test image holds where the view draws nothing

// The level a test sets up, and what the view shows besides: it goes to the document of the
// views when a view is made and before each paint through paint_view.
lw::Level lvl;
bool cross_hairs_on = true;
CellType current_item = T::SPAWNER_UP;
std::unique_ptr<lw::LevelDocument> document;

lw::Level &st() { return lvl; }

lw::LevelDocument *synced() {
    if (!document)
        document = std::make_unique<lw::LevelDocument>();
    document->replace(lvl, QString(), true);
    return document.get();
}

// An editor view of the test's level at the stored cell size, drawn with `images`, with its
// brush and its palette below it as the window has them.
struct EditorView : LevelWidget {
    EditorView(const prefs::Settings &settings, const lw::CellImages &images)
        : LevelWidget(synced(), nullptr, settings.get_cell_size(), images) {
        set_brush(&brush);
        sync();
        palette.resize(palette.sizeHint());
    }
    void sync() {
        synced();
        set_cross_hairs(cross_hairs_on);
        brush.set_item(current_item);
    }
    // Board and palette, one below the other.
    QSize pane() const { return size() + QSize(0, palette.height()); }
    lw::Brush brush;
    lw::PaletteWidget palette{this, &brush};
};

void sync_view(LevelWidget &view) {
    if (auto *editor = dynamic_cast<EditorView *>(&view))
        editor->sync();
}

// The flat colour of a kind's square in the test images; distinct for every kind.
QColor kind_colour(CellType k) {
    const int n = static_cast<int>(k);
    return QColor(n & 0xff, 30 + 60 * (n >> 8), 200);
}

// Writes the test images into a folder: every file of the table except the skipped kinds.
void write_flat_images(const QString &folder, const std::set<CellType> &skip = {}) {
    for (const auto &[kind, file] : lw::CELL_IMAGE()) {
        if (skip.count(kind))
            continue;
        const int square = cell_types::is_any_spider(kind) ? 120 : 60;
        QImage image(square * 3 / 2, square * 3 / 2, QImage::Format_ARGB32);
        image.fill(MAGENTA);
        QPainter p(&image);
        p.fillRect(0, 0, square, square, kind_colour(kind));
        p.end();
        QVERIFY(image.save(QDir(folder).filePath(file)));
    }
}

QColor at(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }

// Paints the view through its public painting operation onto an image that starts UNPAINTED.
// An editor view's palette is painted below the board, where it lies in the window.
QImage paint_view(LevelWidget &view, QSize size = QSize()) {
    sync_view(view);
    auto *editor = dynamic_cast<EditorView *>(&view);
    QImage image(size.isValid() ? size
                 : editor       ? editor->pane()
                                : view.size(),
                 QImage::Format_RGB32);
    image.fill(UNPAINTED);
    QPainter painter(&image);
    view.paint(painter);
    if (editor) {
        painter.translate(0, view.height());
        editor->palette.paint(painter);
    }
    painter.end();
    return image;
}

QImage cell(const QImage &image, int x, int y, int cs) {
    return image.copy(x * cs, y * cs, cs, cs);
}

// A cell of one flat colour with a label drawn as the view must draw it.
QImage labelled_cell(const QColor &background, int cs, const QString &text, const QColor &colour,
                     QPoint baseline) {
    QImage image(cs, cs, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    QFont font(QStringLiteral("Serif"));
    font.setBold(true);
    font.setPointSize(cs == 40 ? 16 : 24);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(baseline, text);
    return image;
}

QImage spawner_cell(CellType kind, int cs, int number) {
    return labelled_cell(kind_colour(kind), cs, QString::number(number), RED,
                         QPoint(cs / 2, cs / 2));
}

QImage exit_cell(CellType kind, int cs, int limit) {
    const cell_types::Rgb c = cell_types::EXIT_COLOR(kind);
    return labelled_cell(kind_colour(kind), cs, QString::number(limit), QColor(c.r, c.g, c.b),
                         QPoint(cs / 4, (2 * cs) / 3));
}

int count_colour(const QImage &image, const QColor &colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += at(image, x, y) == colour;
    return n;
}

void new_level(GridSize size, bool default_level = false) {
    st() = lw::Level();
    cross_hairs_on = true;
    current_item = T::SPAWNER_UP;
    lw::set_grid_size(st(), size);
    if (default_level)
        lw::init_grid(st());
    else
        lw::create_grid(st());
}

} // namespace

class TestLevelPainting : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    QTemporaryDir _flat_images;
    // The images of the folder above, which the views draw with.
    lw::CellImages _flat;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_flat_images.isValid());
        write_flat_images(_flat_images.path());
        _flat.load(_flat_images.path());
    }

    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        new_level(GridSize::MID, true);
    }

    void cleanup() {
        _settings.reset();
        document.reset();
        st() = lw::Level();
    }

    // Every image named by the table is in the build's images folder and loads.
    void build_images_all_load() {
        lw::CellImages images;
        images.load(QStringLiteral(VARNISK_TEST_IMAGES_DIR));
        QCOMPARE(int(lw::CELL_IMAGE().size()), 91);
        std::set<QString> files;
        for (const auto &[kind, file] : lw::CELL_IMAGE()) {
            files.insert(file);
            QVERIFY2(images.pixmap(kind), qPrintable(file));
            const int square = cell_types::is_any_spider(kind) ? 120 : 60;
            QVERIFY2(images.pixmap(kind)->width() >= square, qPrintable(file));
            QVERIFY2(images.pixmap(kind)->height() >= square, qPrintable(file));
        }
        QCOMPARE(int(files.size()), 91);
        QVERIFY(!images.pixmap(T::ROCK_TOP));
        QVERIFY(!images.pixmap(T::INVALID));
    }

    // Loading again empties the map first: kinds whose file is gone lose their image.
    void loading_replaces_the_whole_map() {
        QTemporaryDir some;
        lw::CellImages images;
        write_flat_images(some.path(), {T::GEM, T::SPAWNER_UP});
        images.load(some.path());
        QVERIFY(!images.pixmap(T::GEM));
        QVERIFY(!images.pixmap(T::SPAWNER_UP));
        QVERIFY(images.pixmap(T::SPAWNER_RIGHT));
        QFile::remove(QDir(some.path()).filePath(QStringLiteral("soap.png")));
        QFile bad(QDir(some.path()).filePath(QStringLiteral("mud.png")));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("not an image");
        bad.close();
        images.load(some.path());
        QVERIFY(!images.pixmap(T::SOAP));
        QVERIFY(!images.pixmap(T::MUD));
        images.load(QDir(some.path()).filePath(QStringLiteral("no-such-folder")));
        for (const auto &entry : lw::CELL_IMAGE())
            QVERIFY(!images.pixmap(entry.first));
    }

    void widget_size_data() {
        QTest::addColumn<GridSize>("board");
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QSize>("size");
        // Board and palette; the palette takes the rows the view kept below the board, or the
        // few pixels more that its last row and the current item's frame need.
        QTest::newRow("17x9 editor 60") << GridSize::MIN << 60 << false << QSize(1020, 968);
        QTest::newRow("25x14 editor 60") << GridSize::MID << 60 << false << QSize(1500, 1200);
        QTest::newRow("28x16 editor 60") << GridSize::MAX << 60 << false << QSize(1680, 1266);
        QTest::newRow("17x9 editor 40") << GridSize::MIN << 40 << false << QSize(680, 648);
        QTest::newRow("25x14 editor 40") << GridSize::MID << 40 << false << QSize(1000, 800);
        QTest::newRow("28x16 editor 40") << GridSize::MAX << 40 << false << QSize(1120, 846);
        QTest::newRow("17x9 preview") << GridSize::MIN << 60 << true << QSize(680, 360);
        QTest::newRow("25x14 preview") << GridSize::MID << 60 << true << QSize(1000, 560);
        QTest::newRow("28x16 preview") << GridSize::MAX << 40 << true << QSize(1120, 640);
    }

    void widget_size() {
        QFETCH(GridSize, board);
        QFETCH(int, setting);
        QFETCH(bool, preview);
        QFETCH(QSize, size);
        _settings->set_cell_size(setting);
        new_level(board, true);
        std::unique_ptr<LevelWidget> made;
        if (preview)
            made = std::make_unique<LevelWidget>(board, nullptr, _flat);
        else
            made = std::make_unique<EditorView>(*_settings, _flat);
        LevelWidget &view = *made;
        const int board_rows = lw::get_grid_height(st());
        // The editor's board keeps its last grid line, one pixel row below the cells.
        const QSize board_size(size.width(), preview ? size.height() : board_rows * setting + 1);
        QCOMPARE(view.size(), board_size);
        QCOMPARE(view.minimumSize(), board_size);
        QCOMPARE(view.maximumSize(), board_size);
        if (!preview)
            QCOMPARE(static_cast<EditorView &>(view).pane(), size);
        QCOMPARE(view.cell_size(), preview ? 40 : setting);
        QCOMPARE(view.focusPolicy(), preview ? Qt::NoFocus : Qt::StrongFocus);
    }

    // The view starts at the stored cell size and then follows its zoom, not the setting; its
    // size is fixed when asked for, not at every change of the zoom or board.
    void size_follows_only_update_size() {
        EditorView view(*_settings, _flat);
        QCOMPARE(view.size(), QSize(1500, 841));
        _settings->set_cell_size(50);
        QCOMPARE(view.cell_size(), 60);
        view.zoom()->set_cell_size(40);
        lw::resize_grid(st(), GridSize::MIN);
        synced();
        QCOMPARE(view.size(), QSize(1500, 841));
        QCOMPARE(view.cell_size(), 40);
        view._update_size();
        QCOMPARE(view.size(), QSize(680, 361));
    }

    // A stored size that cannot lay out a view is used as 60.
    void unusable_cell_size_setting_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("letters") << "big";
        QTest::newRow("empty") << "";
        // Past 585 the widest board would be more than 16384 pixels wide.
        QTest::newRow("586") << "586";
        QTest::newRow("3000") << "3000";
        QTest::newRow("largest int") << "2147483647";
    }

    void unusable_cell_size_setting() {
        QFETCH(QString, stored);
        _settings->set_string(QStringLiteral("editor-size"), stored);
        EditorView view(*_settings, _flat);
        QCOMPARE(view.cell_size(), 60);
        QCOMPARE(view.pane(), QSize(1500, 1200));
        const QImage image = paint_view(view);
        QCOMPARE(at(image, 30, 30), BOARD);
        QCOMPARE(at(image, 60, 30), BLACK);
        QCOMPARE(at(image, 750, 30), RED);
        QCOMPARE(at(image, 30, 420), RED);
    }

    // The largest stored size in use: the widest board then stays within 16384 pixels, and
    // every board keeps board × cell size.
    void largest_usable_cell_size_data() {
        QTest::addColumn<GridSize>("board");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("28x16") << GridSize::MAX << 28 << 16;
        QTest::newRow("25x14") << GridSize::MID << 25 << 14;
        QTest::newRow("17x9") << GridSize::MIN << 17 << 9;
    }

    void largest_usable_cell_size() {
        QFETCH(GridSize, board);
        QFETCH(int, columns);
        QFETCH(int, rows);
        _settings->set_string(QStringLiteral("editor-size"), QStringLiteral("585"));
        new_level(board);
        EditorView view(*_settings, _flat);
        QCOMPARE(view.cell_size(), 585);
        QCOMPARE(view.size(), QSize(columns * 585, rows * 585 + 1));
        QVERIFY(view.width() <= 16384 && view.height() <= 16384);
        const QImage image = paint_view(view, QSize(64, 64));
        QCOMPARE(at(image, 1, 1), BOARD);
    }

    void board_lines_and_cross_hairs_data() {
        QTest::addColumn<GridSize>("board");
        QTest::addColumn<int>("cs");
        QTest::addColumn<int>("mx");
        QTest::addColumn<int>("my");
        QTest::newRow("25x14 at 60") << GridSize::MID << 60 << 750 << 420;
        QTest::newRow("17x9 at 40") << GridSize::MIN << 40 << 340 << 180;
        QTest::newRow("17x9 at 60") << GridSize::MIN << 60 << 510 << 270;
        QTest::newRow("28x16 at 60") << GridSize::MAX << 60 << 840 << 480;
        QTest::newRow("28x16 at 40") << GridSize::MAX << 40 << 560 << 320;
        QTest::newRow("25x14 at 40") << GridSize::MID << 40 << 500 << 280;
    }

    void board_lines_and_cross_hairs() {
        QFETCH(GridSize, board);
        QFETCH(int, cs);
        QFETCH(int, mx);
        QFETCH(int, my);
        _settings->set_cell_size(cs);
        new_level(board);
        const int w = lw::get_grid_width(st()), h = lw::get_grid_height(st());
        EditorView view(*_settings, _flat);
        // One pixel more each way: the last grid lines lie just outside the view.
        QImage image = paint_view(view, view.pane() + QSize(1, 1));

        for (int x = 0; x <= w; ++x)
            QCOMPARE(at(image, x * cs, cs / 2), x * cs == mx ? RED : BLACK);
        for (int y = 0; y <= h; ++y)
            QCOMPARE(at(image, cs / 2, y * cs), y * cs == my ? RED : BLACK);
        for (int x = 0; x <= w * cs; x += 7)
            QCOMPARE(at(image, x, my), RED);
        QCOMPARE(at(image, w * cs, my), RED);
        for (int y = 0; y <= h * cs; y += 7)
            QCOMPARE(at(image, mx, y), RED);
        QCOMPARE(at(image, mx, h * cs), RED);
        // Inside the cells: the board colour, right up to the lines.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QCOMPARE(at(image, x * cs + 1, y * cs + 1), BOARD);
                QCOMPARE(at(image, x * cs + cs - 1, y * cs + cs - 1) == BOARD,
                         x * cs + cs - 1 != mx && y * cs + cs - 1 != my);
            }
        // The empty row between board and palette is not painted.
        QCOMPARE(at(image, cs / 2, h * cs + cs / 2), UNPAINTED);
        QCOMPARE(at(image, w * cs - 1, h * cs + 1), UNPAINTED);

        cross_hairs_on = false;
        image = paint_view(view, view.pane() + QSize(1, 1));
        QCOMPARE(at(image, mx, cs / 2) == BOARD, mx % cs != 0);
        QCOMPARE(at(image, cs / 2 + 1, my) == BOARD, my % cs != 0);
        QCOMPARE(count_colour(image.copy(0, 0, w * cs + 1, h * cs + 1), RED), 0);
    }

    // Items lie over overlays, grid lines and cross-hairs; overlays over lines and cross-hairs.
    void layers() {
        st().overlay_grid[3][3] = T::SAND;
        st().overlay_grid[5][5] = T::MUD;
        st().grid[5][5] = T::ROCK;
        st().grid[2][7] = T::WATER; // row 7 starts at the cross-hair y = 420
        st().overlay_grid[4][7] = T::GRASS;
        st().grid[12][2] = T::LEAF; // column 12 holds the cross-hair x = 750
        EditorView view(*_settings, _flat);
        const QImage image = paint_view(view);
        QCOMPARE(at(image, 180, 200), kind_colour(T::SAND));
        QCOMPARE(at(image, 210, 180), kind_colour(T::SAND));
        QCOMPARE(at(image, 300, 300), kind_colour(T::ROCK));
        QCOMPARE(at(image, 330, 330), kind_colour(T::ROCK));
        QCOMPARE(at(image, 150, 420), kind_colour(T::WATER));
        QCOMPARE(at(image, 270, 420), kind_colour(T::GRASS));
        QCOMPARE(at(image, 750, 150), kind_colour(T::LEAF));
        QCOMPARE(at(image, 750, 100), RED);
        QCOMPARE(count_colour(image, MAGENTA), 0);
        // The default level's items are there too.
        QCOMPARE(at(image, 601, 601), kind_colour(T::EXIT));
        QCOMPARE(at(image, 841, 601), kind_colour(T::SPAWNER_RIGHT));
    }

    void spiders_data() {
        QTest::addColumn<int>("cs");
        QTest::newRow("60") << 60;
        QTest::newRow("40") << 40;
    }

    void spiders() {
        QFETCH(int, cs);
        _settings->set_cell_size(cs);
        new_level(GridSize::MID);
        cross_hairs_on = false;
        st().grid[3][3] = T::SPIDER_DOWN;
        st().grid[4][3] = T::GEM; // covers the spider's upper right quarter
        st().grid[8][3] = T::BABY_SPIDER_LEFT;
        st().grid[10][3] = T::RIGHT_SPIDER_UP;
        st().grid[12][3] = T::LEFT_SPIDER_RIGHT;
        st().grid[20][13] = T::SPIDER_UP; // in the last row: reaches into the row below
        EditorView view(*_settings, _flat);
        const QImage image = paint_view(view);
        const auto centre = [&](int x, int y) {
            return at(image, x * cs + cs / 2, y * cs + cs / 2);
        };
        QCOMPARE(centre(3, 3), kind_colour(T::SPIDER_DOWN));
        QCOMPARE(centre(3, 4), kind_colour(T::SPIDER_DOWN));
        QCOMPARE(centre(4, 4), kind_colour(T::SPIDER_DOWN));
        QCOMPARE(at(image, 5 * cs - 1, 5 * cs - 1), kind_colour(T::SPIDER_DOWN));
        QCOMPARE(centre(4, 3), kind_colour(T::GEM));
        QCOMPARE(at(image, 5 * cs + 1, 3 * cs + 1), BOARD);
        QCOMPARE(at(image, 3 * cs + 1, 5 * cs + 1), BOARD);
        QCOMPARE(centre(8, 3), kind_colour(T::BABY_SPIDER_LEFT));
        QCOMPARE(at(image, 9 * cs - 1, 4 * cs - 1), kind_colour(T::BABY_SPIDER_LEFT));
        QCOMPARE(centre(9, 3), BOARD);
        QCOMPARE(centre(8, 4), BOARD);
        QCOMPARE(centre(10, 3), kind_colour(T::RIGHT_SPIDER_UP));
        QCOMPARE(centre(11, 3), BOARD);
        QCOMPARE(centre(12, 3), kind_colour(T::LEFT_SPIDER_RIGHT));
        QCOMPARE(centre(13, 3), BOARD);
        QCOMPARE(centre(20, 14), kind_colour(T::SPIDER_UP));
        QCOMPARE(centre(21, 14), kind_colour(T::SPIDER_UP));
        QCOMPARE(count_colour(image, MAGENTA), 0);
    }

    // Default level: the white 12 of the exit and the red 1 of the spawner at their places.
    void labels_data() {
        QTest::addColumn<GridSize>("board");
        QTest::addColumn<int>("cs");
        QTest::addColumn<CellType>("exit_kind");
        QTest::addColumn<int>("limit");
        QTest::newRow("25x14 at 60") << GridSize::MID << 60 << T::EXIT << 12;
        QTest::newRow("17x9 at 40") << GridSize::MIN << 40 << T::EXIT << 12;
        QTest::newRow("green exit") << GridSize::MID << 60 << T::GREEN_EXIT << 7;
        QTest::newRow("purple exit at 40") << GridSize::MAX << 40 << T::PURPLE_EXIT << 345;
        QTest::newRow("orange negative") << GridSize::MID << 60 << T::ORANGE_EXIT << -3;
        QTest::newRow("red exit") << GridSize::MID << 60 << T::RED_EXIT << 88;
        QTest::newRow("yellow exit") << GridSize::MIN << 60 << T::YELLOW_EXIT << 5;
        QTest::newRow("blue exit") << GridSize::MID << 40 << T::BLUE_EXIT << 10;
    }

    void labels() {
        QFETCH(GridSize, board);
        QFETCH(int, cs);
        QFETCH(CellType, exit_kind);
        QFETCH(int, limit);
        _settings->set_cell_size(cs);
        new_level(board, true);
        const QPoint exit = board == GridSize::MIN ? QPoint(8, 4) : QPoint(10, 10);
        const QPoint spawner = board == GridSize::MIN ? QPoint(11, 4) : QPoint(14, 10);
        st().grid[exit.x()][exit.y()] = exit_kind;
        st().exit_limit[0] = limit;
        st().grid_exit_limit[exit.x()][exit.y()] = 1; // the label shows the table, not this
        EditorView view(*_settings, _flat);
        const QImage image = paint_view(view);
        QCOMPARE(cell(image, exit.x(), exit.y(), cs), exit_cell(exit_kind, cs, limit));
        QCOMPARE(cell(image, spawner.x(), spawner.y(), cs), spawner_cell(T::SPAWNER_RIGHT, cs, 1));
        const cell_types::Rgb c = cell_types::EXIT_COLOR(exit_kind);
        QVERIFY(count_colour(cell(image, exit.x(), exit.y(), cs), QColor(c.r, c.g, c.b)) > 10);
        QVERIFY(count_colour(cell(image, spawner.x(), spawner.y(), cs), RED) > 10);
        QCOMPARE(lw::count_items(st()).exits, 1);
        QCOMPARE(lw::count_items(st()).spawners, 1);
    }

    // Spawners are numbered and exits labelled in scan order; every pass numbers afresh.
    void scan_order_numbering() {
        new_level(GridSize::MID);
        cross_hairs_on = false;
        st().grid[3][2] = T::SPAWNER_UP;
        st().grid[5][2] = T::SPAWNER_DOWN;
        st().grid[7][2] = T::SPAWNER_LEFT;
        st().grid[20][1] = T::SPAWNER_RIGHT; // a higher row comes first
        st().grid[15][5] = T::EXIT;
        st().grid[2][6] = T::GREEN_EXIT;
        st().exit_limit[0] = 12;
        st().exit_limit[1] = 7;
        EditorView view(*_settings, _flat);
        QImage image = paint_view(view);
        QCOMPARE(lw::count_items(st()).spawners, 4);
        QCOMPARE(lw::count_items(st()).exits, 2);
        QCOMPARE(cell(image, 20, 1, 60), spawner_cell(T::SPAWNER_RIGHT, 60, 1));
        QCOMPARE(cell(image, 3, 2, 60), spawner_cell(T::SPAWNER_UP, 60, 2));
        QCOMPARE(cell(image, 5, 2, 60), spawner_cell(T::SPAWNER_DOWN, 60, 3));
        QCOMPARE(cell(image, 7, 2, 60), spawner_cell(T::SPAWNER_LEFT, 60, 4));
        QCOMPARE(cell(image, 15, 5, 60), exit_cell(T::EXIT, 60, 12));
        QCOMPARE(cell(image, 2, 6, 60), exit_cell(T::GREEN_EXIT, 60, 7));

        image = paint_view(view);
        QCOMPARE(lw::count_items(st()).spawners, 4);
        QCOMPARE(lw::count_items(st()).exits, 2);
        QCOMPARE(cell(image, 7, 2, 60), spawner_cell(T::SPAWNER_LEFT, 60, 4));

        // Removing the first spawner renumbers the rest at the next pass.
        st().grid[20][1] = T::EMPTY;
        image = paint_view(view);
        QCOMPARE(lw::count_items(st()).spawners, 3);
        QCOMPARE(cell(image, 3, 2, 60), spawner_cell(T::SPAWNER_UP, 60, 1));
        QCOMPARE(cell(image, 7, 2, 60), spawner_cell(T::SPAWNER_LEFT, 60, 3));
    }

    // Only the board is walked, even when the storage is larger.
    void painting_covers_the_board_only() {
        new_level(GridSize::MIN);
        lw::set_grid_size(st(), GridSize::MIN);
        st().grid = lw::make_grid(28, 16);
        st().overlay_grid = lw::make_grid(28, 16);
        st().grid[1][1] = T::SPAWNER_UP;
        st().grid[20][1] = T::SPAWNER_UP;
        st().grid[1][12] = T::EXIT;
        st().grid[16][8] = T::EXIT;
        st().overlay_grid[20][2] = T::SAND;
        EditorView view(*_settings, _flat);
        QCOMPARE(view.size(), QSize(1020, 541));
        const QImage image = paint_view(view, QSize(1680, 1260));
        QCOMPARE(lw::count_items(st()).spawners, 1);
        QCOMPARE(lw::count_items(st()).exits, 1);
        QCOMPARE(at(image, 20 * 60 + 30, 60 + 30), UNPAINTED);
        QCOMPARE(at(image, 20 * 60 + 30, 120 + 30), UNPAINTED);
    }

    // The real paint event does the same pass.
    void paint_event_paints() {
        st().grid[0][0] = T::SPAWNER_DOWN;
        EditorView view(*_settings, _flat);
        const QImage image = view.grab().toImage();
        QCOMPARE(at(image, 90, 30), BOARD);
        QCOMPARE(at(image, 30, 30), kind_colour(T::SPAWNER_DOWN));
        QCOMPARE(at(image, 750, 30), RED);
    }

    // The level text does not depend on painting: a level writes the same before and after a
    // paint, spawner patterns and exit limits included.
    void writing_does_not_depend_on_painting() {
        new_level(GridSize::MID, true);
        st().grid[2][2] = T::SPAWNER_LEFT;
        st().spawn_pattern[0] = QStringLiteral("rr");
        st().grid[20][12] = T::RED_EXIT;
        st().exit_limit[1] = 4;
        lw::update_grid_exit_limits(st());
        EditorView view(*_settings, _flat);
        const QString before = lw::_encode_level(document->level());
        QVERIFY(before.contains(QStringLiteral("\nsP2=roygbproygbp\n")));
        QVERIFY(before.contains(QStringLiteral("\neL2=4\n")));
        view.grab();
        QCOMPARE(lw::_encode_level(document->level()), before);
    }

    void palette_data() {
        QTest::addColumn<GridSize>("board");
        QTest::addColumn<int>("cs");
        QTest::newRow("25x14 at 60") << GridSize::MID << 60;
        QTest::newRow("25x14 at 40") << GridSize::MID << 40;
        QTest::newRow("17x9 at 60") << GridSize::MIN << 60;
        QTest::newRow("17x9 at 40") << GridSize::MIN << 40;
        QTest::newRow("28x16 at 60") << GridSize::MAX << 60;
        QTest::newRow("28x16 at 40") << GridSize::MAX << 40;
    }

    // Entry n lies at column n mod W and row n div W, rows cs + 1 apart.
    void palette() {
        QFETCH(GridSize, board);
        QFETCH(int, cs);
        _settings->set_cell_size(cs);
        new_level(board);
        current_item = T::GEM;
        const int w = lw::get_grid_width(st()), h = lw::get_grid_height(st());
        const int key_y = h * cs + cs;
        EditorView view(*_settings, _flat);
        const QImage image = paint_view(view, view.pane() + QSize(0, 10));
        for (int n = 0; n < 90; ++n) {
            const CellType kind = cell_types::PLACEABLE_TYPES[n];
            const int px = (n % w) * cs, py = key_y + (n / w) * (cs + 1);
            QCOMPARE(at(image, px + cs / 2, py + cs / 2), kind_colour(kind));
            // The frame of the current entry reaches into the corners of the slots around it.
            const int gem = cell_types::placeable_index(T::GEM);
            const bool near_gem = std::abs(n % w - gem % w) <= 1 && std::abs(n / w - gem / w) <= 1;
            if (!near_gem)
                QCOMPARE(at(image, px + cs - 1, py + cs - 1), kind_colour(kind));
            if (kind != T::GEM) {
                QCOMPARE(at(image, px, py + cs / 2), BLACK);
                QCOMPARE(at(image, px + cs / 2, py), BLACK);
            }
        }
        // The slots after the last entry show the palette colour; so does the strip below.
        const int last_row_y = key_y + (89 / w) * (cs + 1);
        QCOMPARE(at(image, (90 % w) * cs + cs / 2, last_row_y + cs / 2), PALETTE);
        QCOMPARE(at(image, w * cs - 1, last_row_y + 2), PALETTE);
        if (89 / w < 4)
            QCOMPARE(at(image, 5, key_y + 4 * (cs + 1) + 1), PALETTE);
        // The palette fill stops at the board's width and 6 rows down.
        QCOMPARE(at(image, cs / 2, key_y - 1 - 3), UNPAINTED);
        QCOMPARE(count_colour(image, MAGENTA), 0);
    }

    void current_item_frame_data() {
        QTest::addColumn<int>("cs");
        QTest::newRow("60") << 60;
        QTest::newRow("40") << 40;
    }

    // The current entry's red frame is px − 2, py − 2, cs + 4, cs + 4 with a 3-pixel pen.
    void current_item_frame() {
        QFETCH(int, cs);
        _settings->set_cell_size(cs);
        new_level(GridSize::MID, true);
        const int key_y = 14 * cs + cs; // 900 at 60
        EditorView view(*_settings, _flat);
        QImage image = paint_view(view);
        for (int x : {0, 1, cs / 2, cs - 1, cs, cs + 2})
            for (int y : {key_y - 3, key_y - 2, key_y - 1})
                QCOMPARE(at(image, x, y), RED);
        QCOMPARE(at(image, cs + 3, key_y - 2), RED);
        QCOMPARE(at(image, 0, key_y - 4), UNPAINTED);
        QCOMPARE(at(image, cs + 4, key_y - 2), UNPAINTED);
        // Its own image is drawn first and keeps its edges; the later entries cover the frame.
        QCOMPARE(at(image, 0, key_y + cs / 2), kind_colour(T::SPAWNER_UP));
        QCOMPARE(at(image, cs / 2, key_y), kind_colour(T::SPAWNER_UP));
        QCOMPARE(at(image, cs + 2, key_y + cs / 2), kind_colour(T::SPAWNER_RIGHT));
        QCOMPARE(at(image, cs / 2, key_y + cs + 2), kind_colour(T::WHITE_TRAP));

        current_item = T::ROCK; // entry 4
        image = paint_view(view);
        QCOMPARE(at(image, 0, key_y - 2), UNPAINTED);
        QCOMPARE(at(image, 0, key_y + cs / 2), BLACK);
        QCOMPARE(at(image, 4 * cs, key_y - 2), RED);
        QCOMPARE(at(image, 4 * cs + cs / 2, key_y - 3), RED);
        QCOMPARE(at(image, 4 * cs - 2, key_y + cs / 2), RED);
        QCOMPARE(at(image, 4 * cs - 4, key_y + cs / 2), kind_colour(T::SPAWNER_LEFT));
        QCOMPARE(at(image, 4 * cs, key_y + cs / 2), kind_colour(T::ROCK));
    }

    // Fixed places of the palette at 60 on 25×14.
    void palette_landmarks() {
        EditorView view(*_settings, _flat);
        const QImage image = paint_view(view);
        QCOMPARE(at(image, 1440 + 30, 900 + 30), kind_colour(T::PURPLE_TRAP));
        QCOMPARE(at(image, 1440, 930), BLACK);
        QCOMPARE(at(image, 0 + 30, 961 + 30), kind_colour(T::WHITE_TRAP));
        QCOMPARE(at(image, 30, 961), BLACK);
        QCOMPARE(at(image, 840 + 30, 1083 + 30), kind_colour(T::BACKGROUND_ERASER));
        QCOMPARE(at(image, 840, 1100), BLACK);
        QCOMPARE(at(image, 900 + 30, 1083 + 30), PALETTE);
        QCOMPARE(at(image, 1200, 1100), PALETTE);
    }

    // With some images missing: those kinds draw nothing and get no label, but are counted.
    // Uses the build's own images, copied without the red exit's and one spawner's.
    void missing_images_are_counted() {
        QTemporaryDir folder;
        const QDir build(QStringLiteral(VARNISK_TEST_IMAGES_DIR));
        for (const auto &[kind, file] : lw::CELL_IMAGE()) {
            if (kind == T::RED_EXIT || kind == T::SPAWNER_LEFT)
                continue;
            QFile::copy(build.filePath(file), QDir(folder.path()).filePath(file));
        }
        lw::CellImages images;
        images.load(folder.path());
        QVERIFY(images.pixmap(T::EXIT));
        QVERIFY(images.pixmap(T::SPAWNER_UP));
        QVERIFY(!images.pixmap(T::RED_EXIT));
        QVERIFY(!images.pixmap(T::SPAWNER_LEFT));

        const auto paint_level = [this,
                                  &images](const std::vector<std::pair<QPoint, CellType>> &items,
                                           const std::vector<int> &limits) {
            new_level(GridSize::MID);
            cross_hairs_on = false;
            for (const auto &[p, kind] : items)
                st().grid[p.x()][p.y()] = kind;
            for (size_t i = 0; i < limits.size(); ++i)
                st().exit_limit[i] = limits[i];
            EditorView view(*_settings, images);
            return paint_view(view);
        };

        const QImage image = paint_level({{QPoint(1, 1), T::RED_EXIT},
                                          {QPoint(3, 1), T::EXIT},
                                          {QPoint(5, 1), T::SPAWNER_LEFT},
                                          {QPoint(7, 1), T::SPAWNER_UP}},
                                         {11, 22});
        QCOMPARE(lw::count_items(st()).exits, 2);
        QCOMPARE(lw::count_items(st()).spawners, 2);
        // Nothing at all in the cells without an image.
        for (const QPoint p : {QPoint(1, 1), QPoint(5, 1)}) {
            const QImage c = cell(image, p.x(), p.y(), 60).copy(1, 1, 59, 59);
            QCOMPARE(count_colour(c, BOARD), 59 * 59);
        }
        // The next exit shows the second limit, the next spawner the number 2.
        const QImage second_exit = paint_level({{QPoint(3, 1), T::EXIT}}, {22});
        const QImage wrong_exit = paint_level({{QPoint(3, 1), T::EXIT}}, {11});
        QCOMPARE(cell(image, 3, 1, 60), cell(second_exit, 3, 1, 60));
        QVERIFY(cell(image, 3, 1, 60) != cell(wrong_exit, 3, 1, 60));
        const QImage second_spawner =
            paint_level({{QPoint(0, 0), T::SPAWNER_UP}, {QPoint(7, 1), T::SPAWNER_UP}}, {});
        const QImage first_spawner = paint_level({{QPoint(7, 1), T::SPAWNER_UP}}, {});
        QCOMPARE(cell(image, 7, 1, 60), cell(second_spawner, 7, 1, 60));
        QVERIFY(cell(image, 7, 1, 60) != cell(first_spawner, 7, 1, 60));

        // In the palette only the frame shows (entries 3 and 6).
        for (int n : {3, 6}) {
            QCOMPARE(at(image, n * 60 + 30, 930), PALETTE);
            QCOMPARE(at(image, n * 60, 930), BLACK);
        }
    }

    // The tables have 99 entries: the 100th exit and later ones are counted but show no label.
    void more_than_99_exits() {
        new_level(GridSize::MAX);
        cross_hairs_on = false;
        int n = 0;
        for (int y = 0; y < 16 && n < 120; ++y)
            for (int x = 0; x < 28 && n < 120; ++x) {
                st().grid[x][y] = T::EXIT;
                ++n;
                if (n <= lw::TABLE_SIZE)
                    st().exit_limit[n - 1] = n;
            }
        EditorView view(*_settings, _flat);
        const QImage image = paint_view(view);
        QCOMPARE(lw::count_items(st()).exits, 120);
        QCOMPARE(cell(image, 98 % 28, 98 / 28, 60), exit_cell(T::EXIT, 60, 99));
        QImage plain(60, 60, QImage::Format_RGB32);
        plain.fill(kind_colour(T::EXIT));
        QCOMPARE(cell(image, 99 % 28, 99 / 28, 60), plain);
        QCOMPARE(cell(image, 119 % 28, 119 / 28, 60), plain);
    }

    void preview_without_grids_draws_nothing() {
        LevelWidget preview(GridSize::MID, nullptr, _flat);
        const QImage image = paint_view(preview);
        QCOMPARE(count_colour(image, UNPAINTED), image.width() * image.height());
    }

    // A preview draws the edited board's size of its 28×16 grids, numbers its own spawners, has
    // no cross-hairs or palette, and leaves the edited level alone.
    void preview_leaves_the_level_alone() {
        new_level(GridSize::MIN, true);
        EditorView editor_view(*_settings, _flat);
        paint_view(editor_view);
        QCOMPARE(lw::count_items(st()).spawners, 1);
        QCOMPARE(lw::count_items(st()).exits, 1);
        const lw::Grid level_before = st().grid;

        lw::Grid content = lw::make_grid(28, 16), overlay = lw::make_grid(28, 16);
        content[1][0] = T::SPAWNER_UP;
        content[3][0] = T::SPAWNER_DOWN;
        content[5][5] = T::GREEN_EXIT;
        for (int x = 0; x < 28; ++x)
            content[x][12] = T::EXIT;
        content[20][0] = T::ROCK; // beyond the 17×9 board
        overlay[0][1] = T::MUD;
        overlay[17][1] = T::MUD; // beyond the board too
        LevelWidget preview(GridSize::MIN, nullptr, _flat);
        preview.set_preview_grids(content, overlay);
        QCOMPARE(preview.size(), QSize(680, 360));
        const QImage image = paint_view(preview, QSize(1120, 700));
        QCOMPARE(lw::count_items(st()).spawners, 1);
        QCOMPARE(lw::count_items(st()).exits, 1);
        QVERIFY(document->level().grid == level_before);

        QCOMPARE(at(image, 1, 1), BOARD);
        QCOMPARE(at(image, 80, 60), BLACK);
        QCOMPARE(at(image, 340, 100), BOARD); // no cross-hairs
        QCOMPARE(at(image, 20, 180), BOARD);
        QCOMPARE(cell(image, 3, 0, 40), spawner_cell(T::SPAWNER_DOWN, 40, 2));
        QCOMPARE(at(image, 20, 60), kind_colour(T::MUD));
        QCOMPARE(at(image, 20 * 40 + 20, 20), UNPAINTED);
        QCOMPARE(at(image, 17 * 40 + 20, 60), UNPAINTED);
        QCOMPARE(at(image, 20, 12 * 40 + 20), UNPAINTED); // row 12 is off the board
        QCOMPARE(at(image, 20, 9 * 40 + 20), UNPAINTED);  // no palette
        const cell_types::Rgb green = cell_types::EXIT_COLOR(T::GREEN_EXIT);
        QVERIFY(count_colour(cell(image, 5, 5, 40), QColor(green.r, green.g, green.b)) > 5);

        // Its spawner count starts afresh at every pass.
        const QImage again = paint_view(preview, QSize(1120, 700));
        QCOMPARE(cell(again, 3, 0, 40), spawner_cell(T::SPAWNER_DOWN, 40, 2));
        QCOMPARE(lw::count_items(st()).spawners, 1);
    }
};

QTEST_MAIN(TestLevelPainting)
#include "test_level_painting.moc"
