// varnisk-level: checks, pictures and normalised copies of level files from the command line.
// Everything but main() lives here, so that the tests run it in their own process.
#pragma once

#include "tool/streams.h"

#include <QStringList>

#include <optional>

class QIODevice;

namespace level_tool {

// Exit statuses: all well; problems found (check only); a file could not be read or written, or
// the command line was wrong.
constexpr int EXIT_OK = 0;
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_TROUBLE = 2;

// What is known of where `out` writes to.
struct OutputInfo {
    // A terminal: a level written to it has its control characters escaped, as all other output
    // has them everywhere.
    bool terminal = false;
    // The file it writes to, which is never to be one of the levels read.
    std::optional<FileIdentity> file;
};

// Runs one command line (without the program's name), writing its output to `out` and its
// messages to `err`; gives the exit status. Needs a QCoreApplication, and for `render` a
// QGuiApplication; the cell images are read from `images_folder`. Control characters (and the
// invisible characters that reorder text) of file names and levels are printed as escapes such
// as \u{1B}, so that no line of the output can be made up by a file.
int run(const QStringList &args, QIODevice &out, QIODevice &err, const QString &images_folder,
        const OutputInfo &out_info = {});

// The whole program: the application object (without any display: pictures are painted off
// screen), the user's language, then run() with the images folder beside the program. Exits
// with EXIT_TROUBLE when anything written to the standard output is lost.
int main_entry(int argc, char **argv);

} // namespace level_tool
