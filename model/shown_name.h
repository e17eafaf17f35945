// Names that come from outside (the cloud service, the file system) shown so that what the user
// reads is what is there: characters that are invisible or that reorder the text around them
// appear as escapes, so that no name can pass itself off as another.
#pragma once

#include <QString>

namespace level_widget {

// `name` with every control character, invisible format character (zero-width spaces and
// joiners, U+FEFF, the bidirectional marks, embeddings, overrides and isolates such as U+202E),
// line or paragraph separator and unpaired surrogate written as "\u{202E}": the code point in
// upper-case hexadecimal, at least four digits. Everything else is kept as it is.
QString shown_name(const QString &name);

} // namespace level_widget
