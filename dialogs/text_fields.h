// The keyboard path of the level dialogs: the first field takes the focus with its text
// selected, so typing replaces the old value; and number fields show, while the user types,
// that text which is no whole number will be skipped.
#pragma once

class QLineEdit;

namespace dialogs {

// Gives the field the keyboard focus when its dialog shows, with all its text selected.
void focus_first_field(QLineEdit *field);

// Marks the field with a red frame and a tool tip while its text does not read as a whole
// number (OK then keeps the old value, given as `kept`); a field that reads looks as usual.
void check_number_field(QLineEdit *field, int kept);

// Whether the field is marked as holding no whole number.
bool number_field_marked(const QLineEdit *field);

} // namespace dialogs
