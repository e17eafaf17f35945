// What assistive technology is told about the editor's own widgets: the board as a table of
// cells (view/board_accessible.h), the palette as a list of items (view/palette_accessible.h).
#pragma once

namespace level_widget {

// Lets Qt's accessibility find the interfaces of the board and the palette. Cheap, and done once
// however often it is called; the interfaces themselves are made only when something asks.
void install_accessible_factory();

} // namespace level_widget
