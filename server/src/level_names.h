// Which level names the service accepts. Names are stored as given; these rules only keep out
// names that the editor could not list or fetch back.
#pragma once

#include <QString>

namespace varnisk_cloud {

inline constexpr int MAX_LEVEL_NAME_LENGTH = 100; // in characters (code points)

// Empty if the name is acceptable, else a short reason. A name must hold something other than
// white space, be at most MAX_LEVEL_NAME_LENGTH characters, hold no control character or line
// break of any kind, no format character (Unicode Cf, such as U+202E or U+FEFF), and not end in "/"
// (the editor shows and fetches the part after the last "/").
QString level_name_problem(const QString &name);

// The part after the last "/" (the whole name if it has none).
QString level_base_name(const QString &name);

} // namespace varnisk_cloud
