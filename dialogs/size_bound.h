// The level dialogs that take free text (the spawner patterns, the win condition) hold the level
// to its size bound (model/level_size.h) before they store anything: too much text is refused
// with a warning, and the dialog stays open with the text as typed.
#pragma once

class QWidget;

namespace level_widget {
struct Level;
}

namespace dialogs {

struct Prompts;

// Whether `level` stays within the size bound; if not, says so in a warning over `parent`.
bool fits_or_warn(const Prompts &prompts, QWidget *parent, const level_widget::Level &level);

} // namespace dialogs
