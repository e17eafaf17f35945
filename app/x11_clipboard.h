// Reading the X11 clipboard with a wait of our own. Qt's xcb clipboard waits up to five seconds
// for each request to the clipboard's owner (the formats, then the data, again for each call),
// blocking the window meanwhile, and takes in the whole of an incremental transfer before the
// size can be seen. This reader asks on a connection of its own to the X server, so it never
// depends on Qt's event handling: one deadline for the whole read, the size of the data looked
// at before any of it is fetched, and nothing beyond the bound ever read.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace editor::x11 {

// Whether the reader was built (the xcb development files were found when configuring).
bool available();

struct SelectionData {
    enum class Status {
        DATA,      // `bytes` hold the data in the format `target`
        NO_OWNER,  // nobody holds the clipboard
        NO_FORMAT, // the owner offers none of the formats asked for
        TOO_LARGE, // the data are larger than the bound; none of them was fetched
        NO_ANSWER, // the owner did not answer, or stopped answering, before the deadline
        FAILED,    // no connection to the display (or the reader was not built)
    };
    Status status = Status::FAILED;
    QByteArray target;
    QByteArray bytes;
};

// The CLIPBOARD selection of the X display `display` (empty: the one $DISPLAY names) in the
// first of `targets` (atom names, such as "UTF8_STRING") that its owner offers, if at most
// `max_bytes` long; an incremental transfer is followed to its end. Every wait for the owner
// ends `timeout_ms` after the call at the latest; the replies of the X server itself, which do
// not depend on the owner, are waited for as any X client waits for them.
SelectionData read_clipboard(const QByteArray &display, const QList<QByteArray> &targets,
                             qint64 max_bytes, int timeout_ms);

} // namespace editor::x11
