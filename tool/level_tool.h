// varnisk-level: checks, pictures and normalised copies of level files from the command line.
// Everything but main() lives here, so that the tests run it in their own process.
#pragma once

#include <QStringList>

class QIODevice;

namespace level_tool {

// Exit statuses: all well; problems found (check only); a file could not be read or written, or
// the command line was wrong.
constexpr int EXIT_OK = 0;
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_TROUBLE = 2;

// Runs one command line (without the program's name), writing its output to `out` and its
// messages to `err`; gives the exit status. Needs a QCoreApplication, and for `render` a
// QApplication; the cell images are read from `images_folder`.
int run(const QStringList &args, QIODevice &out, QIODevice &err, const QString &images_folder);

// The whole program: the application object (without any display: pictures are painted off
// screen), the user's language, then run() with the images folder beside the program.
int main_entry(int argc, char **argv);

} // namespace level_tool
