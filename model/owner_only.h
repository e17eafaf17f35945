// Files and folders on Windows that the user alone may open. There the permission bits that
// keep them private on Unix do not exist: instead each gets an access list naming only the user,
// protected from the entries its parent folder would pass on, and a folder passes its list on to
// everything made inside it. Written against the Windows API alone (no Qt), so that it can be
// compiled on its own.
#pragma once

#ifdef _WIN32

namespace owner_only {

// Makes the folder `path` (its parent must exist) open to the user alone. An existing folder
// of the user's gets that access list; false when the folder cannot be made, the path is no
// folder (or a link or junction) or the folder belongs to someone else.
bool make_folder(const wchar_t *path);

// Makes the empty file `path` readable and writable by the user alone; false when it cannot be
// made, also when something is there already.
bool make_file(const wchar_t *path);

} // namespace owner_only

#endif
