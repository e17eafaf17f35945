/*
 * Gives the text for a cell kind and joins the texts of a cell's content and ground into one
 * phrase. The table holds untranslated English: QT_TRANSLATE_NOOP only marks a string for the
 * translation tools and leaves it as it is, and the lookup in the user's language happens anew at
 * each call. A name therefore follows a newly installed translator from the next call on. The
 * context "ItemNames" has to be the same in the marks and in the translate() calls, or the lookup
 * finds nothing and the English text comes back. cell_description() builds on item_name() and
 * treats a kind without a name as absent.
 */
#include "model/item_names.h"

#include <QCoreApplication>

#include <utility>

namespace cell_types {

namespace {

using T = CellType;

// Kept in the order of the palette, then EMPTY.
const std::pair<CellType, const char *> NAMES[] = {
    {T::SPAWNER_UP, QT_TRANSLATE_NOOP("ItemNames", "Spawner, up")},
    {T::SPAWNER_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Spawner, right")},
    {T::SPAWNER_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Spawner, down")},
    {T::SPAWNER_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Spawner, left")},
    {T::ROCK, QT_TRANSLATE_NOOP("ItemNames", "Rock")},
    {T::EXIT, QT_TRANSLATE_NOOP("ItemNames", "Ant hill")},
    {T::RED_EXIT, QT_TRANSLATE_NOOP("ItemNames", "Red ant hill")},
    {T::ORANGE_EXIT, QT_TRANSLATE_NOOP("ItemNames", "Orange ant hill")},
    {T::YELLOW_EXIT, QT_TRANSLATE_NOOP("ItemNames", "Yellow ant hill")},
    {T::GREEN_EXIT, QT_TRANSLATE_NOOP("ItemNames", "Green ant hill")},
    {T::BLUE_EXIT, QT_TRANSLATE_NOOP("ItemNames", "Blue ant hill")},
    {T::PURPLE_EXIT, QT_TRANSLATE_NOOP("ItemNames", "Purple ant hill")},
    {T::RED_PAINTER, QT_TRANSLATE_NOOP("ItemNames", "Red paint splotch")},
    {T::ORANGE_PAINTER, QT_TRANSLATE_NOOP("ItemNames", "Orange paint splotch")},
    {T::YELLOW_PAINTER, QT_TRANSLATE_NOOP("ItemNames", "Yellow paint splotch")},
    {T::GREEN_PAINTER, QT_TRANSLATE_NOOP("ItemNames", "Green paint splotch")},
    {T::BLUE_PAINTER, QT_TRANSLATE_NOOP("ItemNames", "Blue paint splotch")},
    {T::PURPLE_PAINTER, QT_TRANSLATE_NOOP("ItemNames", "Purple paint splotch")},
    {T::WHITE_PAINTER, QT_TRANSLATE_NOOP("ItemNames", "White paint splotch")},
    {T::RED_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Red trap")},
    {T::ORANGE_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Orange trap")},
    {T::YELLOW_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Yellow trap")},
    {T::GREEN_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Green trap")},
    {T::BLUE_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Blue trap")},
    {T::PURPLE_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Purple trap")},
    {T::WHITE_TRAP, QT_TRANSLATE_NOOP("ItemNames", "White trap")},
    {T::RED_NO_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Red no-trap")},
    {T::ORANGE_NO_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Orange no-trap")},
    {T::YELLOW_NO_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Yellow no-trap")},
    {T::GREEN_NO_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Green no-trap")},
    {T::BLUE_NO_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Blue no-trap")},
    {T::PURPLE_NO_TRAP, QT_TRANSLATE_NOOP("ItemNames", "Purple no-trap")},
    {T::WHITE_NO_TRAP, QT_TRANSLATE_NOOP("ItemNames", "White no-trap")},
    {T::WHITE_ARROW_UP, QT_TRANSLATE_NOOP("ItemNames", "White arrow, up")},
    {T::RED_ARROW_UP, QT_TRANSLATE_NOOP("ItemNames", "Red arrow, up")},
    {T::ORANGE_ARROW_UP, QT_TRANSLATE_NOOP("ItemNames", "Orange arrow, up")},
    {T::YELLOW_ARROW_UP, QT_TRANSLATE_NOOP("ItemNames", "Yellow arrow, up")},
    {T::GREEN_ARROW_UP, QT_TRANSLATE_NOOP("ItemNames", "Green arrow, up")},
    {T::BLUE_ARROW_UP, QT_TRANSLATE_NOOP("ItemNames", "Blue arrow, up")},
    {T::PURPLE_ARROW_UP, QT_TRANSLATE_NOOP("ItemNames", "Purple arrow, up")},
    {T::WHITE_ARROW_DOWN, QT_TRANSLATE_NOOP("ItemNames", "White arrow, down")},
    {T::RED_ARROW_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Red arrow, down")},
    {T::ORANGE_ARROW_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Orange arrow, down")},
    {T::YELLOW_ARROW_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Yellow arrow, down")},
    {T::GREEN_ARROW_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Green arrow, down")},
    {T::BLUE_ARROW_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Blue arrow, down")},
    {T::PURPLE_ARROW_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Purple arrow, down")},
    {T::WHITE_ARROW_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "White arrow, right")},
    {T::RED_ARROW_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Red arrow, right")},
    {T::ORANGE_ARROW_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Orange arrow, right")},
    {T::YELLOW_ARROW_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Yellow arrow, right")},
    {T::GREEN_ARROW_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Green arrow, right")},
    {T::BLUE_ARROW_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Blue arrow, right")},
    {T::PURPLE_ARROW_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Purple arrow, right")},
    {T::WHITE_ARROW_LEFT, QT_TRANSLATE_NOOP("ItemNames", "White arrow, left")},
    {T::RED_ARROW_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Red arrow, left")},
    {T::ORANGE_ARROW_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Orange arrow, left")},
    {T::YELLOW_ARROW_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Yellow arrow, left")},
    {T::GREEN_ARROW_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Green arrow, left")},
    {T::BLUE_ARROW_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Blue arrow, left")},
    {T::PURPLE_ARROW_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Purple arrow, left")},
    {T::SPIDER_UP, QT_TRANSLATE_NOOP("ItemNames", "Spider, up")},
    {T::SPIDER_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Spider, right")},
    {T::SPIDER_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Spider, down")},
    {T::SPIDER_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Spider, left")},
    {T::BABY_SPIDER_UP, QT_TRANSLATE_NOOP("ItemNames", "Baby spider, up")},
    {T::BABY_SPIDER_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Baby spider, right")},
    {T::BABY_SPIDER_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Baby spider, down")},
    {T::BABY_SPIDER_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Baby spider, left")},
    {T::RIGHT_SPIDER_UP, QT_TRANSLATE_NOOP("ItemNames", "Right spider, up")},
    {T::RIGHT_SPIDER_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Right spider, right")},
    {T::RIGHT_SPIDER_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Right spider, down")},
    {T::RIGHT_SPIDER_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Right spider, left")},
    {T::LEFT_SPIDER_UP, QT_TRANSLATE_NOOP("ItemNames", "Left spider, up")},
    {T::LEFT_SPIDER_RIGHT, QT_TRANSLATE_NOOP("ItemNames", "Left spider, right")},
    {T::LEFT_SPIDER_DOWN, QT_TRANSLATE_NOOP("ItemNames", "Left spider, down")},
    {T::LEFT_SPIDER_LEFT, QT_TRANSLATE_NOOP("ItemNames", "Left spider, left")},
    {T::WATER, QT_TRANSLATE_NOOP("ItemNames", "Water")},
    {T::LEAF, QT_TRANSLATE_NOOP("ItemNames", "Leaf")},
    {T::LEAF_HOLE, QT_TRANSLATE_NOOP("ItemNames", "Leaf hole")},
    {T::GEM, QT_TRANSLATE_NOOP("ItemNames", "Gem")},
    {T::CRATER, QT_TRANSLATE_NOOP("ItemNames", "Crater")},
    {T::TUNNEL, QT_TRANSLATE_NOOP("ItemNames", "Tunnel")},
    {T::SAND, QT_TRANSLATE_NOOP("ItemNames", "Sand")},
    {T::MUD, QT_TRANSLATE_NOOP("ItemNames", "Mud")},
    {T::GRASS, QT_TRANSLATE_NOOP("ItemNames", "Grass")},
    {T::SOAP, QT_TRANSLATE_NOOP("ItemNames", "Soap")},
    {T::ERASER, QT_TRANSLATE_NOOP("ItemNames", "Eraser")},
    {T::FOREGROUND_ERASER, QT_TRANSLATE_NOOP("ItemNames", "Foreground eraser")},
    {T::BACKGROUND_ERASER, QT_TRANSLATE_NOOP("ItemNames", "Background eraser")},
    {T::EMPTY, QT_TRANSLATE_NOOP("ItemNames", "Empty")},
};

} // namespace

// Searches the table from the top and translates the first entry of this kind, so a second entry
// for the same kind would have no effect. A new kind needs an entry here before it can show up in
// a cell's description as content.
QString item_name(CellType t) {
    // The binding is a reference into the constant table, and `name` points to a string literal,
    // so nothing is copied before translate() builds the result.
    for (const auto &[kind, name] : NAMES)
        if (kind == t)
            return QCoreApplication::translate("ItemNames", name);
    // A null QString, for which isEmpty() is true. cell_description() relies on this to tell a
    // kind that has no name from one that has.
    return QString();
}

// Works through four cases, the fullest first. ROCK with SAND gives "Rock on sand", ROCK with no
// ground gives "Rock", EMPTY with MUD gives "Mud", and EMPTY with no ground gives "Empty", each in
// the user's language.
QString cell_description(CellType content, CellType ground) {
    // EMPTY has a name of its own in the table, so the test for a name would let it through.
    // Without the first comparison, bare sand would read "Empty on sand". A content kind without a
    // name counts as no content, which keeps phrases such as " on sand" with nothing in front from
    // appearing.
    const bool has_content = content != CellType::EMPTY && !item_name(content).isEmpty();
    // The ground is judged by is_ground_type() and not by having a name. A named kind that is no
    // ground type, passed as ground, is left out of the text.
    const bool has_ground = is_ground_type(ground);
    // Grass is the last branch and takes every ground type other than SAND and MUD. A further
    // ground type needs a branch and a marked phrase of its own here, or it would be described as
    // grass.
    if (has_content && has_ground) {
        // An item standing on a ground patch, e.g. "Rock on sand".
        const char *on_ground =
            ground == CellType::SAND  ? QT_TRANSLATE_NOOP("ItemNames", "%1 on sand")
            : ground == CellType::MUD ? QT_TRANSLATE_NOOP("ItemNames", "%1 on mud")
                                      : QT_TRANSLATE_NOOP("ItemNames", "%1 on grass");
        // The phrase is looked up with its %1 still in place, since that is the text the
        // translation is stored under, and the name goes in afterwards. A translation can thus put
        // the item's name wherever its grammar wants it. The name arrives already translated by
        // item_name().
        return QCoreApplication::translate("ItemNames", on_ground).arg(item_name(content));
    }
    // From here on at most one of the two layers has something to say, so the order of these two
    // tests does not change the result.
    if (has_content)
        return item_name(content);
    if (has_ground)
        return item_name(ground);
    // Goes through the table as well, so that "Empty" is translated like the other names.
    return item_name(CellType::EMPTY);
}

} // namespace cell_types
