// The entry module: start-up of the editor.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace editor {

// The version given to the build by the project.
inline const QString VERSION = QStringLiteral(VARNISK_VERSION);

// Starts the editor: application object, translations, window icon, settings, cloud user id, cell
// images, main window, event loop. Gives the process exit code.
int run(int argc, char **argv);

// The level files named on a command line (`arguments` as the program got them, its own name
// first), as absolute paths in their order: every argument that is no option. An option starts
// with "-"; "--" ends the options, and what follows is files whatever it starts with. The
// options that take their value as the next argument skip it too.
QStringList files_in_arguments(const QStringList &arguments);

// How long start-up work waits for the first frame before it runs anyway.
constexpr int FIRST_FRAME_WAIT_MS = 2000;

// Runs the work once, on the widget's thread: queued behind the paint pass that first painted
// the widget, or after FIRST_FRAME_WAIT_MS should no frame come (a window started minimised).
// For what can wait until the user sees the window.
void after_first_frame(QWidget *widget, std::function<void()> work);

// The images folder beside the program.
QString images_folder();

// The editor's icon at every size found in the folder (varnisk-editor-<size>.png); a null icon
// when there is none.
QIcon window_icon(const QString &folder);

} // namespace editor
