// The fixed texts of the Help menu.
#pragma once

#include "cloud/interface_addresses.h"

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

// The addresses of this machine that the Roku can reach, from the table of its network
// interfaces: every IPv4 address of an interface that is up, loopback ones left out, one per
// line; "unknown" (translated) when there is none.
QString local_ipv4_address(const std::vector<cloud_service::InterfaceEntry> &interfaces);
// The same for the interfaces the system lists now.
QString local_ipv4_address();

} // namespace editor
