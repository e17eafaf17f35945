// What the window's commands say about a level's problems: the count in the status bar, the
// note after saving a level with errors, the question before uploading one, and the picture
// export of File › Export Picture….
#pragma once

#include "model/level_checks.h"
#include "model/level_state.h"

#include <QString>

class QWidget;

namespace level_widget {
class CellImages;
}

namespace dialogs {
struct Prompts;
}

namespace editor {

// "No problems", "1 problem", "2 problems".
QString problem_count_text(int count);

// "Saved with 2 errors — see Problems", or an empty text for a level without errors.
QString saved_with_errors_note(int errors);

// Before a level goes to the cloud, where the game will load it: a level with errors is sent
// only when the user says so (No is preselected). True when it may be sent.
bool confirm_upload(const dialogs::Prompts &prompts, QWidget *parent, const QString &name,
                    const level_widget::Level &level);

// Asks for the density and a file, then writes the level's picture there as PNG (replaced whole
// or left as it was); failures are reported in a box. True when a picture was written.
// The picture is drawn with `images`.
bool export_picture(const dialogs::Prompts &prompts, QWidget *parent,
                    const level_widget::Level &level, const QString &dir,
                    const level_widget::CellImages &images);

} // namespace editor
