// The entry module: start-up of the editor.
#pragma once

#include <QIcon>
#include <QString>

namespace editor {

// The version given to the build by the project.
inline const QString VERSION = QStringLiteral(VARNISK_VERSION);

// Starts the editor: application object, translations, window icon, settings, cloud user id, cell
// images, main window, event loop. Gives the process exit code.
int run(int argc, char **argv);

// The images folder beside the program.
QString images_folder();

// The editor's icon at every size found in the folder (varnisk-editor-<size>.png); a null icon
// when there is none.
QIcon window_icon(const QString &folder);

} // namespace editor
