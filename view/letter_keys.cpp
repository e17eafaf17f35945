/*
 * Links letter keys and palette items through one table, searched by key for a key press and by
 * item for a tool tip. Both searches compare exactly, so a related item that is not listed has no
 * letter. Display texts are kept untranslated and looked up when asked for.
 */
#include "view/letter_keys.h"

#include "model/item_names.h"

#include <QCoreApplication>

namespace level_widget {

using cell_types::CellType;

// Each letter and each item stands here once, which keeps the two searches inverse to each other.
// A new entry needs the array size raised here and in the header.
const std::array<LetterKey, 22> LETTER_KEYS = {{
    {Qt::Key_S, CellType::SPAWNER_UP, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Spawner")},
    {Qt::Key_R, CellType::ROCK, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Rock")},
    {Qt::Key_H, CellType::EXIT, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Ant Hill (exit)")},
    {Qt::Key_P, CellType::RED_PAINTER,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Paint Splotch")},
    {Qt::Key_T, CellType::RED_TRAP, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Trap")},
    {Qt::Key_K, CellType::WHITE_ARROW_UP,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Arrow Up")},
    {Qt::Key_V, CellType::WHITE_ARROW_DOWN,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Arrow Down")},
    {Qt::Key_Y, CellType::WHITE_ARROW_RIGHT,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Arrow Right")},
    {Qt::Key_F, CellType::WHITE_ARROW_LEFT,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Arrow Left")},
    {Qt::Key_Z, CellType::SPIDER_UP, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Spider")},
    {Qt::Key_B, CellType::BABY_SPIDER_UP,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Baby Spider")},
    {Qt::Key_X, CellType::RIGHT_SPIDER_UP,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Right Spider")},
    {Qt::Key_E, CellType::LEFT_SPIDER_UP,
     QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Left Spider")},
    {Qt::Key_W, CellType::WATER, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Water")},
    {Qt::Key_L, CellType::LEAF, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Leaf")},
    {Qt::Key_U, CellType::TUNNEL, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Tunnel")},
    {Qt::Key_G, CellType::GEM, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Gem")},
    {Qt::Key_C, CellType::CRATER, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Crater")},
    {Qt::Key_N, CellType::SAND, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Sand")},
    {Qt::Key_M, CellType::MUD, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Mud")},
    {Qt::Key_A, CellType::GRASS, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Grass")},
    {Qt::Key_O, CellType::SOAP, QT_TRANSLATE_NOOP("level_widget::LetterKeys", "Soap")},
}};

// The key comes without modifiers, so Ctrl+Y would find WHITE_ARROW_RIGHT just as Y does;
// LevelWidget::keyPressEvent sorts out undo and redo before it calls this.
CellType item_for_key(int key) {
    for (const LetterKey &entry : LETTER_KEYS)
        if (entry.key == key)
            return entry.item;
    return CellType::INVALID;
}

QString key_letter_of(CellType item) {
    for (const LetterKey &entry : LETTER_KEYS)
        if (entry.item == item)
            return QKeySequence(entry.key).toString(QKeySequence::NativeText);
    return QString();
}

QString letter_key_what(const LetterKey &entry) {
    // The context must equal the one in the table's QT_TRANSLATE_NOOP marks, or the lookup finds
    // no translation and returns the source text.
    return QCoreApplication::translate("level_widget::LetterKeys", entry.what);
}

QString palette_tool_tip(CellType item) {
    const QString letter = key_letter_of(item);
    if (letter.isEmpty())
        return cell_types::item_name(item);
    // Both arguments go into one arg call, so a percent sign followed by a digit in the item's
    // name is not taken for a placeholder.
    return QCoreApplication::translate("level_widget::LetterKeys", "%1 (key %2)")
        .arg(cell_types::item_name(item), letter);
}

} // namespace level_widget
