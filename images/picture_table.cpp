/*
 * Builds the list that ties each picture's file name to its edge and its paint function. Three
 * helpers append the plain, the coloured and the directed pictures through add, and cell_pictures
 * keeps the result for the life of the program. Nothing is painted here: the stored functions run
 * when a caller hands them a painter, so they hold copies of the colours and directions they need.
 */
#include "images/picture_table.h"

#include "images/paint_creatures.h"
#include "images/paint_ground.h"
#include "images/paint_items.h"
#include "images/paint_terrain.h"
#include "images/paint_tools.h"

namespace cell_art {

namespace {

// The edges are floating point in the paint kit, while a table entry holds a whole number of
// pixels.
constexpr int ONE_CELL = static_cast<int>(CELL);
constexpr int SPIDER = static_cast<int>(SPIDER_CELL);

// Gives the capitalised form used in names such as "spawnUp"; the arrows put it in lower case, as
// in "_up".
QString direction_name(Direction d) {
    switch (d) {
    case Direction::UP: return QStringLiteral("Up");
    case Direction::RIGHT: return QStringLiteral("Right");
    case Direction::DOWN: return QStringLiteral("Down");
    case Direction::LEFT: return QStringLiteral("Left");
    }
    return {};
}

// Takes the name without its extension and appends ".png", which file_at_scale relies on to find
// the dot.
void add(std::vector<CellPicture> &table, const QString &file,
         std::function<void(QPainter &)> paint, int edge = ONE_CELL) {
    table.push_back({file + QStringLiteral(".png"), edge, std::move(paint)});
}

void add_fixtures(std::vector<CellPicture> &t) {
    add(t, "Empty", draw_empty);
    add(t, "rock_1x1", draw_rock);
    add(t, "anthill", [](QPainter &p) { draw_anthill(p, earth(), plain_exit_label()); });
    add(t, "water_1x1", draw_water);
    add(t, "Leaf", draw_leaf);
    add(t, "LeafHole", draw_leaf_hole);
    add(t, "gem", draw_gem);
    add(t, "gem_hole", draw_crater);
    add(t, "fixed_tunnel", draw_tunnel);
    add(t, "sand", draw_sand);
    add(t, "mud", draw_mud);
    add(t, "grass", draw_grass);
    add(t, "soap", draw_soap);
    add(t, "Eraser", [](QPainter &p) { draw_eraser(p, EraserReach::EVERYTHING); });
    add(t, "ForegroundEraser", [](QPainter &p) { draw_eraser(p, EraserReach::ITEMS); });
    add(t, "BackgroundEraser", [](QPainter &p) { draw_eraser(p, EraserReach::GROUND); });
}

void add_coloured(std::vector<CellPicture> &t) {
    for (const Tint &tint : tints()) {
        const QString name = QString::fromLatin1(tint.name);
        // Local copies for the lambdas to capture by value, since these run long after the loop
        // has ended. A tint gives eight pictures, four of them arrows; white gives seven.
        const QColor c = tint.colour;
        const QColor label = tint.exit_label;
        if (name != QLatin1String("white")) // the plain ant hill stands for white
            add(t, "anthill_" + name, [c, label](QPainter &p) { draw_anthill(p, c, label); });
        add(t, "painter_" + name, [c](QPainter &p) { draw_paint_splotch(p, c); });
        add(t, "trap_" + name, [c](QPainter &p) { draw_trap(p, c); });
        add(t, "trap_no_" + name, [c](QPainter &p) { draw_no_trap(p, c); });
        for (Direction d : DIRECTIONS)
            add(t, "fixed_arrow_" + name + "_" + direction_name(d).toLower(),
                [c, d](QPainter &p) { draw_arrow(p, c, d); });
    }
}

// Each direction adds one spawner and four spiders, which makes 20 pictures. The spiders pass
// their larger edge, since the default is one cell.
void add_directed(std::vector<CellPicture> &t) {
    const std::pair<const char *, SpiderKind> spiders[] = {
        {"spider", SpiderKind::BIG},
        {"babySpider", SpiderKind::BABY},
        {"RightSpider", SpiderKind::RIGHT_TURNING},
        {"LeftSpider", SpiderKind::LEFT_TURNING}};
    for (Direction d : DIRECTIONS) {
        add(t, "spawn" + direction_name(d), [d](QPainter &p) { draw_spawner(p, d); });
        // The lambda below copies kind by an initialiser because a structured binding cannot be
        // captured by plain name before C++20.
        for (const auto &[prefix, kind] : spiders)
            add(
                t, QString::fromLatin1(prefix) + direction_name(d),
                [kind = kind, d](QPainter &p) { draw_spider(p, kind, d); }, SPIDER);
    }
}

} // namespace

// The table is built on the first call and never changed, so the reference and the entries in it
// stay valid for callers.
const std::vector<CellPicture> &cell_pictures() {
    static const std::vector<CellPicture> table = [] {
        std::vector<CellPicture> t;
        add_fixtures(t);
        add_coloured(t);
        add_directed(t);
        return t;
    }();
    return table;
}

QString file_at_scale(const QString &file, int scale) {
    if (scale == 1)
        return file;
    // Splits at the last dot: "gem.png" at scale 2 becomes "gem" + "@2x" + ".png". The name must
    // contain a dot.
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return file.left(dot) + QStringLiteral("@%1x").arg(scale) + file.mid(dot);
}

} // namespace cell_art
