// On macOS the application menu would otherwise gain a help menu of its own.
#pragma once

namespace editor {

// Tells NSApplication that it has no help menu, through the Objective-C runtime; elsewhere, and
// after any failure on the way, nothing happens.
void unset_macos_help_menu();

} // namespace editor
