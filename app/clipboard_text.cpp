#include "app/clipboard_text.h"

#include "app/x11_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <optional>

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

// Another program's clipboard on X11, read on a connection of our own (app/x11_clipboard.h):
// nothing when that cannot be done, so that Qt's way is taken instead.
std::optional<ClipboardText> read_from_x11(const QString &cells_type, qint64 max_bytes) {
    if (!x11::available() || QGuiApplication::platformName() != QLatin1String("xcb") ||
        QGuiApplication::clipboard()->ownsClipboard())
        return std::nullopt;
    const QByteArray utf8 = QByteArrayLiteral("UTF8_STRING");
    const QByteArray plain_utf8 = QByteArrayLiteral("text/plain;charset=utf-8");
    const QByteArray latin1 = QByteArrayLiteral("STRING");
    const x11::SelectionData read =
        x11::read_clipboard(qgetenv("DISPLAY"), {cells_type.toUtf8(), utf8, plain_utf8, latin1},
                            max_bytes, CLIPBOARD_WAIT_MS);
    switch (read.status) {
    case x11::SelectionData::Status::FAILED: return std::nullopt;
    case x11::SelectionData::Status::NO_OWNER:
    case x11::SelectionData::Status::NO_FORMAT: return ClipboardText();
    case x11::SelectionData::Status::TOO_LARGE: return ClipboardText{Status::TOO_LARGE, {}};
    case x11::SelectionData::Status::NO_ANSWER: return ClipboardText{Status::NO_ANSWER, {}};
    case x11::SelectionData::Status::DATA: break;
    }
    const QString text =
        read.target == latin1 ? QString::fromLatin1(read.bytes) : QString::fromUtf8(read.bytes);
    return ClipboardText{text.isEmpty() ? Status::EMPTY : Status::TEXT, text};
}

} // namespace

ClipboardText read_clipboard_text(const QString &cells_type, qint64 max_bytes) {
    if (std::optional<ClipboardText> read = read_from_x11(cells_type, max_bytes))
        return *read;
    return read_through_qt(cells_type, max_bytes);
}

} // namespace editor
