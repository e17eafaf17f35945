// The letter keys that choose palette items: one table for the tool host's key handling, the Key
// Controls help and the palette's tool tips.
#pragma once

#include "model/cell_types.h"

#include <QKeySequence>
#include <QString>

#include <array>

namespace level_widget {

struct LetterKey {
    Qt::Key key;
    cell_types::CellType item;
    const char *what; // untranslated; shown through letter_key_what
};

// In the order the Key Controls help lists them.
extern const std::array<LetterKey, 22> LETTER_KEYS;

// The item a key chooses, or INVALID.
cell_types::CellType item_for_key(int key);
// The letter of the key that chooses the item ("S"), or empty when no key chooses it.
QString key_letter_of(cell_types::CellType item);
// What the key's entry is called in the help ("Spawner"), translated.
QString letter_key_what(const LetterKey &entry);

// The palette's tool tip for an item: its name, and its letter key where it has one.
QString palette_tool_tip(cell_types::CellType item);

// Redo besides the platform's own keys, on every platform; never a letter key for the view.
inline QKeySequence extra_redo_key() { return QKeySequence(Qt::CTRL | Qt::Key_Y); }

} // namespace level_widget
