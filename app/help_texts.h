// The fixed texts of the Help menu.
#pragma once

#include <QString>

#include <vector>

namespace editor {

struct CommandInfo;

QString about_text();
// The text that tells the user which address of this machine to enter on the Roku.
QString testing_help_text(const QString &ip);
QString tips_text();
// The letter keys of the palette, then the keys of the board's turns, the pictures, the cloud
// and the command search as `commands` has them now.
QString key_controls_text(const std::vector<CommandInfo> &commands);

// This machine's IPv4 address in dotted form, or "unknown" (translated) when the host name
// does not resolve.
QString local_ipv4_address();

} // namespace editor
