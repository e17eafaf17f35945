// The entry module: start-up of the editor.
#pragma once

#include <QString>

namespace editor {

// The version given to the build by the project.
inline const QString VERSION = QStringLiteral(VARNISK_VERSION);

// Starts the editor: application object, settings, cloud user id, cell images, main window,
// event loop. Gives the process exit code.
int run(int argc, char **argv);

// The images folder beside the program.
QString images_folder();

} // namespace editor
