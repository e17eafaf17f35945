// The text a paste reads from the system clipboard, bounded in size and in the wait for the
// clipboard's owner: a clipboard of any size or an owner that never answers costs the editor at
// most the bound's worth of memory and a short wait.
#pragma once

#include <QString>
#include <QtGlobal>

namespace editor {

struct ClipboardText {
    enum class Status {
        TEXT,      // `text` holds what the clipboard holds
        EMPTY,     // the clipboard holds no text
        TOO_LARGE, // it holds more than the bound; nothing of it was decoded
        NO_ANSWER, // its owner did not answer in time
    };
    Status status = Status::EMPTY;
    QString text;
};

// How long a paste waits for another program that owns the clipboard, where the editor itself
// reads the clipboard (X11 with the xcb development files at build time); elsewhere Qt's own
// wait applies (the xcb clipboard's is five seconds for each request).
constexpr int CLIPBOARD_WAIT_MS = 1500;

// The private cells type (`cells_type`, UTF-8) when the clipboard offers it, else its plain
// text. Text of more than `max_bytes` bytes (of more UTF-16 units than that, for text that Qt
// hands over already decoded) is refused before anything is split or decoded.
ClipboardText read_clipboard_text(const QString &cells_type, qint64 max_bytes);

} // namespace editor
