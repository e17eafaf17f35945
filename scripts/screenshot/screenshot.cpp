// Paints a sample level in the real main window and saves a picture of the window, for the
// README. Usage: varnisk-screenshot <images folder> <output.png>
#include "app/main_window.h"
#include "cloud/cloud_service.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "view/brush.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include <QApplication>
#include <QTemporaryDir>

using cell_types::CellType;
namespace lw = level_widget;

namespace {

// Filled by the helpers below, then handed to the window's document in main.
lw::Level lvl;

void put(int x, int y, CellType t) { lvl.grid[x][y] = t; }
// Both corners are included, so (2, 9) to (7, 12) covers 6 × 4 = 24 cells. It writes overlay_grid,
// not grid, so a cell can have both a ground and a kind from put, as (4, 10) does with sand and a
// painter.
void ground(int x0, int y0, int x1, int y1, CellType t) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            lvl.overlay_grid[x][y] = t;
}

void sample_level() {
    lw::init_grid(lvl);
    lvl.grid[10][10] = CellType::EMPTY;
    lvl.grid[14][10] = CellType::EMPTY;
    // The size is read after init_grid has set up the level. The fixed positions below reach x =
    // 22 and y = 12, so the grid needs at least 23 × 13 cells.
    const int w = lw::get_grid_width(lvl), h = lw::get_grid_height(lvl);
    for (int x = 0; x < w; ++x) {
        put(x, 0, CellType::ROCK);
        put(x, h - 1, CellType::ROCK);
    }
    for (int y = 0; y < h; ++y) {
        put(0, y, CellType::ROCK);
        put(w - 1, y, CellType::ROCK);
    }
    for (int x = 8; x <= 11; ++x)
        for (int y = 5; y <= 7; ++y)
            put(x, y, CellType::WATER);
    put(9, 4, CellType::LEAF);
    put(12, 6, CellType::LEAF_HOLE);
    ground(2, 9, 7, 12, CellType::SAND);
    ground(16, 2, 20, 4, CellType::GRASS);
    ground(14, 10, 18, 12, CellType::MUD);
    put(2, 2, CellType::SPAWNER_RIGHT);
    put(2, 6, CellType::SPAWNER_DOWN);
    put(5, 2, CellType::RED_ARROW_DOWN);
    put(5, 8, CellType::WHITE_ARROW_RIGHT);
    put(13, 8, CellType::BLUE_ARROW_UP);
    put(13, 2, CellType::GREEN_ARROW_RIGHT);
    put(7, 2, CellType::RED_PAINTER);
    put(4, 10, CellType::BLUE_PAINTER);
    put(15, 3, CellType::YELLOW_TRAP);
    put(18, 6, CellType::PURPLE_NO_TRAP);
    put(16, 7, CellType::SPIDER_LEFT);
    put(20, 9, CellType::BABY_SPIDER_UP);
    put(6, 11, CellType::TUNNEL);
    put(19, 11, CellType::TUNNEL);
    put(12, 11, CellType::GEM);
    put(11, 11, CellType::CRATER);
    put(21, 5, CellType::SOAP);
    put(22, 2, CellType::RED_EXIT);
    put(22, 11, CellType::BLUE_EXIT);
    put(3, 12, CellType::EXIT);
    // Each limit is stored at the position of an exit placed above; moving an exit means moving
    // its limit too.
    lvl.grid_exit_limit[22][2] = 10;
    lvl.grid_exit_limit[22][11] = 8;
    lvl.grid_exit_limit[3][12] = 6;
    lw::update_exit_limits(lvl);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Checked after QApplication is built, because that takes options of its own, such as
    // -platform, out of argc and argv.
    if (argc < 3)
        return 2;
    // Keeps the run away from the user's own settings. Declared before the store, so the folder is
    // deleted only after the store has closed.
    QTemporaryDir settings_dir;
    prefs::Settings settings(settings_dir.filePath(QStringLiteral("settings.ini")));
    lw::_load_images(QString::fromLocal8Bit(argv[1]));
    const dialogs::Prompts prompts;
    editor::MainWindow window(settings, prompts);
    sample_level();
    window.document()->replace(lvl, QString(), true);
    // findChild looks the brush up by object name and gives null when none matches, so this name
    // must stay the same as the window's.
    window.findChild<lw::Brush *>(QStringLiteral("brush"))->set_item(CellType::BLUE_ARROW_UP);
    window.show();
    // Lets the shown window handle its waiting layout and paint events before the picture is
    // taken.
    QApplication::processEvents();
    // The picture format follows from the output name's suffix. The exit code is 1 when saving
    // fails and 2 when arguments are lacking.
    return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
