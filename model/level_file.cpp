/*
 * Converts between the bytes of a level file and text whose lines end in "\n". Reading goes from a
 * bounded read through decoding to the line ends; writing encodes the whole text in memory first
 * and only then hands the bytes to the replacing write. Failures come back as an empty optional or
 * false, with the message in an error pointer that may be null.
 */
#include "model/level_file.h"

#include "model/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

namespace level_widget {

namespace {

QString describe(const QString &path, const QString &reason) {
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

void set_error(QString *error, const QString &text) {
    if (error)
        *error = text;
}

} // namespace

std::optional<QString> read_level_file(const QString &path, QString *error,
                                       QByteArray *bytes_read) {
    const std::optional<QByteArray> bytes = safe_file::read_bounded(path, error);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decode(QStringDecoder::System);
    // The call gives a lazy result; storing it in a QString runs the conversion, so hasError()
    // tells something only after this line.
    QString text = decode(*bytes);
    if (decode.hasError()) {
        set_error(error, describe(path, QCoreApplication::translate(
                                            "editor::LevelFile",
                                            "The file is not text in the system's encoding.")));
        return std::nullopt;
    }
    // Pairs go first: replacing each "\r" before this would make two line ends out of one "\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (bytes_read)
        *bytes_read = *bytes;
    return text;
}

std::optional<QByteArray> level_file_bytes(const QString &path, const QString &text,
                                           QString *error) {
    QString native = text;
#ifdef Q_OS_WIN
    // The text must hold bare "\n" only, as read_level_file returns it; an "\r\n" in it would
    // become "\r\r\n".
    native.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    QStringEncoder encode(QStringEncoder::System);
    QByteArray bytes = encode(native);
    if (encode.hasError()) {
        set_error(error, describe(path, QCoreApplication::translate(
                                            "editor::LevelFile",
                                            "The level holds characters that the system's "
                                            "text encoding cannot store.")));
        return std::nullopt;
    }
    return bytes;
}

bool write_level_file(const QString &path, const QString &text, QString *error,
                      QByteArray *bytes_written) {
    const std::optional<QByteArray> bytes = level_file_bytes(path, text, error);
    // When encoding fails, the || stops here and the file is not touched.
    if (!bytes || !safe_file::write_replacing(path, *bytes, error))
        return false;
    if (bytes_written)
        *bytes_written = *bytes;
    return true;
}

} // namespace level_widget
