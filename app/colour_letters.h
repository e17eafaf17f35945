// Options › Colour Letters: the switch that puts the letter of its colour on every coloured
// item of the board and the palette, remembered in the settings.
#pragma once

class QAction;
class QObject;

namespace prefs {
class Settings;
}

namespace level_widget {
class LevelWidget;
class PaletteWidget;
} // namespace level_widget

namespace editor {

// The setting that remembers the switch: 1 on, 0 or missing off.
extern const char *const COLOUR_LETTERS_KEY;

// A checkable action, named "colour_letters", that turns the letters on and off in `board` and
// `palette` and keeps its state in `settings`; it starts as the settings say. Owned by `parent`.
QAction *make_colour_letters_action(level_widget::LevelWidget *board,
                                    level_widget::PaletteWidget *palette, prefs::Settings &settings,
                                    QObject *parent);

} // namespace editor
