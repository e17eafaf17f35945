#include "app/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace editor {

namespace {

using Status = ClipboardText::Status;

// Through Qt: the clipboard's formats are asked for once (on X11 one request to the owner,
// which Qt keeps for the later calls), then the one format read. A text that Qt holds as a
// QString (any clipboard of this process) is looked at without a copy; text from another
// program arrives whole and decoded before its size can be seen.
ClipboardText read_through_qt(const QString &cells_type, qint64 max_bytes) {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return {};
    const QStringList formats = data->formats();
    if (formats.contains(cells_type)) {
        const QByteArray bytes = data->data(cells_type);
        if (bytes.size() > max_bytes)
            return {Status::TOO_LARGE, QString()};
        return {Status::TEXT, QString::fromUtf8(bytes)};
    }
    if (!formats.contains(QStringLiteral("text/plain")))
        return {};
    const QString text = data->text();
    // Every UTF-16 unit takes a byte at least in a level file.
    if (text.size() > max_bytes)
        return {Status::TOO_LARGE, QString()};
    return {text.isEmpty() ? Status::EMPTY : Status::TEXT, text};
}

} // namespace

ClipboardText read_clipboard_text(const QString &cells_type, qint64 max_bytes) {
    return read_through_qt(cells_type, max_bytes);
}

} // namespace editor
