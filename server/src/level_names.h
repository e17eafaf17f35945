// Which level names the service accepts, and when two names are the same level. A name that a
// save or a restore gives a level is kept in Unicode's composed form (NFC), so that two names
// that read the same are stored the same; names stored before in another form keep working
// under their exact bytes, and a look-up that misses them finds them by what they read as.
#pragma once

#include <QString>

namespace varnisk_cloud {

inline constexpr int MAX_LEVEL_NAME_LENGTH = 100; // in characters (code points)

// Empty if the name can be looked up, else a short reason. A name must hold something other
// than white space, be at most MAX_LEVEL_NAME_LENGTH characters (in its stored form), hold no
// control character or line break of any kind, no format character (Unicode Cf, such as U+202E or
// U+FEFF), and not end in "/" (the editor shows and fetches the part after the last "/").
QString level_name_problem(const QString &name);

// Empty if a level may be saved or restored under the name, else a short reason: besides the
// above, neither the name nor its part after the last "/" begins or ends with white space, and
// it holds no character that shows as nothing (fillers such as U+3164 HANGUL FILLER, variation
// selectors U+FE00-U+FE0F and U+E0100-U+E01EF, and the other default-ignorable characters).
QString new_level_name_problem(const QString &name);

// The name in the form in which a save or a restore stores it: NFC.
QString stored_level_name(const QString &name);

// What the name reads as, for finding names stored before in another form: NFC, without the
// characters that show as nothing, without white space at either end.
QString level_name_reading(const QString &name);

// The part after the last "/" (the whole name if it has none).
QString level_base_name(const QString &name);

} // namespace varnisk_cloud
