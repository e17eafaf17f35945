// The fixed texts of the Help menu.
#pragma once

#include <QString>

namespace editor {

QString about_text();
// The text that tells the user which address of this machine to enter on the Roku.
QString testing_help_text(const QString &ip);
QString tips_text();
QString key_controls_text();

// This machine's IPv4 address in dotted form, or "unknown" when the host name does not resolve.
QString local_ipv4_address();

} // namespace editor
