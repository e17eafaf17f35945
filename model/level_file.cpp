#include "model/level_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace level_widget {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("level_widget::LevelFile", text); }

QString describe(const QString &path, const QString &reason) {
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

void set_error(QString *error, const QString &text) {
    if (error)
        *error = text;
}

} // namespace

std::optional<QString> read_level_file(const QString &path, QString *error) {
    if (QFileInfo(path).isDir()) {
        set_error(error, describe(path, tr("This is a folder, not a level file.")));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        set_error(error, describe(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        set_error(error, describe(path, file.errorString()));
        return std::nullopt;
    }
    QStringDecoder decode(QStringDecoder::System);
    QString text = decode(bytes);
    if (decode.hasError()) {
        set_error(error, describe(path, tr("The file is not text in the system's encoding.")));
        return std::nullopt;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool write_level_file(const QString &path, const QString &text, QString *error) {
    QString native = text;
#ifdef Q_OS_WIN
    native.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    QStringEncoder encode(QStringEncoder::System);
    const QByteArray bytes = encode(native);
    if (encode.hasError()) {
        set_error(error, describe(path, tr("The level holds characters that the system's "
                                           "text encoding cannot store.")));
        return false;
    }
    // Unbuffered, so that a short write (a full disk) is seen and the old file kept. A folder
    // that takes no new files still lets an existing writable file be replaced in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        set_error(error, describe(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace level_widget
