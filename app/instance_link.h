// One editor a user: a start with level files hands them to the editor that is running already,
// which opens them and comes to the front; `--new-window` starts an editor of its own. The
// editors of one user meet at a local socket that only that user can reach (on Unix in a
// folder of the user's alone, 0700, checking that the peer runs as the same user; on Windows a
// named pipe whose access list names the user).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace editor {

// Whether the program's arguments (its name first) ask for an editor of its own, even when one
// is running: --new-window among the options, which "--" ends.
bool wants_new_window(const QStringList &arguments);

// The socket of this user's editors; empty when no private place for it can be had.
QString instance_socket_name();

// Hands the files (absolute paths) to this user's running editor;
// true once it has taken them. Cheap when no editor runs: on Unix nothing is loaded unless the
// socket is there.
bool hand_to_running_editor(const QStringList &files);

// From now on takes the files that later starts hand over, calling `open` with their absolute
// paths on this thread; unless another editor of the user's takes them already. The server
// lives as a child of `owner`. Loads the network module: call it once the window is up.
void take_handed_files(QObject *owner, std::function<void(const QStringList &)> open);

} // namespace editor
