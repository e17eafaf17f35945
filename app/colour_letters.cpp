/*
 * Makes the menu switch for the letters: the stored setting gives its first state, and each later
 * toggle goes to the board, the palette and the settings.
 */
#include "app/colour_letters.h"

#include "prefs/prefs.h"
#include "view/level_view.h"
#include "view/palette_widget.h"

#include <QAction>
#include <QCoreApplication>

namespace editor {

const char *const COLOUR_LETTERS_KEY = "colour-letters";

QAction *make_colour_letters_action(level_widget::LevelWidget *board,
                                    level_widget::PaletteWidget *palette, prefs::Settings &settings,
                                    QObject *parent) {
    auto *action =
        new QAction(QCoreApplication::translate("editor::MainWindow", "Colour Letters"), parent);
    action->setObjectName(QStringLiteral("colour_letters"));
    action->setCheckable(true);
    const QString key = QLatin1String(COLOUR_LETTERS_KEY);
    const bool on = settings.get_int(key, 0) != 0;
    // Set before toggled is connected, so restoring the state writes nothing back; board and
    // palette are told directly below.
    action->setChecked(on);
    board->set_colour_letters(on);
    palette->set_colour_letters(on);
    // The handler refers to board, palette and settings, so they must outlive the action.
    QObject::connect(action, &QAction::toggled, action, [board, palette, &settings, key](bool on) {
        board->set_colour_letters(on);
        palette->set_colour_letters(on);
        settings.set_int(key, on ? 1 : 0);
    });
    return action;
}

} // namespace editor
