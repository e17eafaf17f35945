/*
 * Judges whether an item and a ground can share a cell, and words the verdict for the user. The
 * check before placing and the check when ground is laid over content share one table of grass and
 * mud pairings, and each returns the first rule that matches. A set of such rules, or-ed together
 * as bits, can then be turned into one text. Nothing here changes the level.
 */
#include "model/placement_rules.h"

#include <QCoreApplication>
#include <QStringList>

namespace level_widget {

using namespace cell_types;

namespace {

bool is_eraser(CellType t) {
    return t == CellType::ERASER || t == CellType::FOREGROUND_ERASER ||
           t == CellType::BACKGROUND_ERASER;
}

} // namespace

PlacementRule ground_refusal(CellType ground, CellType item) {
    // The arrow test only picks the sentence: whatever else grass refuses is reported as a spider,
    // so a new kind refused here needs its own rule.
    if (ground == CellType::GRASS && cant_place_on_grass(item))
        return is_arrow(item) ? PlacementRule::ARROWS_NOT_ON_GRASS
                              : PlacementRule::SPIDERS_NOT_ON_GRASS;
    if (ground == CellType::MUD && cant_place_on_mud(item))
        return is_arrow(item) ? PlacementRule::ARROWS_NOT_ON_MUD
                              : PlacementRule::TUNNELS_NOT_ON_MUD;
    return PlacementRule::NONE;
}

PlacementRule refusal(const Level &level, CellType item, int x, int y) {
    // Returning here also means the coordinates go unused for these items.
    if (is_ground_type(item) || is_eraser(item))
        return PlacementRule::NONE;
    // A big spider covers its cell and the ones to the right and below.
    if (is_big_spider(item) && (x + 1 >= get_grid_width(level) || y + 1 >= get_grid_height(level)))
        return PlacementRule::BIG_SPIDER_NEEDS_ROOM;
    // Indexed column first and without a bounds check, so (x, y) must lie inside the grid.
    return ground_refusal(level.overlay_grid[x][y], item);
}

PlacementRule removal(CellType ground, CellType content) {
    // Sand is settled first because ground_refusal() has no rule for it and would let everything
    // stay.
    if (ground == CellType::SAND)
        return can_overlay_sand(content) ? PlacementRule::NONE
                                         : PlacementRule::SAND_COVERS_LEAF_HOLES;
    return ground_refusal(ground, content);
}

QString rule_text(PlacementRule rule) {
    const char *text = nullptr;
    switch (rule) {
    case PlacementRule::NONE: return QString();
    case PlacementRule::ARROWS_NOT_ON_GRASS:
        text = QT_TRANSLATE_NOOP("PlacementRules", "Arrows can't go on grass");
        break;
    case PlacementRule::SPIDERS_NOT_ON_GRASS:
        text = QT_TRANSLATE_NOOP("PlacementRules", "Spiders can't go on grass");
        break;
    case PlacementRule::ARROWS_NOT_ON_MUD:
        text = QT_TRANSLATE_NOOP("PlacementRules", "Arrows can't go on mud");
        break;
    case PlacementRule::TUNNELS_NOT_ON_MUD:
        text = QT_TRANSLATE_NOOP("PlacementRules", "Tunnels can't go on mud");
        break;
    case PlacementRule::SAND_COVERS_LEAF_HOLES:
        text = QT_TRANSLATE_NOOP("PlacementRules", "Sand covers leaf holes");
        break;
    case PlacementRule::BIG_SPIDER_NEEDS_ROOM:
        text = QT_TRANSLATE_NOOP("PlacementRules",
                                 "A big spider needs 2 × 2 cells: not in the last column or row");
        break;
    }
    // The context must match the one in the QT_TRANSLATE_NOOP marks, or the translation is not
    // found.
    return QCoreApplication::translate("PlacementRules", text);
}

QString rules_text(int rules) {
    QStringList texts;
    // For rules = 5, bits 0 and 2 give "Arrows can't go on grass; Arrows can't go on mud"; 0 gives
    // an empty string.
    for (int i = 0; i < PLACEMENT_RULE_COUNT; ++i)
        if (rules & (1 << i))
            texts << rule_text(static_cast<PlacementRule>(1 << i));
    return texts.join(QStringLiteral("; "));
}

} // namespace level_widget
